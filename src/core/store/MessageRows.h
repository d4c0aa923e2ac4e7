#pragma once

#include "store/Dataset.h"

#include <QSet>
#include <QVariantHash>
#include <functional>
#include <optional>

namespace qv {

// Named operations on the rows of the message tables and the small lists, by identity (rowid). Each runs in
// one transaction: it lands whole or, on a store error (StoreError thrown), leaves the file as it was.
// Afterwards the queries involved follow (their row lists and the data module's caption events), and no
// query's current row moves unless that row was the one removed.
namespace MessageRows {

// Appends a copy of a message to another table: the carried columns, Select false, the same Number (its place
// in the list) and Ran (its attachment files). Returns the new row's identity.
qint64 copy(Dataset& from, qint64 rowId, Dataset& to);
// Copy, then remove from the source, together.
qint64 move(Dataset& from, qint64 rowId, Dataset& to);
void remove(Dataset& table, qint64 rowId);

// Writes one column of one row (a check mark, the read state).
void setValue(Dataset& table, qint64 rowId, const QString& field, const QVariant& value);
// Sets or clears the mark of every row; returns how many rows changed.
int setAllMarks(Dataset& table, bool marked);
int markedCount(const Dataset& table);
// Whether a row of any message folder of db's main file uses ran.
bool ranInUse(SqliteDb& db, int ran);

// Appends a row from column values; returns its identity. The query's current row stays where it is.
// alongside runs in the same transaction with the new identity.
qint64 insert(Dataset& table, const QVariantHash& values, const std::function<void(qint64)>& alongside = {});
// A received message: appends its row and records its server id for mailbox, together.
qint64 insertReceived(Dataset& table, const QVariantHash& values, const QString& mailbox,
                      const QString& uidl);
// The server ids recorded for mailbox.
QSet<QString> receivedIds(const Dataset& anyMainTable, const QString& mailbox);
// Forgets the ids of mailbox that are no longer on its server.
void forgetReceived(const Dataset& anyMainTable, const QString& mailbox, const QStringList& onServer);
// Appends many rows in one transaction; returns how many.
int insertMany(Dataset& table, const QList<QVariantHash>& rows);
// The given columns of the marked rows, in table order.
QVector<QVariantList> markedRows(const Dataset& table, const QStringList& fields);
// The Number a new row of the folder takes: one above the highest there, never the row count, which lies
// among the kept rows once some were deleted.
qint64 nextNumber(const Dataset& table);
// The first of count Numbers in a row above the highest numeric Number of a folder table (quoted): a text
// Number another program wrote sorts above every number and is passed over, a real one counts rounded down.
// Throws StoreError when they would pass the largest integer (never a wrap or a repeat).
qint64 numbersAbove(SqliteDb& db, const QString& quotedTable, qint64 count = 1);
// Writes several columns of one row in one statement; alongside runs in the same transaction.
void update(Dataset& table, qint64 rowId, const QVariantHash& values,
            const std::function<void()>& alongside = {});
// Rows of the folder with ImgIndex 0 (not yet read), among those its scope shows.
int unreadCount(const Dataset& table);
// The given columns of the count rows added last (highest rowid first).
QVector<QVariantList> newestRows(const Dataset& table, const QStringList& fields, int count);
// Empties a table.
void clear(Dataset& table);

// Whether any row's field matches key like Dataset::locate with these options, without moving anything.
bool contains(const Dataset& table, const QString& field, const QString& key, Dataset::LocateOptions options);

// The columns a copy carries between folders.
const QStringList& carriedColumns();
// What a copy between folders reads for a carried column (an SQL expression of the source row).
QString carriedValue(const QString& column);
// What a row of the folder table source goes to Trash with as its server mailbox (an SQL expression of the
// source row; ?param binds source's name): the account's mailbox of that folder's role, else the mailbox the
// row names (an opened server mailbox); null for a local row.
QString originMailboxValue(const QString& source, int param);
// Restores a Trash row of an IMAP account that names its server mailbox (OriginMailbox) to that mailbox: the
// row goes to the folder table of the mailbox's role, or to ServerFolders for another mailbox the account
// lists, and a move there by name waits in the journal, in one transaction. A mailbox the account no longer
// lists: INBOX and the Inbox, told in note. rowId 0 when the row is gone or names no server mailbox.
struct Restored
{
    QString table;
    qint64 rowId = 0;
    QString note;
};
Restored restoreToOriginMailbox(SqliteDb& db, qint64 trashRowId);
// Moves a row between the folder tables of one data file (ServerFolders among them) inside the caller's
// transaction, and journals nothing: the row follows where its message is on the server, not a command. A row
// going to Trash comes from from and, on the server, originMailbox (empty: none). The new rowid, or 0 when
// the row is gone.
qint64 moveRowWithin(SqliteDb& db, const QString& from, qint64 rowId, const QString& to,
                     const QString& originMailbox);
// Copies a row between two folder tables of one file, the columns both keep, with extra columns set to
// values, inside the caller's transaction. The new rowid, or 0 when the row is gone.
qint64 copyWithin(SqliteDb& db, const QString& from, qint64 rowId, const QString& to,
                  const QList<QPair<QString, QVariant>>& extra);
// The folder table an account's mailbox is kept in, by the role its folder list gives it (ServerFolders for
// one without); none when the account does not list it.
std::optional<QString> mailboxTable(SqliteDb& db, qint64 accountId, const QString& mailbox);

} // namespace MessageRows

} // namespace qv
