#pragma once

#include "accounts/MailAccount.h"

#include <QByteArray>
#include <QString>

namespace qv {

class Dataset;

// The account settings file: "[Acc]", eight values of one account and then its SSLMode; never the password.
QByteArray exportAccount(const Dataset* Account);

struct AccountImport
{
    enum Outcome { Imported, AlreadyThere, NotAnAccountFile, Unreadable };
    Outcome outcome = Unreadable;
    QString message;  // what the user is told (empty when nothing needs saying)
    qint64 rowId = 0; // the new row, or the account that was already there
};

// Adds the account a file describes, unless an account with the same e-mail address and the same two servers
// exists (ignoring case). The first account of an empty table becomes the default and the current account
// (account), its password and every value the file leaves out emptied; any other is added as a plain account,
// so the default stays the one the user chose. One transaction per row written.
AccountImport importAccount(Dataset* Account, const QByteArray& file, MailAccount& account);

} // namespace qv
