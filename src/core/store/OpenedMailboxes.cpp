#include "store/OpenedMailboxes.h"

#include "store/SqliteDb.h"

namespace qv {

qint64 openMailbox(SqliteDb& db, qint64 accountId, const QString& name)
{
    Statement add =
        db.prepare(QStringLiteral("INSERT OR IGNORE INTO OpenedMailboxes (AccountId, Name) VALUES (?1, ?2)"));
    add.bind(1, accountId).bind(2, name).run();
    Statement read =
        db.prepare(QStringLiteral("SELECT Id FROM OpenedMailboxes WHERE AccountId = ?1 AND Name = ?2"));
    read.bind(1, accountId).bind(2, name);
    return read.step() ? read.columnInt64(0) : 0;
}

QStringList openedMailboxes(SqliteDb& db, qint64 accountId)
{
    Statement read = db.prepare(QStringLiteral(
        "SELECT o.Name FROM OpenedMailboxes AS o JOIN ImapMailboxes AS m ON m.AccountId = "
        "o.AccountId AND m.Name = o.Name WHERE o.AccountId = ?1 AND m.Role IS NULL ORDER BY o.Name"));
    read.bind(1, accountId);
    QStringList out;
    while (read.step())
        out << read.column(0).toString();
    return out;
}

int listMailboxAsResults(SqliteDb& db, qint64 accountId, const QString& name)
{
    Transaction tx(db.shared_from_this());
    db.exec(QStringLiteral("DELETE FROM Search"));
    Statement fill = db.prepare(QStringLiteral(
        "INSERT INTO Search (Folder, FolderRow, Ran, \"Select\") SELECT 'ServerFolders', rowid, Ran, 0 "
        "FROM ServerFolders WHERE AccountId = ?1 AND Mailbox = ?2 ORDER BY Number DESC, rowid DESC"));
    fill.bind(1, accountId).bind(2, name).run();
    const int count = db.changes();
    tx.commit();
    return count;
}

} // namespace qv
