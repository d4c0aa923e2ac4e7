#include "store/RowWindow.h"

#include <algorithm>
#include <limits>

namespace qv {

namespace {

// Rows of a long list read at a time; a list of up to twice this is read whole.
constexpr int kPageRows = 1024;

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

std::optional<int> RowWindow::placeOf(qint64 rowId) const
{
    // Runs once per stored message: the statements are kept between calls.
    const QString table = m_query.quotedTable();
    const QString inSql =
        QStringLiteral("SELECT 1 FROM ") + table + m_query.whereClause(QStringLiteral("rowid = ?1"));
    Statement& in = m_query.statementFor(inSql, inSql);
    in.bind(1, rowId);
    const bool held = in.step();
    in.reset();
    if (!held) return -1;
    if (m_query.inRowidOrder()) {
        // By rowid: a new row is almost always the last.
        if (m_count == 0 || rowId > idAt(m_count - 1)) return m_count;
        return std::nullopt;
    }
    // One key, ascending or descending, ties broken by rowid the same way.
    const auto order = m_query.orderKey();
    if (!order) return std::nullopt;
    const QString& col = order->first;
    const bool desc = order->second;
    Statement& value = m_query.orderValueStatement(col);
    value.bind(1, rowId);
    if (!value.step()) {
        value.reset();
        return -1;
    }
    const QVariant v = value.columnKey(0);
    value.reset();
    if (v.isNull()) return std::nullopt;
    if (m_query.listSorted() && !allHeld()) {
        // A long sorted list, not held whole: counted from the nearer end. Reading the list again instead
        // would reset the view under the user's hands for each row that arrives, and count for the selection
        // as well.
        const int index = positionByCount(rowId, m_count + 1, rowId);
        return index >= 0 && index <= m_count ? std::optional<int>(index) : std::nullopt;
    }
    if (m_query.listSorted()) {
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
        Statement& probe = m_query.statementFor(probeSql, probeSql);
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

std::optional<int> RowWindow::searchSnapshot(qint64 rowId) const
{
    const auto order = m_query.orderColumn();
    if (!order || m_count == 0 || m_query.listSorted() || !allHeld()) return std::nullopt;
    Statement& st = m_query.orderValueStatement(quoteIdentifier(order->first));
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

QVector<qint64> RowWindow::readBeside(qint64 anchor, bool forward, int skip, int limit) const
{
    QVector<qint64> out;
    const auto key = m_query.pageKey();
    if (!key || limit <= 0) return out;
    QVariant value;
    if (anchor) {
        Statement& st = m_query.orderValueStatement(key->first);
        st.bind(1, anchor);
        const bool found = st.step();
        if (found) value = st.columnKey(0);
        st.reset();
        if (!found) return out;
    }
    const QString table = m_query.quotedTable();
    const bool down = key->second == forward;
    for (const Segment& part : walk(key->first, down, anchor != 0, anchor && value.isNull())) {
        if (limit <= 0) break;
        const QString sql = QStringLiteral("SELECT rowid FROM ") + table + m_query.whereClause(part.cond) +
                            part.order + QStringLiteral(" LIMIT ?3 OFFSET ?4");
        Statement& st = m_query.statementFor(sql, sql);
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
                                     m_query.whereClause(part.cond) + QStringLiteral(" LIMIT ?3)");
            Statement& c = m_query.statementFor(countSql, countSql);
            c.bind(1, value).bind(2, anchor).bind(3, skip);
            skip -= c.step() ? int(c.columnInt64(0)) : 0;
            c.reset();
        }
    }
    if (!forward) std::reverse(out.begin(), out.end());
    return out;
}

qint64 RowWindow::countBeside(qint64 anchor, const QVariant& key, bool forward, qint64 cap,
                              qint64 below) const
{
    const auto order = m_query.pageKey();
    if (!order) return 0;
    const QString table = m_query.quotedTable();
    qint64 total = 0;
    const bool whole = cap < 0;
    if (whole && !below)
        if (const auto kept = m_query.storedBeyond(key, anchor, order->second == forward)) return *kept;
    if (whole) cap = std::numeric_limits<qint64>::max();
    for (const Segment& part : walk(order->first, order->second == forward, true, key.isNull())) {
        if (total >= cap) break;
        const QString cond =
            below ? QStringLiteral("(%1) AND rowid < ?4").arg(part.cond) : QString(part.cond);
        // Without a cap the count runs to the end of its range, several times faster per entry than a count
        // that may stop early.
        const QString sql =
            whole ? QStringLiteral("SELECT min(count(*), ?3) FROM ") + table + m_query.whereClause(cond)
                  : QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") + table +
                        m_query.whereClause(cond) + QStringLiteral(" LIMIT ?3)");
        Statement& st = m_query.statementFor(sql, sql);
        st.bind(1, key).bind(2, anchor).bind(3, cap - total);
        if (below) st.bind(4, below);
        total += st.step() ? st.columnInt64(0) : 0;
        st.reset();
    }
    return total;
}

int RowWindow::positionByCount(qint64 rowId, int total, qint64 below) const
{
    const auto order = m_query.pageKey();
    if (!order) return -1;
    const QString sql = QStringLiteral("SELECT ") + order->first + QStringLiteral(" FROM ") +
                        m_query.quotedTable() + m_query.whereClause(QStringLiteral("rowid = ?1"));
    Statement& st = m_query.statementFor(sql, sql);
    st.bind(1, rowId);
    const bool held = st.step();
    const QVariant key = held ? st.columnKey(0) : QVariant();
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
        Statement& value = m_query.orderValueStatement(order->first);
        value.bind(1, endRow);
        const bool found = value.step();
        const QVariant endKey = found ? value.columnKey(0) : QVariant();
        value.reset();
        if (found && endRow != rowId) passed -= countBeside(endRow, endKey, fromEnd, -1, below);
    }
    passed = qMax<qint64>(0, passed);
    return int(fromEnd ? qMax<qint64>(0, total - 1 - passed) : passed);
}

qint64 RowWindow::heldEnd(bool last) const
{
    if (m_runs.empty()) return 0;
    if (!last) return m_runs.begin()->first == 0 ? m_runs.begin()->second.first() : 0;
    const auto& tail = *std::prev(m_runs.end());
    return tail.first + tail.second.size() == m_count ? tail.second.last() : 0;
}

bool RowWindow::nearerTheEnd(const QVariant& key) const
{
    // The keys of the first and last rows held (both ends are read at open) place a numeric key by
    // proportion; anything else counts from the start.
    const auto order = m_query.pageKey();
    const qint64 firstRow = heldEnd(false);
    const qint64 lastRow = heldEnd(true);
    if (!order || !firstRow || !lastRow) return false;
    auto number = [](const QVariant& v) -> std::optional<double> {
        const int type = v.typeId();
        if (v.isNull() || (type != QMetaType::LongLong && type != QMetaType::Double)) return std::nullopt;
        return v.toDouble();
    };
    Statement& st = m_query.orderValueStatement(order->first);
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

std::optional<RowWindow::Gap> RowWindow::gapAt(int index) const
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

void RowWindow::readAround(int index) const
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

void RowWindow::holdAround(int at, qint64 rowId) const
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

void RowWindow::holdRun(int at, const QVector<qint64>& ids) const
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

qint64 RowWindow::idAt(int index) const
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

bool RowWindow::allHeld() const
{
    return m_count == 0 ||
           (m_runs.size() == 1 && m_runs.begin()->first == 0 && m_runs.begin()->second.size() == m_count);
}

void RowWindow::holdPositions() const
{
    if (m_positionsStale) m_positions.clear();
    m_positionsStale = false;
    if (m_positions.isEmpty())
        for (const auto& [start, ids] : m_runs)
            for (int i = 0; i < ids.size(); ++i)
                m_positions.insert(ids[i], start + i);
}

int RowWindow::heldIndexOf(qint64 rowId) const
{
    holdPositions();
    return m_positions.value(rowId, -1);
}

bool RowWindow::holds(qint64 rowId) const
{
    if (m_positions.isEmpty()) holdPositions();
    return m_positions.contains(rowId);
}

void RowWindow::insertAt(int index, qint64 rowId)
{
    // Rows arriving one by one at the top of a sorted list would rebuild the table of a whole list each:
    // the row joins it, and the positions are worked out again only when one is asked for.
    if (!m_positions.isEmpty()) {
        m_positions.insert(rowId, index);
        if (index != m_count) m_positionsStale = true;
    }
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

void RowWindow::removeAt(int index)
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

int RowWindow::countRows() const
{
    if (const auto stored = m_query.storedCount()) return int(*stored);
    const QString sql =
        QStringLiteral("SELECT count(*) FROM ") + m_query.quotedTable() + m_query.whereClause();
    Statement& st = m_query.statementFor(sql, sql);
    const int n = st.step() ? int(st.columnInt64(0)) : 0;
    st.reset();
    return n;
}

void RowWindow::clear()
{
    m_runs.clear();
    m_count = 0;
    m_positions.clear();
}

void RowWindow::load(SqliteDb& db)
{
    clear();
    // A long list in the query's own order is read a page at a time as it is shown: here only its length.
    if (m_query.pageKey()) {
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
    Statement st = db.prepare(QStringLiteral("SELECT rowid FROM ") + m_query.quotedTable() +
                              m_query.whereClause() + m_query.orderClause());
    QVector<qint64> ids;
    while (st.step())
        ids.append(st.columnInt64(0));
    st.reset();
    m_count = int(ids.size());
    if (!ids.isEmpty()) m_runs.emplace(0, std::move(ids));
}

int RowWindow::indexOf(qint64 rowId) const
{
    const int held = heldIndexOf(rowId);
    if (held >= 0 || allHeld()) return held;
    // Counted through the order's index; the page read around the row itself confirms it.
    const int at = positionByCount(rowId, m_count);
    if (at < 0) return -1;
    holdAround(at, rowId);
    return idAt(at) == rowId ? at : -1;
}

int RowWindow::positionOf(qint64 rowId) const
{
    if (const auto at = searchSnapshot(rowId)) return *at;
    return indexOf(rowId);
}

void RowWindow::append(const QVector<qint64>& rowIds)
{
    const int first = m_count;
    auto last = m_runs.empty() ? m_runs.end() : std::prev(m_runs.end());
    if (last != m_runs.end() && last->first + last->second.size() == first)
        last->second.append(rowIds);
    else
        m_runs.emplace(first, rowIds);
    m_count += int(rowIds.size());
    m_positions.clear();
}

} // namespace qv
