#include "folders/Search.h"

#include "store/Schema.h"
#include "store/dmUnit.h"

#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <optional>

namespace qv {

namespace {

// The first page is about a screen of rows, so it shows at once; later pages are larger, committed at least
// this often so other writers of the file never wait long for it.
constexpr int kFirstPage = 50;
constexpr int kPage = 2000;
// Rows handed to the rule in one statement.
constexpr int kRun = 256;
constexpr qint64 kPageMs = 25;

// The index's query for text: every trigram of it, each one a literal, all required. It names a superset of
// the rows holding text (the trigrams may stand apart, and the index folds more than A to Z), never fewer.
QString indexQuery(const QString& text)
{
    const QList<uint> chars = text.toUcs4();
    QStringList grams;
    for (qsizetype i = 0; i + 3 <= chars.size(); ++i) {
        QString gram = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + i), 3);
        gram.replace(u'"', QStringLiteral("\"\""));
        gram = u'"' + gram + u'"';
        if (!grams.contains(gram)) grams << gram;
    }
    // A long text gains little from its hundredth trigram: a spread of them narrows as well.
    constexpr qsizetype kMaxGrams = 12;
    if (grams.size() > kMaxGrams) {
        QStringList spread;
        for (qsizetype i = 0; i < kMaxGrams; ++i)
            spread << grams.at(i * (grams.size() - 1) / (kMaxGrams - 1));
        grams = spread;
    }
    return grams.join(QStringLiteral(" AND "));
}

} // namespace

int searchInto(SqliteDb& db, const QString& folderTable, const QString& text, const SearchSink& sink)
{
    const bool sent = folderTable.compare(QLatin1String("Sent"), Qt::CaseInsensitive) == 0;
    auto hasColumn = [&db](const QString& table, const QString& column) {
        Statement st = db.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2"));
        st.bind(1, table).bind(2, column);
        const bool has = st.step();
        st.reset();
        return has;
    };
    const QString results = QStringLiteral("Search");
    // The list's columns are copied; the bodies stay in the folder's row, which the result refers to.
    QStringList carried{QStringLiteral("Subject"),        QStringLiteral("FromEmailAddress"),
                        QStringLiteral("ToEmailAddress"), QStringLiteral("DateTimeStr"),
                        QStringLiteral("Number"),         QStringLiteral("Ran")};
    if (!sent)
        carried << QStringLiteral("FromName") << QStringLiteral("ImgIndex") << QStringLiteral("AttCount")
                << QStringLiteral("AttImgIndex") << QStringLiteral("AttName");
    const bool refers = hasColumn(results, QStringLiteral("Folder"));
    // Without a reference (a file this build did not make) the bodies and the message's own recipients (for
    // Reply to All) are copied; with one they stay where they are, after the bodies in the row.
    if (!refers) {
        carried << QStringLiteral("Msg") << QStringLiteral("PureMsg");
        for (const QString& c : recipientColumns())
            if (hasColumn(folderTable, c) && hasColumn(results, c)) carried << c;
    }
    QStringList into;
    QStringList source;
    for (const QString& c : carried) {
        into << quoteIdentifier(c);
        source << QStringLiteral("f.") + quoteIdentifier(c);
    }
    if (refers) {
        into << QStringLiteral("Folder") << QStringLiteral("FolderRow");
        source << QStringLiteral("?3") << QStringLiteral("f.rowid");
    }
    // Whichever column holds the text, the row is found: the short ones are tried first, so a row found there
    // never has its body read.
    QString where = QStringLiteral("qv_has(f.Subject, ?2) OR qv_has(f.FromEmailAddress, ?2) OR "
                                   "qv_has(f.ToEmailAddress, ?2)");
    if (!sent) where += QStringLiteral(" OR qv_has(f.FromName, ?2)");
    where += QStringLiteral(" OR qv_has(f.PureMsg, ?2)");
    const QString folder = quoteIdentifier(folderTable);
    auto stopped = [&] { return sink.stop && sink.stop(); };
    // Earlier results go once the first page is shown (they are small rows, so this is quick); new rows come
    // after them in rowid order, and only those are handed on.
    qint64 earlier = 0;
    {
        Statement st = db.prepare(QStringLiteral("SELECT max(rowid) FROM Search"));
        if (st.step()) earlier = st.columnInt64(0);
        st.reset();
    }
    auto dropEarlier = [&] {
        if (earlier <= 0) return;
        Transaction tx(db.shared_from_this());
        Statement drop = db.prepare(QStringLiteral("DELETE FROM Search WHERE rowid <= ?1"));
        drop.bind(1, earlier);
        drop.run();
        tx.commit();
        earlier = 0;
    };
    if (text.isEmpty()) {
        dropEarlier();
        return 0;
    }
    // The rule reads every candidate's text: mapped, the file's pages are read without a copy each. Only
    // while this scan runs (the connection does other work after it).
    struct Mapped
    {
        SqliteDb& db;
        explicit Mapped(SqliteDb& d) : db(d) { db.exec(QStringLiteral("PRAGMA mmap_size = 2147418112")); }
        ~Mapped()
        {
            try {
                db.exec(QStringLiteral("PRAGMA mmap_size = 0"));
            } catch (const StoreError&) {
                // The next statement on the connection says what is wrong.
            }
        }
    } mapped(db);
    // The folder's order, read from its index alone (no row is read for it).
    QVector<qint64> order;
    {
        Statement st =
            db.prepare(QStringLiteral("SELECT rowid FROM %1 ORDER BY Number DESC, rowid DESC").arg(folder));
        while (st.step())
            order.append(st.columnInt64(0));
        st.reset();
    }
    // A run of the folder's rows at a time, in that order: those the rule accepts become results.
    // A row named by its negative rowid is known to match: its text is not read.
    Statement add = db.prepare(
        QStringLiteral("INSERT INTO Search (%1) SELECT %2 FROM json_each(?1) j JOIN %3 f "
                       "ON f.rowid = abs(j.value) WHERE j.value < 0 OR %4 ORDER BY j.key RETURNING rowid")
            .arg(into.join(u','), source.join(u','), folder, where));
    // The newest rows are read directly first, so a word found often shows at once; after that, with three
    // characters or more, the index names the candidates (the rule itself still decides each row).
    std::optional<QSet<qint64>> candidates;
    const QString index = folderTable + QStringLiteral("_text");
    // The index splits text into characters, so it knows nothing shorter than three of them (an emoji is one
    // character, two UTF-16 units).
    const bool indexed = text.toUcs4().size() >= 3 && db.hasTable(index);
    // A text of ASCII letters and digits only is one word to the word index; rows holding it as a whole word
    // are found without reading them.
    std::optional<QSet<qint64>> certain;
    const QString wordIndex = folderTable + QStringLiteral("_words");
    const bool word = std::all_of(text.cbegin(), text.cend(),
                                  [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }) &&
                      db.hasTable(wordIndex);
    int found = 0;
    qsizetype at = 0;
    int pageSize = kFirstPage;
    auto ask = [&](std::optional<QSet<qint64>>& rows, const QString& table, const QString& query) {
        Statement st =
            db.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?1").arg(quoteIdentifier(table)));
        st.bind(1, query);
        rows.emplace();
        while (st.step()) {
            rows->insert(st.columnInt64(0));
            if ((rows->size() & 4095) == 0 && stopped()) break;
        }
        st.reset();
    };
    bool direct = true;
    while (at < order.size() && !stopped()) {
        if (!direct && word && !certain) ask(certain, wordIndex, u'"' + text + u'"');
        if (stopped()) break;
        QVector<qint64> added;
        QElapsedTimer clock;
        clock.start();
        {
            Transaction tx(db.shared_from_this());
            while (at < order.size() && added.size() < pageSize && clock.elapsed() < kPageMs && !stopped()) {
                QByteArray ids = "[";
                int taken = 0;
                for (; at < order.size() && taken < qMin(pageSize, kRun); ++at) {
                    const qint64 id = order.at(at);
                    const bool known = certain && certain->contains(id);
                    if (!direct && !known && indexed) {
                        // Asked for only once a row is not known already.
                        if (!candidates) ask(candidates, index, indexQuery(text));
                        if (!candidates->contains(id)) continue;
                    }
                    if (taken++) ids += ',';
                    ids += QByteArray::number(known ? -id : id);
                }
                ids += ']';
                if (!taken) break;
                add.bind(1, QString::fromLatin1(ids));
                add.bind(2, text);
                if (refers) add.bind(3, folderTable);
                // Inserted in the folder's order, so their rowids rise in it.
                const qsizetype before = added.size();
                while (add.step())
                    added.append(add.columnInt64(0));
                add.reset();
                std::sort(added.begin() + before, added.end());
            }
            tx.commit();
        }
        Transaction::letWaitingWritersIn();
        found += int(added.size());
        if (!added.isEmpty() && sink.page) sink.page(added);
        pageSize = kPage;
        direct = false;
        if (!stopped()) dropEarlier();
    }
    // A scan stopped early leaves them to the next one.
    if (!stopped()) dropEarlier();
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
