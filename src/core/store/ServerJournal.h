#pragma once

#include <QString>

namespace qv {

class SqliteDb;

// The journal of commands on IMAP rows (ImapJournal): each entry is written in the transaction of the local
// change it mirrors and replayed on the server later, in order (ImapReplay). A row is an IMAP row when it has
// an account and a UID; rows without them are local only and write nothing. A row keeps its server place
// (AccountId, Mailbox, UidValidity, Uid) through local moves until the replay has moved it on the server.
// Roles are named as the folder tables: 'Inbox', 'Drafts', 'Sent', 'Spam', 'Trash'.
namespace ServerJournal {

// The row rowId of table (0: its marked rows) is about to move to the folder of role: a 'move' to the
// account's mailbox of that role. Call inside the transaction of the move, while the source rows are there.
void recordMove(SqliteDb& db, const QString& table, qint64 rowId, const QString& role);
// The same, to the account's mailbox of that name (whatever its role).
void recordMoveTo(SqliteDb& db, const QString& table, qint64 rowId, const QString& mailbox);
// The rows are about to go for good: an 'expunge' of each, and no pending upload of them stays.
void recordRemoval(SqliteDb& db, const QString& table, qint64 rowId);
// The row rowId of table, of the IMAP account accountId, stays only here: its server copy goes (an 'expunge'
// of it, and no pending upload of it stays), and the row names no server place any more, so no sync takes it
// for that copy. The row takes the account.
void recordWithdrawal(SqliteDb& db, const QString& table, qint64 rowId, qint64 accountId);
// The row's read state changed: a 'flags' entry, "+\Seen" or "-\Seen".
void recordSeen(SqliteDb& db, const QString& table, qint64 rowId, bool seen);
// The row rowId of table (Drafts or Sent) of the IMAP account accountId was written: an 'append' to the
// account's mailbox of role under messageId, replacing the server copy the row had (removed once the new one
// is there). An earlier upload of the same row still waiting is superseded. The row takes the account.
void recordAppend(SqliteDb& db, const QString& table, qint64 rowId, qint64 accountId, const QString& role,
                  const QString& messageId);

} // namespace ServerJournal

} // namespace qv
