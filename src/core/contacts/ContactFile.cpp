#include "contacts/ContactFile.h"

#include "accounts/IniFile.h"
#include "store/MessageRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <array>
#include <set>

namespace qv {

QByteArray exportContacts(const Dataset* AddressBook)
{
    const QVector<QVariantList> rows =
        const_cast<Dataset*>(AddressBook)
            ->readRows({QStringLiteral("ContactName"), QStringLiteral("EmailAddress"),
                        QStringLiteral("PhoneNumber")},
                       0, AddressBook->recordCount());
    QList<IniFile::Section> sections;
    sections.append(
        {QStringLiteral("Contacts"), {{QStringLiteral("RecCount"), QString::number(rows.size())}}});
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

// The duplicate test over every contact at once: a candidate name (address) is found when some name (address)
// begins with it, ignoring case. Kept sorted by their case-folded text, the ones that begin with a key follow
// the key directly, so each test is one lookup instead of a pass over the book.
class Prefixes
{
  public:
    void add(const QString& value) { m_sorted.insert(value.toCaseFolded()); }
    bool anyBeginsWith(const QString& key) const
    {
        const QString folded = key.toCaseFolded();
        const auto it = m_sorted.lower_bound(folded);
        return it != m_sorted.end() && it->startsWith(folded);
    }

  private:
    std::set<QString> m_sorted;
};

const QString kName = QStringLiteral("ContactName");
const QString kAddress = QStringLiteral("EmailAddress");

// A line of an address list: "Name <address>" (the name maybe quoted), "<address>" or a bare address.
std::pair<QVariant, QString> listEntry(const QString& line)
{
    static const QRegularExpression named(QStringLiteral("^(.*)<([^<>]*)>$"));
    const QString text = line.trimmed();
    const QRegularExpressionMatch m = named.match(text);
    if (!m.hasMatch()) return {QVariant(), text};
    QString name = m.captured(1).trimmed();
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return {name.isEmpty() ? QVariant() : QVariant(name), m.captured(2).trimmed()};
}

// Rows are added in batches of this many, each committed on its own.
constexpr int kBatch = 500;
constexpr qint64 kBatchMs = 20;

} // namespace

ContactImport importContacts(SqliteDb& db, const QString& fileName, const QByteArray& bytes,
                             const ContactProgress& progress)
{
    ContactImport r;
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot >= 0 ? name.mid(dot) : QString();
    // Candidates in file order: name (null for an address list), address, phone (null for an address list).
    QList<std::array<QVariant, 3>> entries;
    if (extension == QLatin1String(".adb")) {
        IniFile ini;
        QString why;
        if (!ini.parse(bytes, &why)) {
            r.message = QCoreApplication::translate("ContactFile", "Nothing was imported: %1.").arg(why);
            return r;
        }
        bool ok = false;
        const qint64 count =
            ini.value(QStringLiteral("Contacts"), QStringLiteral("RecCount")).trimmed().toLongLong(&ok);
        if (!ok || count < 0) {
            r.message = QCoreApplication::translate(
                "ContactFile", "Nothing was imported: the file's RecCount is not a number.");
            return r;
        }
        // Never more sections than the file holds, whatever its count says.
        const qint64 present = ini.sections().size();
        for (qint64 n = 0; n < qMin(count, present); ++n) {
            const QString section = QStringLiteral("C%1").arg(n);
            entries.append({ini.value(section, QStringLiteral("ContactName")),
                            ini.value(section, QStringLiteral("ContactEmailAddress")),
                            ini.value(section, QStringLiteral("ContactPhoneNumber"))});
        }
    } else if (extension == QLatin1String(".txt")) {
        if (bytes.size() > IniFile::kMaxBytes) {
            r.message =
                QCoreApplication::translate(
                    "ContactFile", "Nothing was imported: the file is larger than %1 MB, the most one "
                                   "import reads. Split it into smaller files.")
                    .arg(IniFile::kMaxBytes / (1024 * 1024));
            return r;
        }
        if (bytes.contains('\0')) {
            r.message = QCoreApplication::translate("ContactFile",
                                                    "Nothing was imported: the file is not an address list.");
            return r;
        }
        QString text = QString::fromUtf8(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString& line : text.split(u'\n')) {
            const auto [contact, address] = listEntry(line);
            if (!address.isEmpty()) entries.append({contact, address, QVariant()});
        }
    } else {
        return r;
    }

    Prefixes names;
    Prefixes addresses;
    QSet<QString> known; // every address of the book, case-folded: an address list adds none of them again
    {
        // A null column never matches; every text does, the empty one included.
        Statement st = db.prepare(QStringLiteral("SELECT ContactName, EmailAddress FROM AddressBook"));
        while (st.step()) {
            if (!st.column(0).isNull()) names.add(st.column(0).toString());
            if (!st.column(1).isNull()) {
                addresses.add(st.column(1).toString());
                known.insert(st.column(1).toString().toCaseFolded());
            }
        }
        st.reset();
    }
    const bool list = extension == QLatin1String(".txt");
    Statement add = db.prepare(
        QStringLiteral("INSERT INTO AddressBook (ContactName, EmailAddress, PhoneNumber, \"Select\") "
                       "VALUES (?1, ?2, ?3, 0)"));
    const int total = int(entries.size());
    int done = 0;
    if (progress) progress(0, total);
    try {
        while (done < total) {
            Transaction tx(db.shared_from_this());
            int added = 0;
            QElapsedTimer clock;
            clock.start();
            for (const int end = qMin(total, done + kBatch); done < end && clock.elapsed() < kBatchMs;
                 ++done) {
                const auto& [contact, address, phone] = entries.at(done);
                const QString folded = address.toString().toCaseFolded();
                if (list ? known.contains(folded)
                         : names.anyBeginsWith(contact.toString()) &&
                               addresses.anyBeginsWith(address.toString()))
                    continue;
                // Rows of this same import count as well; a nameless entry counts with an empty name.
                add.bind(1, contact);
                add.bind(2, address);
                add.bind(3, phone);
                add.run();
                names.add(contact.toString());
                addresses.add(address.toString());
                known.insert(folded);
                ++added;
            }
            tx.commit();
            Transaction::letWaitingWritersIn();
            r.added += added;
            if (progress) progress(done, total);
        }
    } catch (const StoreError& e) {
        // What was committed stays and is counted.
        r.message = QCoreApplication::translate("ContactFile", "The import stopped after %1 contacts: %2.")
                        .arg(r.added)
                        .arg(e.text());
    }
    return r;
}

ContactImport importContacts(Dataset* book, const QString& fileName, const QByteArray& bytes)
{
    auto db = book->database();
    if (!db) throw StoreError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const ContactImport r = importContacts(*db, fileName, bytes, {});
    if (r.added > 0) book->reloadAfter(Dataset::Change::Inserted, book->currentRowId(), book->recNo() - 1);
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
