#pragma once

#include "store/SqliteDb.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <map>
#include <optional>
#include <utility>

namespace qv {

// The identities (rowids) of a query's rows in query order, held in runs: a long list in the query's own
// order is read a page at a time around the positions asked for, so opening a folder of any size reads only
// its count and its two ends. Rows written by identity take or leave their place without a read of the list.
class RowWindow
{
  public:
    // What the window reads: the query's table, conditions and order, and statements kept between calls.
    class Query
    {
      public:
        virtual QString quotedTable() const = 0;
        // " WHERE ..." of the query with extra added (or nothing when there is no condition).
        virtual QString whereClause(const QString& extra = QString()) const = 0;
        virtual QString orderClause() const = 0;
        // Sorted by a list column rather than the query's own order.
        virtual bool listSorted() const = 0;
        // In the order rows were stored (rowid), the query's own order.
        virtual bool inRowidOrder() const = 0;
        // The key a long list is read by a page at a time (the query's own order by one column, or by rowid)
        // and whether descending; nothing when the list is read whole.
        virtual std::optional<std::pair<QString, bool>> pageKey() const = 0;
        // What the rows are sorted by now (an expression of their columns) and whether descending.
        virtual std::optional<std::pair<QString, bool>> orderKey() const = 0;
        // The single column the query's own order sorts by and whether descending; nothing for another order.
        virtual std::optional<std::pair<QString, bool>> orderColumn() const = 0;
        // The row count the file keeps for exactly the query's rows, or nothing when it keeps none.
        virtual std::optional<qint64> storedCount() const = 0;
        // How many rows of the query stand beyond a row with this page key towards smaller keys (down) or
        // larger ones, from counts the file keeps; nothing when it keeps none for this list.
        virtual std::optional<qint64> storedBeyond(const QVariant& key, qint64 rowId, bool down) const = 0;
        virtual Statement& statementFor(const QString& key, const QString& sql) const = 0;
        // The value of an order expression for one row, by rowid.
        virtual Statement& orderValueStatement(const QString& expression) const = 0;

      protected:
        ~Query() = default;
    };

    explicit RowWindow(const Query& query) : m_query(query) {}

    int count() const { return m_count; }
    // No row held and none counted.
    void clear();
    // Reads the list again: its count, and its rows or (a long list) its two ends.
    void load(SqliteDb& db);
    // The row count of the query as the table holds it now.
    int countRows() const;

    // The identity of the row at a position, its page read first when it is not held; 0 outside the list.
    qint64 idAt(int index) const;
    // The position of a row in the list, read around it when it is not held; -1 when the list lacks it.
    int indexOf(qint64 rowId) const;
    // The position of a row: by halving when the whole list is held, else as indexOf.
    int positionOf(qint64 rowId) const;
    // The position of a row among those held, or -1.
    int heldIndexOf(qint64 rowId) const;
    // Whether the row is among those held, without working out where.
    bool holds(qint64 rowId) const;
    bool allHeld() const;

    // Where a row of the table stands in the query's order: its index, -1 when the query does not hold it,
    // or nothing when the order is not one this can work out.
    std::optional<int> placeOf(qint64 rowId) const;
    void insertAt(int index, qint64 rowId);
    void removeAt(int index);
    // Rows that come after every row of the list.
    void append(const QVector<qint64>& rowIds);

  private:
    // The positions not held around a position, between the runs held on either side (their nearest rows,
    // 0 where there is none); none when the position is held or outside the list.
    struct Gap
    {
        int start = 0;
        int end = 0;
        qint64 prevLast = 0;
        qint64 nextFirst = 0;
    };
    std::optional<Gap> gapAt(int index) const;
    // Reads the page of identities around a position that is not held.
    void readAround(int index) const;
    // Reads the page around a row counted to stand at a position not held, from the row itself.
    void holdAround(int at, qint64 rowId) const;
    // Keeps a run of identities read at a position, joined to the runs it touches.
    void holdRun(int at, const QVector<qint64>& ids) const;
    // Whether a row with this order key stands nearer the end of the list than the start, by the keys of
    // its first and last rows.
    bool nearerTheEnd(const QVariant& key) const;
    // The first (or last) row of the list when it is held, else 0.
    qint64 heldEnd(bool last) const;
    // Up to limit rows nearest the anchor row in query order after (forward) or before it, skip rows passed
    // over first, in query order; anchor 0 reads from the start (forward) or the end of the list.
    QVector<qint64> readBeside(qint64 anchor, bool forward, int skip, int limit) const;
    // How many rows stand after (forward) or before the anchor row, counting stopped at cap (none when cap is
    // negative). below: only rows with a smaller rowid count (0: every row).
    qint64 countBeside(qint64 anchor, const QVariant& key, bool forward, qint64 cap, qint64 below = 0) const;
    // Where a row of the query stands in a list of total rows, counted through the order's index from the
    // nearer end; -1 when the query does not hold it.
    int positionByCount(qint64 rowId, int total, qint64 below = 0) const;
    // Where a row of the list stands, found by halving through the order instead of a table of positions.
    std::optional<int> searchSnapshot(qint64 rowId) const;

    const Query& m_query;
    int m_count = 0;                               // rows of the query
    mutable std::map<int, QVector<qint64>> m_runs; // identities read so far: first position -> run of rows
    mutable QHash<qint64, int> m_positions;        // of the rows held, built on first look-up
    // m_positions names every row held, but rows inserted before the end have moved the ones after them.
    mutable bool m_positionsStale = false;
    void holdPositions() const;
};

} // namespace qv
