#pragma once

#include "accounts/MailAccount.h"

#include <optional>

namespace qv {

class Dataset;

extern const QString kDefaultAccountType; // "POP/SMTP (Send from this account by default)"
extern const QString kAccountType;        // "POP/SMTP"

// The account list's Type as the user reads it: the stored text (which the default rule reads) names the
// incoming kind the row has, IMAP/SMTP for an IMAP account.
QString shownAccountType(const QString& storedType, const QString& incoming);

// Moves Account to the default account (the first row whose Type begins with the default text, ignoring
// case), else to its first row, and copies every non-null column into account; the password comes from the
// keyring (a stored one counts as a non-null column); a password nobody can give is empty, never the one of
// the account loaded before. False when there are no rows.
bool loadCurrentAccount(Dataset* Account, MailAccount& account);

// Every sending and receiving value of the account rowId, its password from the keyring; Account's current
// row moves there. False when no such row exists.
bool readAccount(Dataset* Account, qint64 rowId, MailAccount& account);

// The e-mail address of every account, read without moving Account's current row.
QStringList accountAddresses(const Dataset* Account);

// Makes the account rowId the default one and every former default a plain account, in one transaction.
// Account's current row stays where it is.
void setDefaultAccount(Dataset* Account, qint64 rowId);

// The keyring key of Account's current row: the data file's own identity and the row's Id, so that two data
// files never share a password. Empty when the row has no Id.
QString accountKey(const Dataset* Account);

// The password of Account's current row: the keyring's, or what an older data file still holds.
std::optional<QString> storedPassword(const Dataset* Account);

// Moves passwords that older data files keep in clear text into the keyring, and clears them from the file.
// A password stays where it is when no keyring takes it.
void migratePasswords(Dataset* Account);

} // namespace qv
