/*
 * A cursor over one SQLite table, driven by a simple SELECT text that is parsed into table,
 * condition and order. It keeps an ordered list of rowids (m_rows), read lazily on first use, plus
 * a current index m_cur and its rowid m_curId. Field values are read one column at a time by rowid
 * through prepared statements cached by key, and memoised for the current row in m_rowCache. Edits
 * collect in a buffer in Insert or Edit state and are written by post(); moving the cursor posts a
 * pending edit first. Changes made elsewhere are reported through rowInserted, forgetRow,
 * rowRewritten, appendRows and forgetAllRows, which keep list and cursor in step and emit the
 * matching signals.
 */
#include "store/Dataset.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <limits>

namespace qv {

// Characters outside ASCII whose case folding is an ASCII letter: the Kelvin sign and the long s.
const QString kFoldingToAscii = QString::fromUcs4(U"*[\u212A\u017F]*");
// More rows than this in a key's range, and the locate reads the folder in order instead.
constexpr int kIndexedLocateLimit = 2000;

namespace {

// whereClause adds the test that this column is 1 while setFilterSelected(true) is in force.
const QString kSelectColumn = QStringLiteral("Select");

StoreError closedError()
{
    return StoreError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace

// parseSql runs at once, so table, condition and order are known before open; a text it cannot
// read leaves m_table empty, and open then throws.
Dataset::Dataset(const QString& name, const QString& sql, QObject* parent) : QObject(parent), m_sql(sql)
{
    setObjectName(name);
    parseSql();
}

Dataset::~Dataset() = default;

// A new path closes the dataset, so the next open takes the new file's connection; the same path
// leaves it open.
void Dataset::setConnectionString(const QString& path)
{
    if (path == m_path) return;
    close();
    m_path = path;
}

// The name is checked as a plain identifier before it goes into SQL text. Any existing order is
// appended again, so parseSql reads it back.
void Dataset::setTable(const QString& table)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(table).hasMatch())
        throw StoreError(QStringLiteral("\"%1\" is not a table name").arg(table));
    close();
    m_sql = QStringLiteral("Select * from ") + table +
            (m_order.isEmpty() ? QString() : QStringLiteral("\nOrder by ") + m_order);
    parseSql();
}

// For example, "select * from Inbox where Ran > 0 order by Number desc" gives table Inbox,
// condition "Ran > 0" and order "Number desc". A text that does not match clears all three.
void Dataset::parseSql()
{
    // Only our own texts come here: "SELECT * FROM t [WHERE ...] [ORDER BY ...]".
    static const QRegularExpression re(
        QString::fromLatin1(
            R"re(^\s*select\s+\*\s+from\s+"?(\w+)"?(?:\s+where\s+(.*?))?(?:\s+order\s+by\s+(.*?))?\s*;?\s*$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(m_sql);
    m_table = m.hasMatch() ? m.captured(1) : QString();
    m_where = m.hasMatch() ? m.captured(2).trimmed() : QString();
    m_order = m.hasMatch() ? m.captured(3).trimmed() : QString();
}

qint64 Dataset::currentRowId() const
{
    requireActive();
    // 0 stands for "no current row" everywhere a rowid is kept, as in relistKeeping.
    return m_cur >= 0 ? m_curId : 0;
}

bool Dataset::locateRowId(qint64 rowId)
{
    requireActive();
    const int index = indexOfRowId(rowId);
    // A rowid that is not in the list leaves the cursor and any pending edit untouched.
    if (index < 0) return false;
    if (m_state != State::Browse) post();
    moveTo(index);
    m_bof = m_eof = false;
    emit afterScroll();
    return true;
}

// The pending buffer is dropped, not written. For Inserted, afterInsert comes first, then
// afterPost; Deleted gives afterDelete alone.
void Dataset::reloadAfter(Change change, qint64 keepRowId, int fallbackIndex)
{
    if (!active()) return;
    m_buffer.clear();
    m_state = State::Browse;
    relistKeeping(keepRowId, fallbackIndex);
    if (change == Change::Inserted) emit afterInsert();
    if (change == Change::Deleted)
        emit afterDelete();
    else
        emit afterPost();
}

QString Dataset::quotedTable() const
{
    return quoteIdentifier(m_table);
}

bool Dataset::listSorted() const
{
    return m_listOrder.key != ListOrder::Default;
}

bool Dataset::inRowidOrder() const
{
    // True only when neither the SQL text nor the list order sorts, so orderClause gives plain
    // rowid order.
    return m_order.isEmpty() && m_listOrder.key == ListOrder::Default;
}

Statement& Dataset::orderValueStatement(const QString& expression) const
{
    // The statement is cached per table and expression, so each sort key is prepared once.
    return statementFor(
        QStringLiteral("ord:") + m_table + u'.' + expression,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(expression, quoteIdentifier(m_table)));
}

// The list order wins over the SQL order; the bool is the descending flag. Returns nullopt when
// the SQL order is not a single known column.
std::optional<std::pair<QString, bool>> Dataset::orderKey() const
{
    if (m_listOrder.key != ListOrder::Default)
        return std::make_pair(sortExpression(m_listOrder.key), m_listOrder.descending);
    const auto column = orderColumn();
    if (!column) return std::nullopt;
    return std::make_pair(quoteIdentifier(column->first), column->second);
}

// Takes a single column with an optional asc/desc: "\"Number\" DESC" gives ("Number", true).
// "Date, Number", or a name that is not a column of the table, gives nullopt. The name comes back
// spelt as the table stores it.
std::optional<std::pair<QString, bool>> Dataset::orderColumn() const
{
    static const QRegularExpression term(
        QStringLiteral("^\\s*\"?([A-Za-z_][A-Za-z0-9_]*)\"?\\s*(asc|desc)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = term.match(m_order);
    if (!m.hasMatch() || !m_columnIndex.contains(m.captured(1).toLower())) return std::nullopt;
    return std::make_pair(canonicalField(m.captured(1)),
                          m.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0);
}

std::optional<qint64> Dataset::storedCount() const
{
    // Kept for a whole folder only: a condition (an account's rows, the marked ones) is counted from rows.
    if (!m_countsKept || !whereClause().isEmpty()) return std::nullopt;
    // No FolderCounts row for the table means no answer, and the caller counts from the rows.
    Statement& st = statementFor(QStringLiteral("count:"),
                                 QStringLiteral("SELECT Rows FROM FolderCounts WHERE Folder = ?1"));
    st.bind(1, m_table);
    std::optional<qint64> rows;
    if (st.step()) rows = st.columnInt64(0);
    st.reset();
    return rows;
}

std::optional<qint64> Dataset::storedBeyond(const QVariant& key, qint64 rowId, bool down) const
{
    // Kept for a whole folder listed by Number alone, every Number an integer (see ListBlocks).
    if (!m_blocksKept || !whereClause().isEmpty() || key.typeId() != QMetaType::LongLong) return std::nullopt;
    // Only when the list goes by Number; the ListOrder expression or a quoted column is compared
    // with the quoted Number.
    const auto page = pageKey();
    if (!page || page->first != quoteIdentifier(QStringLiteral("Number"))) return std::nullopt;
    // The Block value read as column 0 and left out of the sum of column 1; a nonzero count there
    // makes the answer unknown.
    constexpr qint64 kOther = std::numeric_limits<qint64>::min();
    const qint64 n = key.toLongLong();
    // Blocks are 4096 Numbers wide: Number 10000 lies in block 2, which covers 8192 to 12287. The
    // count is then the blocks past 2, plus the Numbers past 10000 up to 12287, plus the rows with
    // Number 10000 past rowId.
    const qint64 block = n >> 12;
    const qint64 lo = block * 4096;
    // Blocks wholly beyond, then the Numbers beyond inside the row's own block, then its ties by rowid.
    Statement& st = statementFor(
        QStringLiteral("beyond:") + (down ? u'd' : u'u'),
        QStringLiteral(
            "SELECT (SELECT Rows FROM ListBlocks WHERE Folder = ?1 AND Block = ?6), (SELECT total(Rows) FROM "
            "ListBlocks WHERE Folder = ?1 AND Block %1 ?2 AND Block > ?6), (SELECT count(*) FROM %2 WHERE "
            "Number %1 ?3 AND Number >= ?4 AND Number <= ?5), (SELECT count(*) FROM %2 WHERE Number = ?3 AND "
            "rowid %1 ?7)")
            .arg(down ? QStringLiteral("<") : QStringLiteral(">"), quoteIdentifier(m_table)));
    st.bind(1, m_table)
        .bind(2, block)
        .bind(3, n)
        .bind(4, lo)
        .bind(5, lo + 4095)
        .bind(6, kOther)
        .bind(7, rowId);
    std::optional<qint64> out;
    // Rows without an integer Number sort where no block says: counted from the rows instead.
    if (st.step() && st.columnInt64(0) == 0) out = st.columnInt64(1) + st.columnInt64(2) + st.columnInt64(3);
    st.reset();
    return out;
}

// Three kinds of answer: nullopt means no index path, so the caller scans; 0 means no row matches;
// otherwise the first matching rowid in list order. nullopt comes for an empty or non-ASCII key,
// for a missing "<table>_<column>_nocase" index, or for more than kIndexedLocateLimit rows in the
// key's range.
std::optional<qint64> Dataset::locateByIndex(const QString& column, const QString& key) const
{
    // ASCII keys only: the index folds A-Z alone. Rows holding the two characters that fold to ASCII
    // letters (the Kelvin sign, the long s) are always looked at, so the rule finds what it found before.
    if (key.isEmpty()) return std::nullopt;
    for (const QChar c : key)
        if (c.unicode() >= 0x80) return std::nullopt;
    const QString index = m_table + u'_' + column + QStringLiteral("_nocase");
    Statement& has =
        statementFor(QStringLiteral("idx:") + index,
                     QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1"));
    has.bind(1, index);
    const bool exists = has.step();
    has.reset();
    if (!exists) return std::nullopt;
    const QString col = quoteIdentifier(column);
    const QString table = quoteIdentifier(m_table);
    const QString byCase = quoteIdentifier(index);
    const QString byFolds = quoteIdentifier(m_table + u'_' + column + QStringLiteral("_folds"));
    const QString range = QStringLiteral("%1 >= ?1 COLLATE NOCASE AND %1 < ?2 COLLATE NOCASE").arg(col);
    // Appending U+10FFFF makes the range [key, key+U+10FFFF) under NOCASE hold the values
    // beginning with key: "ab" covers "ABC" and "abz".
    const QString upper = key + QString::fromUcs4(U"\U0010FFFF");
    // A short key that begins many addresses is found sooner by reading the folder in its order.
    Statement& many =
        statementFor(QStringLiteral("locmany:") + index,
                     QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 INDEXED BY %2 WHERE %3 LIMIT %4)")
                         .arg(table, byCase, range)
                         .arg(kIndexedLocateLimit + 1));
    many.bind(1, key);
    many.bind(2, upper);
    // The inner LIMIT stops counting at 2001 rows, so a busy key costs little. A failed step
    // counts as too many.
    const qint64 candidates = many.step() ? many.columnInt64(0) : kIndexedLocateLimit + 1;
    many.reset();
    if (candidates > kIndexedLocateLimit) return std::nullopt;
    // Two index reads, each the first in query order: the key's range, and the rows with those characters.
    std::vector<qint64> hits;
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 reads the nocase index over the key's range. Pass 1 reads the _folds index for
        // values holding the Kelvin sign or the long s. Both still filter by qv_match with
        // case-insensitive, partial matching and by the dataset's own conditions.
        const QString cond = (pass == 0 ? range : QStringLiteral("%1 GLOB '%2'").arg(col, kFoldingToAscii)) +
                             QStringLiteral(" AND qv_match(%1, ?1, 1, 1)").arg(col);
        const QString sql =
            QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2").arg(table, pass == 0 ? byCase : byFolds) +
            whereClause(cond) + orderClause() + QStringLiteral(" LIMIT 1");
        Statement& st = statementFor(QStringLiteral("locidx:") + sql, sql);
        st.bind(1, key);
        if (pass == 0) st.bind(2, upper);
        if (st.step()) hits.push_back(st.columnInt64(0));
        st.reset();
    }
    if (hits.empty()) return qint64(0);
    if (hits.size() == 1 || hits[0] == hits[1]) return hits[0];
    // Two different hits: the one that stands earlier in the list is returned.
    const int a = m_rows.positionOf(hits[0]);
    const int b = m_rows.positionOf(hits[1]);
    return a <= b ? hits[0] : hits[1];
}

// Three paths. With the list not read yet, only the signals go out. A row that cannot be placed
// makes the whole list be read again. Otherwise the row is inserted at its place, or skipped when
// it is already held. While a batch is open, the signals wait for endRows.
void Dataset::rowInserted(qint64 rowId)
{
    if (!active()) return;
    if (!m_rowsRead) {
        // Not read yet: the first use reads it with the new row.
        emit afterInsert();
        emit afterPost();
        return;
    }
    std::optional<int> place = m_rows.placeOf(rowId);
    // A read since it was stored (a sort, a move into this folder) lists it already, where it belongs.
    if (place && m_rows.holds(rowId)) place = -1;
    if (!place) {
        // The list is read again as a whole: it holds the rows of the batch so far too.
        m_batched.clear();
        reloadAfter(Change::Inserted, currentRowId(), m_cur);
        return;
    }
    m_buffer.clear();
    m_state = State::Browse;
    // A page read after the row was written holds it already (seen above). Reading the page at its place
    // here would take the row from the table while the list does not count it yet.
    if (*place >= 0) {
        m_rows.insertAt(*place, rowId);
        const bool hadNone = m_cur < 0;
        // The cursor keeps its row: m_cur 5 with an insert at 3 becomes 6, and m_curId stays. An
        // empty list gets row 0 as its current row.
        if (m_cur >= *place)
            ++m_cur; // the same row, one further down
        else if (hadNone)
            moveTo(0);
        m_bof = m_eof = false;
        if (m_batching > 0) {
            // Positions gathered so far move down for an insert at or before them, so each stays
            // right in the final list. [2, 5] plus an insert at 3 becomes [2, 6, 3]; endRows sorts
            // this to [2, 3, 6].
            for (int& at : m_batched)
                if (at >= *place) ++at;
            m_batched << *place;
            m_batchScrolled = m_batchScrolled || hadNone;
        } else {
            emit rowInsertedAt(*place);
            // An empty list has a current row now: those following the cursor look at it.
            if (hadNone) emit afterScroll();
        }
    }
    if (m_batching > 0) {
        m_batchPosted = true;
        return;
    }
    emit afterInsert();
    emit afterPost();
}

void Dataset::beginRows()
{
    ++m_batching;
}

// Calls nest: only the outermost endRows emits, and an endRows without beginRows does nothing. The
// state is reset before emitting, so a slot may start a new batch.
void Dataset::endRows()
{
    if (m_batching == 0 || --m_batching > 0) return;
    QVector<int> at = std::exchange(m_batched, {});
    const bool scrolled = std::exchange(m_batchScrolled, false);
    const bool posted = std::exchange(m_batchPosted, false);
    std::sort(at.begin(), at.end());
    if (!at.isEmpty()) emit rowsInsertedAt(at);
    if (scrolled) emit afterScroll();
    if (posted) {
        emit afterInsert();
        emit afterPost();
    }
}

// Removes a row deleted elsewhere from the list without touching the table.
void Dataset::forgetRow(qint64 rowId)
{
    if (!active()) return;
    ensureRead();
    const int index = m_rows.heldIndexOf(rowId);
    if (index < 0) {
        // Not among the rows read: it may have stood anywhere in the rest of the list.
        if (!m_rows.allHeld() && m_rows.countRows() != m_rows.count()) {
            relist();
            emit afterDelete();
        }
        return;
    }
    m_buffer.clear();
    m_state = State::Browse;
    m_rows.removeAt(index);
    m_rowCache.clear();
    int cur = m_cur;
    // A cursor after the removed index moves up one and keeps its row. At the removed index it
    // takes the next row, or the new last one: with 5 rows, removing index 4 while at 4 leaves the
    // cursor at 3.
    if (cur > index || cur >= m_rows.count()) --cur;
    if (m_rows.count() == 0) cur = -1;
    m_cur = -1;
    moveTo(cur);
    m_eof = m_bof = m_rows.count() == 0;
    emit rowRemoved(index);
    emit afterDelete();
}

void Dataset::rowRewritten(qint64 rowId)
{
    if (!active()) return;
    ensureRead();
    // A row not read yet is in no list's cache either.
    const int index = m_rows.heldIndexOf(rowId);
    if (index < 0) return;
    // Only the current row is memoised, so only its cache goes.
    if (index == m_cur) m_rowCache.clear();
    emit rowChanged(index);
    emit afterPost();
}

// The rowids are appended at the end of the list, whatever the order; rowsAppended gives the first
// new index and the count.
void Dataset::appendRows(const QVector<qint64>& rowIds)
{
    if (!active() || rowIds.isEmpty()) return;
    ensureRead();
    m_buffer.clear();
    m_state = State::Browse;
    const int first = m_rows.count();
    m_rows.append(rowIds);
    const bool hadNone = m_cur < 0;
    if (hadNone) moveTo(0);
    m_bof = m_eof = false;
    emit rowsAppended(first, int(rowIds.size()));
    if (hadNone) emit afterScroll();
    emit afterInsert();
    emit afterPost();
}

void Dataset::forgetAllRows()
{
    if (!active()) return;
    m_buffer.clear();
    m_state = State::Browse;
    m_rows.clear();
    // The empty list counts as read, so the next use does not reload it from the table.
    m_rowsRead = true;
    m_rowCache.clear();
    m_cur = -1;
    m_curId = 0;
    m_bof = m_eof = true;
    emit rowsReset();
    emit afterDelete();
}

void Dataset::open()
{
    if (active()) return;
    if (m_table.isEmpty())
        throw StoreError(QStringLiteral("The query \"%1\" does not return rows").arg(m_sql));
    // The table is checked before m_db is set, so a failed open leaves the dataset inactive.
    auto db = SqliteDb::shared(m_path);
    if (!db->hasTable(m_table))
        throw StoreError(QStringLiteral("The data file \"%1\" has no table %2").arg(db->path(), m_table));
    m_db = db;
    m_columns = m_db->tableColumns(m_table);
    m_columnIndex.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        m_columnIndex.insert(m_columns[i].first.toLower(), i);
    m_countsKept = m_db->keepsCounts();
    // Only the folders whose triggers keep it (not the search results).
    m_blocksKept = m_db->keepsBlocks(m_table);
    m_rows.clear();
    m_rowsRead = false;
    m_cur = -1;
    m_curId = 0;
    m_state = State::Browse;
    emit rowsReset();
    emit afterOpen();
}

void Dataset::close()
{
    if (!active()) return;
    m_buffer.clear();
    m_rowCache.clear();
    m_statements.clear();
    m_rows.clear();
    m_rowsRead = false;
    m_cur = -1;
    m_curId = 0;
    m_eof = m_bof = true;
    // Inactive makes requireActive throw until open runs again.
    m_state = State::Inactive;
    m_db.reset();
    emit rowsReset();
    emit afterClose();
}

void Dataset::requery()
{
    if (!active()) {
        open();
        return;
    }
    // Same as close and open, without giving up the connection and the prepared statements.
    m_buffer.clear();
    m_state = State::Browse;
    // afterClose and afterOpen go out as in a real close and open, and the cursor lands on the
    // first row.
    emit afterClose();
    loadRowIds();
    moveTo(m_rows.count() == 0 ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.count() == 0;
    emit rowsReset();
    emit afterOpen();
}

void Dataset::setListOrder(const ListOrder& order)
{
    // A Default key is normalised to ListOrder{}, so a descending flag on it compares equal to no
    // order.
    const ListOrder wanted = order.key == ListOrder::Default ? ListOrder{} : order;
    if (wanted == m_listOrder) return;
    m_listOrder = wanted;
    // With the list not read yet, the new order applies on its first read.
    if (!active() || !m_rowsRead) return;
    // The same rows in another order: no row was written, so no post event.
    if (m_state != State::Browse) cancel();
    const qint64 keep = currentRowId();
    loadRowIds();
    // The current row stays current when still listed; otherwise the first row.
    int at = keep ? indexOfRowId(keep) : -1;
    if (at < 0 && m_rows.count() > 0) at = 0;
    moveTo(at);
    m_bof = m_eof = m_rows.count() == 0;
    emit rowsReset();
    emit afterScroll();
}

qint64 Dataset::rowIdAt(int index) const
{
    requireActive();
    return m_rows.idAt(index);
}

// Unlike setScope, this emits no afterScroll.
void Dataset::setFilterSelected(bool on)
{
    if (on == m_filterSelected) return;
    m_filterSelected = on;
    if (active()) {
        if (m_state != State::Browse) cancel();
        loadRowIds();
        moveTo(m_rows.count() == 0 ? -1 : 0);
        m_bof = true;
        m_eof = m_rows.count() == 0;
        emit rowsReset();
    }
}

void Dataset::setScope(const FolderScope& scope)
{
    if (scope == m_scope) return;
    m_scope = scope;
    if (active()) {
        if (m_state != State::Browse) cancel();
        loadRowIds();
        moveTo(m_rows.count() == 0 ? -1 : 0);
        m_bof = true;
        m_eof = m_rows.count() == 0;
        emit rowsReset();
        emit afterScroll();
    }
}

QString Dataset::whereClause(const QString& extra) const
{
    QStringList parts;
    // Each part is parenthesised so an OR inside one cannot bind across the ANDs: extra "a OR b"
    // with condition "Ran > 0" gives " WHERE (a OR b) AND (Ran > 0)". The scope and the Select
    // test follow.
    if (!extra.isEmpty()) parts << QLatin1Char('(') + extra + QLatin1Char(')');
    if (!m_where.isEmpty()) parts << QLatin1Char('(') + m_where + QLatin1Char(')');
    if (const QString scope = m_scope.condition(m_table); !scope.isEmpty())
        parts << QLatin1Char('(') + scope + QLatin1Char(')');
    if (m_filterSelected) parts << quoteIdentifier(kSelectColumn) + QStringLiteral(" = 1");
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString Dataset::orderClause() const
{
    // rowid breaks ties so the order is the same every time the query is read.
    if (m_listOrder.key != ListOrder::Default)
        return QStringLiteral(" ORDER BY ") + sortExpression(m_listOrder.key) +
               (m_listOrder.descending ? QStringLiteral(" DESC, rowid DESC") : QStringLiteral(", rowid"));
    if (m_order.isEmpty()) return QStringLiteral(" ORDER BY rowid");
    // "Number desc" gives " ORDER BY Number desc, rowid DESC", so ties run the same way as the
    // key.
    const bool desc = m_order.endsWith(QStringLiteral("desc"), Qt::CaseInsensitive);
    return QStringLiteral(" ORDER BY ") + m_order +
           (desc ? QStringLiteral(", rowid DESC") : QStringLiteral(", rowid"));
}

// Leaves the cursor on no row; every caller then moves it itself.
void Dataset::loadRowIds()
{
    m_rowCache.clear();
    m_cur = -1;
    m_curId = 0;
    m_rowsRead = true;
    m_rows.load(*m_db);
}

void Dataset::relist()
{
    relistKeeping(currentRowId(), m_cur);
}

void Dataset::relistKeeping(qint64 keepRowId, int fallbackIndex)
{
    loadRowIds();
    int index = keepRowId ? indexOfRowId(keepRowId) : -1;
    // The fallback is clamped to the list: index 7 with 5 rows gives 4, and -1 gives 0.
    if (index < 0 && m_rows.count() > 0) index = qBound(0, fallbackIndex, m_rows.count() - 1);
    moveTo(index);
    m_bof = m_eof = m_rows.count() == 0;
    emit rowsReset();
}

std::optional<std::pair<QString, bool>> Dataset::pageKey() const
{
    // Sorted by a column, a page at a time through that column's index too (read whole, a million rows took
    // seconds to show).
    if (m_listOrder.key != ListOrder::Default)
        return std::make_pair(sortExpression(m_listOrder.key), m_listOrder.descending);
    // Unlike orderKey, no SQL order here means paging by rowid ascending rather than nullopt.
    if (m_order.isEmpty()) return std::make_pair(QStringLiteral("rowid"), false);
    const auto column = orderColumn();
    if (!column) return std::nullopt;
    return std::make_pair(quoteIdentifier(column->first), column->second);
}

void Dataset::requireActive() const
{
    if (!active()) throw closedError();
    ensureRead();
}

void Dataset::ensureRead() const
{
    if (!m_rowsRead && active()) {
        // The rows are read lazily from const getters; the first read puts the cursor on row 0, or
        // on none when the list is empty.
        auto* self = const_cast<Dataset*>(this);
        self->loadRowIds();
        self->moveTo(m_rows.count() == 0 ? -1 : 0);
        self->m_bof = true;
        self->m_eof = m_rows.count() == 0;
    }
}

int Dataset::recordCount() const
{
    requireActive();
    return m_rows.count();
}

int Dataset::recNo() const
{
    requireActive();
    return m_cur + 1;
}

void Dataset::moveTo(int index)
{
    // The memo is dropped only when the row changes, so repeated reads of the same row keep it.
    if (index != m_cur) m_rowCache.clear();
    m_cur = index;
    m_curId = m_rows.idAt(index);
}

void Dataset::first()
{
    requireActive();
    if (m_state != State::Browse) post();
    moveTo(m_rows.count() == 0 ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.count() == 0;
    emit afterScroll();
}

void Dataset::last()
{
    requireActive();
    if (m_state != State::Browse) post();
    // With an empty list this is -1, and bof and eof are both true.
    moveTo(m_rows.count() - 1);
    m_eof = true;
    m_bof = m_rows.count() == 0;
    emit afterScroll();
}

void Dataset::next()
{
    requireActive();
    if (m_state != State::Browse) post();
    if (m_cur + 1 < m_rows.count()) {
        moveTo(m_cur + 1);
        m_eof = false;
    } else {
        // At the last row the cursor stays and only eof is set; bof is set only when the list is
        // empty.
        m_eof = true;
    }
    m_bof = m_rows.count() == 0;
    emit afterScroll();
}

void Dataset::prior()
{
    requireActive();
    if (m_state != State::Browse) post();
    if (m_cur > 0) {
        moveTo(m_cur - 1);
        m_bof = false;
    } else {
        m_bof = true;
    }
    m_eof = m_rows.count() == 0;
    emit afterScroll();
}

void Dataset::setRecNo(int recNo)
{
    requireActive();
    // 1-based; a value out of range is ignored, and a pending edit stays unposted.
    if (recNo < 1 || recNo > m_rows.count()) return;
    if (m_state != State::Browse) post();
    moveTo(recNo - 1);
    m_bof = m_eof = false;
    emit afterScroll();
}

Statement& Dataset::statementFor(const QString& key, const QString& sql) const
{
    auto it = m_statements.find(key);
    // Prepared once per key and reused; each key carries whatever varies in its SQL (table,
    // columns, the SQL itself) so two texts never share a key.
    if (it == m_statements.end()) it = m_statements.emplace(key, m_db->prepare(sql)).first;
    return it->second;
}

QString Dataset::canonicalField(const QString& field) const
{
    const auto it = m_columnIndex.constFind(field.toLower());
    if (it == m_columnIndex.constEnd()) throw StoreError(QStringLiteral("Field '%1' not found").arg(field));
    return m_columns.at(it.value()).first;
}

QString Dataset::columnType(const QString& field) const
{
    const auto it = m_columnIndex.constFind(field.toLower());
    return it == m_columnIndex.constEnd() ? QString() : m_columns.at(it.value()).second;
}

// Converts by the declared type, compared case-sensitively. BOOLEAN 2 gives true, ISO text in a
// DATE or TIME column gives QDate or QTime, and an integer that fits becomes int: 5 becomes int 5,
// while 3000000000 stays qint64.
QVariant Dataset::fromStored(const QString& field, const QVariant& v) const
{
    if (v.isNull()) return v;
    const QString type = columnType(field);
    if (type == QLatin1String("BOOLEAN")) return QVariant(v.toLongLong() != 0);
    if (type == QLatin1String("DATE")) return QVariant(QDate::fromString(v.toString(), Qt::ISODate));
    if (type == QLatin1String("TIME")) return QVariant(QTime::fromString(v.toString(), Qt::ISODate));
    if (v.typeId() == QMetaType::LongLong) {
        const qlonglong n = v.toLongLong();
        if (n >= INT_MIN && n <= INT_MAX) return QVariant(int(n));
    }
    return v;
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const auto& c : m_columns)
        names << c.first;
    return names;
}

bool Dataset::hasField(const QString& field) const
{
    return m_columnIndex.contains(field.toLower());
}

QVariant Dataset::value(const QString& field) const
{
    requireActive();
    const QString name = canonicalField(field);
    // In Edit, an unset field reads the stored row. In Insert, an unset field is null.
    if (m_state == State::Insert || m_state == State::Edit) {
        const auto it = m_buffer.constFind(name);
        if (it != m_buffer.constEnd()) return it.value();
        if (m_state == State::Insert) return QVariant();
    }
    if (m_cur < 0) return QVariant();
    const auto cached = m_rowCache.constFind(name);
    if (cached != m_rowCache.constEnd()) return cached.value();
    Statement& st =
        statementFor(QStringLiteral("col:") + name, QStringLiteral("SELECT ") + quoteIdentifier(name) +
                                                        QStringLiteral(" FROM ") + quoteIdentifier(m_table) +
                                                        QStringLiteral(" WHERE rowid = ?1"));
    st.bind(1, m_curId);
    QVariant v;
    if (st.step()) v = fromStored(name, st.column(0));
    st.reset();
    // A null stored value in a referred column is read through the row's reference. The result is
    // memoised even when null.
    if (v.isNull() && m_referred.contains(name, Qt::CaseInsensitive)) v = referredValue(name);
    m_rowCache.insert(name, v);
    return v;
}

void Dataset::setReferredColumns(const QStringList& columns, const QStringList& tables)
{
    m_referred = columns;
    m_referTables = tables;
}

// The row's Folder must name one of the tables given to setReferredColumns. Its FolderRow is read
// there by rowid, and Ran must agree. IS makes a null Ran match a null one.
bool Dataset::readReferred(qint64 rowId, const QStringList& names, QVariantList& values) const
{
    if (!hasField(QStringLiteral("Folder")) || !hasField(QStringLiteral("FolderRow"))) return false;
    Statement& ref = statementFor(QStringLiteral("ref:"),
                                  QStringLiteral("SELECT Folder, FolderRow, Ran FROM ") +
                                      quoteIdentifier(m_table) + QStringLiteral(" WHERE rowid = ?1"));
    ref.bind(1, rowId);
    QString folder;
    QVariant folderRow;
    QVariant ran;
    if (ref.step()) {
        folder = ref.column(0).toString();
        folderRow = ref.column(1);
        ran = ref.column(2);
    }
    ref.reset();
    // Only a table this was told about, never whatever text the row holds.
    const qsizetype known = m_referTables.indexOf(folder);
    // An early false leaves values as it was; past this point values is always refilled, with
    // nulls when no row matches.
    if (known < 0 || folderRow.isNull()) return false;
    const QString table = m_referTables.at(known);
    QStringList quoted;
    for (const QString& n : names)
        quoted << quoteIdentifier(n);
    Statement& st = statementFor(QStringLiteral("refcols:") + table + u':' + quoted.join(u','),
                                 QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1 AND Ran IS ?2")
                                     .arg(quoted.join(u','), quoteIdentifier(table)));
    st.bind(1, folderRow);
    st.bind(2, ran);
    const bool found = st.step();
    values.clear();
    for (qsizetype i = 0; i < names.size(); ++i)
        values << (found ? fromStored(names.at(i), st.column(int(i))) : QVariant());
    st.reset();
    return found;
}

QVariant Dataset::referredValue(const QString& name) const
{
    QVariantList values;
    return readReferred(m_rows.idAt(m_cur), {name}, values) ? values.first() : QVariant();
}

void Dataset::setValue(const QString& field, const QVariant& value)
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw StoreError(QStringLiteral("Dataset not in edit or insert mode"));
    // canonicalField throws for an unknown field, so a misspelt name never reaches the buffer.
    m_buffer.insert(canonicalField(field), value);
}

void Dataset::insert()
{
    requireActive();
    if (m_state != State::Browse) post();
    m_buffer.clear();
    m_state = State::Insert;
    // afterInsert comes on entering Insert; the later post emits rowAppended and afterPost
    // instead.
    emit afterInsert();
}

void Dataset::edit()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert) return;
    // Editing with no current row starts an insert instead.
    if (m_cur < 0) {
        insert();
        return;
    }
    m_buffer.clear();
    m_state = State::Edit;
}

void Dataset::cancel()
{
    requireActive();
    m_buffer.clear();
    m_state = State::Browse;
}

void Dataset::post()
{
    requireActive();
    if (m_state == State::Browse) return;
    // The buffer's keys decide the columns, and the statement is cached per column list.
    const QStringList cols = m_buffer.keys();
    if (m_state == State::Insert) {
        Statement& st = statementFor(QStringLiteral("ins:") + cols.join(u','),
                                     insertStatement(quoteIdentifier(m_table), cols));
        for (int i = 0; i < cols.size(); ++i)
            st.bind(i + 1, m_buffer.value(cols[i]));
        write(st);
        const qint64 id = m_db->lastInsertRowId();
        // The new row goes at the end of the list whatever the order, and becomes current.
        m_rows.insertAt(m_rows.count(), id);
        m_buffer.clear();
        m_state = State::Browse;
        moveTo(m_rows.count() - 1);
        m_bof = m_eof = false;
        emit rowAppended(m_cur);
    } else {
        // An edit with nothing set writes nothing but still emits rowChanged and afterPost.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < cols.size(); ++i)
                sets << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(cols[i])).arg(i + 1);
            Statement& st = statementFor(QStringLiteral("upd:") + cols.join(u','),
                                         QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                             .arg(quoteIdentifier(m_table), sets.join(u','))
                                             .arg(cols.size() + 1));
            for (int i = 0; i < cols.size(); ++i)
                st.bind(i + 1, m_buffer.value(cols[i]));
            st.bind(int(cols.size()) + 1, m_curId);
            write(st);
            for (const QString& c : cols)
                m_rowCache.insert(c, fromStored(c, m_buffer.value(c)));
        }
        m_buffer.clear();
        m_state = State::Browse;
        emit rowChanged(m_cur);
    }
    emit afterPost();
}

void Dataset::deleteRecord()
{
    requireActive();
    // A pending insert has no stored row: deleting it just drops the buffer.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_cur < 0) throw StoreError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_buffer.clear();
    m_state = State::Browse;
    Statement& st =
        statementFor(QStringLiteral("del"),
                     QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(m_table)));
    st.bind(1, m_curId);
    write(st);
    const int removed = m_cur;
    m_rows.removeAt(removed);
    m_rowCache.clear();
    // The row after the deleted one becomes current, or the new last row.
    m_cur = -1;
    // The row that followed the deleted one becomes current, or the new last row: deleting index 4
    // of 5 leaves index 3.
    moveTo(m_rows.count() == 0 ? -1 : qMin(removed, m_rows.count() - 1));
    m_eof = m_rows.count() == 0;
    m_bof = m_rows.count() == 0;
    emit rowRemoved(removed);
    emit afterDelete();
}

int Dataset::indexOfRowId(qint64 rowId) const
{
    ensureRead();
    return m_rows.indexOf(rowId);
}

bool Dataset::locate(const QString& field, const QVariant& key, LocateOptions options)
{
    requireActive();
    if (m_state != State::Browse) post();
    const QString name = canonicalField(field);
    const QString col = quoteIdentifier(name);
    QString cond;
    if (!key.isValid() || key.isNull())
        cond = col + QStringLiteral(" IS NULL");
    else if (options == NoOptions)
        cond = col + QStringLiteral(" = ?1");
    else
        cond = QStringLiteral("qv_match(%1, ?1, %2, %3)")
                   .arg(col)
                   .arg(options.testFlag(CaseInsensitive) ? 1 : 0)
                   .arg(options.testFlag(PartialKey) ? 1 : 0);
    // Only exactly CaseInsensitive plus PartialKey, with a non-null key, tries the index. A
    // nullopt from locateByIndex falls through to the scan.
    if (options == (CaseInsensitive | PartialKey) && key.isValid() && !key.isNull()) {
        if (const auto hit = locateByIndex(name, key.toString())) {
            if (*hit == 0) return false;
            const int found = m_rows.positionOf(*hit);
            // A match that is not among the listed rows counts as not found.
            if (found < 0) return false;
            moveTo(found);
            m_bof = m_eof = false;
            emit afterScroll();
            return true;
        }
    }
    const QString where = whereClause();
    const QString sql = QStringLiteral("SELECT rowid FROM ") + quoteIdentifier(m_table) +
                        (where.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND ")) +
                        cond + orderClause();
    Statement& st = statementFor(QStringLiteral("loc:") + sql, sql);
    // A null key uses IS NULL, which has no parameter to bind.
    if (key.isValid() && !key.isNull()) st.bind(1, key);
    int found = -1;
    // Rows come in list order; the first one that is in the list wins.
    while (found < 0 && st.step())
        found = indexOfRowId(st.columnInt64(0));
    st.reset();
    if (found < 0) return false;
    moveTo(found);
    m_bof = m_eof = false;
    emit afterScroll();
    return true;
}

QVector<QVariantList> Dataset::readRows(const QStringList& fields, int from, int count) const
{
    requireActive();
    QStringList names;
    QStringList quoted;
    // The fields a row may leave empty and read through its reference instead, by their place in fields.
    QList<int> referred;
    for (const QString& f : fields) {
        names << canonicalField(f);
        quoted << quoteIdentifier(names.last());
        if (m_referred.contains(names.last(), Qt::CaseInsensitive)) referred << int(names.size() - 1);
    }
    QStringList referredNames;
    for (int i : referred)
        referredNames << names.at(i);
    Statement& st = statementFor(QStringLiteral("rows:") + quoted.join(u','),
                                 QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                     .arg(quoted.join(u','), quoteIdentifier(m_table)));
    QVector<QVariantList> rows;
    // The range is clamped to the list: with 100 rows, from 95 and count 10 gives 5 rows, and a
    // start past the end gives none.
    const int end = qMin(m_rows.count(), from + count);
    rows.reserve(qMax(0, end - from));
    QVariantList values;
    for (int i = from; i < end; ++i) {
        st.bind(1, m_rows.idAt(i));
        QVariantList row;
        row.reserve(fields.size());
        if (st.step()) {
            for (int c = 0; c < fields.size(); ++c)
                row << fromStored(fields[c], st.column(c));
        } else {
            // A rowid no longer in the table reads as a row of nulls.
            for (int c = 0; c < fields.size(); ++c)
                row << QVariant();
        }
        st.reset();
        const bool empty =
            std::any_of(referred.cbegin(), referred.cend(), [&row](int c) { return row.at(c).isNull(); });
        // Referred fields are read through the reference only when one is null, and only null ones
        // are replaced; it costs one readReferred per such row.
        if (empty && readReferred(m_rows.idAt(i), referredNames, values))
            for (qsizetype r = 0; r < referred.size(); ++r)
                if (row.at(referred.at(r)).isNull()) row[referred.at(r)] = values.at(r);
        rows.append(row);
    }
    return rows;
}

void Dataset::write(Statement& st)
{
    // In a transaction of its own (unless the caller has one open): a writer waiting in one is let in by
    // bulk work between its batches instead of racing them for the lock.
    if (m_db->inTransaction()) {
        st.run();
        return;
    }
    Transaction tx(m_db);
    st.run();
    tx.commit();
}

// Writes one field of any listed row directly, without the edit buffer. An index out of range is
// ignored, and the memo is updated only for the current row.
void Dataset::setValueAt(int index, const QString& field, const QVariant& value)
{
    requireActive();
    if (index < 0 || index >= m_rows.count()) return;
    const QString name = canonicalField(field);
    Statement& st = statementFor(QStringLiteral("set:") + name,
                                 QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2")
                                     .arg(quoteIdentifier(m_table), quoteIdentifier(name)));
    st.bind(1, value).bind(2, m_rows.idAt(index));
    write(st);
    if (index == m_cur) m_rowCache.insert(name, fromStored(name, value));
    emit rowChanged(index);
    emit afterPost();
}

} // namespace qv
