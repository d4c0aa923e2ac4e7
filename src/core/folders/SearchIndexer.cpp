/*
 * Works down the SearchIndexed marks one folder and one batch at a time. catchUp picks the first
 * known folder by name and finds where a batch of up to kBatch rows above its mark ends. It copies
 * those rows into the folder's _text and _words indexes and raises or deletes the mark in the same
 * transaction. indexedUpto and pending read the same table.
 */
#include "folders/SearchIndexer.h"

#include "store/Schema.h"
#include "store/SqliteDb.h"

#include <QStringList>
#include <limits>

namespace qv {

namespace {

// Rows per transaction: small enough that a window's write waiting for the lock is never held up long.
constexpr int kBatch = 48;

// The only names that may be spliced into SQL as a table; a mark for any other name is passed over
// and in the end dropped.
const QStringList& indexedFolders()
{
    static const QStringList folders{QStringLiteral("Inbox"), QStringLiteral("Drafts"),
                                     QStringLiteral("Sent"), QStringLiteral("Spam"), QStringLiteral("Trash")};
    return folders;
}

} // namespace

qint64 SearchIndexer::indexedUpto(SqliteDb& db, const QString& table)
{
    Statement st = db.prepare(QStringLiteral("SELECT Upto FROM SearchIndexed WHERE Folder = ?1"));
    st.bind(1, table);
    // No mark means nothing waits for this table, so every rowid counts as indexed.
    const qint64 upto = st.step() ? st.columnInt64(0) : std::numeric_limits<qint64>::max();
    st.reset();
    return upto;
}

bool SearchIndexer::pending(SqliteDb& db)
{
    // A store without the table has no rows waiting.
    if (!db.hasTable(QStringLiteral("SearchIndexed"))) return false;
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM SearchIndexed LIMIT 1"));
    const bool any = st.step();
    st.reset();
    return any;
}

bool SearchIndexer::catchUp(SqliteDb& db, const Hooks& hooks)
{
    for (;;) {
        if (hooks.stop && hooks.stop()) return false;
        {
            Transaction tx(db.shared_from_this());
            Statement next =
                db.prepare(QStringLiteral("SELECT Folder, Upto FROM SearchIndexed ORDER BY Folder"));
            QString folder;
            qint64 upto = 0;
            bool found = false;
            // Marks come in name order, so the same folder is worked on until its mark is gone.
            while (!found && next.step()) {
                folder = next.column(0).toString();
                upto = next.columnInt64(1);
                // Only a folder of ours is named in a statement, never whatever text the file holds.
                found = indexedFolders().contains(folder);
            }
            next.reset();
            // Only unknown names remain: all marks are cleared and the work is done.
            if (!found) {
                db.exec(QStringLiteral("DELETE FROM SearchIndexed"));
                tx.commit();
                return true;
            }
            const QString table = quoteIdentifier(folder);
            // The batch ends at its last row; with fewer waiting, at the folder's last.
            Statement last = db.prepare(
                QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ?1 ORDER BY rowid LIMIT 1 OFFSET %2")
                    .arg(table)
                    .arg(kBatch - 1));
            // Example: with the mark at 100 and rows 101 to 200 waiting, OFFSET 47 yields 148, so
            // rows 101 to 148 go in and the mark becomes 148.
            last.bind(1, upto);
            qint64 to = 0;
            const bool more = last.step();
            if (more) to = last.columnInt64(0);
            last.reset();
            // Fewer than kBatch rows remain: this batch takes the rest, up to the largest rowid,
            // and the folder's mark is deleted below.
            if (!more) {
                Statement top =
                    db.prepare(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(table));
                to = top.step() ? top.columnInt64(0) : 0;
                top.reset();
            }
            // When no rows wait above the mark, nothing is inserted and only the mark goes.
            if (to > upto) {
                const QString all = textColumns();
                const QString words = wordColumns(folder);
                for (const auto& [index, cols] : {std::pair{folder + QStringLiteral("_text"), all},
                                                  std::pair{folder + QStringLiteral("_words"), words}}) {
                    Statement add = db.prepare(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 "
                                                              "FROM %3 WHERE rowid > ?1 AND rowid <= ?2")
                                                   .arg(quoteIdentifier(index), cols, table));
                    add.bind(1, upto);
                    add.bind(2, to);
                    add.run();
                }
            }
            Statement mark =
                db.prepare(more ? QStringLiteral("UPDATE SearchIndexed SET Upto = ?2 WHERE Folder = ?1")
                                : QStringLiteral("DELETE FROM SearchIndexed WHERE Folder = ?1"));
            mark.bind(1, folder);
            if (more) mark.bind(2, to);
            mark.run();
            if (hooks.beforeCommit) hooks.beforeCommit();
            tx.commit();
        }
        // Called after the transaction's scope has ended, so writers can take the lock before the
        // next batch.
        Transaction::letWaitingWritersIn();
    }
}

} // namespace qv
