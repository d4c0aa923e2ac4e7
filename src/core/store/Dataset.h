#pragma once

#include "store/FolderScope.h"
#include "store/ListOrder.h"
#include "store/RowWindow.h"
#include "store/SqliteDb.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <map>
#include <memory>
#include <optional>

namespace qv {

// A query over one table with a static cursor: opening counts the rows of the query, their identities are
// read a page at a time in query order as positions are asked for, and the current row is read column by
// column on demand (a list never pulls message bodies).
class Dataset : public QObject, private RowWindow::Query
{
    Q_OBJECT
  public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { NoOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    // name: the query's name (also the folder name users see); sql: its design text.
    Dataset(const QString& name, const QString& sql, QObject* parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }

    // The data file this query reads.
    void setConnectionString(const QString& path);
    QString connectionString() const { return m_path; }

    QString sql() const { return m_sql; }
    // Reads another table of the same file, in the same order ("Select * from Spam" for the exchange file).
    // Only a plain table name is taken.
    void setTable(const QString& table);

    void open();
    void close();
    // Close and open again, as the query order says.
    void requery();
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Sorts the rows by a list column (or back to the query's own order): the row list is read again in that
    // order by the store, and the current row stays the same row.
    void setListOrder(const ListOrder& order);
    ListOrder listOrder() const { return m_listOrder; }

    // Only rows whose check mark is set.
    void setFilterSelected(bool on);
    bool filterSelected() const { return m_filterSelected; }
    // Only one account's rows (a folder table of the main data file); the list is read again at its first
    // row.
    void setScope(const FolderScope& scope);
    const FolderScope& scope() const { return m_scope; }

    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return ensureRead(), m_eof; }
    bool bof() const { return ensureRead(), m_bof; }
    bool isEmpty() const { return ensureRead(), m_rows.count() == 0; }
    int recordCount() const;
    // 1-based position of the current row; 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo);

    // Moves to the first row in query order whose field matches; false leaves the position.
    bool locate(const QString& field, const QVariant& key, LocateOptions options = NoOptions);

    // The identity (rowid) of the current row; 0 when there is none. Rules keep this, never a position.
    qint64 currentRowId() const;
    // The identity of the row at a position (0-based) of the snapshot; 0 when there is none.
    qint64 rowIdAt(int index) const;
    // The position (0-based) of a row in the snapshot, or -1.
    int indexOfRowId(qint64 rowId) const;
    // Moves to a row by identity; false (position kept) when it is not in the snapshot.
    bool locateRowId(qint64 rowId);

    // After a store operation wrote the table by identity: read the row list again and stay on keepRowId,
    // or, when that row is gone, on the row now at fallbackIndex (clamped). Any pending edit is dropped.
    enum class Change { Inserted, Updated, Deleted };
    void reloadAfter(Change change, qint64 keepRowId, int fallbackIndex);
    // One row was added by identity: it takes its place in the snapshot (found through the order's index),
    // without reading the list again; the current row stays. Any pending edit is dropped. Rows added together
    // are told in the order of their rowids.
    void rowInserted(qint64 rowId);
    // Rows told by rowInserted() between these two reach the lists together when the last batch ends: one
    // change of the list's shape for many rows, not one per row. Only rowInserted() may come in between.
    void beginRows();
    void endRows();
    // One row was removed or rewritten by identity: the snapshot follows without reading the list again.
    void forgetRow(qint64 rowId);
    void rowRewritten(qint64 rowId);
    // Rows another connection added that come after every row held (a query in rowid order): they join the
    // end of the snapshot without reading the list again. The current row stays (or becomes the first).
    void appendRows(const QVector<qint64>& rowIds);
    // The snapshot holds no row until the next read or append (another connection is emptying the table).
    void forgetAllRows();

    QStringList fieldNames() const;
    bool hasField(const QString& field) const;
    QVariant value(const QString& field) const;
    void setValue(const QString& field, const QVariant& value);

    void insert();
    void append() { insert(); }
    void edit();
    void post();
    void cancel();
    void deleteRecord();

    // For list models: the reading of a few columns of many rows.
    QVector<QVariantList> readRows(const QStringList& fields, int from, int count) const;
    // Writes one column of a row by its position, outside the edit buffer (a grid's check box).
    void setValueAt(int index, const QString& field, const QVariant& value);

    QString tableName() const { return m_table; }
    std::shared_ptr<SqliteDb> database() const { return m_db; }

    // Columns a row may leave empty and then reads from the row it refers to: the row of the table its Folder
    // column names (one of tables) at the rowid in its FolderRow, while that row still holds the same Ran.
    void setReferredColumns(const QStringList& columns, const QStringList& tables);

  signals:
    void afterOpen();
    void afterClose();
    void afterInsert();
    void afterPost();
    void afterDelete();
    void afterScroll();
    // For models: the snapshot changed as a whole, or by one row.
    void rowsReset();
    void rowAppended(int index);
    void rowInsertedAt(int index);
    // Rows added in one batch, at these positions (ascending) of the snapshot that holds them all.
    void rowsInsertedAt(const QVector<int>& indexes);
    void rowRemoved(int index);
    void rowChanged(int index);
    // count rows joined the end of the snapshot, the first of them at index first.
    void rowsAppended(int first, int count);

  private:
    void requireActive() const;
    void parseSql();
    void loadRowIds();
    // The row count, read on first use: opening a query costs nothing until its rows are wanted.
    void ensureRead() const;
    void moveTo(int index);
    // The list read again (its count and nothing more), the current row kept.
    void relist();
    // The list read again, the current row kept where it still is, else the row at fallbackIndex.
    void relistKeeping(qint64 keepRowId, int fallbackIndex);
    // What the row window reads.
    QString quotedTable() const override;
    QString whereClause(const QString& extra = QString()) const override;
    QString orderClause() const override;
    bool listSorted() const override;
    bool inRowidOrder() const override;
    std::optional<std::pair<QString, bool>> pageKey() const override;
    std::optional<std::pair<QString, bool>> orderKey() const override;
    std::optional<std::pair<QString, bool>> orderColumn() const override;
    std::optional<qint64> storedCount() const override;
    std::optional<qint64> storedBeyond(const QVariant& key, qint64 rowId, bool down) const override;
    Statement& statementFor(const QString& key, const QString& sql) const override;
    Statement& orderValueStatement(const QString& expression) const override;
    // A case-insensitive prefix locate through a NOCASE index of the column, when one exists and the key
    // allows it (rows found are then checked by the same rule); nothing to scan the table instead.
    std::optional<qint64> locateByIndex(const QString& column, const QString& key) const;
    void write(Statement& st);
    QString columnType(const QString& field) const;
    QVariant fromStored(const QString& field, const QVariant& v) const;
    QString canonicalField(const QString& field) const;
    QVariant referredValue(const QString& name) const;
    // The named columns of the row rowId refers to, into values; false when it refers to none (or to a row
    // that holds another message by now).
    bool readReferred(qint64 rowId, const QStringList& names, QVariantList& values) const;

    QString m_path;
    QString m_sql;
    QString m_table; // the table a "SELECT * FROM t" reads, empty for other SQL
    QString m_where; // the WHERE condition of the design text
    QString m_order; // the ORDER BY of the design text
    std::shared_ptr<SqliteDb> m_db;
    QList<QPair<QString, QString>> m_columns; // name, declared type
    QHash<QString, int> m_columnIndex;        // lower-case name -> position
    RowWindow m_rows{*this};
    bool m_rowsRead = false;
    bool m_countsKept = false; // the file keeps each folder's row count
    bool m_blocksKept = false; // and its rows by blocks of Number
    int m_cur = -1;
    qint64 m_curId = 0;
    bool m_eof = true;
    bool m_bof = true;
    bool m_filterSelected = false;
    FolderScope m_scope;
    ListOrder m_listOrder;
    State m_state = State::Inactive;
    int m_batching = 0;     // beginRows() not yet ended
    QVector<int> m_batched; // positions of the rows inserted in the batch, as the snapshot is now
    bool m_batchScrolled = false;
    bool m_batchPosted = false;
    mutable QHash<QString, QVariant> m_rowCache;       // columns of the current row read so far
    QHash<QString, QVariant> m_buffer;                 // columns written in Edit/Insert
    mutable std::map<QString, Statement> m_statements; // prepared per shape, dropped at close
    QStringList m_referred;                            // see setReferredColumns
    QStringList m_referTables;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dataset::LocateOptions)

} // namespace qv
