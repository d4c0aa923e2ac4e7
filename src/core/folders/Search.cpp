#include "folders/Search.h"

#include "folders/SearchIndexer.h"
#include "store/Schema.h"
#include "store/dmUnit.h"

#include <QElapsedTimer>
#include <algorithm>
#include <array>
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
// Rows of the folder's order read in one statement: the first run about covers the first page, later ones
// grow to this.
constexpr qint64 kOrderRunFirst = 256;
constexpr qint64 kOrderRunMax = 16384;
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

// Rowids named by an index, ascending; none until the index was asked.
using RowSet = std::optional<std::vector<qint64>>;

bool holds(const RowSet& rows, qint64 id)
{
    return rows && std::binary_search(rows->cbegin(), rows->cend(), id);
}

// Every row's Ran in a folder, read once, found again by the row's rowid.
class RanTable
{
  public:
    struct RowRan
    {
        qint64 row;
        qint64 ran;
        bool null;
    };

    void read(SqliteDb& db, const QString& folder, size_t expected)
    {
        m_rans.reserve(expected);
        Statement st = db.prepare(QStringLiteral("SELECT rowid, Ran, Ran IS NULL FROM %1").arg(folder));
        qint64 last = std::numeric_limits<qint64>::min();
        m_base = std::numeric_limits<qint64>::max();
        while (st.step()) {
            m_rans.push_back({st.columnInt64(0), st.columnInt64(1), st.columnInt64(2) != 0});
            m_base = qMin(m_base, m_rans.back().row);
            last = qMax(last, m_rans.back().row);
        }
        st.reset();
        if (m_rans.empty()) return;
        if (last - m_base < 4 * qint64(m_rans.size()) + 1024) {
            m_places.assign(size_t(last - m_base + 1), -1);
            for (size_t i = 0; i < m_rans.size(); ++i)
                m_places[size_t(m_rans[i].row - m_base)] = qint32(i);
        } else {
            std::sort(m_rans.begin(), m_rans.end(),
                      [](const RowRan& a, const RowRan& b) { return a.row < b.row; });
        }
    }

    const RowRan* find(qint64 row) const
    {
        if (!m_places.empty()) {
            if (row < m_base || row - m_base >= qint64(m_places.size())) return nullptr;
            const qint32 i = m_places[size_t(row - m_base)];
            return i < 0 ? nullptr : &m_rans[size_t(i)];
        }
        const auto it = std::lower_bound(m_rans.begin(), m_rans.end(), row,
                                         [](const RowRan& r, qint64 id) { return r.row < id; });
        return it != m_rans.end() && it->row == row ? &*it : nullptr;
    }

  private:
    std::vector<RowRan> m_rans;
    // Where a row's Ran is in m_rans, by its rowid less the smallest one, when the rowids lie close together
    // (as a folder's do); else m_rans is sorted by rowid.
    std::vector<qint32> m_places;
    qint64 m_base = 0;
};

using RowRan = RanTable::RowRan;

// One search of one folder into Search: the folder's rows are walked in its order, page by page, and the
// rows the rule accepts (or the word index vouches for) become results.
class FolderSearch
{
  public:
    FolderSearch(SqliteDb& db, const QString& folderTable, const QString& text, const SearchSink& sink)
        : m_db(db), m_folderTable(folderTable), m_folder(quoteIdentifier(folderTable)), m_text(text),
          m_sink(sink)
    {
    }

    int run()
    {
        readEarlier();
        if (m_text.isEmpty()) {
            dropEarlier();
            return 0;
        }
        // The rule reads every candidate's text: mapped, the file's pages are read without a copy each. Only
        // while this scan runs (the connection does other work after it).
        const Scoped mapped(m_db, QStringLiteral("PRAGMA mmap_size = 2147418112"),
                            QStringLiteral("PRAGMA mmap_size = 0"));
        readStart();
        chooseIndexes();
        prepareAdd();
        int found = 0;
        int pageSize = kFirstPage;
        while (more() && !stopped()) {
            if (!m_direct && m_word && !m_certain) readKnown();
            if (stopped()) break;
            const QVector<qint64> added = fillPage(pageSize);
            Transaction::letWaitingWritersIn();
            found += int(added.size());
            if (!added.isEmpty() && m_sink.page) m_sink.page(added);
            pageSize = kPage;
            m_direct = false;
            if (!stopped()) dropEarlier();
        }
        // A scan stopped early leaves them to the next one.
        if (!stopped()) dropEarlier();
        return found;
    }

  private:
    bool stopped() const { return m_sink.stop && m_sink.stop(); }

    // Earlier results go once the first page is shown; new rows come after them in rowid order, and only
    // those are handed on. (Emptied as a whole, the table would hand their rowids out again, to other
    // messages, while a window may still hold one.)
    void readEarlier()
    {
        Statement st = m_db.prepare(QStringLiteral("SELECT max(rowid) FROM Search"));
        if (st.step()) m_earlier = st.columnInt64(0);
        st.reset();
    }

    void dropEarlier()
    {
        if (m_earlier <= 0) return;
        Transaction tx(m_db.shared_from_this());
        Statement drop = m_db.prepare(QStringLiteral("DELETE FROM Search WHERE rowid <= ?1"));
        drop.bind(1, m_earlier);
        drop.run();
        tx.commit();
        m_earlier = 0;
    }

    // Where the walk of the folder's order starts: the rows its search indexes held then are there later too
    // (the indexes follow every change of them); the rows above are read by the rule. Rows that arrive after
    // this moment are not results of this search.
    void readStart()
    {
        ReadView view(m_db);
        m_indexedUpto = SearchIndexer::indexedUpto(m_db, m_folderTable);
        Statement st = m_db.prepare(QStringLiteral("SELECT max(rowid) FROM %1").arg(m_folder));
        if (st.step()) m_upto = st.columnInt64(0);
        st.reset();
        m_runs[0] =
            m_db.prepare(QStringLiteral("SELECT rowid, Number FROM %1 WHERE Number IS NOT NULL ORDER BY "
                                        "Number DESC, rowid DESC LIMIT ?1")
                             .arg(m_folder));
        // Strictly below the last Number read (a filter on rowid for every row cost more than the rest of the
        // walk); the rows sharing that Number are read apart (m_tie).
        m_runs[1] =
            m_db.prepare(QStringLiteral("SELECT rowid, Number FROM %1 WHERE Number < ?2 ORDER BY Number "
                                        "DESC, rowid DESC LIMIT ?1")
                             .arg(m_folder));
        m_tie = m_db.prepare(
            QStringLiteral("SELECT rowid FROM %1 WHERE Number = ?1 AND rowid < ?2 ORDER BY rowid DESC")
                .arg(m_folder));
        // Rows without a Number come last (SQLite's order puts null below everything).
        m_runs[2] = m_db.prepare(
            QStringLiteral(
                "SELECT rowid, NULL FROM %1 WHERE Number IS NULL AND rowid < ?3 ORDER BY rowid DESC "
                "LIMIT ?1")
                .arg(m_folder));
    }

    // The rows below the last one read that share its Number.
    void readTie()
    {
        m_tie.bind(1, m_lastNumber).bind(2, m_lastRow);
        while (m_tie.step()) {
            const qint64 id = m_tie.columnInt64(0);
            if (id <= m_upto) m_order.push_back(id);
        }
        m_tie.reset();
    }

    // Whether rows of the folder's order remain. Read from its Number index alone a run at a time (reading
    // all of a million rowids first kept the first page waiting), each run going on below the last row read:
    // a row that arrives or goes meanwhile neither repeats nor moves another.
    bool more()
    {
        while (m_at >= m_order.size()) {
            if (m_walk > 2) return false;
            m_order.clear();
            m_at = 0;
            if (m_walk == 1) readTie();
            Statement& st = m_runs[m_walk];
            st.bind(1, m_runSize);
            if (m_walk == 1) st.bind(2, m_lastNumber);
            if (m_walk == 2) st.bind(3, m_lastRow);
            qint64 read = 0;
            while (st.step()) {
                m_lastRow = st.columnInt64(0);
                // Only the last row of a full run is where the next one starts.
                if (++read == m_runSize && m_walk < 2) m_lastNumber = st.column(1);
                if (m_lastRow <= m_upto) m_order.push_back(m_lastRow);
            }
            st.reset();
            if (m_walk == 0) m_walk = 1;
            if (read < m_runSize) {
                // This part of the order is done: the rows without a Number start from the top.
                if (++m_walk == 2) m_lastRow = std::numeric_limits<qint64>::max();
            }
            m_runSize = qMin<qint64>(m_runSize * 4, kOrderRunMax);
        }
        return true;
    }

    // The newest rows are read directly first, so a word found often shows at once; after that, with three
    // characters or more, the index names the candidates (the rule itself still decides each row).
    void chooseIndexes()
    {
        m_index = m_folderTable + QStringLiteral("_text");
        // The index splits text into characters, so it knows nothing shorter than three of them (an emoji is
        // one character, two UTF-16 units).
        m_indexed = m_text.toUcs4().size() >= 3 && m_db.hasTable(m_index);
        // A text of ASCII letters and digits only is one word to the word index; rows holding it as a whole
        // word match without being read: their results are made from the index of Ran alone.
        m_wordIndex = m_folderTable + QStringLiteral("_words");
        m_word = std::all_of(m_text.cbegin(), m_text.cend(),
                             [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }) &&
                 m_db.hasTable(m_wordIndex);
    }

    void ask(RowSet& rows, const QString& table, const QString& query)
    {
        Statement st = m_db.prepare(
            QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?1").arg(quoteIdentifier(table)));
        st.bind(1, query);
        rows.emplace();
        while (st.step()) {
            rows->push_back(st.columnInt64(0));
            if ((rows->size() & 4095) == 0 && stopped()) break;
        }
        st.reset();
        if (!std::is_sorted(rows->cbegin(), rows->cend())) std::sort(rows->begin(), rows->end());
    }

    // Whether another connection has committed since: the pragma's value changes only then.
    qint64 dataVersion()
    {
        Statement st = m_db.prepare(QStringLiteral("PRAGMA data_version"));
        const qint64 v = st.step() ? st.columnInt64(0) : -1;
        st.reset();
        return v;
    }

    // The rows of the word, and every row's Ran, seen at one moment.
    void readKnown()
    {
        ReadView view(m_db);
        ask(m_certain, m_wordIndex, u'"' + m_text + u'"');
        m_version = dataVersion();
        if (m_certain->empty()) return;
        m_rans.read(m_db, m_folder, 0);
    }

    // A run of the folder's rows at a time, in that order: those the rule accepts, read as they are now,
    // become results.
    void prepareAdd()
    {
        // Whichever column holds the text, the row is found: the short ones are tried first, so a row found
        // there never has its body read.
        // A header-only IMAP row (Partial) is searched as stored: its header fields, not the body still on
        // the server; fetching every such body for a search would make a search a download.
        QString where = QStringLiteral("qv_has(f.Subject, ?2) OR qv_has(f.FromEmailAddress, ?2) OR "
                                       "qv_has(f.ToEmailAddress, ?2)");
        const bool sent = m_folderTable.compare(QLatin1String("Sent"), Qt::CaseInsensitive) == 0;
        if (!sent) where += QStringLiteral(" OR qv_has(f.FromName, ?2)");
        where += QStringLiteral(" OR qv_has(f.PureMsg, ?2)");
        m_add = m_db.prepare(
            QStringLiteral("INSERT INTO Search (%1) SELECT ?3, f.rowid, f.Ran FROM json_each(?1) j "
                           "JOIN %2 f ON f.rowid = j.value WHERE %3 ORDER BY j.key RETURNING rowid")
                .arg(kInto, m_folder, where));
        // A statement's rows take the rowids after the largest one in turn, unless that is the largest there
        // is.
        m_rising = m_earlier < std::numeric_limits<qint64>::max() / 2;
    }

    // One page, committed on its own: runs of rows until it is full, its time is up or the scan stops.
    QVector<qint64> fillPage(int pageSize)
    {
        QVector<qint64> added;
        QElapsedTimer clock;
        clock.start();
        Transaction tx(m_db.shared_from_this());
        if (m_certain) m_unchanged = m_unchanged && dataVersion() == m_version;
        while (more() && added.size() < pageSize && clock.elapsed() < kPageMs && !stopped()) {
            QByteArray ids = "[";
            std::vector<const RowRan*> known;
            const int taken = takeRun(qMin(kRun, pageSize - int(added.size())), ids, known);
            insertKnown(known, added);
            if (taken) insertMatching(ids + ']', added);
        }
        tx.commit();
        return added;
    }

    // The next rows of the folder's order: either rows the rule must read (their rowids in ids, a JSON
    // array; returns how many) or rows known to match (in known), never both, so results keep the order.
    int takeRun(int run, QByteArray& ids, std::vector<const RowRan*>& known)
    {
        int taken = 0;
        for (; more() && taken < run && int(known.size()) < run; ++m_at) {
            const qint64 id = m_order[m_at];
            const bool sure = holds(m_certain, id);
            if (sure && m_unchanged) {
                // The rows before it go in first, so the results keep the folder's order.
                if (taken) break;
                if (const RowRan* r = m_rans.find(id)) known.push_back(r);
                continue;
            }
            if (!known.empty()) break;
            if (!m_direct && !sure && m_indexed && id <= m_indexedUpto) {
                // Asked for only once a row is not known already.
                if (!m_candidates) ask(m_candidates, m_index, indexQuery(m_text));
                if (!holds(m_candidates, id)) continue;
            }
            if (taken++) ids += ',';
            ids += QByteArray::number(id);
        }
        return taken;
    }

    void insertMatching(const QByteArray& ids, QVector<qint64>& added)
    {
        m_add.bind(1, QString::fromLatin1(ids));
        m_add.bind(2, m_text);
        m_add.bind(3, m_folderTable);
        // Inserted in the folder's order, so their rowids rise in it.
        const qsizetype before = added.size();
        while (m_add.step())
            added.append(m_add.columnInt64(0));
        m_add.reset();
        std::sort(added.begin() + before, added.end());
    }

    // Rows known to match while the folder is as it was read: several at a time, one step for them all.
    void insertKnown(const std::vector<const RowRan*>& rows, QVector<qint64>& added)
    {
        for (size_t from = 0; from < rows.size();) {
            const int n = int(qMin<size_t>(kKnownBatch, rows.size() - from));
            Statement& st = addKnown(n);
            st.bind(1, m_folderTable);
            for (int i = 0; i < n; ++i) {
                const RowRan* r = rows[from + size_t(i)];
                st.bind(2 + 2 * i, r->row);
                st.bind(3 + 2 * i, r->null ? QVariant() : QVariant(r->ran));
            }
            const qsizetype before = added.size();
            if (m_rising) {
                st.run();
                const qint64 last = m_db.lastInsertRowId();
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
    }

    Statement& addKnown(int n)
    {
        auto it = m_addKnown.find(n);
        if (it == m_addKnown.end()) {
            QStringList values;
            for (int i = 0; i < n; ++i)
                values << QStringLiteral("(?1, ?%1, ?%2)").arg(2 + 2 * i).arg(3 + 2 * i);
            const QString sql =
                QStringLiteral("INSERT INTO Search (%1) VALUES %2").arg(kInto, values.join(u','));
            it =
                m_addKnown.emplace(n, m_db.prepare(m_rising ? sql : sql + QStringLiteral(" RETURNING rowid")))
                    .first;
        }
        return it->second;
    }

    // A result is the reference to its message's row and that message's Ran (so a row that holds another
    // message by now is not taken for it); the list reads everything else through the reference.
    static inline const QString kInto = QStringLiteral("Folder, FolderRow, Ran");

    SqliteDb& m_db;
    const QString m_folderTable;
    const QString m_folder;
    const QString m_text;
    const SearchSink& m_sink;
    qint64 m_earlier = 0;
    // The run of the folder's order being searched, and where the next one starts.
    std::vector<qint64> m_order;
    std::array<Statement, 3> m_runs;
    Statement m_tie;
    size_t m_walk = 0;
    qint64 m_runSize = kOrderRunFirst;
    QVariant m_lastNumber;
    qint64 m_lastRow = 0;
    qint64 m_upto = 0;
    qint64 m_indexedUpto = 0;
    QString m_index;
    bool m_indexed = false;
    RowSet m_candidates;
    QString m_wordIndex;
    bool m_word = false;
    RowSet m_certain;
    RanTable m_rans;
    qint64 m_version = 0;
    Statement m_add;
    bool m_rising = true;
    std::map<int, Statement> m_addKnown;
    size_t m_at = 0;
    bool m_direct = true;
    // Once another connection changed the file, every row is read as it is now.
    bool m_unchanged = true;
};

} // namespace

int searchInto(SqliteDb& db, const QString& folderTable, const QString& text, const SearchSink& sink)
{
    return FolderSearch(db, folderTable, text, sink).run();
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
