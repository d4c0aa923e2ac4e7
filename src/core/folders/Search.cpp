#include "folders/Search.h"

#include "folders/SearchIndexer.h"
#include "store/Schema.h"
#include "store/dmUnit.h"

#include <QElapsedTimer>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace qv {

namespace {

// The first page is about a screen of rows, so it shows at once; later pages are larger (each commit writes
// the index pages it touched again), committed at least this often so other writers of the file never wait
// long for it.
constexpr int kFirstPage = 50;
constexpr int kPage = 20000;
constexpr qint64 kPageMs = 25;
// Rows handed to the rule in one statement.
constexpr int kRun = 256;
// Rows known to match added by one statement.
constexpr int kKnownBatch = 256;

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

// A statement for as long as a scope runs, and the one that takes it back when the scope ends.
class Scoped
{
  public:
    Scoped(SqliteDb& db, const QString& enter, QString leave) : m_db(db), m_leave(std::move(leave))
    {
        m_db.exec(enter);
    }
    ~Scoped()
    {
        try {
            m_db.exec(m_leave);
        } catch (const StoreError&) {
            // Nothing was written; the next statement on the connection says what is wrong.
        }
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

  private:
    SqliteDb& m_db;
    QString m_leave;
};

// A read of several statements that sees the file at one moment.
struct ReadView : Scoped
{
    explicit ReadView(SqliteDb& db) : Scoped(db, QStringLiteral("BEGIN"), QStringLiteral("ROLLBACK")) {}
};

} // namespace

int searchInto(SqliteDb& db, const QString& folderTable, const QString& text, const SearchSink& sink)
{
    const bool sent = folderTable.compare(QLatin1String("Sent"), Qt::CaseInsensitive) == 0;
    // A result is the reference to its message's row and that message's Ran (so a row that holds another
    // message by now is not taken for it); the list reads everything else through the reference.
    const QString into = QStringLiteral("Folder, FolderRow, Ran");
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
    const Scoped mapped(db, QStringLiteral("PRAGMA mmap_size = 2147418112"),
                        QStringLiteral("PRAGMA mmap_size = 0"));
    // The folder's order, read from its index alone (no row is read for it), and the rows its search indexes
    // held then: those are there later too (the indexes follow every change of them); the rows above are
    // read by the rule.
    std::vector<qint64> order;
    qint64 indexedUpto = 0;
    {
        ReadView view(db);
        indexedUpto = SearchIndexer::indexedUpto(db, folderTable);
        Statement st =
            db.prepare(QStringLiteral("SELECT rowid FROM %1 ORDER BY Number DESC, rowid DESC").arg(folder));
        while (st.step())
            order.push_back(st.columnInt64(0));
        st.reset();
    }
    // Rowids named by an index, ascending.
    using RowSet = std::optional<std::vector<qint64>>;
    auto holds = [](const RowSet& rows, qint64 id) {
        return rows && std::binary_search(rows->cbegin(), rows->cend(), id);
    };
    auto ask = [&](RowSet& rows, const QString& table, const QString& query) {
        Statement st =
            db.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?1").arg(quoteIdentifier(table)));
        st.bind(1, query);
        rows.emplace();
        while (st.step()) {
            rows->push_back(st.columnInt64(0));
            if ((rows->size() & 4095) == 0 && stopped()) break;
        }
        st.reset();
        if (!std::is_sorted(rows->cbegin(), rows->cend())) std::sort(rows->begin(), rows->end());
    };
    // The newest rows are read directly first, so a word found often shows at once; after that, with three
    // characters or more, the index names the candidates (the rule itself still decides each row).
    RowSet candidates;
    const QString index = folderTable + QStringLiteral("_text");
    // The index splits text into characters, so it knows nothing shorter than three of them (an emoji is one
    // character, two UTF-16 units).
    const bool indexed = text.toUcs4().size() >= 3 && db.hasTable(index);
    // A text of ASCII letters and digits only is one word to the word index; rows holding it as a whole word
    // match without being read: their results are made from the index of Ran alone.
    RowSet certain;
    const QString wordIndex = folderTable + QStringLiteral("_words");
    const bool word = std::all_of(text.cbegin(), text.cend(),
                                  [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }) &&
                      db.hasTable(wordIndex);
    struct RowRan
    {
        qint64 row;
        qint64 ran;
        bool null;
    };
    std::vector<RowRan> rans;
    // Where a row's Ran is in rans, by its rowid less the smallest one, when the rowids lie close together
    // (as a folder's do); else rans is sorted by rowid.
    std::vector<qint32> places;
    qint64 base = 0;
    // Whether another connection has committed since: the pragma's value changes only then.
    auto dataVersion = [&db] {
        Statement st = db.prepare(QStringLiteral("PRAGMA data_version"));
        const qint64 v = st.step() ? st.columnInt64(0) : -1;
        st.reset();
        return v;
    };
    qint64 version = 0;
    // The rows of the word, and every row's Ran, seen at one moment.
    auto readKnown = [&] {
        ReadView view(db);
        ask(certain, wordIndex, u'"' + text + u'"');
        version = dataVersion();
        if (certain->empty()) return;
        rans.reserve(order.size());
        Statement st = db.prepare(QStringLiteral("SELECT rowid, Ran, Ran IS NULL FROM %1").arg(folder));
        qint64 last = std::numeric_limits<qint64>::min();
        base = std::numeric_limits<qint64>::max();
        while (st.step()) {
            rans.push_back({st.columnInt64(0), st.columnInt64(1), st.columnInt64(2) != 0});
            base = qMin(base, rans.back().row);
            last = qMax(last, rans.back().row);
        }
        st.reset();
        if (rans.empty()) return;
        if (last - base < 4 * qint64(rans.size()) + 1024) {
            places.assign(size_t(last - base + 1), -1);
            for (size_t i = 0; i < rans.size(); ++i)
                places[size_t(rans[i].row - base)] = qint32(i);
        } else {
            std::sort(rans.begin(), rans.end(),
                      [](const RowRan& a, const RowRan& b) { return a.row < b.row; });
        }
    };
    auto ranOf = [&](qint64 row) -> const RowRan* {
        if (!places.empty()) {
            if (row < base || row - base >= qint64(places.size())) return nullptr;
            const qint32 i = places[size_t(row - base)];
            return i < 0 ? nullptr : &rans[size_t(i)];
        }
        const auto it = std::lower_bound(rans.begin(), rans.end(), row,
                                         [](const RowRan& r, qint64 id) { return r.row < id; });
        return it != rans.end() && it->row == row ? &*it : nullptr;
    };
    // A run of the folder's rows at a time, in that order: those the rule accepts, read as they are now,
    // become results.
    Statement add =
        db.prepare(QStringLiteral("INSERT INTO Search (%1) SELECT ?3, f.rowid, f.Ran FROM json_each(?1) j "
                                  "JOIN %2 f ON f.rowid = j.value WHERE %3 ORDER BY j.key RETURNING rowid")
                       .arg(into, folder, where));
    // Rows known to match while the folder is as it was read: several at a time, one step for them all. A
    // statement's rows take the rowids after the largest one in turn, unless that is the largest there is.
    const bool rising = earlier < std::numeric_limits<qint64>::max() / 2;
    std::map<int, Statement> addKnown;
    auto insertKnown = [&](const std::vector<const RowRan*>& rows, QVector<qint64>& added) {
        for (size_t from = 0; from < rows.size();) {
            const int n = int(qMin<size_t>(kKnownBatch, rows.size() - from));
            auto it = addKnown.find(n);
            if (it == addKnown.end()) {
                QStringList values;
                for (int i = 0; i < n; ++i)
                    values << QStringLiteral("(?1, ?%1, ?%2)").arg(2 + 2 * i).arg(3 + 2 * i);
                const QString sql =
                    QStringLiteral("INSERT INTO Search (%1) VALUES %2").arg(into, values.join(u','));
                it = addKnown.emplace(n, db.prepare(rising ? sql : sql + QStringLiteral(" RETURNING rowid")))
                         .first;
            }
            Statement& st = it->second;
            st.bind(1, folderTable);
            for (int i = 0; i < n; ++i) {
                const RowRan* r = rows[from + size_t(i)];
                st.bind(2 + 2 * i, r->row);
                st.bind(3 + 2 * i, r->null ? QVariant() : QVariant(r->ran));
            }
            const qsizetype before = added.size();
            if (rising) {
                st.run();
                const qint64 last = db.lastInsertRowId();
                for (qint64 id = last - n + 1; id <= last; ++id)
                    added.append(id);
            } else {
                while (st.step())
                    added.append(st.columnInt64(0));
                st.reset();
                std::sort(added.begin() + before, added.end());
            }
            from += size_t(n);
        }
    };
    int found = 0;
    size_t at = 0;
    int pageSize = kFirstPage;
    bool direct = true;
    // Once another connection changed the file, every row is read as it is now.
    bool unchanged = true;
    while (at < order.size() && !stopped()) {
        if (!direct && word && !certain) readKnown();
        if (stopped()) break;
        QVector<qint64> added;
        QElapsedTimer clock;
        clock.start();
        {
            Transaction tx(db.shared_from_this());
            if (certain) unchanged = unchanged && dataVersion() == version;
            while (at < order.size() && added.size() < pageSize && clock.elapsed() < kPageMs && !stopped()) {
                QByteArray ids = "[";
                int taken = 0;
                std::vector<const RowRan*> known;
                const int run = qMin(kRun, pageSize - int(added.size()));
                for (; at < order.size() && taken < run && int(known.size()) < run; ++at) {
                    const qint64 id = order[at];
                    const bool sure = holds(certain, id);
                    if (sure && unchanged) {
                        // The rows before it go in first, so the results keep the folder's order.
                        if (taken) break;
                        if (const RowRan* r = ranOf(id)) known.push_back(r);
                        continue;
                    }
                    if (!known.empty()) break;
                    if (!direct && !sure && indexed && id <= indexedUpto) {
                        // Asked for only once a row is not known already.
                        if (!candidates) ask(candidates, index, indexQuery(text));
                        if (!holds(candidates, id)) continue;
                    }
                    if (taken++) ids += ',';
                    ids += QByteArray::number(id);
                }
                insertKnown(known, added);
                if (!taken) continue;
                ids += ']';
                add.bind(1, QString::fromLatin1(ids));
                add.bind(2, text);
                add.bind(3, folderTable);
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
