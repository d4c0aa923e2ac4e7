/*
 * Reads the account to use from the Account table and copies its non-null columns into a
 * MailAccount. The row is the one whose Type matches the default-account text, or else the first
 * row. Fields whose column is null keep the value the caller put in them.
 */
#include "accounts/DefaultAccount.h"

#include "store/Dataset.h"

namespace qv {

const QString kDefaultAccountType = QStringLiteral("POP/SMTP (Send from this account by default)");
const QString kAccountType = QStringLiteral("POP/SMTP");

bool loadCurrentAccount(Dataset* Account, MailAccount& account)
{
    if (Account->isEmpty()) return false;
    if (!Account->locate(QStringLiteral("Type"), kDefaultAccountType, Dataset::CaseInsensitive | Dataset::PartialKey))
        Account->first();
    auto copy = [Account](const char* field, QString& into) {
        const QVariant v = Account->value(QLatin1String(field));
        if (!v.isNull()) into = v.toString();
    };
    copy("YourName", account.YourName);
    copy("EmailAddress", account.EmailAddress);
    const QVariant ssl = Account->value(QStringLiteral("SSLMode"));
    // SSLMode is the only column converted to a number; the others are taken as text, the two
    // ports included.
    if (!ssl.isNull()) account.SSLMode = ssl.toInt();
    copy("POP3", account.POP3);
    copy("SMTP", account.SMTP);
    copy("Username", account.Username);
    copy("Password", account.Password);
    copy("SMTPPort", account.SMTPPort);
    copy("POP3Port", account.POP3Port);
    return true;
}

} // namespace qv
