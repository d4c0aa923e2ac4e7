#include "store/KeptCounts.h"

#include "store/Schema.h"
#include "store/SqliteDb.h"

namespace qv::KeptCounts {

namespace {

bool agrees(SqliteDb& db, const QString& table)
{
    // Totals only: a replaced row always leaves them one over, and count(*) walks the smallest index (tens
    // of ms at a million rows) where counting by blocks needs a sort of the whole Number index (seconds).
    // One statement: the kept counts and the rows as of the same commit, no write lock taken.
    Statement st =
        db.prepare(QStringLiteral("SELECT (SELECT Rows FROM FolderCounts WHERE Folder = ?1), (SELECT "
                                  "total(Rows) FROM ListBlocks WHERE Folder = ?1), (SELECT count(*) FROM %1)")
                       .arg(quoteIdentifier(table)));
    st.bind(1, table);
    const bool read = st.step();
    const bool same = read && !st.column(0).isNull() && st.columnInt64(0) == st.columnInt64(2) &&
                      st.column(1).toDouble() == double(st.columnInt64(2));
    st.reset();
    return same;
}

void rebuild(SqliteDb& db, const QString& table)
{
    Transaction tx(db.shared_from_this());
    db.exec(recountFolder(table) + recountBlocks(table));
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
