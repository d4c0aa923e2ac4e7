/*
 * Manages the ServerFolders rows of an IMAP account's non-role mailboxes. OpenedMailboxes gives
 * each account and mailbox name an Id, and the marking functions select ServerFolders rows by
 * account and by the name behind that Id. Read-state changes and moves to Trash or Spam change the
 * row and write a ServerJournal entry in one transaction. The bulk move puts all its rows in a
 * single transaction.
 */
#include "store/OpenedMailboxes.h"

#include "store/MessageRows.h"
#include "store/Schema.h"
#include "store/ServerJournal.h"
#include "store/SqliteDb.h"

namespace qv {

// INSERT OR IGNORE followed by a read-back means an already-opened mailbox returns its existing
// Id. The result is 0 only if the read finds nothing.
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

// A mailbox counts as synced once its ImapMailboxes row has a UidValidity.
bool mailboxSynced(SqliteDb& db, qint64 accountId, const QString& name)
{
    Statement read = db.prepare(QStringLiteral(
        "SELECT 1 FROM ImapMailboxes WHERE AccountId = ?1 AND Name = ?2 AND UidValidity IS NOT NULL"));
    read.bind(1, accountId).bind(2, name);
    return read.step();
}

// The join with ImapMailboxes drops opened mailboxes the account no longer lists, and Role IS NULL
// drops those with a role.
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

void markOpenedMailbox(SqliteDb& db, qint64 accountId, qint64 mailboxId, bool marked)
{
    // An Id that is unknown, or belongs to another account, makes the subquery null, so Mailbox =
    // NULL matches no row. IS NOT leaves rows already at the value untouched.
    Statement st = db.prepare(QStringLiteral(
        "UPDATE ServerFolders SET \"Select\" = ?3 WHERE AccountId = ?1 AND Mailbox = (SELECT Name FROM "
        "OpenedMailboxes WHERE Id = ?2 AND AccountId = ?1) AND \"Select\" IS NOT ?3"));
    st.bind(1, accountId).bind(2, mailboxId).bind(3, marked ? 1 : 0).run();
}

QVector<qint64> markedOpenedRows(SqliteDb& db, qint64 accountId, qint64 mailboxId)
{
    Statement read = db.prepare(
        QStringLiteral("SELECT rowid FROM ServerFolders WHERE AccountId = ?1 AND Mailbox = (SELECT Name FROM "
                       "OpenedMailboxes WHERE Id = ?2 AND AccountId = ?1) AND \"Select\" = 1"));
    read.bind(1, accountId).bind(2, mailboxId);
    QVector<qint64> out;
    while (read.step())
        out << read.columnInt64(0);
    return out;
}

bool setOpenedRowRead(SqliteDb& db, qint64 rowId, bool read)
{
    Transaction tx(db.shared_from_this());
    Statement st = db.prepare(
        QStringLiteral("UPDATE ServerFolders SET ImgIndex = ?1 WHERE rowid = ?2 AND ImgIndex IS NOT ?1"));
    // 5 stands for read and 0 for unread. With IS NOT, an unchanged row makes changes() zero, so
    // the function returns false before any journal entry and without committing.
    st.bind(1, read ? 5 : 0).bind(2, rowId).run();
    if (db.changes() == 0) return false;
    ServerJournal::recordSeen(db, QStringLiteral("ServerFolders"), rowId, read);
    tx.commit();
    return true;
}

namespace {

// Inside the caller's transaction.
qint64 moveOne(SqliteDb& db, qint64 rowId, const QString& folder)
{
    // Mailbox is read before the copy because the source row is deleted afterwards and Trash keeps
    // it as OriginMailbox.
    Statement read = db.prepare(QStringLiteral("SELECT Mailbox FROM ServerFolders WHERE rowid = ?1"));
    read.bind(1, rowId);
    if (!read.step()) return 0;
    const QVariant mailbox = read.column(0);
    read.reset();
    // Restore takes a Trash row back to the mailbox it names; the row's own Mailbox becomes Trash's.
    QList<QPair<QString, QVariant>> extra;
    if (folder == QLatin1String("Trash"))
        extra = {{QStringLiteral("Origin"), QStringLiteral("ServerFolders")},
                 {QStringLiteral("OriginMailbox"), mailbox}};
    const qint64 id = MessageRows::copyWithin(db, QStringLiteral("ServerFolders"), rowId, folder, extra);
    if (!id) return 0;
    // The move is journalled only after copyWithin made a row, so a vanished source row leaves no
    // journal entry.
    ServerJournal::recordMove(db, QStringLiteral("ServerFolders"), rowId, folder);
    Statement gone = db.prepare(QStringLiteral("DELETE FROM ServerFolders WHERE rowid = ?1"));
    gone.bind(1, rowId).run();
    return id;
}

bool movable(const QString& folder)
{
    // Only the two folders a command sends these rows to, never a name from elsewhere.
    return folder == QLatin1String("Trash") || folder == QLatin1String("Spam");
}

} // namespace

qint64 moveOpenedRow(SqliteDb& db, qint64 rowId, const QString& folder)
{
    if (!movable(folder)) return 0;
    Transaction tx(db.shared_from_this());
    const qint64 id = moveOne(db, rowId, folder);
    // Nothing is committed when no row moved; a zero result means the row was gone.
    if (id) tx.commit();
    return id;
}

int moveOpenedRows(SqliteDb& db, const QVector<qint64>& rowIds, const QString& folder)
{
    if (!movable(folder)) return 0;
    Transaction tx(db.shared_from_this());
    int moved = 0;
    // Rows already gone are skipped and not counted, while the others still move in the shared
    // transaction.
    for (const qint64 row : rowIds)
        if (moveOne(db, row, folder)) ++moved;
    tx.commit();
    return moved;
}

} // namespace qv
