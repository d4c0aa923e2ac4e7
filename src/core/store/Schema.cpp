#include "store/Schema.h"

#include "store/ListOrder.h"
#include "store/SqliteDb.h"
#include "text/DateDisplay.h"
#include "text/HtmlParse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace qv {

namespace {

// Short list columns first, long texts last: drawing a list then never walks a body's overflow pages.
const char* const kMessageColumns = R"(
    Number INTEGER, Ran INTEGER, MessageId TEXT, FromName TEXT, FromEmailAddress TEXT,
    ToEmailAddress TEXT, Cc TEXT, Subject TEXT, DateTimeStr TEXT,
    SentDate DATE, SentTime TIME, CDate DATE, CTime TIME,
    ImgIndex SMALLINT, AttCount INTEGER, AttImgIndex SMALLINT, AttName TEXT, "Select" BOOLEAN,
    Msg TEXT, PureMsg TEXT, Att TEXT, Pictures TEXT, AttFiles TEXT)";

// Ran names a message's files: a new one is checked against every folder.
QString ranIndex(const QString& table)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Ran ON %1(Ran);\n").arg(table);
}

// How many index segments of a size wait before they are merged: more than the default 4, so adding a message
// to a large folder does not rewrite big segments each time (a search reads a few more segments instead).
QString indexMergeSetting(const QString& index)
{
    return QStringLiteral("INSERT INTO %1(%1, rank) VALUES ('automerge', 16);\n").arg(index);
}

} // namespace

// The columns of a folder's trigram index and of its word index.
QString textColumns()
{
    return QStringLiteral("PureMsg, Subject, FromEmailAddress, ToEmailAddress, FromName");
}

QString wordColumns(const QString& table)
{
    QString words = QStringLiteral("PureMsg, Subject, FromEmailAddress, ToEmailAddress");
    if (table != QLatin1String("Sent")) words += QStringLiteral(", FromName");
    return words;
}

namespace {

// The triggers that keep a folder's search indexes in step with its rows, for the rows the indexes hold:
// those up to the folder's mark in SearchIndexed (every row when it has none). Rows above it are indexed
// later, in batches (SearchIndexer); until then nothing may be taken out of the index for them, as it never
// held them.
QString indexTriggers(const QString& t, const QString& all, const QString& words)
{
    auto prefixed = [](QString cols, const QString& row) {
        return row + cols.replace(QStringLiteral(", "), QStringLiteral(", ") + row);
    };
    auto add = [&](const QString& name, const QString& cols) {
        return QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (new.rowid, %3); ")
            .arg(name, cols, prefixed(cols, QStringLiteral("new.")));
    };
    auto drop = [&](const QString& name, const QString& cols) {
        return QStringLiteral("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.rowid, %3); ")
            .arg(name, cols, prefixed(cols, QStringLiteral("old.")));
    };
    const QString text = t + QStringLiteral("_text");
    const QString word = t + QStringLiteral("_words");
    const QString upto = QStringLiteral("coalesce((SELECT Upto FROM SearchIndexed WHERE Folder = '%1'), "
                                        "9223372036854775807)")
                             .arg(t);
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_text_ai AFTER INSERT ON %1 WHEN new.rowid <= %2 "
                          "BEGIN %3%4END;\n")
               .arg(t, upto, add(text, all), add(word, words)) +
           QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_text_ad AFTER DELETE ON %1 WHEN old.rowid <= %2 "
                          "BEGIN %3%4END;\n")
               .arg(t, upto, drop(text, all), drop(word, words)) +
           QStringLiteral(
               "CREATE TRIGGER IF NOT EXISTS %1_text_au AFTER UPDATE OF %2 ON %1 WHEN old.rowid <= "
               "%3 BEGIN %4%5%6%7END;\n")
               .arg(t, all, upto, drop(text, all), drop(word, words), add(text, all), add(word, words));
}

// Per folder with rows not yet in its search indexes: the largest rowid they hold (the rows up to it, as they
// are now, and none above it). A folder without a row here has every row indexed.
const char* const kIndexedTable =
    "CREATE TABLE IF NOT EXISTS SearchIndexed (Folder TEXT NOT NULL PRIMARY KEY, Upto INTEGER NOT NULL) "
    "WITHOUT ROWID;\n";

// The search indexes of a folder, kept by triggers in step with every insert, delete and change of its rows.
// %1_text holds the trigrams of the searched columns and names candidate rows only (no positions, no sizes:
// a fraction of the text's size); the search rule decides each of them on the row's own text. %1_words holds
// the words (runs of ASCII letters and digits and of other characters, folded from A to Z only) of the
// columns the rule reads in this folder: a row holding the searched text as a whole word holds it for the
// rule as well, so its text need not be read.
QString searchIndex(const QString& t)
{
    const QString all = textColumns();
    const QString words = wordColumns(t);
    const QString index =
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, content='%3', "
                       "content_rowid='rowid', tokenize='%4', detail=none, columnsize=0);\n");
    const QString text = t + QStringLiteral("_text");
    const QString word = t + QStringLiteral("_words");
    return index.arg(text, all, t, QStringLiteral("trigram")) +
           index.arg(word, words, t, QStringLiteral("ascii")) + indexTriggers(t, all, words) +
           indexMergeSetting(text) + indexMergeSetting(word);
}

// A search result refers to its message's row (the folder's table and rowid) instead of copying its body.
const char* const kResultColumns = "Folder TEXT, FolderRow INTEGER";

QString addResultColumns()
{
    QString sql;
    for (QString part : QString::fromLatin1(kResultColumns).split(u','))
        sql += QStringLiteral("ALTER TABLE Search ADD COLUMN %1;\n").arg(part.trimmed());
    return sql;
}

// The marked rows only (normally none): counting and finding them never reads the whole folder.
QString markedIndex(const QString& table)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Marked ON %1(\"Select\") WHERE \"Select\" = 1;\n")
        .arg(table);
}

// The unread messages of the Inbox, counted for the tray without reading the folder.
const char* const kUnreadIndex =
    "CREATE INDEX IF NOT EXISTS Inbox_Unread ON Inbox(ImgIndex) WHERE ImgIndex = 0;\n";

// Senders looked up by a prefix in any letter case (the data module's locate) find them through this.
QString senderIndex(const QString& table)
{
    // The rows with the two characters outside ASCII that fold to ASCII letters, which that order does not
    // fold.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1_FromEmailAddress_nocase ON %1(FromEmailAddress "
                          "COLLATE NOCASE);\n"
                          "CREATE INDEX IF NOT EXISTS %1_FromEmailAddress_folds ON %1(FromEmailAddress) "
                          "WHERE FromEmailAddress GLOB '%2';\n")
        .arg(table, QString::fromUcs4(U"*[\u212A\u017F]*"));
}

// The folder a Trash row was deleted from, so it can go back there.
const char* const kOriginColumn = "Origin TEXT";

// The server mailbox a Trash row of an IMAP account was deleted from, by name (null for local rows): Restore
// takes it back there. Last in Trash, where adding it to an older file puts it too.
const char* const kOriginMailboxColumn = "OriginMailbox TEXT";
// The Sign and Encrypt toggles a draft was saved with (null on a draft saved before, or from elsewhere).
const char* const kDraftPgpColumns = "PgpSign INTEGER, PgpEncrypt INTEGER";

// The lists sort by what their columns show, each through an index of its own: the sender's name (or the
// address when there is none) or the recipient, and the subject, in any letter case. The Date column sorts by
// the order key, which has its index already.
QString sortIndexes(const QString& table)
{
    const bool sentByUs = table == QLatin1String("Drafts") || table == QLatin1String("Sent");
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Subject_sort ON %1(%2);\n")
               .arg(table, sortExpression(ListOrder::Subject)) +
           QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2_sort ON %1(%3);\n")
               .arg(table, sentByUs ? QStringLiteral("To") : QStringLiteral("From"),
                    sortExpression(sentByUs ? ListOrder::Recipient : ListOrder::Sender));
}

// The received message's own To and Cc, one entry per line: ToEmailAddress names the account it came to.
// Only the folders of the main file have them; the exchange file keeps its tables as they were.
const char* const kRecipientColumns = "MsgTo TEXT, MsgCc TEXT";

// A message's place in its thread: the ids of its In-Reply-To and References ("<id> <id> ..."). Last in
// every table, where adding them to an older file puts them too.
const char* const kThreadColumns = "InReplyTo TEXT, MsgRefs TEXT";

// The date a message carries, as seconds since 1970 (UTC): the Date column sorts by it, through its index.
// Null when the row holds no date that can be read. Not in Search, whose list keeps the order it was found
// in.
const char* const kDateColumn = "MsgDate INTEGER";

QString dateIndex(const QString& table)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1_MsgDate ON %1(MsgDate);\n").arg(table);
}

// Where a row of an IMAP account lives on its server: the account (Accounts.Id), the mailbox, its
// UIDVALIDITY and the message's UID there, the last MODSEQ seen for it (RFC 7162), and whether only its
// header block is stored so far (a message over the account's size limit). Null for local rows (POP3, written
// here). Last in the five folders, where adding them to an older file puts them too.
const char* const kServerColumns =
    "AccountId INTEGER, Mailbox TEXT, UidValidity INTEGER, Uid INTEGER, ModSeq INTEGER, Partial INTEGER";

// A message is in a folder once per server mailbox and UID; a sync that meets it again updates that row.
QString serverIndex(const QString& table)
{
    return QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1_Uid ON %1(AccountId, Mailbox, Uid) WHERE Uid "
                          "IS NOT NULL;\n")
        .arg(table);
}

// A mailbox's rows as a sync reads them, found and read from the index alone: the columns come after the
// message's text in each row, so reading them from the table walks every long row's overflow pages.
QString serverRowsIndex(const QString& table)
{
    return QStringLiteral(
               "CREATE INDEX IF NOT EXISTS %1_ServerRows ON %1(AccountId, Mailbox, Uid, UidValidity, "
               "ImgIndex, Ran) WHERE AccountId IS NOT NULL;\n")
        .arg(table);
}

QString messageTable(const QString& name, bool withRecipients)
{
    QString cols = QString::fromLatin1(kMessageColumns);
    const QString thread = withRecipients ? QStringLiteral(", ") + QLatin1String(kThreadColumns) : QString();
    if (withRecipients) cols += QStringLiteral(", ") + QLatin1String(kRecipientColumns);
    if (withRecipients && name == QLatin1String("Trash"))
        cols += QStringLiteral(", ") + QLatin1String(kOriginColumn);
    const bool dated = withRecipients && name != QLatin1String("Search");
    // The search results are listed in the order they were found and never located by sender or Ran (a
    // result's Ran is read through its own row): filling them keeps only the indexes their commands use.
    if (withRecipients && name == QLatin1String("Search"))
        return QStringLiteral("CREATE TABLE %1 (%2, %3%4);\n")
                   .arg(name, cols, QLatin1String(kResultColumns), thread) +
               markedIndex(name);
    // In the order the steps that added them to older files put them.
    cols += thread;
    if (dated) cols += QStringLiteral(", ") + QLatin1String(kDateColumn);
    if (dated) cols += QStringLiteral(", ") + QLatin1String(kServerColumns);
    if (withRecipients && name == QLatin1String("Trash"))
        cols += QStringLiteral(", ") + QLatin1String(kOriginMailboxColumn);
    if (name == QLatin1String("Drafts")) cols += QStringLiteral(", ") + QLatin1String(kDraftPgpColumns);
    return QStringLiteral("CREATE TABLE %1 (%2);\nCREATE INDEX %1_Number ON %1(Number);\n").arg(name, cols) +
           ranIndex(name) + markedIndex(name) + senderIndex(name) +
           (withRecipients ? sortIndexes(name) : QString()) + (dated ? dateIndex(name) : QString()) +
           (dated ? serverIndex(name) + serverRowsIndex(name) : QString());
}

// Per mailbox: the size the server listed with each recorded id, and a digest of the header block of every
// stored message that may still be on its server, so a message is known again when its id is missing, shared
// or given to another message.
const char* const kReceivedSize = "Size INTEGER";
const char* const kReceivedHeadsTable =
    "CREATE TABLE IF NOT EXISTS ReceivedHeads (Mailbox TEXT NOT NULL, Digest BLOB NOT NULL, Ran INTEGER, "
    "StoredAt INTEGER, PRIMARY KEY (Mailbox, Digest)) WITHOUT ROWID;\n"
    "CREATE INDEX IF NOT EXISTS ReceivedHeads_Ran ON ReceivedHeads (Mailbox, Ran);\n";

// The server ids (UIDL) of messages stored but maybe not yet removed from their server, per mailbox; each
// with the Ran of the row it was stored as and when (seconds since 1970, UTC), so a message left on the
// server can be removed once its row is gone or it is old enough.
const char* const kReceivedDetails = "Ran INTEGER, StoredAt INTEGER";

QString receivedTable()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS Received (Mailbox TEXT NOT NULL, Uidl TEXT NOT NULL, "
                          "%1, %2, PRIMARY KEY (Mailbox, Uidl)) WITHOUT ROWID;\n")
        .arg(QLatin1String(kReceivedDetails), QLatin1String(kReceivedSize));
}

// The senders whose messages may load remote pictures, by case-folded address.
const char* const kRemoteSendersTable =
    "CREATE TABLE IF NOT EXISTS RemoteSenders (Address TEXT NOT NULL PRIMARY KEY) WITHOUT ROWID;\n";
// Per account: whether received mail stays on the server, after how many days it is removed there (0: never)
// and whether it is removed once its row is deleted for good. Off for every account at first.
const char* const kAccountKeepColumns =
    "LeaveOnServer INTEGER DEFAULT 0, RemoveAfterDays INTEGER DEFAULT 0, RemoveWhenDeleted INTEGER DEFAULT 0";

// Per account: the kind of its incoming server ('POP3' or 'IMAP'; the POP3 and POP3Port columns then name
// the IMAP server), and the size up to which an IMAP message is fetched whole on sync (larger ones bring
// their header block first and the rest when opened).
const char* const kAccountIncomingColumns = "Incoming TEXT DEFAULT 'POP3', WholeUpToKB INTEGER DEFAULT 2048";
// OpenPGP per account: the signing key's fingerprint (the key stays in the user's GnuPG keyring) and the
// composer's defaults.
const char* const kAccountPgpColumns = "PgpKey TEXT, PgpSign INTEGER DEFAULT 0, PgpEncrypt INTEGER DEFAULT 0";

// The mailboxes of each IMAP account as last listed: the folder role of a special-use one ('Inbox', 'Sent',
// 'Drafts', 'Trash', 'Spam'; null for the others), whether it is subscribed, and what the last sync of it
// saw (UIDVALIDITY, UIDNEXT, HIGHESTMODSEQ), so the next one asks only for what changed.
// The journal: what the user did to IMAP rows while the server was out of reach (or before it answered), in
// the order done, written in the transaction of the local change and replayed on reconnect. Op is 'flags',
// 'move', 'expunge' or 'append'; Ran names the local row the change concerns; MessageId is the Message-ID an
// appended message goes out with, so an APPEND whose answer was lost is found again instead of made twice.
const char* const kServerTables =
    "CREATE TABLE IF NOT EXISTS ImapMailboxes (AccountId INTEGER NOT NULL, Name TEXT NOT NULL, Role TEXT, "
    "Delimiter TEXT, Subscribed INTEGER DEFAULT 0, UidValidity INTEGER, UidNext INTEGER, HighestModSeq "
    "INTEGER, PRIMARY KEY (AccountId, Name)) WITHOUT ROWID;\n"
    "CREATE TABLE IF NOT EXISTS ImapJournal (Seq INTEGER PRIMARY KEY AUTOINCREMENT, AccountId INTEGER NOT "
    "NULL, Op TEXT NOT NULL, Mailbox TEXT, UidValidity INTEGER, Uid INTEGER, Target TEXT, Flags TEXT, Ran "
    "INTEGER, Made INTEGER, MessageId TEXT);\n"
    "CREATE INDEX IF NOT EXISTS ImapJournal_Account ON ImapJournal (AccountId, Seq);\n";

// One account's rows of a folder, newest first, read through an index rather than the whole folder: an IMAP
// account's by its number; a POP3 account's (no number) by the address they came to or were sent from.
QString accountIndexes()
{
    QString sql;
    for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"}) {
        const QString name = QLatin1String(t);
        sql += QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Account ON %1(AccountId, Number);\n").arg(name);
        if (name != QLatin1String("Drafts") && name != QLatin1String("Sent"))
            sql += QStringLiteral(
                       "CREATE INDEX IF NOT EXISTS %1_LocalTo ON %1(ToEmailAddress, AccountId, Number) WHERE "
                       "AccountId IS NULL;\n")
                       .arg(name);
        if (name != QLatin1String("Inbox") && name != QLatin1String("Spam"))
            sql += QStringLiteral("CREATE INDEX IF NOT EXISTS %1_LocalFrom ON %1(FromEmailAddress, "
                                  "AccountId, Number) WHERE "
                                  "AccountId IS NULL;\n")
                       .arg(name);
    }
    return sql;
}

// The messages of an IMAP account's other mailboxes, those the user opened (OpenedMailboxes: their names by
// a number of their own, so a list names one without its text), rows told apart by AccountId and Mailbox.
QString serverFolderTables()
{
    // The columns of the Inbox; the indexes its sync and the files check need, none for sorting (the results
    // page keeps its own order).
    const QString cols =
        QStringLiteral("%1, %2, %3, %4, %5")
            .arg(QLatin1String(kMessageColumns), QLatin1String(kRecipientColumns),
                 QLatin1String(kThreadColumns), QLatin1String(kDateColumn), QLatin1String(kServerColumns));
    return QStringLiteral("CREATE TABLE ServerFolders (%1);\n").arg(cols) +
           ranIndex(QStringLiteral("ServerFolders")) + serverIndex(QStringLiteral("ServerFolders")) +
           QStringLiteral(
               "CREATE INDEX IF NOT EXISTS ServerFolders_Mailbox ON ServerFolders(AccountId, Mailbox, "
               "Number);\n"
               "CREATE TABLE IF NOT EXISTS OpenedMailboxes (Id INTEGER PRIMARY KEY, AccountId INTEGER "
               "NOT NULL, Name TEXT NOT NULL, UNIQUE (AccountId, Name));\n");
}

// Adds the columns of a "Name TYPE ..., ..." list that table lacks.
void addMissingColumns(SqliteDb& db, const QString& table, const char* columns);

// The block of a row (%1: the row) in ListBlocks.
const char* const kBlockOf =
    "CASE WHEN typeof(%1.Number) = 'integer' THEN %1.Number >> 12 ELSE -9223372036854775808 END";

// The rows of each folder, kept by triggers in the transaction of every insert and delete: a folder opens
// on this count instead of walking the whole of an index, which takes seconds' worth of reads off a cold
// disk at a million rows. Counted from the rows when made, so an older file starts right.
QString folderCounts()
{
    QString sql = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS FolderCounts (Folder TEXT NOT NULL PRIMARY KEY, Rows INTEGER NOT NULL) "
        "WITHOUT ROWID;\n");
    for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"})
        sql +=
            recountFolder(QLatin1String(t)) +
            QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS %1_count_ai AFTER INSERT ON %1 BEGIN UPDATE FolderCounts SET "
                "Rows = Rows + 1 WHERE Folder = '%1'; END;\n"
                "CREATE TRIGGER IF NOT EXISTS %1_count_ad AFTER DELETE ON %1 BEGIN UPDATE FolderCounts SET "
                "Rows = Rows - 1 WHERE Folder = '%1'; END;\n")
                .arg(QLatin1String(t));
    return sql;
}

// How many rows of each folder hold a Number in each block of 4096 Numbers (non-integer ones under the
// lowest block), kept by triggers like FolderCounts: where a row stands in the list is then a sum over a few
// hundred blocks and a count inside one, not a walk over half a million index entries.
QString listBlocks()
{
    const QString block = QLatin1String(kBlockOf);
    // No upsert in a trigger: SQLite before 3.24 (backup tools, older shells) could not open the file at all.
    const QString add = QStringLiteral(
        "INSERT OR IGNORE INTO ListBlocks (Folder, Block, Rows) VALUES ('%1', %2, 0); UPDATE ListBlocks SET "
        "Rows = Rows + 1 WHERE Folder = '%1' AND Block = %2;");
    const QString take =
        QStringLiteral("UPDATE ListBlocks SET Rows = Rows - 1 WHERE Folder = '%1' AND Block = %2;");
    QString sql =
        QStringLiteral("CREATE TABLE IF NOT EXISTS ListBlocks (Folder TEXT NOT NULL, Block INTEGER "
                       "NOT NULL, Rows INTEGER NOT NULL, PRIMARY KEY (Folder, Block)) WITHOUT ROWID;\n");
    for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"}) {
        const QString table = QLatin1String(t);
        const QString addNew = add.arg(table, block.arg(QStringLiteral("NEW")));
        const QString takeOld = take.arg(table, block.arg(QStringLiteral("OLD")));
        sql += recountBlocks(table);
        sql +=
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_blocks_ai AFTER INSERT ON %1 BEGIN %2 END;\n"
                           "CREATE TRIGGER IF NOT EXISTS %1_blocks_ad AFTER DELETE ON %1 BEGIN %3 END;\n"
                           "CREATE TRIGGER IF NOT EXISTS %1_blocks_au AFTER UPDATE OF Number ON %1 BEGIN %3 "
                           "%2 END;\n")
                .arg(table, addNew, takeOld);
    }
    return sql;
}

// Signed or encrypted mail: each such received message as it came (Ran: its row's), so its signature is
// checked and its body decrypted each time it is shown (the decrypted text is never kept); and what the
// Autocrypt headers of incoming mail said about each sender's key.
const char* const kPgpTables = R"(
CREATE TABLE IF NOT EXISTS PgpSources (Ran INTEGER PRIMARY KEY, Source BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS AutocryptPeers (Addr TEXT PRIMARY KEY, LastSeen INTEGER NOT NULL,
    AutocryptTimestamp INTEGER NOT NULL, KeyData BLOB NOT NULL, PreferEncrypt INTEGER NOT NULL DEFAULT 0,
    Fingerprint TEXT NOT NULL);
)";

} // namespace

QString recountFolder(const QString& table)
{
    return QStringLiteral(
               "INSERT OR REPLACE INTO FolderCounts (Folder, Rows) VALUES ('%1', (SELECT count(*) FROM "
               "%1));\n")
        .arg(table);
}

QString recountBlocks(const QString& table)
{
    return QStringLiteral("DELETE FROM ListBlocks WHERE Folder = '%1';\n"
                          "INSERT INTO ListBlocks (Folder, Block, Rows) SELECT '%1', %2, count(*) FROM %1 "
                          "GROUP BY 2;\n")
        .arg(table, QLatin1String(kBlockOf).arg(table));
}

namespace {

QString mainSchema()
{
    QString sql;
    for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash", "Search"})
        sql += messageTable(QString::fromLatin1(t), true);
    sql += QLatin1String(kIndexedTable);
    for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"})
        sql += searchIndex(QString::fromLatin1(t));
    sql += QLatin1String(kUnreadIndex);
    sql += QStringLiteral(R"(
CREATE TABLE Accounts (Id INTEGER PRIMARY KEY AUTOINCREMENT, YourName TEXT, EmailAddress TEXT, POP3 TEXT,
    POP3Port TEXT DEFAULT '110', SSLMode INTEGER DEFAULT 0, SMTP TEXT, SMTPPort TEXT DEFAULT '25',
    Username TEXT, Password TEXT, Type TEXT, %1, %2, %3);
CREATE TABLE AddressBook (ContactName TEXT, EmailAddress TEXT, PhoneNumber TEXT, "Select" BOOLEAN);
CREATE TABLE SafeSenders (Adrs TEXT);
CREATE TABLE BlockedSenders (Adrs TEXT);
CREATE TABLE SndRecv (Tasks TEXT, Status TEXT);
CREATE TABLE TstAcc (Tasks TEXT, Status TEXT);
CREATE TABLE AppData (Signature TEXT);
INSERT INTO SndRecv (Tasks, Status) VALUES (' - Receiving', 'Pending'), (' - Sending', 'Pending');
INSERT INTO TstAcc (Tasks, Status) VALUES ('Log onto incoming mail server (POP3)', 'Pending'),
    ('Send test e-mail message', 'Pending');
INSERT INTO AppData (Signature) VALUES ('');
CREATE TABLE StoreIdentity (Uuid TEXT);
)")
               .arg(QLatin1String(kAccountKeepColumns), QLatin1String(kAccountIncomingColumns),
                    QLatin1String(kAccountPgpColumns)) +
           receivedTable() + QLatin1String(kRemoteSendersTable) + QLatin1String(kReceivedHeadsTable) +
           QLatin1String(kServerTables) + accountIndexes() + serverFolderTables() +
           QLatin1String(kPgpTables) + folderCounts() + listBlocks();
    return sql;
}

QString impExpSchema()
{
    return messageTable(QStringLiteral("Inbox"), false) + messageTable(QStringLiteral("Spam"), false);
}

void syncFolderOf(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString dataFileIdentity(SqliteDb& db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS StoreIdentity (Uuid TEXT)"));
    Statement read = db.prepare(QStringLiteral("SELECT Uuid FROM StoreIdentity LIMIT 1"));
    QString uuid = read.step() ? read.column(0).toString() : QString();
    read.reset();
    if (uuid.isEmpty()) {
        uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Statement write = db.prepare(QStringLiteral("INSERT INTO StoreIdentity (Uuid) VALUES (?1)"));
        write.bind(1, uuid);
        write.run();
    }
    return uuid;
}

static bool hasColumn(SqliteDb& db, const QString& table, const QString& column)
{
    for (const auto& c : db.tableColumns(table))
        if (c.first.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

namespace {

void addMissingColumns(SqliteDb& db, const QString& table, const char* columns)
{
    if (!db.hasTable(table)) return;
    for (QString column : QString::fromLatin1(columns).split(u',')) {
        column = column.trimmed();
        if (!hasColumn(db, table, column.left(column.indexOf(u' '))))
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, column));
    }
}

// The ids were recorded for "user@server:port"; now for "user@server", as every port reaches the same
// mailbox.
void recordWithoutPorts(SqliteDb& db)
{
    if (!db.hasTable(QStringLiteral("Received"))) return;
    static const QRegularExpression port(QStringLiteral(":[0-9]+$"));
    QStringList boxes;
    Statement read = db.prepare(QStringLiteral("SELECT DISTINCT Mailbox FROM Received"));
    while (read.step())
        boxes << read.column(0).toString();
    read.reset();
    Statement move =
        db.prepare(QStringLiteral("UPDATE OR IGNORE Received SET Mailbox = ?2 WHERE Mailbox = ?1"));
    // What was recorded under two ports of one mailbox is kept once.
    Statement drop = db.prepare(QStringLiteral("DELETE FROM Received WHERE Mailbox = ?1"));
    for (const QString& box : std::as_const(boxes)) {
        QString plain = box;
        plain.remove(port);
        if (plain == box) continue;
        move.bind(1, box).bind(2, plain);
        move.run();
        drop.bind(1, box);
        drop.run();
    }
}

} // namespace

// Sent rows were stored without their plain body; the search reads it there as in the other folders.
static void fillSentPlainBodies(SqliteDb& db)
{
    Statement read =
        db.prepare(QStringLiteral("SELECT rowid, Msg FROM Sent WHERE PureMsg IS NULL AND Msg IS NOT NULL"));
    QVector<QPair<qint64, QString>> bodies;
    while (read.step())
        bodies.append({read.columnInt64(0), read.column(1).toString()});
    read.reset();
    Statement write = db.prepare(QStringLiteral("UPDATE Sent SET PureMsg = ?2 WHERE rowid = ?1"));
    for (const auto& [rowId, html] : bodies) {
        write.bind(1, rowId);
        write.bind(2, htmlToPlainText(html));
        write.run();
    }
}

// Rows stored before their date was kept: read from their date text, or for our own messages from the date
// and time of sending or saving.
static void fillMessageDates(SqliteDb& db, const QString& table)
{
    Statement read = db.prepare(QStringLiteral("SELECT rowid, DateTimeStr, coalesce(SentDate, CDate), "
                                               "coalesce(SentTime, CTime) FROM %1 WHERE MsgDate IS NULL")
                                    .arg(table));
    QVector<QPair<qint64, qint64>> dates;
    while (read.step()) {
        const QDate day = QDate::fromString(read.column(2).toString(), Qt::ISODate);
        const QTime time = QTime::fromString(read.column(3).toString(), Qt::ISODate);
        const QDateTime when = day.isValid() && time.isValid() ? QDateTime(day, time)
                                                               : storedDateTime(read.column(1).toString());
        if (when.isValid()) dates.append({read.columnInt64(0), when.toSecsSinceEpoch()});
    }
    read.reset();
    Statement write = db.prepare(QStringLiteral("UPDATE %1 SET MsgDate = ?2 WHERE rowid = ?1").arg(table));
    for (const auto& [rowId, secs] : std::as_const(dates)) {
        write.bind(1, rowId);
        write.bind(2, secs);
        write.run();
    }
}

// The search indexes without positions, made again from the rows, with what they read: a sent message's
// plain body and a search result's reference to its message.
static void rebuildSearchIndexes(SqliteDb& db)
{
    const QStringList folders{QStringLiteral("Inbox"), QStringLiteral("Drafts"), QStringLiteral("Sent"),
                              QStringLiteral("Spam"), QStringLiteral("Trash")};
    for (const QString& name : folders) {
        for (const char* trigger : {"ai", "ad", "au"})
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1_text_%2").arg(name, QLatin1String(trigger)));
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1_text").arg(name));
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1_words").arg(name));
    }
    fillSentPlainBodies(db);
    if (!hasColumn(db, QStringLiteral("Search"), QStringLiteral("Folder"))) db.exec(addResultColumns());
    for (const char* index :
         {"Search_Number", "Search_FromEmailAddress_nocase", "Search_FromEmailAddress_folds"})
        db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
    // The triggers made here read it (step 17 adds it to files made after this step).
    db.exec(QLatin1String(kIndexedTable));
    for (const QString& name : folders) {
        db.exec(searchIndex(name));
        for (const char* index : {"text", "words"})
            db.exec(QStringLiteral("INSERT INTO %1_%2(%1_%2) VALUES ('rebuild')")
                        .arg(name, QLatin1String(index)));
    }
}

// The triggers keep only the rows the indexes hold, so rows may wait for them.
static void triggerOnIndexedRows(SqliteDb& db)
{
    db.exec(QLatin1String(kIndexedTable));
    for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"}) {
        const QString name = QLatin1String(t);
        for (const char* trigger : {"ai", "ad", "au"})
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1_text_%2").arg(name, QLatin1String(trigger)));
        db.exec(indexTriggers(name, textColumns(), wordColumns(name)));
    }
}

// The steps from IMAP accounts on, all of the main data file.
static void migrateServerSteps(SqliteDb& db, int version)
{
    // 20 -> 21: IMAP accounts: the kind of an account's incoming server, where each row lives on its
    // server, the mailboxes as last seen and the journal of changes not yet on the server.
    if (version < 21) {
        addMissingColumns(db, QStringLiteral("Accounts"), kAccountIncomingColumns);
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"}) {
            addMissingColumns(db, QLatin1String(t), kServerColumns);
            db.exec(serverIndex(QLatin1String(t)));
        }
        db.exec(QLatin1String(kServerTables));
    }
    // 21 -> 22: an index a sync reads a mailbox's rows from.
    if (version < 22)
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"})
            db.exec(serverRowsIndex(QLatin1String(t)));
    // 22 -> 23: one account's rows of a folder listed through an index.
    // Also the other mailboxes of IMAP accounts, once opened.
    if (version < 23) {
        db.exec(accountIndexes());
        if (!db.hasTable(QStringLiteral("ServerFolders"))) db.exec(serverFolderTables());
    }
    // 23 -> 24: the server mailbox a Trash row of an IMAP account came from.
    if (version < 24) addMissingColumns(db, QStringLiteral("Trash"), kOriginMailboxColumn);
    // 24 -> 25: OpenPGP settings of each account.
    if (version < 25) addMissingColumns(db, QStringLiteral("Accounts"), kAccountPgpColumns);
    // 25 -> 26: signed and encrypted mail kept as it came, and the Autocrypt peers.
    if (version < 26) db.exec(QLatin1String(kPgpTables));
    // 26 -> 27: a draft keeps its Sign and Encrypt toggles.
    if (version < 27) addMissingColumns(db, QStringLiteral("Drafts"), kDraftPgpColumns);
    // 27 -> 28: each folder's row count kept as rows come and go.
    if (version < 28) db.exec(folderCounts());
    // 28 -> 29: each folder's rows counted by blocks of their Number.
    if (version < 29) db.exec(listBlocks());
}

void migrateDataFile(SqliteDb& db, DataFileKind kind)
{
    Statement read = db.prepare(QStringLiteral("PRAGMA user_version"));
    const int version = read.step() ? int(read.columnInt64(0)) : 0;
    read.reset();
    if (version == kSchemaVersion) return;
    if (version > kSchemaVersion)
        throw StoreError(
            QCoreApplication::translate(
                "Schema",
                "The data file \"%1\" was made by a newer version of Quorvane and is left as it is.")
                .arg(db.path()));
    Transaction tx(db.shared_from_this());
    // 0 -> 1: files made before versions were kept; the identity table was made on first use.
    if (version < 1 && kind == DataFileKind::Main)
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS StoreIdentity (Uuid TEXT)"));
    // 1 -> 2: an index on Ran.
    if (version < 2)
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash", "Search"})
            if (db.hasTable(QLatin1String(t))) db.exec(ranIndex(QLatin1String(t)));
    // 2 -> 3: the pictures the user put into a written message and its attached files, one path per line.
    if (version < 3)
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash", "Search"})
            for (const char* c : {"Pictures", "AttFiles"})
                if (db.hasTable(QLatin1String(t)) && !hasColumn(db, QLatin1String(t), QLatin1String(c)))
                    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT")
                                .arg(QLatin1String(t), QLatin1String(c)));
    // 3 -> 4: the search index of the five folders (made in its present form by the step to 12).
    // 4 -> 5: the server ids of stored messages.
    if (version < 5 && kind == DataFileKind::Main) db.exec(receivedTable());
    // 5 -> 6: fewer merges of the search index while mail arrives (part of the index made by the step to 12).
    // 6 -> 7: an index of the marked rows.
    if (version < 7)
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash", "Search"})
            if (db.hasTable(QLatin1String(t))) db.exec(markedIndex(QLatin1String(t)));
    // 7 -> 8: an index of the unread Inbox messages.
    if (version < 8 && kind == DataFileKind::Main) db.exec(QLatin1String(kUnreadIndex));
    // 8 -> 9: senders by prefix in any case.
    if (version < 9)
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash", "Search"})
            if (db.hasTable(QLatin1String(t))) db.exec(senderIndex(QLatin1String(t)));
    // 9 -> 10: the received message's own To and Cc.
    if (version < 10 && kind == DataFileKind::Main)
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash", "Search"})
            for (const QString& c : recipientColumns())
                if (db.hasTable(QLatin1String(t)) && !hasColumn(db, QLatin1String(t), c))
                    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(QLatin1String(t), c));
    // 11 -> 12: a sent message's plain body, a search result's reference to its message, and the search
    // indexes without positions, made again from the rows.
    if (version < 12 && kind == DataFileKind::Main) rebuildSearchIndexes(db);
    // 12 -> 13: where a Trash row came from, and the indexes the lists sort by.
    // (Also when a file reached a later version without it.)
    if (kind == DataFileKind::Main &&
        (version < 13 || !hasColumn(db, QStringLiteral("Trash"), QStringLiteral("Origin")))) {
        if (!hasColumn(db, QStringLiteral("Trash"), QStringLiteral("Origin")))
            db.exec(QStringLiteral("ALTER TABLE Trash ADD COLUMN ") + QLatin1String(kOriginColumn));
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"})
            db.exec(sortIndexes(QLatin1String(t)));
    }
    // 13 -> 14: the senders whose remote pictures may load.
    if (version < 14 && kind == DataFileKind::Main) db.exec(QLatin1String(kRemoteSendersTable));
    // 14 -> 15: the leave-on-server settings of an account, and what a left message's removal is decided on.
    // Ids recorded before are counted as stored now.
    if (version < 15 && kind == DataFileKind::Main) {
        addMissingColumns(db, QStringLiteral("Accounts"), kAccountKeepColumns);
        addMissingColumns(db, QStringLiteral("Received"), kReceivedDetails);
        db.exec(QStringLiteral(
            "UPDATE Received SET StoredAt = CAST(strftime('%s', 'now') AS INTEGER) WHERE StoredAt IS NULL"));
        recordWithoutPorts(db);
    }
    // 15 -> 16: no index of the results' Ran (the table is filled again on every search and never read by
    // Ran).
    if (version < 16) db.exec(QStringLiteral("DROP INDEX IF EXISTS Search_Ran"));
    // 16 -> 17: rows may wait for the search indexes (received mail is indexed after its run); the triggers
    // touch only the rows the indexes hold.
    if (version < 17 && kind == DataFileKind::Main) triggerOnIndexedRows(db);
    // 17 -> 18: received messages known again without a usable id: the listed size of a recorded id, and a
    // digest of each stored message's header block.
    if (version < 18 && kind == DataFileKind::Main) {
        addMissingColumns(db, QStringLiteral("Received"), kReceivedSize);
        db.exec(QLatin1String(kReceivedHeadsTable));
    }
    // 18 -> 19: a message's place in its thread, for the replies to it and for drafts of replies.
    if (version < 19 && kind == DataFileKind::Main)
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash", "Search"})
            if (db.hasTable(QLatin1String(t))) addMissingColumns(db, QLatin1String(t), kThreadColumns);
    // 19 -> 20: the date each message carries, which the Date column sorts by, read from what the rows hold.
    if (version < 20 && kind == DataFileKind::Main) {
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"}) {
            const QString name = QLatin1String(t);
            if (!hasColumn(db, name, messageDateColumn()))
                db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(name, QLatin1String(kDateColumn)));
            fillMessageDates(db, name);
            db.exec(dateIndex(name));
        }
    }
    if (kind == DataFileKind::Main) migrateServerSteps(db, version);
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    tx.commit();
}

const QStringList& messageColumns()
{
    static const QStringList cols = [] {
        QStringList names;
        for (QString part : QString::fromLatin1(kMessageColumns).split(u',')) {
            part = part.trimmed();
            names << part.left(part.indexOf(u' ')).remove(u'"');
        }
        return names;
    }();
    return cols;
}

const QStringList& recipientColumns()
{
    static const QStringList cols{QStringLiteral("MsgTo"), QStringLiteral("MsgCc")};
    return cols;
}

const QStringList& threadColumns()
{
    static const QStringList cols{QStringLiteral("InReplyTo"), QStringLiteral("MsgRefs")};
    return cols;
}

const QString& messageDateColumn()
{
    static const QString name = QStringLiteral("MsgDate");
    return name;
}

const QStringList& trashColumns()
{
    static const QStringList cols{QStringLiteral("Origin")};
    return cols;
}

const QStringList& serverColumns()
{
    static const QStringList cols{QStringLiteral("AccountId"),   QStringLiteral("Mailbox"),
                                  QStringLiteral("UidValidity"), QStringLiteral("Uid"),
                                  QStringLiteral("ModSeq"),      QStringLiteral("Partial")};
    return cols;
}

const QStringList& resultColumns()
{
    static const QStringList cols{QStringLiteral("Folder"), QStringLiteral("FolderRow")};
    return cols;
}

void createDataFileIfMissing(const QString& path, DataFileKind kind)
{
    if (QFileInfo::exists(path)) return;
    const QString shown = QFileInfo(path).absoluteFilePath();
    auto failed = [&](const QString& why) {
        return StoreError(
            QCoreApplication::translate("Schema", "The data file \"%1\" could not be created: %2")
                .arg(shown, why));
    };

    // Build the file beside its final name, then link it into place so a half-made file is never seen
    // and a file that appeared meanwhile is never replaced.
    const QString tmp = path + QStringLiteral(".new-%1").arg(::getpid());
    const QByteArray tmpName = QFile::encodeName(tmp);
    ::unlink(tmpName.constData());
    const int fd = ::open(tmpName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) throw failed(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmpName.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char* err = nullptr;
    if (rc == SQLITE_OK) {
        const QString sql = QStringLiteral("PRAGMA journal_mode=WAL; BEGIN; ") +
                            (kind == DataFileKind::Main ? mainSchema() : impExpSchema()) +
                            QStringLiteral("PRAGMA user_version = %1; COMMIT;").arg(kSchemaVersion);
        rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    }
    const QString why =
        err ? QString::fromUtf8(err) : (db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
    sqlite3_free(err);
    if (rc == SQLITE_OK)
        rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        ::unlink(tmpName.constData());
        throw failed(why);
    }
    const QByteArray finalName = QFile::encodeName(path);
    const int linked = ::link(tmpName.constData(), finalName.constData());
    const int linkErr = errno;
    ::unlink(tmpName.constData());
    ::unlink((tmpName + "-wal").constData());
    ::unlink((tmpName + "-shm").constData());
    if (linked != 0 && linkErr != EEXIST) throw failed(QString::fromLocal8Bit(std::strerror(linkErr)));
    syncFolderOf(path);
}

} // namespace qv
