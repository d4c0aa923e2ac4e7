#include "accounts/AccountFile.h"

#include "accounts/DefaultAccount.h"
#include "accounts/IniFile.h"
#include "store/MessageRows.h"

namespace qv {

namespace {

const QString kSection = QStringLiteral("Acc");

// File key -> column, in the order they are written and read.
const QList<QPair<QString, QString>>& keys()
{
    static const QList<QPair<QString, QString>> k{
        {QStringLiteral("YourName"), QStringLiteral("YourName")}, {QStringLiteral("EmailAddress"), QStringLiteral("EmailAddress")},
        {QStringLiteral("POP3"), QStringLiteral("POP3")},         {QStringLiteral("POP3Port"), QStringLiteral("POP3Port")},
        {QStringLiteral("SMTP"), QStringLiteral("SMTP")},         {QStringLiteral("SMTPPort"), QStringLiteral("SMTPPort")},
        {QStringLiteral("UserName"), QStringLiteral("Username")}, {QStringLiteral("Type"), QStringLiteral("Type")}};
    return k;
}

} // namespace

QByteArray exportAccount(const Dataset* Account)
{
    IniFile::Section acc{kSection, {}};
    // A null column is written as an empty value.
    for (const auto& [key, column] : keys()) acc.entries.append({key, Account->value(column).toString()});
    return IniFile::write({acc});
}

AccountImport importAccount(Dataset* Account, const QByteArray& bytes, MailAccount& account)
{
    AccountImport r;
    IniFile ini;
    QString why;
    if (!ini.parse(bytes, &why)) {
        r.message = QStringLiteral("Nothing was imported: %1.").arg(why);
        return r;
    }
    if (!ini.hasSection(kSection)) {
        r.outcome = AccountImport::NotAnAccountFile;
        r.message = QStringLiteral("Nothing was imported: the file holds no [Acc] section.");
        return r;
    }
    const QString userName = ini.value(kSection, QStringLiteral("UserName"));
    if (MessageRows::contains(*Account, QStringLiteral("Username"), userName, Dataset::CaseInsensitive | Dataset::PartialKey)) {
        r.outcome = AccountImport::AlreadyThere;
        return r;
    }
    QVariantHash row;
    for (const auto& [key, column] : keys()) {
        // An empty or missing value leaves the column null (not the table's default).
        const QString v = ini.value(kSection, key);
        row.insert(column, v.isEmpty() ? QVariant() : QVariant(v));
    }
    const QString ssl = ini.value(kSection, QStringLiteral("SSLMode")).trimmed();
    if (!ssl.isEmpty()) {
        bool ok = false;
        const int mode = ssl.toInt(&ok);
        if (ok)
            row.insert(QStringLiteral("SSLMode"), mode);
        else
            r.message = QStringLiteral("The file's SSLMode \"%1\" is not a number; the account has no security setting.").arg(ssl);
    }
    if (!row.contains(QStringLiteral("SSLMode"))) row.insert(QStringLiteral("SSLMode"), QVariant());
    r.rowId = MessageRows::insert(*Account, row);
    r.outcome = AccountImport::Imported;
    if (Account->recordCount() == 1) {
        setDefaultAccount(Account, r.rowId);
        // The new current account: its own values only, no password of the account before.
        MailAccount fresh;
        readAccount(Account, r.rowId, fresh);
        fresh.Password.clear();
        account = fresh;
    }
    return r;
}

} // namespace qv
