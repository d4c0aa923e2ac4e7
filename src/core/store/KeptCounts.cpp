#include "store/KeptCounts.h"

#include "store/SqliteDb.h"

#include <QMap>

namespace qv::KeptCounts {

namespace {

// The block of a row, as the ListBlocks triggers place it.
QString blockOf(const QString& table)
{
    return QStringLiteral(
               "CASE WHEN typeof(%1.Number) = 'integer' THEN %1.Number >> 12 ELSE -9223372036854775808 END")
        .arg(table);
}

// Rows per block as kept (blocks kept at zero rows left out), and the folder's kept total (-1: none).
QMap<qint64, qint64> keptBlocks(SqliteDb& db, const QString& table, qint64& total)
{
    Statement count = db.prepare(QStringLiteral("SELECT Rows FROM FolderCounts WHERE Folder = ?1"));
    count.bind(1, table);
    total = count.step() ? count.columnInt64(0) : -1;
    count.reset();
    QMap<qint64, qint64> blocks;
    Statement st =
        db.prepare(QStringLiteral("SELECT Block, Rows FROM ListBlocks WHERE Folder = ?1 AND Rows <> 0"));
    st.bind(1, table);
    while (st.step())
        blocks.insert(st.columnInt64(0), st.columnInt64(1));
    st.reset();
    return blocks;
}

// The same counted from the rows: one walk over the Number index.
QMap<qint64, qint64> countedBlocks(SqliteDb& db, const QString& table)
{
    QMap<qint64, qint64> blocks;
    Statement st = db.prepare(
        QStringLiteral("SELECT %1, count(*) FROM %2 GROUP BY 1").arg(blockOf(table), quoteIdentifier(table)));
    while (st.step())
        blocks.insert(st.columnInt64(0), st.columnInt64(1));
    st.reset();
    return blocks;
}

bool agrees(SqliteDb& db, const QString& table)
{
    // One read snapshot: the kept counts and the rows as of the same commit; no write lock taken.
    db.exec(QStringLiteral("BEGIN DEFERRED"));
    try {
        qint64 total = 0;
        const QMap<qint64, qint64> kept = keptBlocks(db, table, total);
        const QMap<qint64, qint64> counted = countedBlocks(db, table);
        db.exec(QStringLiteral("COMMIT"));
        qint64 rows = 0;
        for (qint64 n : counted)
            rows += n;
        return kept == counted && total == rows;
    } catch (...) {
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void rebuild(SqliteDb& db, const QString& table)
{
    Transaction tx(db.shared_from_this());
    const QString quoted = quoteIdentifier(table);
    Statement count = db.prepare(
        QStringLiteral(
            "INSERT OR REPLACE INTO FolderCounts (Folder, Rows) VALUES (?1, (SELECT count(*) FROM %1))")
            .arg(quoted));
    count.bind(1, table).run();
    Statement drop = db.prepare(QStringLiteral("DELETE FROM ListBlocks WHERE Folder = ?1"));
    drop.bind(1, table).run();
    Statement fill = db.prepare(QStringLiteral("INSERT INTO ListBlocks (Folder, Block, Rows) SELECT ?1, %1, "
                                               "count(*) FROM %2 GROUP BY 2")
                                    .arg(blockOf(table), quoted));
    fill.bind(1, table).run();
    tx.commit();
}

} // namespace

QStringList repair(SqliteDb& db, const std::function<bool()>& stop)
{
    QStringList rebuilt;
    if (!db.hasTable(QStringLiteral("FolderCounts")) || !db.hasTable(QStringLiteral("ListBlocks")))
        return rebuilt;
    for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"}) {
        if (stop && stop()) break;
        const QString table = QLatin1String(t);
        if (agrees(db, table)) continue;
        // Counted again in the write transaction: rows filed since the check are counted too.
        rebuild(db, table);
        rebuilt << table;
        Transaction::letWaitingWritersIn();
    }
    return rebuilt;
}

} // namespace qv::KeptCounts
