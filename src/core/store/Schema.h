#pragma once

#include <QString>

namespace qv {

class SqliteDb;

enum class DataFileKind { Main, ImpExp };

// Creates a data file with the built-in schema and fixed rows, if no file is at that path.
// An existing file is never touched. Throws StoreError when the file cannot be made.
void createDataFileIfMissing(const QString& path, DataFileKind kind);

// The version of the data files this build writes (PRAGMA user_version).
constexpr int kSchemaVersion = 29;

// Brings an open data file to kSchemaVersion, one step per version, in one transaction. A file of a newer
// version is refused (StoreError) and left as it is.
void migrateDataFile(SqliteDb& db, DataFileKind kind);

// A random identity of a data file, made on first use and kept in the file.
QString dataFileIdentity(SqliteDb& db);

// The columns of every mail folder table, in table order.
const QStringList& messageColumns();
// The columns the folders of the main file have after those: a received message's own To and Cc, one
// entry per line (null for rows stored before they were kept).
const QStringList& recipientColumns();
// The columns every folder of the main file has last (after Trash's and Search's own): the ids of a message's
// In-Reply-To and of its References, "<id> <id> ..." (null for rows stored before they were kept).
const QStringList& threadColumns();
// The columns Trash has after those: the folder (by table name) a row was deleted from; null for rows put
// there before it was kept.
const QStringList& trashColumns();
// The column of the main file's five folders that holds the date a message carries, as seconds since 1970
// (UTC), or null: the Date column sorts by it. A copy between folders carries it.
const QString& messageDateColumn();
// The columns a folder's search indexes hold ("A, B, ..."): the trigram index (<table>_text) and the word
// index (<table>_words). The indexer copies them into the indexes as the triggers do.
QString textColumns();
QString wordColumns(const QString& table);

// The columns of the main file's five folders that say where an IMAP account's row lives on its server
// (account id, mailbox, UIDVALIDITY, UID, MODSEQ, whether only the header block is stored); null for local
// rows. A copy between folders does not carry them: the row moved on the server gets its place there anew.
const QStringList& serverColumns();

// The columns Search has after those: the folder and rowid of the message a result refers to.
const QStringList& resultColumns();

// The statements that count a folder's kept counts (FolderCounts, ListBlocks) again from its rows; table is
// one of the five folder tables.
QString recountFolder(const QString& table);
QString recountBlocks(const QString& table);

} // namespace qv
