#pragma once

#include "accounts/MailAccount.h"

#include <QByteArray>
#include <QString>

namespace qv {

class Dataset;

// The account settings file: "[Acc]" and eight values of one account; never the password, nor SSLMode.
QByteArray exportAccount(const Dataset* Account);

struct AccountImport
{
    enum Outcome { Imported, AlreadyThere, NotAnAccountFile, Unreadable };
    Outcome outcome = Unreadable;
    QString message; // what the user is told (empty when nothing needs saying)
    qint64 rowId = 0;
};

// Adds the account a file describes, unless an account with that user name (by prefix, ignoring case) exists.
// The first account of an empty table becomes the default and the current account (account), its password
// and every value the file leaves out emptied. One transaction per row written.
AccountImport importAccount(Dataset* Account, const QByteArray& file, MailAccount& account);

} // namespace qv
