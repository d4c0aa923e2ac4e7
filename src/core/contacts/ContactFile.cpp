#include "contacts/ContactFile.h"

#include "accounts/IniFile.h"
#include "store/MessageRows.h"

#include <QFileInfo>
#include <QSet>

namespace qv {

QByteArray exportContacts(const Dataset* AddressBook)
{
    const QVector<QVariantList> rows =
        const_cast<Dataset*>(AddressBook)
            ->readRows({QStringLiteral("ContactName"), QStringLiteral("EmailAddress"), QStringLiteral("PhoneNumber")}, 0,
                       AddressBook->recordCount());
    QList<IniFile::Section> sections;
    sections.append({QStringLiteral("Contacts"), {{QStringLiteral("RecCount"), QString::number(rows.size())}}});
    for (int n = 0; n < rows.size(); ++n) {
        // A null column is written as an empty value.
        sections.append({QStringLiteral("C%1").arg(n),
                         {{QStringLiteral("ContactName"), rows[n].value(0).toString()},
                          {QStringLiteral("ContactEmailAddress"), rows[n].value(1).toString()},
                          {QStringLiteral("ContactPhoneNumber"), rows[n].value(2).toString()}}});
    }
    return IniFile::write(sections);
}

namespace {

bool duplicate(const Dataset& book, const QString& name, const QString& address, const QList<QVariantHash>& pending)
{
    auto begins = [](const QVariant& stored, const QString& key) {
        return stored.toString().startsWith(key, Qt::CaseInsensitive);
    };
    bool nameFound = MessageRows::contains(book, QStringLiteral("ContactName"), name, Dataset::CaseInsensitive | Dataset::PartialKey);
    bool addressFound =
        MessageRows::contains(book, QStringLiteral("EmailAddress"), address, Dataset::CaseInsensitive | Dataset::PartialKey);
    // Rows of this same import count as well.
    for (const QVariantHash& p : pending) {
        nameFound = nameFound || begins(p.value(QStringLiteral("ContactName")), name);
        addressFound = addressFound || begins(p.value(QStringLiteral("EmailAddress")), address);
    }
    return nameFound && addressFound;
}

} // namespace

ContactImport importContacts(Dataset* book, const QString& fileName, const QByteArray& bytes)
{
    ContactImport r;
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot >= 0 ? name.mid(dot) : QString();
    QList<QVariantHash> rows;
    if (extension == QLatin1String(".adb")) {
        IniFile ini;
        QString why;
        if (!ini.parse(bytes, &why)) {
            r.message = QStringLiteral("Nothing was imported: %1.").arg(why);
            return r;
        }
        bool ok = false;
        const qint64 count = ini.value(QStringLiteral("Contacts"), QStringLiteral("RecCount")).trimmed().toLongLong(&ok);
        if (!ok || count < 0) {
            r.message = QStringLiteral("Nothing was imported: the file's RecCount is not a number.");
            return r;
        }
        // Never more sections than the file holds, whatever its count says.
        const qint64 present = ini.sections().size();
        for (qint64 n = 0; n < qMin(count, present); ++n) {
            const QString section = QStringLiteral("C%1").arg(n);
            const QString contact = ini.value(section, QStringLiteral("ContactName"));
            const QString address = ini.value(section, QStringLiteral("ContactEmailAddress"));
            if (duplicate(*book, contact, address, rows)) continue;
            rows.append({{QStringLiteral("ContactName"), contact},
                         {QStringLiteral("EmailAddress"), address},
                         {QStringLiteral("PhoneNumber"), ini.value(section, QStringLiteral("ContactPhoneNumber"))},
                         {QStringLiteral("Select"), false}});
        }
    } else if (extension == QLatin1String(".txt")) {
        if (bytes.size() > IniFile::kMaxBytes || bytes.contains('\0')) {
            r.message = QStringLiteral("Nothing was imported: the file is not an address list.");
            return r;
        }
        QString text = QString::fromUtf8(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = text.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (const QString& line : std::as_const(lines)) {
            if (duplicate(*book, line, line, rows)) continue;
            rows.append({{QStringLiteral("EmailAddress"), line}, {QStringLiteral("Select"), false}});
        }
    } else {
        return r;
    }
    r.added = MessageRows::insertMany(*book, rows);
    return r;
}

QString recipientText(const QString& present, const QList<QPair<QVariant, QVariant>>& ticked)
{
    QString out = present.isEmpty() ? QString() : present + QStringLiteral(", ");
    QStringList entries;
    for (const auto& [name, address] : ticked) {
        const QString n = name.isNull() ? QString() : name.toString();
        entries << (n.isEmpty() ? QString() : n) + QStringLiteral(" <") + address.toString() + u'>';
    }
    return out + entries.join(QStringLiteral(", "));
}

} // namespace qv
