#pragma once

#include "accounts/MailAccount.h"

namespace qv {

class Dataset;

extern const QString kDefaultAccountType; // "POP/SMTP (Send from this account by default)"
extern const QString kAccountType;        // "POP/SMTP"

// Moves Account to the default account (the first row whose Type begins with the default text, ignoring
// case), else to its first row, and copies every non-null column into account. False when there are no rows.
bool loadCurrentAccount(Dataset* Account, MailAccount& account);

} // namespace qv
