#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace qv {

class SqliteDb;

// The mailboxes of an IMAP account beyond the five of its folders that the user opened: each sync brings
// their messages into the ServerFolders table. Throw StoreError.
// The mailbox's number (the same one each time it is opened).
qint64 openMailbox(SqliteDb& db, qint64 accountId, const QString& name);
// A sync has read the mailbox once (its UIDVALIDITY is known): false for one opened for the first time.
bool mailboxSynced(SqliteDb& db, qint64 accountId, const QString& name);
// The opened mailboxes the server still lists without a folder role, by name.
QStringList openedMailboxes(SqliteDb& db, qint64 accountId);
// The check marks of every row of an opened mailbox (by its number), in one statement.
void markOpenedMailbox(SqliteDb& db, qint64 accountId, qint64 mailboxId, bool marked);
// The marked rows of an opened mailbox.
QVector<qint64> markedOpenedRows(SqliteDb& db, qint64 accountId, qint64 mailboxId);

// Commands on a row of an opened mailbox (ServerFolders, by rowid). Each writes the row and its journal entry
// in one transaction; the next sync takes the change to the server.
// Read or unread here, \Seen there. False when the row is gone or already so.
bool setOpenedRowRead(SqliteDb& db, qint64 rowId, bool read);
// Into the folder table ("Trash" or "Spam"), and to the account's mailbox of that role on the server; a Trash
// row keeps the mailbox it came from for Restore. The new row's id, 0 when the row is gone.
qint64 moveOpenedRow(SqliteDb& db, qint64 rowId, const QString& folder);
// The same for many rows, in one transaction; how many moved (a row gone meanwhile is passed over).
int moveOpenedRows(SqliteDb& db, const QVector<qint64>& rowIds, const QString& folder);

} // namespace qv
