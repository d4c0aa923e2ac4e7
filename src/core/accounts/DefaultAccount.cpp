/*
 * Moves mail account data between the account table and a MailAccount, and keeps one default
 * account marked by its Type text. loadCurrentAccount and readAccount first position the dataset,
 * then copy its columns. Both take the password from the data file when it holds a non-empty one,
 * otherwise from the keyring under accountKey. setDefaultAccount rewrites Type in SQL and then
 * reloads the dataset. migratePasswords walks every row, moving clear-text passwords into the
 * keyring. Several functions move the dataset's current row as a side effect.
 */
#include "accounts/DefaultAccount.h"

#include "accounts/OAuthSettings.h"
#include "accounts/PasswordStore.h"
#include "store/Dataset.h"
#include "store/Schema.h"

#include <QCoreApplication>

namespace qv {

namespace {

// This is the shared tail of both loaders. Negative day counts and sizes are clamped to 0, and a
// null WholeUpToKB leaves the caller's value unchanged.
void readKeepSettings(const Dataset* Account, MailAccount& account)
{
    account.LeaveOnServer = Account->value(QStringLiteral("LeaveOnServer")).toInt() != 0;
    account.RemoveAfterDays = qMax(0, Account->value(QStringLiteral("RemoveAfterDays")).toInt());
    account.RemoveWhenDeleted = Account->value(QStringLiteral("RemoveWhenDeleted")).toInt() != 0;
    account.AccountId = Account->value(QStringLiteral("Id")).toLongLong();
    account.IncomingKind = incomingKind(Account->value(QStringLiteral("Incoming")).toString());
    const QVariant whole = Account->value(QStringLiteral("WholeUpToKB"));
    if (!whole.isNull()) account.WholeUpToKB = qMax(0, whole.toInt());
    account.PgpKey = Account->value(QStringLiteral("PgpKey")).toString();
    account.PgpSignByDefault = Account->value(QStringLiteral("PgpSign")).toInt() != 0;
    account.PgpEncryptWhenAble = Account->value(QStringLiteral("PgpEncrypt")).toInt() != 0;
}

} // namespace

const QString kDefaultAccountType = QStringLiteral("POP/SMTP (Send from this account by default)");
const QString kAccountType = QStringLiteral("POP/SMTP");

QString shownAccountType(const QString& storedType, const QString& incoming)
{
    // Any type not starting with "POP/SMTP" (case-sensitive) is shown exactly as stored.
    if (!storedType.startsWith(kAccountType)) return storedType;
    // The stored type is a key other rows are looked up by; only what is shown is the reader's.
    const QString protocols =
        incomingKind(incoming) == MailAccount::Incoming::IMAP ? QStringLiteral("IMAP/SMTP") : kAccountType;
    // The exact default text, in any letter case, is replaced by a translatable sentence.
    if (storedType.compare(kDefaultAccountType, Qt::CaseInsensitive) == 0)
        return QCoreApplication::translate("DefaultAccount", "%1 (Send from this account by default)")
            .arg(protocols);
    // Keeps whatever follows the prefix: for a stored "POP/SMTP (x)" on an IMAP row, this gives
    // "IMAP/SMTP (x)".
    return protocols + storedType.mid(kAccountType.size());
}

bool loadCurrentAccount(Dataset* Account, MailAccount& account)
{
    if (Account->isEmpty()) return false;
    if (!Account->locate(QStringLiteral("Type"), kDefaultAccountType,
                         Dataset::CaseInsensitive | Dataset::PartialKey))
        Account->first();
    // Null columns leave the caller's values in place, unlike readAccount, which overwrites every
    // field.
    auto copy = [Account](const char* field, QString& into) {
        const QVariant v = Account->value(QLatin1String(field));
        if (!v.isNull()) into = v.toString();
    };
    copy("YourName", account.YourName);
    copy("EmailAddress", account.EmailAddress);
    const QVariant ssl = Account->value(QStringLiteral("SSLMode"));
    if (!ssl.isNull()) account.SSLMode = ssl.toInt();
    copy("POP3", account.POP3);
    copy("SMTP", account.SMTP);
    copy("Username", account.Username);
    account.Password = storedPassword(Account).value_or(QString());
    copy("SMTPPort", account.SMTPPort);
    copy("POP3Port", account.POP3Port);
    account.AuthKey = accountKey(Account);
    account.OAuth = OAuthSettings::load(account.AuthKey);
    readKeepSettings(Account, account);
    return true;
}

bool readAccount(Dataset* Account, qint64 rowId, MailAccount& account)
{
    if (!Account->active() || !Account->locateRowId(rowId)) return false;
    // Every text field is overwritten, so a null column becomes an empty string, and a null
    // SSLMode becomes 0.
    auto text = [Account](const char* field) { return Account->value(QLatin1String(field)).toString(); };
    account.YourName = text("YourName");
    account.EmailAddress = text("EmailAddress");
    account.POP3 = text("POP3");
    account.SMTP = text("SMTP");
    account.Username = text("Username");
    account.SMTPPort = text("SMTPPort");
    account.POP3Port = text("POP3Port");
    account.SSLMode = Account->value(QStringLiteral("SSLMode")).toInt();
    account.Password = storedPassword(Account).value_or(QString());
    account.AuthKey = accountKey(Account);
    account.OAuth = OAuthSettings::load(account.AuthKey);
    readKeepSettings(Account, account);
    return true;
}

QStringList accountAddresses(const Dataset* Account)
{
    QStringList out;
    if (!Account->active() || !Account->database()) return out;
    Statement st = Account->database()->prepare(
        QStringLiteral("SELECT EmailAddress FROM %1 WHERE EmailAddress IS NOT NULL")
            .arg(quoteIdentifier(Account->tableName())));
    while (st.step())
        out << st.column(0).toString();
    st.reset();
    return out;
}

void setDefaultAccount(Dataset* Account, qint64 rowId)
{
    // A row id of 0 means no row, so nothing is changed.
    if (!rowId) return;
    {
        Transaction tx(Account->database());
        const QString table = quoteIdentifier(Account->tableName());
        Statement plain = Account->database()->prepare(
            QStringLiteral("UPDATE %1 SET Type = ?1 WHERE qv_match(Type, ?2, 1, 1)").arg(table));
        plain.bind(1, kAccountType).bind(2, kDefaultAccountType);
        plain.run();
        Statement chosen = Account->database()->prepare(
            QStringLiteral("UPDATE %1 SET Type = ?1 WHERE rowid = ?2").arg(table));
        chosen.bind(1, kDefaultAccountType).bind(2, rowId);
        chosen.run();
        // The inner scope ends the Transaction object before the dataset is reloaded.
        tx.commit();
    }
    // Reloads the dataset so that it sees the new Type values, passing the current row so that its
    // position is kept.
    Account->reloadAfter(Dataset::Change::Updated, Account->currentRowId(), Account->recNo() - 1);
}

QString accountKey(const Dataset* Account)
{
    const QVariant id = Account->value(QStringLiteral("Id"));
    if (id.isNull()) return {};
    // For example, an Id of 7 gives the data file identity followed by "/account-7".
    return dataFileIdentity(*Account->database()) + QStringLiteral("/account-") + id.toString();
}

std::optional<QString> storedPassword(const Dataset* Account)
{
    const QVariant inFile = Account->value(QStringLiteral("Password"));
    // An empty password in the file counts as absent and falls through to the keyring. The result
    // is nullopt only when the row has no Id.
    if (!inFile.isNull() && !inFile.toString().isEmpty()) return inFile.toString();
    const QString key = accountKey(Account);
    if (key.isEmpty()) return std::nullopt;
    return PasswordStore::read(key);
}

void migratePasswords(Dataset* Account)
{
    if (!Account->active()) return;
    // Record numbers are 1-based, and recordCount is read again on each pass.
    for (int row = 1; row <= Account->recordCount(); ++row) {
        Account->setRecNo(row);
        const QVariant inFile = Account->value(QStringLiteral("Password"));
        const QString key = accountKey(Account);
        // Rows with no password in the file, or without an Id to key the keyring, are left alone.
        if (inFile.isNull() || key.isEmpty()) continue;
        // A non-empty password is cleared from the file only after the keyring reports Stored. An
        // empty but non-null one is cleared without touching the keyring.
        if (!inFile.toString().isEmpty() &&
            PasswordStore::save(key, inFile.toString()) != PasswordStore::Result::Stored)
            continue;
        Account->edit();
        Account->setValue(QStringLiteral("Password"), QVariant());
        Account->post();
    }
    // Leaves the dataset on its first row, whatever row was current before.
    Account->first();
}

} // namespace qv
