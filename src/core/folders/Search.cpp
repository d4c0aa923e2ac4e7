#include "folders/Search.h"

#include "store/Schema.h"
#include "store/dmUnit.h"

#include <QElapsedTimer>
#include <QSet>
#include <optional>

namespace qv {

namespace {

// The first page is about a screen of rows, so it shows at once; later pages are larger, committed at least
// this often so other writers of the file never wait long for it.
constexpr int kFirstPage = 50;
constexpr int kPage = 2000;
constexpr qint64 kPageMs = 25;
// Earlier results go this many at a time (each holds the file's write lock while its large rows are freed).
constexpr int kDropStep = 200;

} // namespace

int searchInto(SqliteDb& db, const QString& folderTable, const QString& text, const SearchSink& sink)
{
    const bool sent = folderTable.compare(QLatin1String("Sent"), Qt::CaseInsensitive) == 0;
    QStringList carried{QStringLiteral("Subject"),          QStringLiteral("Msg"),
                        QStringLiteral("FromEmailAddress"), QStringLiteral("ToEmailAddress"),
                        QStringLiteral("DateTimeStr"),      QStringLiteral("Number"),
                        QStringLiteral("PureMsg"),          QStringLiteral("Ran")};
    if (!sent)
        carried << QStringLiteral("FromName") << QStringLiteral("ImgIndex") << QStringLiteral("AttCount")
                << QStringLiteral("AttImgIndex") << QStringLiteral("AttName");
    // A result answered with Reply to All needs the message's own recipients.
    auto hasColumn = [&db](const QString& table, const QString& column) {
        Statement st = db.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2"));
        st.bind(1, table).bind(2, column);
        const bool has = st.step();
        st.reset();
        return has;
    };
    for (const QString& c : recipientColumns())
        if (hasColumn(folderTable, c) && hasColumn(QStringLiteral("Search"), c)) carried << c;
    QStringList quoted;
    for (const QString& c : carried)
        quoted << quoteIdentifier(c);
    QString where =
        QStringLiteral("qv_has(PureMsg, ?2) OR qv_has(Subject, ?2) OR qv_has(FromEmailAddress, ?2) OR "
                       "qv_has(ToEmailAddress, ?2)");
    if (!sent) where += QStringLiteral(" OR qv_has(FromName, ?2)");
    const QString folder = quoteIdentifier(folderTable);
    auto stopped = [&] { return sink.stop && sink.stop(); };
    // The rows of earlier searches go after this one's are found (removing large rows takes long); new rows
    // come after them in rowid order, and only those are handed on.
    qint64 oldest = 0;
    qint64 earlier = 0;
    {
        Statement st = db.prepare(QStringLiteral("SELECT min(rowid), max(rowid) FROM Search"));
        if (st.step()) {
            oldest = st.columnInt64(0);
            earlier = st.columnInt64(1);
        }
        st.reset();
    }
    int found = 0;
    if (!text.isEmpty()) {
        // The folder's order, read from its index alone (no row is read for it).
        QVector<qint64> order;
        {
            Statement st = db.prepare(
                QStringLiteral("SELECT rowid FROM %1 ORDER BY Number DESC, rowid DESC").arg(folder));
            while (st.step())
                order.append(st.columnInt64(0));
            st.reset();
        }
        Statement add =
            db.prepare(QStringLiteral("INSERT INTO Search (%1) SELECT %1 FROM %2 WHERE rowid = ?1 AND (%3)")
                           .arg(quoted.join(u','), folder, where));
        // The newest rows are read directly first, so a word found often shows at once; after that, with
        // three characters or more, the index names the candidates (the rule itself still decides each row).
        std::optional<QSet<qint64>> candidates;
        const QString index = folderTable + QStringLiteral("_text");
        // The index splits text into characters, so it knows nothing shorter than three of them (an emoji is
        // one character, two UTF-16 units).
        const bool indexed = text.toUcs4().size() >= 3 && db.hasTable(index);
        qsizetype at = 0;
        int pageSize = kFirstPage;
        while (at < order.size() && !stopped()) {
            if (indexed && !candidates && at > 0) {
                // One phrase, never query syntax.
                QString phrase = text;
                phrase.replace(u'"', QStringLiteral("\"\""));
                Statement st = db.prepare(
                    QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?1").arg(quoteIdentifier(index)));
                st.bind(1, u'"' + phrase + u'"');
                candidates.emplace();
                while (st.step()) {
                    candidates->insert(st.columnInt64(0));
                    if ((candidates->size() & 4095) == 0 && stopped()) break;
                }
                st.reset();
                if (stopped()) break;
            }
            QVector<qint64> added;
            QElapsedTimer clock;
            clock.start();
            {
                Transaction tx(db.shared_from_this());
                while (at < order.size() && added.size() < pageSize && clock.elapsed() < kPageMs) {
                    const qint64 id = order.at(at++);
                    if (candidates && !candidates->contains(id)) continue;
                    add.bind(1, id);
                    add.bind(2, text);
                    add.run();
                    if (db.changes() == 1) added.append(db.lastInsertRowId());
                    if ((at & 63) == 0 && stopped()) break;
                }
                tx.commit();
            }
            Transaction::letWaitingWritersIn();
            found += int(added.size());
            if (!added.isEmpty() && sink.page) sink.page(added);
            pageSize = kPage;
        }
    }
    // Earlier results go in small steps; a scan stopped before leaves them to the next one.
    Statement drop = db.prepare(QStringLiteral("DELETE FROM Search WHERE rowid > ?1 AND rowid <= ?2"));
    for (qint64 from = oldest - 1; from < earlier && !stopped(); from += kDropStep) {
        {
            Transaction tx(db.shared_from_this());
            drop.bind(1, from);
            drop.bind(2, qMin(earlier, from + kDropStep));
            drop.run();
            tx.commit();
        }
        Transaction::letWaitingWritersIn();
    }
    return found;
}

int SearchFolder(Tdm& dm, Dataset& folder, const QString& text)
{
    Dataset& search = *dm.Search;
    auto db = search.database();
    if (!db || !folder.active())
        throw StoreError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const int found = searchInto(*db, folder.tableName(), text, {});
    search.reloadAfter(Dataset::Change::Inserted, 0, 0);
    return found;
}

} // namespace qv
