#pragma once

#include <QString>
#include <QStringList>

namespace qv {

class SqliteDb;

// The mailboxes of an IMAP account beyond the five of its folders that the user opened: each sync brings
// their messages into the ServerFolders table. Throw StoreError.
// The mailbox's number (the same one each time it is opened).
qint64 openMailbox(SqliteDb& db, qint64 accountId, const QString& name);
// The opened mailboxes the server still lists without a folder role, by name.
QStringList openedMailboxes(SqliteDb& db, qint64 accountId);
// The results page made to list what the last sync brought in of an opened mailbox, newest first; its rows'
// count.
int listMailboxAsResults(SqliteDb& db, qint64 accountId, const QString& name);

} // namespace qv
