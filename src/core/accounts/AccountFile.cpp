#include "accounts/AccountFile.h"
#include <QCoreApplication>

#include "accounts/DefaultAccount.h"
#include "accounts/IniFile.h"
#include "accounts/PortNumber.h"
#include "store/MessageRows.h"
#include "store/Schema.h"
#include "store/SqliteDb.h"

namespace qv {

namespace {

const QString kSection = QStringLiteral("Acc");

// File key -> column, in the order they are written and read.
const QList<QPair<QString, QString>>& keys()
{
    static const QList<QPair<QString, QString>> k{
        {QStringLiteral("YourName"), QStringLiteral("YourName")},
        {QStringLiteral("EmailAddress"), QStringLiteral("EmailAddress")},
        {QStringLiteral("POP3"), QStringLiteral("POP3")},
        {QStringLiteral("POP3Port"), QStringLiteral("POP3Port")},
        {QStringLiteral("SMTP"), QStringLiteral("SMTP")},
        {QStringLiteral("SMTPPort"), QStringLiteral("SMTPPort")},
        {QStringLiteral("UserName"), QStringLiteral("Username")},
        {QStringLiteral("Type"), QStringLiteral("Type")}};
    return k;
}

// Read after the others, and written after them so that the first nine lines stay what older versions wrote.
const QString kSslKey = QStringLiteral("SSLMode");

// The account that has this address and these two servers (ignoring case and surrounding blanks), or 0.
qint64 sameAccount(const Dataset* Account, const QString& address, const QString& pop3, const QString& smtp)
{
    Statement st = Account->database()->prepare(
        QStringLiteral("SELECT rowid FROM %1 WHERE qv_match(trim(coalesce(EmailAddress, '')), ?1, 1, 0) "
                       "AND qv_match(trim(coalesce(POP3, '')), ?2, 1, 0) AND qv_match(trim(coalesce(SMTP, "
                       "'')), ?3, 1, 0) "
                       "ORDER BY rowid LIMIT 1")
            .arg(quoteIdentifier(Account->tableName())));
    st.bind(1, address.trimmed()).bind(2, pop3.trimmed()).bind(3, smtp.trimmed());
    return st.step() ? st.columnInt64(0) : 0;
}

} // namespace

QByteArray exportAccount(const Dataset* Account)
{
    IniFile::Section acc{kSection, {}};
    // A null column is written as an empty value.
    for (const auto& [key, column] : keys())
        acc.entries.append({key, Account->value(column).toString()});
    // Without it the account would come back without TLS, its password then sent in clear.
    acc.entries.append({kSslKey, Account->value(QStringLiteral("SSLMode")).toString()});
    return IniFile::write({acc});
}

AccountImport importAccount(Dataset* Account, const QByteArray& bytes, MailAccount& account)
{
    AccountImport r;
    IniFile ini;
    QString why;
    if (!ini.parse(bytes, &why)) {
        r.message = QCoreApplication::translate("AccountFile", "Nothing was imported: %1.").arg(why);
        return r;
    }
    if (!ini.hasSection(kSection)) {
        r.outcome = AccountImport::NotAnAccountFile;
        r.message = QCoreApplication::translate("AccountFile",
                                                "Nothing was imported: the file holds no [Acc] section.");
        return r;
    }
    // The same account twice would be two rows nobody can tell apart in the list.
    if (const qint64 existing = sameAccount(Account, ini.value(kSection, QStringLiteral("EmailAddress")),
                                            ini.value(kSection, QStringLiteral("POP3")),
                                            ini.value(kSection, QStringLiteral("SMTP")))) {
        r.outcome = AccountImport::AlreadyThere;
        r.rowId = existing;
        r.message =
            QCoreApplication::translate(
                "AccountFile",
                "This account is already in the list (%1); nothing was imported. Use Change... to edit its "
                "settings.")
                .arg(ini.value(kSection, QStringLiteral("EmailAddress")).trimmed());
        return r;
    }
    QVariantHash row;
    for (const auto& [key, column] : keys()) {
        // An empty or missing value leaves the column null (not the table's default).
        const QString v = ini.value(kSection, key);
        row.insert(column, v.isEmpty() ? QVariant() : QVariant(v));
    }
    // The default stays where the user put it: only the first account of an empty table becomes the default
    // (below); any other is a plain one, whatever the file says.
    row.insert(QStringLiteral("Type"), kAccountType);
    const QString ssl = ini.value(kSection, kSslKey).trimmed();
    row.insert(QStringLiteral("SSLMode"), QVariant());
    QStringList problems;
    if (!ssl.isEmpty()) {
        bool ok = false;
        const int mode = ssl.toInt(&ok);
        if (ok && mode >= 0 && mode <= 2)
            row.insert(QStringLiteral("SSLMode"), mode);
        else
            problems
                << QCoreApplication::translate(
                       "AccountFile",
                       "The file's SSLMode \"%1\" is not 0, 1 or 2; the account has no security setting.")
                       .arg(ssl);
    }
    // Said now, by the rule the editor and the runs use, rather than as a failed Send/Receive later.
    for (const QString& key : {QStringLiteral("POP3Port"), QStringLiteral("SMTPPort")}) {
        const QString port = ini.value(kSection, key).trimmed();
        if (!port.isEmpty() && !portNumber(port))
            problems
                << QCoreApplication::translate(
                       "AccountFile",
                       "The file's %1 \"%2\" is not a port number (1 to 65535); correct it under Change...")
                       .arg(key, port);
    }
    r.message = problems.join(u' ');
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
