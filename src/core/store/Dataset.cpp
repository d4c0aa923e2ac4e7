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
// Rows of a long list read at a time; a list of up to twice this is read whole.
constexpr int kPageRows = 1024;

namespace {

const QString kSelectColumn = QStringLiteral("Select");

StoreError closedError()
{
    return StoreError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace

Dataset::Dataset(const QString& name, const QString& sql, QObject* parent) : QObject(parent), m_sql(sql)
{
    setObjectName(name);
    parseSql();
}

Dataset::~Dataset() = default;

void Dataset::setConnectionString(const QString& path)
{
    if (path == m_path) return;
    close();
    m_path = path;
}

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
    return m_cur >= 0 ? m_curId : 0;
}

bool Dataset::locateRowId(qint64 rowId)
{
    requireActive();
    const int index = indexOfRowId(rowId);
    if (index < 0) return false;
    if (m_state != State::Browse) post();
    moveTo(index);
    m_bof = m_eof = false;
    emit afterScroll();
    return true;
}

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

std::optional<int> Dataset::placeOf(qint64 rowId) const
{
    // Runs once per stored message: the statements are kept between calls.
    const QString table = quoteIdentifier(m_table);
    const QString inSql =
        QStringLiteral("SELECT 1 FROM ") + table + whereClause(QStringLiteral("rowid = ?1"));
    Statement& in = statementFor(inSql, inSql);
    in.bind(1, rowId);
    const bool held = in.step();
    in.reset();
    if (!held) return -1;
    if (m_order.isEmpty() && m_listOrder.key == ListOrder::Default) {
        // By rowid: a new row is almost always the last.
        if (m_count == 0 || rowId > idAt(m_count - 1)) return m_count;
        return std::nullopt;
    }
    // One key, ascending or descending, ties broken by rowid the same way.
    const auto order = orderKey();
    if (!order) return std::nullopt;
    const QString& col = order->first;
    const bool desc = order->second;
    Statement& value = orderValueStatement(col);
    value.bind(1, rowId);
    if (!value.step()) {
        value.reset();
        return -1;
    }
    const QVariant v = value.column(0);
    value.reset();
    if (v.isNull()) return std::nullopt;
    if (m_listOrder.key != ListOrder::Default) {
        // Halving through the snapshot, a row at a time: counting through a sorted column would read a large
        // part of its index for every row that arrives.
        const QString cmp =
            desc ? QStringLiteral(
                       "CASE WHEN %1 IS NULL THEN 0 WHEN %1 > ?1 THEN 1 WHEN %1 = ?1 THEN rowid > ?2 "
                       "ELSE 0 END")
                 : QStringLiteral(
                       "CASE WHEN %1 IS NULL THEN 1 WHEN %1 < ?1 THEN 1 WHEN %1 = ?1 THEN rowid < ?2 "
                       "ELSE 0 END");
        const QString probeSql = QStringLiteral("SELECT ") + cmp.arg(col) + QStringLiteral(" FROM ") + table +
                                 QStringLiteral(" WHERE rowid = ?3");
        Statement& probe = statementFor(probeSql, probeSql);
        int lo = 0, hi = m_count;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            probe.bind(1, v);
            probe.bind(2, rowId);
            probe.bind(3, idAt(mid));
            const bool found = probe.step();
            const bool before = found && probe.columnInt64(0) != 0;
            probe.reset();
            if (!found) return std::nullopt; // the snapshot is behind the table: read it again
            if (before)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    // Counted from the nearer end: a new row is almost always near the top. Rows written together (a batch
    // of received mail) are told one by one in the order of their rowids: those after this one are not in
    // the list yet and hold no place beside it.
    const int index = positionByCount(rowId, m_count + 1, rowId);
    return index >= 0 && index <= m_count ? std::optional<int>(index) : std::nullopt;
}

Statement& Dataset::orderValueStatement(const QString& expression) const
{
    return statementFor(
        QStringLiteral("ord:") + m_table + u'.' + expression,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(expression, quoteIdentifier(m_table)));
}

std::optional<std::pair<QString, bool>> Dataset::orderKey() const
{
    if (m_listOrder.key != ListOrder::Default)
        return std::make_pair(sortExpression(m_listOrder.key), m_listOrder.descending);
    const auto column = orderColumn();
    if (!column) return std::nullopt;
    return std::make_pair(quoteIdentifier(column->first), column->second);
}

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

std::optional<int> Dataset::searchSnapshot(qint64 rowId) const
{
    const auto order = orderColumn();
    if (!order || m_count == 0 || m_listOrder.key != ListOrder::Default || !allHeld()) return std::nullopt;
    Statement& st = orderValueStatement(quoteIdentifier(order->first));
    auto key = [&st](qint64 id) -> std::optional<qint64> {
        st.bind(1, id);
        std::optional<qint64> v;
        if (st.step() && st.column(0).canConvert<qint64>() && !st.column(0).isNull()) v = st.columnInt64(0);
        st.reset();
        return v;
    };
    // Integer order keys only (Number): anything else is left to the table of positions.
    const auto target = key(rowId);
    if (!target) return std::nullopt;
    const bool desc = order->second;
    // Does the row at index i come before the target in the order (ties by rowid the same way)?
    auto before = [&](int i) -> std::optional<bool> {
        const qint64 id = idAt(i);
        const auto v = key(id);
        if (!v) return std::nullopt;
        if (*v != *target) return desc ? *v > *target : *v < *target;
        return desc ? id > rowId : id < rowId;
    };
    int lo = 0, hi = m_count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const auto b = before(mid);
        if (!b) return std::nullopt;
        if (*b)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < m_count && idAt(lo) == rowId) return lo;
    return std::nullopt;
}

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
    const QString upper = key + QString::fromUcs4(U"\U0010FFFF");
    // A short key that begins many addresses is found sooner by reading the folder in its order.
    Statement& many =
        statementFor(QStringLiteral("locmany:") + index,
                     QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 INDEXED BY %2 WHERE %3 LIMIT %4)")
                         .arg(table, byCase, range)
                         .arg(kIndexedLocateLimit + 1));
    many.bind(1, key);
    many.bind(2, upper);
    const qint64 candidates = many.step() ? many.columnInt64(0) : kIndexedLocateLimit + 1;
    many.reset();
    if (candidates > kIndexedLocateLimit) return std::nullopt;
    // Two index reads, each the first in query order: the key's range, and the rows with those characters.
    std::vector<qint64> hits;
    for (int pass = 0; pass < 2; ++pass) {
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
    const int a = positionOf(hits[0]);
    const int b = positionOf(hits[1]);
    return a <= b ? hits[0] : hits[1];
}

void Dataset::rowInserted(qint64 rowId)
{
    if (!active()) return;
    if (!m_rowsRead) {
        // Not read yet: the first use reads it with the new row.
        emit afterInsert();
        emit afterPost();
        return;
    }
    std::optional<int> place = placeOf(rowId);
    // A read since it was stored (a sort, a move into this folder) lists it already, where it belongs.
    if (place && heldIndexOf(rowId) >= 0) place = -1;
    if (!place) {
        reloadAfter(Change::Inserted, currentRowId(), m_cur);
        return;
    }
    m_buffer.clear();
    m_state = State::Browse;
    // A page read after the row was written holds it already (seen above). Reading the page at its place
    // here would take the row from the table while the list does not count it yet.
    if (*place >= 0) {
        insertAt(*place, rowId);
        if (m_cur >= *place)
            ++m_cur; // the same row, one further down
        else if (m_cur < 0)
            moveTo(0);
        m_bof = m_eof = false;
        emit rowInsertedAt(*place);
    }
    emit afterInsert();
    emit afterPost();
}

void Dataset::forgetRow(qint64 rowId)
{
    if (!active()) return;
    ensureRead();
    const int index = heldIndexOf(rowId);
    if (index < 0) {
        // Not among the rows read: it may have stood anywhere in the rest of the list.
        if (!allHeld() && countRows() != m_count) {
            relist();
            emit afterDelete();
        }
        return;
    }
    m_buffer.clear();
    m_state = State::Browse;
    removeAt(index);
    m_rowCache.clear();
    int cur = m_cur;
    if (cur > index || cur >= m_count) --cur;
    if (m_count == 0) cur = -1;
    m_cur = -1;
    moveTo(cur);
    m_eof = m_bof = m_count == 0;
    emit rowRemoved(index);
    emit afterDelete();
}

void Dataset::rowRewritten(qint64 rowId)
{
    if (!active()) return;
    ensureRead();
    // A row not read yet is in no list's cache either.
    const int index = heldIndexOf(rowId);
    if (index < 0) return;
    if (index == m_cur) m_rowCache.clear();
    emit rowChanged(index);
    emit afterPost();
}

void Dataset::appendRows(const QVector<qint64>& rowIds)
{
    if (!active() || rowIds.isEmpty()) return;
    ensureRead();
    m_buffer.clear();
    m_state = State::Browse;
    const int first = m_count;
    auto last = m_runs.empty() ? m_runs.end() : std::prev(m_runs.end());
    if (last != m_runs.end() && last->first + last->second.size() == first)
        last->second.append(rowIds);
    else
        m_runs.emplace(first, rowIds);
    m_count += int(rowIds.size());
    m_positions.clear();
    if (m_cur < 0) moveTo(0);
    m_bof = m_eof = false;
    emit rowsAppended(first, int(rowIds.size()));
    emit afterInsert();
    emit afterPost();
}

void Dataset::forgetAllRows()
{
    if (!active()) return;
    m_buffer.clear();
    m_state = State::Browse;
    m_runs.clear();
    m_count = 0;
    m_rowsRead = true;
    m_positions.clear();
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
    auto db = SqliteDb::shared(m_path);
    if (!db->hasTable(m_table))
        throw StoreError(QStringLiteral("The data file \"%1\" has no table %2").arg(db->path(), m_table));
    m_db = db;
    m_columns = m_db->tableColumns(m_table);
    m_columnIndex.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        m_columnIndex.insert(m_columns[i].first.toLower(), i);
    m_runs.clear();
    m_count = 0;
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
    m_runs.clear();
    m_count = 0;
    m_rowsRead = false;
    m_positions.clear();
    m_cur = -1;
    m_curId = 0;
    m_eof = m_bof = true;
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
    emit afterClose();
    loadRowIds();
    moveTo(m_count == 0 ? -1 : 0);
    m_bof = true;
    m_eof = m_count == 0;
    emit rowsReset();
    emit afterOpen();
}

void Dataset::setListOrder(const ListOrder& order)
{
    const ListOrder wanted = order.key == ListOrder::Default ? ListOrder{} : order;
    if (wanted == m_listOrder) return;
    m_listOrder = wanted;
    if (!active() || !m_rowsRead) return;
    // The same rows in another order: no row was written, so no post event.
    if (m_state != State::Browse) cancel();
    const qint64 keep = currentRowId();
    loadRowIds();
    int at = keep ? indexOfRowId(keep) : -1;
    if (at < 0 && m_count > 0) at = 0;
    moveTo(at);
    m_bof = m_eof = m_count == 0;
    emit rowsReset();
    emit afterScroll();
}

qint64 Dataset::rowIdAt(int index) const
{
    requireActive();
    return idAt(index);
}

void Dataset::setFilterSelected(bool on)
{
    if (on == m_filterSelected) return;
    m_filterSelected = on;
    if (active()) {
        if (m_state != State::Browse) cancel();
        loadRowIds();
        moveTo(m_count == 0 ? -1 : 0);
        m_bof = true;
        m_eof = m_count == 0;
        emit rowsReset();
    }
}

QString Dataset::whereClause(const QString& extra) const
{
    QStringList parts;
    if (!extra.isEmpty()) parts << QLatin1Char('(') + extra + QLatin1Char(')');
    if (!m_where.isEmpty()) parts << QLatin1Char('(') + m_where + QLatin1Char(')');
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
    const bool desc = m_order.endsWith(QStringLiteral("desc"), Qt::CaseInsensitive);
    return QStringLiteral(" ORDER BY ") + m_order +
           (desc ? QStringLiteral(", rowid DESC") : QStringLiteral(", rowid"));
}

void Dataset::loadRowIds()
{
    m_runs.clear();
    m_positions.clear();
    m_rowCache.clear();
    m_cur = -1;
    m_curId = 0;
    m_rowsRead = true;
    // A long list in the query's own order is read a page at a time as it is shown: here only its length.
    if (pageKey()) {
        m_count = countRows();
        if (m_count > 2 * kPageRows) {
            // Both ends at once: every later read then runs between two rows held, and a row written at the
            // top or the bottom before the list is told of it never slips in.
            QVector<qint64> head = readBeside(0, true, 0, kPageRows);
            QVector<qint64> tail = readBeside(0, false, 0, kPageRows);
            if (head.size() == kPageRows && tail.size() == kPageRows) {
                m_runs.emplace(0, std::move(head));
                m_runs.emplace(m_count - kPageRows, std::move(tail));
                return;
            }
        }
    }
    Statement st = m_db->prepare(QStringLiteral("SELECT rowid FROM ") + quoteIdentifier(m_table) +
                                 whereClause() + orderClause());
    QVector<qint64> ids;
    while (st.step())
        ids.append(st.columnInt64(0));
    st.reset();
    m_count = int(ids.size());
    if (!ids.isEmpty()) m_runs.emplace(0, std::move(ids));
}

int Dataset::countRows() const
{
    const QString sql = QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(m_table) + whereClause();
    Statement& st = statementFor(sql, sql);
    const int n = st.step() ? int(st.columnInt64(0)) : 0;
    st.reset();
    return n;
}

void Dataset::relist()
{
    relistKeeping(currentRowId(), m_cur);
}

void Dataset::relistKeeping(qint64 keepRowId, int fallbackIndex)
{
    loadRowIds();
    int index = keepRowId ? indexOfRowId(keepRowId) : -1;
    if (index < 0 && m_count > 0) index = qBound(0, fallbackIndex, m_count - 1);
    moveTo(index);
    m_bof = m_eof = m_count == 0;
    emit rowsReset();
}

std::optional<std::pair<QString, bool>> Dataset::pageKey() const
{
    // Sorted by a column, the list is read whole: a row that arrives finds its place by halving through it.
    if (m_listOrder.key != ListOrder::Default) return std::nullopt;
    if (m_order.isEmpty()) return std::make_pair(QStringLiteral("rowid"), false);
    const auto column = orderColumn();
    if (!column) return std::nullopt;
    return std::make_pair(quoteIdentifier(column->first), column->second);
}

namespace {

struct Segment
{
    QString cond;
    QString order;
};

// The parts of a list walked from an anchor (?1 its key, ?2 its rowid) towards smaller keys (down) or larger
// ones, nearest first: rows with a key, by it, and rows without one (below every key), by rowid. Each part is
// a range of the key's index.
QVector<Segment> walk(const QString& key, bool down, bool anchored, bool anchorNull)
{
    const QString dir = down ? QStringLiteral(" DESC") : QString();
    const QString cmp = down ? QStringLiteral("<") : QStringLiteral(">");
    if (key == QLatin1String("rowid"))
        return {{anchored ? QStringLiteral("rowid %1 ?2").arg(cmp) : QString(),
                 QStringLiteral(" ORDER BY rowid") + dir}};
    // From a keyed anchor: the rows tied with it, then the keys beyond. Two plain ranges of the index are
    // walked several times faster than one row-value comparison per entry.
    const QVector<Segment> keyed =
        anchored && !anchorNull ? QVector<Segment>{{QStringLiteral("%1 = ?1 AND rowid %2 ?2").arg(key, cmp),
                                                    QStringLiteral(" ORDER BY rowid") + dir},
                                                   {QStringLiteral("%1 %2 ?1").arg(key, cmp),
                                                    QStringLiteral(" ORDER BY %1%2, rowid%2").arg(key, dir)}}
                                : QVector<Segment>{{key + QStringLiteral(" IS NOT NULL"),
                                                    QStringLiteral(" ORDER BY %1%2, rowid%2").arg(key, dir)}};
    const Segment bare{anchored && anchorNull ? QStringLiteral("%1 IS NULL AND rowid %2 ?2").arg(key, cmp)
                                              : key + QStringLiteral(" IS NULL"),
                       QStringLiteral(" ORDER BY rowid") + dir};
    QVector<Segment> out;
    if (down) {
        if (!(anchored && anchorNull)) out << keyed;
        out << bare;
    } else {
        if (!(anchored && !anchorNull)) out << bare;
        out << keyed;
    }
    return out;
}

} // namespace

QVector<qint64> Dataset::readBeside(qint64 anchor, bool forward, int skip, int limit) const
{
    QVector<qint64> out;
    const auto key = pageKey();
    if (!key || limit <= 0) return out;
    QVariant value;
    if (anchor) {
        Statement& st = orderValueStatement(key->first);
        st.bind(1, anchor);
        const bool found = st.step();
        if (found) value = st.column(0);
        st.reset();
        if (!found) return out;
    }
    const QString table = quoteIdentifier(m_table);
    const bool down = key->second == forward;
    for (const Segment& part : walk(key->first, down, anchor != 0, anchor && value.isNull())) {
        if (limit <= 0) break;
        const QString sql = QStringLiteral("SELECT rowid FROM ") + table + whereClause(part.cond) +
                            part.order + QStringLiteral(" LIMIT ?3 OFFSET ?4");
        Statement& st = statementFor(sql, sql);
        st.bind(1, value).bind(2, anchor).bind(3, limit).bind(4, skip);
        int got = 0;
        while (st.step()) {
            out << st.columnInt64(0);
            ++got;
        }
        st.reset();
        if (got > 0) {
            skip = 0;
            limit -= got;
        } else if (skip > 0) {
            // This part was shorter than the rows to pass over: the rest of them are in the next.
            const QString countSql = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") + table +
                                     whereClause(part.cond) + QStringLiteral(" LIMIT ?3)");
            Statement& c = statementFor(countSql, countSql);
            c.bind(1, value).bind(2, anchor).bind(3, skip);
            skip -= c.step() ? int(c.columnInt64(0)) : 0;
            c.reset();
        }
    }
    if (!forward) std::reverse(out.begin(), out.end());
    return out;
}

qint64 Dataset::countBeside(qint64 anchor, const QVariant& key, bool forward, qint64 cap, qint64 below) const
{
    const auto order = pageKey();
    if (!order) return 0;
    const QString table = quoteIdentifier(m_table);
    qint64 total = 0;
    const bool whole = cap < 0;
    if (whole) cap = std::numeric_limits<qint64>::max();
    for (const Segment& part : walk(order->first, order->second == forward, true, key.isNull())) {
        if (total >= cap) break;
        const QString cond =
            below ? QStringLiteral("(%1) AND rowid < ?4").arg(part.cond) : QString(part.cond);
        // Without a cap the count runs to the end of its range, several times faster per entry than a count
        // that may stop early.
        const QString sql = whole
                                ? QStringLiteral("SELECT min(count(*), ?3) FROM ") + table + whereClause(cond)
                                : QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") + table +
                                      whereClause(cond) + QStringLiteral(" LIMIT ?3)");
        Statement& st = statementFor(sql, sql);
        st.bind(1, key).bind(2, anchor).bind(3, cap - total);
        if (below) st.bind(4, below);
        total += st.step() ? st.columnInt64(0) : 0;
        st.reset();
    }
    return total;
}

int Dataset::positionByCount(qint64 rowId, int total, qint64 below) const
{
    const auto order = pageKey();
    if (!order) return -1;
    const QString sql = QStringLiteral("SELECT ") + order->first + QStringLiteral(" FROM ") +
                        quoteIdentifier(m_table) + whereClause(QStringLiteral("rowid = ?1"));
    Statement& st = statementFor(sql, sql);
    st.bind(1, rowId);
    const bool held = st.step();
    const QVariant key = held ? st.column(0) : QVariant();
    st.reset();
    if (!held) return -1;
    // Counting walks the index entries passed. Near either end (new mail, the oldest mail) a count that stops
    // after a page answers; further in, one whole count from the end the key says is nearer.
    if (const qint64 before = countBeside(rowId, key, false, kPageRows, below); before < kPageRows)
        return int(before);
    if (const qint64 after = countBeside(rowId, key, true, kPageRows, below); after < kPageRows)
        return int(qMax<qint64>(0, total - 1 - after));
    // Counted against the row held at that end rather than the end itself: rows the list has not been told
    // of yet beyond it (new mail at the top) take no place in the list.
    const bool fromEnd = nearerTheEnd(key);
    qint64 passed = countBeside(rowId, key, fromEnd, -1, below);
    if (const qint64 endRow = heldEnd(fromEnd)) {
        Statement& value = orderValueStatement(order->first);
        value.bind(1, endRow);
        const bool found = value.step();
        const QVariant endKey = found ? value.column(0) : QVariant();
        value.reset();
        if (found && endRow != rowId) passed -= countBeside(endRow, endKey, fromEnd, -1, below);
    }
    passed = qMax<qint64>(0, passed);
    return int(fromEnd ? qMax<qint64>(0, total - 1 - passed) : passed);
}

qint64 Dataset::heldEnd(bool last) const
{
    if (m_runs.empty()) return 0;
    if (!last) return m_runs.begin()->first == 0 ? m_runs.begin()->second.first() : 0;
    const auto& tail = *std::prev(m_runs.end());
    return tail.first + tail.second.size() == m_count ? tail.second.last() : 0;
}

bool Dataset::nearerTheEnd(const QVariant& key) const
{
    // The keys of the first and last rows held (both ends are read at open) place a numeric key by
    // proportion; anything else counts from the start.
    const auto order = pageKey();
    const qint64 firstRow = heldEnd(false);
    const qint64 lastRow = heldEnd(true);
    if (!order || !firstRow || !lastRow) return false;
    auto number = [](const QVariant& v) -> std::optional<double> {
        const int type = v.typeId();
        if (v.isNull() || (type != QMetaType::LongLong && type != QMetaType::Double)) return std::nullopt;
        return v.toDouble();
    };
    Statement& st = orderValueStatement(order->first);
    auto keyOf = [&](qint64 id) {
        st.bind(1, id);
        const QVariant v = st.step() ? st.column(0) : QVariant();
        st.reset();
        return number(v);
    };
    const auto first = keyOf(firstRow);
    const auto last = keyOf(lastRow);
    const auto at = number(key);
    if (!first || !last || !at || *first == *last) return false;
    return (*at - *first) / (*last - *first) > 0.5;
}

std::optional<Dataset::Gap> Dataset::gapAt(int index) const
{
    const auto next = m_runs.upper_bound(index);
    Gap g;
    if (next != m_runs.begin()) {
        const auto prev = std::prev(next);
        g.start = prev->first + int(prev->second.size());
        g.prevLast = prev->second.last();
        if (index < g.start) return std::nullopt;
    }
    g.end = next == m_runs.end() ? m_count : next->first;
    g.nextFirst = next == m_runs.end() ? 0 : next->second.first();
    if (index >= g.end) return std::nullopt;
    return g;
}

void Dataset::readAround(int index) const
{
    const std::optional<Gap> gap = gapAt(index);
    if (!gap) return;
    const auto [gapStart, gapEnd, prevLast, nextFirst] = *gap;
    // A page around the position, joined to the rows held next to it when it is near them.
    const int a = index - gapStart < kPageRows ? gapStart : index - kPageRows / 2;
    int b = qMin(gapEnd, a + kPageRows);
    if (gapEnd - b < kPageRows / 2) b = gapEnd;
    // From the nearer anchor: the rows passed over on the way are walked in the index, never read.
    const bool forward = a - gapStart <= gapEnd - b;
    QVector<qint64> ids = forward ? readBeside(prevLast, true, a - gapStart, b - a)
                                  : readBeside(nextFirst, false, gapEnd - b, b - a);
    // Never past the rows held on the other side (the table may have rows the list was not told of yet).
    if (const qsizetype stop = forward && nextFirst ? ids.indexOf(nextFirst) : -1; stop >= 0)
        ids.resize(stop);
    if (const qsizetype stop = !forward && prevLast ? ids.lastIndexOf(prevLast) : -1; stop >= 0)
        ids.remove(0, stop + 1);
    if (ids.isEmpty()) return;
    holdRun(forward ? a : b - int(ids.size()), ids);
}

void Dataset::holdAround(int at, qint64 rowId) const
{
    const std::optional<Gap> gap = gapAt(at);
    if (!gap) return;
    const auto [gapStart, gapEnd, prevLast, nextFirst] = *gap;
    // Read from the row itself: walking from the nearest rows held would pass over every row between.
    const int wantBefore = qMin(kPageRows / 2, at - gapStart);
    const int wantAfter = qMin(kPageRows / 2, gapEnd - at - 1);
    QVector<qint64> ids = readBeside(rowId, false, 0, wantBefore);
    const QVector<qint64> after = readBeside(rowId, true, 0, wantAfter);
    // A count that does not fit the rows held beside it (the table changed meanwhile): leave it to a read
    // from those rows.
    if (ids.size() != wantBefore || after.size() != wantAfter || (prevLast && ids.contains(prevLast)) ||
        (nextFirst && after.contains(nextFirst)))
        return;
    ids << rowId << after;
    holdRun(at - wantBefore, ids);
}

void Dataset::holdRun(int at, const QVector<qint64>& ids) const
{
    m_positions.clear();
    auto prev = m_runs.upper_bound(at);
    if (prev != m_runs.begin() && std::prev(prev)->first + std::prev(prev)->second.size() == at) {
        --prev;
        prev->second.append(ids);
    } else {
        prev = m_runs.emplace(at, ids).first;
    }
    const auto after = std::next(prev);
    if (after != m_runs.end() && after->first == prev->first + prev->second.size()) {
        prev->second.append(after->second);
        m_runs.erase(after);
    }
}

qint64 Dataset::idAt(int index) const
{
    if (index < 0 || index >= m_count) return 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = m_runs.upper_bound(index);
        if (it != m_runs.begin()) {
            --it;
            if (index < it->first + it->second.size()) return it->second.at(index - it->first);
        }
        if (attempt == 0) readAround(index);
    }
    return 0; // the table lost rows this list has not been told of
}

bool Dataset::allHeld() const
{
    return m_count == 0 ||
           (m_runs.size() == 1 && m_runs.begin()->first == 0 && m_runs.begin()->second.size() == m_count);
}

int Dataset::heldIndexOf(qint64 rowId) const
{
    if (m_positions.isEmpty())
        for (const auto& [start, ids] : m_runs)
            for (int i = 0; i < ids.size(); ++i)
                m_positions.insert(ids[i], start + i);
    return m_positions.value(rowId, -1);
}

void Dataset::insertAt(int index, qint64 rowId)
{
    if (index == m_count && !m_positions.isEmpty())
        m_positions.insert(rowId, index);
    else
        m_positions.clear();
    std::map<int, QVector<qint64>> runs;
    bool placed = false;
    for (auto& [start, ids] : m_runs) {
        const int end = start + int(ids.size());
        if (!placed && index >= start && index <= end) {
            ids.insert(index - start, rowId);
            placed = true;
            runs.emplace(start, std::move(ids));
        } else {
            runs.emplace(start >= index ? start + 1 : start, std::move(ids));
        }
    }
    if (!placed) runs.emplace(index, QVector<qint64>{rowId});
    m_runs = std::move(runs);
    ++m_count;
}

void Dataset::removeAt(int index)
{
    m_positions.clear();
    std::map<int, QVector<qint64>> runs;
    for (auto& [start, ids] : m_runs) {
        if (index >= start && index < start + ids.size()) {
            ids.removeAt(index - start);
            if (!ids.isEmpty()) runs.emplace(start, std::move(ids));
        } else {
            runs.emplace(start > index ? start - 1 : start, std::move(ids));
        }
    }
    m_runs = std::move(runs);
    --m_count;
}

void Dataset::requireActive() const
{
    if (!active()) throw closedError();
    ensureRead();
}

void Dataset::ensureRead() const
{
    if (!m_rowsRead && active()) {
        auto* self = const_cast<Dataset*>(this);
        self->loadRowIds();
        self->moveTo(m_count == 0 ? -1 : 0);
        self->m_bof = true;
        self->m_eof = m_count == 0;
    }
}

int Dataset::recordCount() const
{
    requireActive();
    return m_count;
}

int Dataset::recNo() const
{
    requireActive();
    return m_cur + 1;
}

void Dataset::moveTo(int index)
{
    if (index != m_cur) m_rowCache.clear();
    m_cur = index;
    m_curId = idAt(index);
}

void Dataset::first()
{
    requireActive();
    if (m_state != State::Browse) post();
    moveTo(m_count == 0 ? -1 : 0);
    m_bof = true;
    m_eof = m_count == 0;
    emit afterScroll();
}

void Dataset::last()
{
    requireActive();
    if (m_state != State::Browse) post();
    moveTo(m_count - 1);
    m_eof = true;
    m_bof = m_count == 0;
    emit afterScroll();
}

void Dataset::next()
{
    requireActive();
    if (m_state != State::Browse) post();
    if (m_cur + 1 < m_count) {
        moveTo(m_cur + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = m_count == 0;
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
    m_eof = m_count == 0;
    emit afterScroll();
}

void Dataset::setRecNo(int recNo)
{
    requireActive();
    if (recNo < 1 || recNo > m_count) return;
    if (m_state != State::Browse) post();
    moveTo(recNo - 1);
    m_bof = m_eof = false;
    emit afterScroll();
}

Statement& Dataset::statementFor(const QString& key, const QString& sql) const
{
    auto it = m_statements.find(key);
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
    if (v.isNull() && m_referred.contains(name, Qt::CaseInsensitive)) v = referredValue(name);
    m_rowCache.insert(name, v);
    return v;
}

void Dataset::setReferredColumns(const QStringList& columns, const QStringList& tables)
{
    m_referred = columns;
    m_referTables = tables;
}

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
    return readReferred(idAt(m_cur), {name}, values) ? values.first() : QVariant();
}

void Dataset::setValue(const QString& field, const QVariant& value)
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw StoreError(QStringLiteral("Dataset not in edit or insert mode"));
    m_buffer.insert(canonicalField(field), value);
}

void Dataset::insert()
{
    requireActive();
    if (m_state != State::Browse) post();
    m_buffer.clear();
    m_state = State::Insert;
    emit afterInsert();
}

void Dataset::edit()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert) return;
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
    const QStringList cols = m_buffer.keys();
    if (m_state == State::Insert) {
        Statement& st = statementFor(QStringLiteral("ins:") + cols.join(u','),
                                     insertStatement(quoteIdentifier(m_table), cols));
        for (int i = 0; i < cols.size(); ++i)
            st.bind(i + 1, m_buffer.value(cols[i]));
        write(st);
        const qint64 id = m_db->lastInsertRowId();
        insertAt(m_count, id);
        m_buffer.clear();
        m_state = State::Browse;
        moveTo(m_count - 1);
        m_bof = m_eof = false;
        emit rowAppended(m_cur);
    } else {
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
    removeAt(removed);
    m_rowCache.clear();
    // The row after the deleted one becomes current, or the new last row.
    m_cur = -1;
    moveTo(m_count == 0 ? -1 : qMin(removed, m_count - 1));
    m_eof = m_count == 0;
    m_bof = m_count == 0;
    emit rowRemoved(removed);
    emit afterDelete();
}

int Dataset::indexOfRowId(qint64 rowId) const
{
    ensureRead();
    const int held = heldIndexOf(rowId);
    if (held >= 0 || allHeld()) return held;
    // Counted through the order's index; the page read around the row itself confirms it.
    const int at = positionByCount(rowId, m_count);
    if (at < 0) return -1;
    holdAround(at, rowId);
    return idAt(at) == rowId ? at : -1;
}

int Dataset::positionOf(qint64 rowId) const
{
    if (const auto at = searchSnapshot(rowId)) return *at;
    return indexOfRowId(rowId);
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
    if (options == (CaseInsensitive | PartialKey) && key.isValid() && !key.isNull()) {
        if (const auto hit = locateByIndex(name, key.toString())) {
            if (*hit == 0) return false;
            const int found = positionOf(*hit);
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
    if (key.isValid() && !key.isNull()) st.bind(1, key);
    int found = -1;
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
    const int end = qMin(m_count, from + count);
    rows.reserve(qMax(0, end - from));
    QVariantList values;
    for (int i = from; i < end; ++i) {
        st.bind(1, idAt(i));
        QVariantList row;
        row.reserve(fields.size());
        if (st.step()) {
            for (int c = 0; c < fields.size(); ++c)
                row << fromStored(fields[c], st.column(c));
        } else {
            for (int c = 0; c < fields.size(); ++c)
                row << QVariant();
        }
        st.reset();
        const bool empty =
            std::any_of(referred.cbegin(), referred.cend(), [&row](int c) { return row.at(c).isNull(); });
        if (empty && readReferred(idAt(i), referredNames, values))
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

void Dataset::setValueAt(int index, const QString& field, const QVariant& value)
{
    requireActive();
    if (index < 0 || index >= m_count) return;
    const QString name = canonicalField(field);
    Statement& st = statementFor(QStringLiteral("set:") + name,
                                 QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2")
                                     .arg(quoteIdentifier(m_table), quoteIdentifier(name)));
    st.bind(1, value).bind(2, idAt(index));
    write(st);
    if (index == m_cur) m_rowCache.insert(name, fromStored(name, value));
    emit rowChanged(index);
    emit afterPost();
}

} // namespace qv
