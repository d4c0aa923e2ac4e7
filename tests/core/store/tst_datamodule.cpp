/*
 * Tests for the data module Tdm. They cover folder captions, count signals, the choice of data
 * folder, creation of missing files with private permissions and fixed rows, refusal of invalid
 * files without touching them, makeDurable, and migration from every older schema version. The
 * migration test writes a current file through the Store fixture and copies only its main file. It
 * then uses raw SQLite to strip the parts each later version added and to set user_version, and
 * finally opens the file through the module to check that it is brought to kSchemaVersion.
 * checkFolderColumns is shared by the creation and migration tests, so a new file and a migrated
 * one must end up with the same columns and indexes.
 */
#include "TestMain.h"
#include "core/store/StoreFixture.h"
#include "folders/Search.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include "store/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace qv;
using namespace qv::test;

namespace {

// Returns only the permission bits of path, masked with 0777 (a regular file with mode 0100600
// gives 0600), or -1 when stat fails.
int modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

// SHA-256 of the whole file, or an empty array when the file cannot be opened.
QByteArray digestOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The bytes of a valid SQLite file that is not one of ours.
QByteArray otherDatabase()
{
    // The temporary folder is removed on return, so the bytes are read out before that.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("other.db")));
    sqlite3* db = nullptr;
    sqlite3_open(path.constData(), &db);
    sqlite3_exec(db, "CREATE TABLE Contacts (Name TEXT); INSERT INTO Contacts VALUES ('x');", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    QFile f(QFile::decodeName(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The columns of each folder of a new or migrated main file, in the order both give them, and the index the
// Date column sorts through in every folder.
void checkFolderColumns(Tdm& dm)
{
    // Inbox, Sent and Spam share one layout. Drafts appends the two OpenPGP toggles, Trash places
    // its own columns before the thread columns and ends with OriginMailbox, and Search has result
    // columns but no date or server columns.
    for (Dataset* q : {dm.Inbox, dm.Sent, dm.Spam})
        QCOMPARE(q->fieldNames(), messageColumns() + recipientColumns() + threadColumns() +
                                      QStringList{messageDateColumn()} + serverColumns());
    const QStringList draftToggles{QStringLiteral("PgpSign"), QStringLiteral("PgpEncrypt")};
    QCOMPARE(dm.Drafts->fieldNames(), messageColumns() + recipientColumns() + threadColumns() +
                                          QStringList{messageDateColumn()} + serverColumns() + draftToggles);
    QCOMPARE(dm.Trash->fieldNames(), messageColumns() + recipientColumns() + trashColumns() +
                                         threadColumns() + QStringList{messageDateColumn()} +
                                         serverColumns() + QStringList{QStringLiteral("OriginMailbox")});
    QCOMPARE(dm.Search->fieldNames(),
             messageColumns() + recipientColumns() + resultColumns() + threadColumns());
    // The Date column sorts through an index in every folder.
    Statement dated = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE '%\\_MsgDate' "
                       "ESCAPE '\\'"));
    // In LIKE an underscore matches any single character, so the ESCAPE clause makes "\_" a
    // literal underscore in the name pattern.
    QVERIFY(dated.step());
    // Five is one MsgDate index for each of Inbox, Drafts, Sent, Spam and Trash, the same five
    // tables whose index the migration test drops.
    QCOMPARE(dated.columnInt64(0), 5);
    dated.reset();
    // A message is in a folder once per server mailbox and UID.
    Statement placed = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE '%\\_Uid' "
                       "ESCAPE '\\' AND sql LIKE '%UNIQUE%'"));
    QVERIFY(placed.step());
    // (And in the other server folders.)
    QCOMPARE(placed.columnInt64(0), 6);
    placed.reset();
    // A sync reads a mailbox's rows from an index, not from the long rows.
    Statement synced = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE "
                       "'%\\_ServerRows' ESCAPE '\\'"));
    QVERIFY(synced.step());
    // One ServerRows index for each of the same five folders.
    QCOMPARE(synced.columnInt64(0), 5);
    synced.reset();
    // One account's rows are listed through an index.
    Statement scoped = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND (name LIKE '%\\_Account' "
                       "ESCAPE '\\' OR name LIKE '%\\_Local%' ESCAPE '\\')"));
    QVERIFY(scoped.step());
    // Five Account indexes, three LocalTo and three LocalFrom indexes, the same sets the migration
    // test drops below version 23, make eleven.
    QCOMPARE(scoped.columnInt64(0), 12); // and the journal's own
    scoped.reset();
    // These two tables come with version 21; older files have them dropped in the migration test.
    for (const char* t : {"ImapMailboxes", "ImapJournal"})
        QVERIFY(dm.Inbox->database()->hasTable(QLatin1String(t)));
    QVERIFY(dm.Account->hasField(QStringLiteral("Incoming")));
    QVERIFY(dm.Account->hasField(QStringLiteral("WholeUpToKB")));
}

} // namespace

class TestDataModule : public QObject
{
    Q_OBJECT
  private slots:
    void caption_data();
    void caption();
    void folderEvents_data();
    void folderEvents();
    void listEvents_followRowCounts();
    void dataFolder_fromSettingOrProgramFolder();
    void missingFiles_areCreatedPrivateWithFixedRows();
    void invalidFile_isRefusedAndLeftIntact_data();
    void invalidFile_isRefusedAndLeftIntact();
    void makeDurable_putsRowsInTheMainFile();
    void schemaVersion_olderFileIsMigratedNewerIsRefused_data();
    void schemaVersion_olderFileIsMigratedNewerIsRefused();
};

void TestDataModule::caption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("caption");
    QTest::newRow("empty folder shows its bare name") << "Trash" << 0 << "Trash";
    QTest::newRow("one row") << "Trash" << 1 << "Trash (1)";
    QTest::newRow("several") << "Inbox" << 3 << "Inbox (3)";
}

void TestDataModule::caption()
{
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(QString, caption);
    // The expected values show that a count of zero gives the bare name and any other count gives
    // "name (n)".
    QCOMPARE(Tdm::folderCaption(name, count), caption);
}

void TestDataModule::folderEvents_data()
{
    QTest::addColumn<int>("page");
    // In the rows with emptyAfter set, count 0 is the expected result after the only row is
    // deleted.
    QTest::addColumn<bool>("emptyAfter"); // delete the only row instead of adding a second one
    QTest::addColumn<int>("count");

    QTest::newRow("inbox post") << int(Tdm::pgInbox) << false << 2;
    QTest::newRow("last inbox row deleted") << int(Tdm::pgInbox) << true << 0;
    QTest::newRow("drafts post") << int(Tdm::pgDrafts) << false << 2;
    QTest::newRow("last draft deleted") << int(Tdm::pgDrafts) << true << 0;
    QTest::newRow("sent") << int(Tdm::pgSent) << false << 2;
    QTest::newRow("spam emptied") << int(Tdm::pgSpam) << true << 0;
    QTest::newRow("trash emptied") << int(Tdm::pgTrash) << true << 0;
}

// The module tells which folder holds how many rows now, whatever page a window shows.
void TestDataModule::folderEvents()
{
    QFETCH(int, page);
    QFETCH(bool, emptyAfter);
    QFETCH(int, count);

    Store s;
    Dataset* folder = s.dm->folderOfPage(page);
    addMessage(folder, QStringLiteral("a@x"), QStringLiteral("first"));
    // The spy starts after the first row is added, so it records only the signals caused by the
    // second change.
    QSignalSpy counts(s.dm.get(), &Tdm::folderCountChanged);
    // deleteRecord removes the current row, which is the single row added above.
    if (emptyAfter)
        folder->deleteRecord();
    else
        addMessage(folder, QStringLiteral("b@x"), QStringLiteral("second"));

    QVERIFY(!counts.isEmpty());
    // Every signal names the page of the changed folder, and the last one carries its new row
    // count.
    for (const QList<QVariant>& c : std::as_const(counts))
        QCOMPARE(c.at(0).toInt(), page);
    QCOMPARE(counts.last().at(1).toInt(), count);
}

void TestDataModule::listEvents_followRowCounts()
{
    Store s;
    QSignalSpy accounts(s.dm.get(), &Tdm::accountCountChanged);
    QSignalSpy contacts(s.dm.get(), &Tdm::addressBookButtonsEnabled);
    QSignalSpy safe(s.dm.get(), &Tdm::safeSendersButtonsEnabled);

    // Two rows are posted to each of the two lists, so both signals see counts rising to two.
    for (Dataset* q : {s.dm->Account, s.dm->AddressBook}) {
        q->insert();
        q->setValue(QStringLiteral("EmailAddress"), QStringLiteral("a@x"));
        q->post();
        q->insert();
        q->setValue(QStringLiteral("EmailAddress"), QStringLiteral("b@x"));
        q->post();
    }
    QVERIFY(!accounts.isEmpty());
    QCOMPARE(accounts.last().at(0).toInt(), 2);
    // The address book signal is expected exactly twice for its two posts.
    QCOMPARE(contacts.count(), 2);

    // Each deletion reports the new account count: first one, then zero.
    s.dm->Account->deleteRecord();
    QCOMPARE(accounts.last().at(0).toInt(), 1);
    s.dm->Account->deleteRecord();
    QCOMPARE(accounts.last().at(0).toInt(), 0);

    s.dm->SafeSenders->insert();
    s.dm->SafeSenders->setValue(QStringLiteral("Adrs"), QStringLiteral("example.com"));
    s.dm->SafeSenders->post();
    // Adding a safe sender emits nothing; only deleting the last one emits, with false.
    QVERIFY(safe.isEmpty());
    s.dm->SafeSenders->deleteRecord();
    QCOMPARE(safe.count(), 1);
    QVERIFY(!safe.last().at(0).toBool());
}

void TestDataModule::dataFolder_fromSettingOrProgramFolder()
{
    // Without a DBLocation setting the module falls back to programFolder() followed by one
    // separator.
    Settings::open()->remove(QStringLiteral("DBLocation"));
    {
        Tdm dm;
        QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
        QCOMPARE(dm.DataFolder, programFolder() + u'/');
        QVERIFY(QFile::exists(programFolder() + QStringLiteral("/quorvane.mdb")));
        QVERIFY(QFile::exists(programFolder() + QStringLiteral("/impexp.mdb")));
    }
    QTemporaryDir elsewhere;
    // The options window writes the folder with a trailing separator; the data folder has exactly one.
    Settings::setDbLocation(elsewhere.path() + u'/');
    QCOMPARE(Settings::open()->value(QStringLiteral("DBLocation")).toString(), elsewhere.path() + u'/');
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    QCOMPARE(dm.DataFolder, elsewhere.path() + QStringLiteral("/"));
    QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("quorvane.mdb"))));
    QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("impexp.mdb"))));
    // Every dataset of the module must be open after a successful create.
    for (Dataset* q : dm.queries())
        QVERIFY2(q->active(), qPrintable(q->name()));
}

void TestDataModule::missingFiles_areCreatedPrivateWithFixedRows()
{
    // The program folder is removed, so the module must recreate it along with the downloads and
    // temp folders.
    QDir(programFolder()).removeRecursively();
    QTemporaryDir elsewhere;
    const QString data = elsewhere.filePath(QStringLiteral("mail"));
    QDir().mkdir(data);
    Settings::setDbLocation(data);
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    for (const QString& folder : {programFolder(), downloadsFolder(), tempFolder()})
        QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(dm.mainFilePath()), 0600);
    QCOMPARE(modeOf(dm.impExpFilePath()), 0600);
    // Rows the module writes into a new file: two SndRecv rows, two TstAcc rows and one AppData
    // row.
    QCOMPARE(dm.SndRecv->recordCount(), 2);
    QCOMPARE(dm.TstAcc->recordCount(), 2);
    QCOMPARE(dm.AppData->recordCount(), 1);
    checkFolderColumns(dm);
    // A failing QCOMPARE inside checkFolderColumns only returns from that helper, so the test
    // checks the failure state before going on.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(dm.ImpExp->fieldNames(), messageColumns()); // the exchange file's tables stay as they were
    QVERIFY(dm.Account->hasField(QStringLiteral("SSLMode")));
    QVERIFY(dm.AddressBook->hasField(QStringLiteral("Select")));
}

void TestDataModule::invalidFile_isRefusedAndLeftIntact_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("file");
    // Each row writes its content to one file before the module opens the folder.
    QTest::newRow("text file") << QByteArray("Standard Jet DB\nnot ours at all\n") << "quorvane.mdb";
    QTest::newRow("empty file") << QByteArray() << "quorvane.mdb";
    QTest::newRow("damaged after the header")
        << (QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xAB')) << "quorvane.mdb";
    // A well-formed SQLite file with a table of another program, which the module must still
    // refuse.
    QTest::newRow("another program's database") << otherDatabase() << "quorvane.mdb";
    // Here the main file is missing and gets created, while the export file is damaged.
    QTest::newRow("damaged export file") << QByteArray(2048, '\x01') << "impexp.mdb";
}

void TestDataModule::invalidFile_isRefusedAndLeftIntact()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, file);
    QTemporaryDir folder;
    Settings::setDbLocation(folder.path());
    const QString path = folder.filePath(file);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QByteArray before = digestOf(path);

    Tdm dm;
    QVERIFY(!dm.DataModuleCreate());
    // The error names the refused file, and the file keeps its exact bytes and size with no log
    // beside it.
    QVERIFY2(dm.lastError().contains(path), qPrintable(dm.lastError()));
    QCOMPARE(digestOf(path), before);
    QCOMPARE(QFileInfo(path).size(), qint64(content.size()));
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    // Which datasets stay closed depends on which file was refused.
    if (file == QLatin1String("quorvane.mdb")) {
        // The first query failed: it and every later one stay closed.
        for (Dataset* q : dm.queries())
            QVERIFY(!q->active());
    } else {
        // Every query but the export one opened on the good main file.
        for (Dataset* q : dm.queries())
            QCOMPARE(q->active(), q != dm.ImpExp);
    }
}

void TestDataModule::makeDurable_putsRowsInTheMainFile()
{
    QTemporaryDir copy;
    {
        Store s;
        addMessage(s.dm->Inbox, QStringLiteral("a@x"), QStringLiteral("keep me"));
        s.dm->makeDurable();
        // Only the main file, not its log: what a crash right now would leave behind.
        QVERIFY(QFile::copy(s.dm->mainFilePath(), copy.filePath(QStringLiteral("quorvane.mdb"))));
    }
    // The new module sees only the copied main file, so finding the row proves that makeDurable
    // wrote it there and not only into the log.
    Settings::setDbLocation(copy.path());
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    QCOMPARE(dm.Inbox->recordCount(), 1);
    QCOMPARE(dm.Inbox->value(QStringLiteral("Subject")).toString(), QStringLiteral("keep me"));
}

void TestDataModule::schemaVersion_olderFileIsMigratedNewerIsRefused_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("change"); // what the file of that version looks like
    // Each row's SQL runs after the drops the test body adds for its version. An empty string
    // means those drops alone describe a file of that version.
    QTest::newRow("before versions") << 0 << "DROP TABLE StoreIdentity; DROP TABLE Received;";
    // Files at version 0 also lose StoreIdentity and Received; the test later requires both to
    // exist again.
    QTest::newRow("before server ids") << 4 << "DROP TABLE Received;";
    QTest::newRow("before the sender index")
        << 8 << "DROP INDEX Inbox_FromEmailAddress_nocase; DROP INDEX Inbox_FromEmailAddress_folds;";
    QTest::newRow("before the unread index") << 7 << "DROP INDEX Inbox_Unread;";
    QTest::newRow("before the marked-rows index") << 6 << "DROP INDEX Inbox_Marked;";
    // Removing the automerge entry lets the test check that migration restores it to 16.
    QTest::newRow("before the index merge setting")
        << 5 << "DELETE FROM Inbox_text_config WHERE k = 'automerge';";
    QTest::newRow("before the message's own recipients")
        << 9
        << "ALTER TABLE Trash DROP COLUMN Origin; ALTER TABLE Inbox DROP COLUMN MsgTo; ALTER TABLE Inbox "
           "DROP COLUMN MsgCc; ALTER TABLE Drafts "
           "DROP COLUMN MsgTo; ALTER TABLE Drafts DROP COLUMN MsgCc; ALTER TABLE Sent DROP COLUMN MsgTo; "
           "ALTER TABLE Sent DROP COLUMN MsgCc; ALTER TABLE Spam DROP COLUMN MsgTo; ALTER TABLE Spam DROP "
           "COLUMN MsgCc; ALTER TABLE Trash DROP COLUMN MsgTo; ALTER TABLE Trash DROP COLUMN MsgCc; ALTER "
           "TABLE Search DROP COLUMN MsgTo; ALTER TABLE Search DROP COLUMN MsgCc; ALTER TABLE Search DROP "
           "COLUMN "
           "Folder; ALTER TABLE Search DROP COLUMN FolderRow;";
    // The index with positions, results that copied their message, a sent message without its plain body.
    QTest::newRow("before the index without positions")
        << 11
        << "DROP TABLE Inbox_text; CREATE VIRTUAL TABLE Inbox_text USING fts5(PureMsg, Subject, "
           "FromEmailAddress, ToEmailAddress, FromName, content='Inbox', content_rowid='rowid', "
           "tokenize='trigram'); INSERT INTO Inbox_text(Inbox_text) VALUES ('rebuild'); DROP TRIGGER "
           "Inbox_text_ai; DROP TRIGGER Inbox_text_ad; DROP TRIGGER Inbox_text_au; DROP TABLE Inbox_words; "
           "CREATE TRIGGER Inbox_text_ai AFTER INSERT ON Inbox BEGIN INSERT INTO Inbox_text(rowid, PureMsg, "
           "Subject, FromEmailAddress, ToEmailAddress, FromName) VALUES (new.rowid, new.PureMsg, "
           "new.Subject, "
           "new.FromEmailAddress, new.ToEmailAddress, new.FromName); END; ALTER TABLE Search DROP COLUMN "
           "Folder; ALTER TABLE Search DROP COLUMN FolderRow; CREATE INDEX Search_Number ON Search(Number); "
           "UPDATE Sent SET PureMsg = NULL;";
    QTest::newRow("before Trash kept where its rows came from")
        << 12
        << "ALTER TABLE Trash DROP COLUMN Origin; DROP INDEX Inbox_Subject_sort; DROP INDEX Inbox_From_sort; "
           "DROP INDEX Drafts_To_sort; DROP INDEX Sent_Subject_sort; DROP INDEX Trash_From_sort;";
    QTest::newRow("before the remote-picture senders") << 13 << "DROP TABLE RemoteSenders;";
    // An account and a recorded server id of a file from before mail could stay on the server.
    QTest::newRow("before leave-on-server")
        << 14
        << "ALTER TABLE Accounts DROP COLUMN LeaveOnServer; ALTER TABLE Accounts DROP COLUMN "
           "RemoveAfterDays; "
           "ALTER TABLE Accounts DROP COLUMN RemoveWhenDeleted; ALTER TABLE Received DROP COLUMN Ran; ALTER "
           "TABLE Received DROP COLUMN StoredAt; INSERT INTO Accounts (Username) VALUES ('u'); INSERT INTO "
           "Received (Mailbox, Uidl) VALUES ('u@pop:110', 'id1'), ('u@pop:995', 'id1'), ('u@pop:995', "
           "'id2');";
    QTest::newRow("before the results without an index of Ran")
        << 15 << "CREATE INDEX Search_Ran ON Search(Ran);";
    // Triggers that index every row, without the table of rows waiting for the index.
    QTest::newRow("before mail waited for its index")
        << 16
        << "DROP TABLE SearchIndexed; DROP TRIGGER Inbox_text_ad; CREATE TRIGGER Inbox_text_ad AFTER DELETE "
           "ON "
           "Inbox BEGIN INSERT INTO Inbox_text(Inbox_text, rowid, PureMsg, Subject, FromEmailAddress, "
           "ToEmailAddress, FromName) VALUES ('delete', old.rowid, old.PureMsg, old.Subject, "
           "old.FromEmailAddress, old.ToEmailAddress, old.FromName); END;";
    // Files before this version have no thread columns (the test takes them out of every older file).
    QTest::newRow("before messages were known by their header block")
        << 17 << "DROP TABLE ReceivedHeads; ALTER TABLE Received DROP COLUMN Size;";
    QTest::newRow("before the thread columns") << 18 << "";
    QTest::newRow("before the date the list sorts by") << 19 << "";
    // An account of a file before IMAP: it stays a POP3 account.
    QTest::newRow("before IMAP accounts") << 20 << "INSERT INTO Accounts (Username) VALUES ('u');";
    QTest::newRow("before the index of server rows") << 21 << "";
    QTest::newRow("before one account's rows alone") << 22 << "";
    QTest::newRow("before the server mailbox of Trash rows") << 23 << "";
    QTest::newRow("before the OpenPGP settings of accounts") << 24 << "";
    QTest::newRow("before signed mail was kept as it came") << 25 << "";
    QTest::newRow("before drafts kept their OpenPGP toggles") << 26 << "";
    QTest::newRow("before folders kept their row counts") << 27 << "";
    QTest::newRow("before rows were counted by blocks of Number") << 28 << "";
    // The current version must open unchanged, and one above it must be refused.
    QTest::newRow("current") << kSchemaVersion << "";
    QTest::newRow("newer") << kSchemaVersion + 1 << "";
}

void TestDataModule::schemaVersion_olderFileIsMigratedNewerIsRefused()
{
    QFETCH(int, version);
    QFETCH(QString, change);
    // Prepending puts the thread-column drops for all six tables before the row's own SQL. For
    // version 4 the SQL is the body's drops, then the thread drops, then "DROP TABLE Received;",
    // then user_version 4.
    if (version < 19)
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash", "Search"})
            for (const QString& c : threadColumns())
                change.prepend(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;").arg(QLatin1String(t), c));
    QTemporaryDir folder;
    {
        Store s;
        addMessage(s.dm->Inbox, QStringLiteral("a@x"), QStringLiteral("kept"));
        // A Sent row whose HTML and plain body differ; the search near the end must still return
        // the HTML as Msg.
        MessageRows::insert(*s.dm->Sent,
                            {{QStringLiteral("Number"), 1},
                             {QStringLiteral("Msg"), QStringLiteral("<p>Quarterly <b>figures</b></p>")},
                             {QStringLiteral("PureMsg"), QStringLiteral("Quarterly figures")}});
        // The main file is copied only after the rows are made durable, so they are in it without
        // the log.
        s.dm->makeDurable();
        QVERIFY(QFile::copy(s.dm->mainFilePath(), folder.filePath(QStringLiteral("quorvane.mdb"))));
    }
    const QString path = folder.filePath(QStringLiteral("quorvane.mdb"));
    {
        sqlite3* db = nullptr;
        // The file is changed through SQLite directly, outside the module, to shape it like an
        // older version.
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // Files of every version before it were made without the date the list sorts by.
        QString before;
        // Each threshold undoes what that version added, so a lower version passes more of these
        // blocks and loses more.
        if (version < 29) {
            before += QStringLiteral("DROP TABLE ListBlocks; ");
            for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"})
                before += QStringLiteral("DROP TRIGGER %1_blocks_ai; DROP TRIGGER %1_blocks_ad; DROP TRIGGER "
                                         "%1_blocks_au; ")
                              .arg(QLatin1String(t));
        }
        if (version < 28) {
            before += QStringLiteral("DROP TABLE FolderCounts; ");
            for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"})
                before += QStringLiteral("DROP TRIGGER %1_count_ai; DROP TRIGGER %1_count_ad; ")
                              .arg(QLatin1String(t));
        }
        if (version < 27)
            before += QStringLiteral("ALTER TABLE Drafts DROP COLUMN PgpSign; ALTER TABLE Drafts DROP COLUMN "
                                     "PgpEncrypt; ");
        if (version < 26) before += QStringLiteral("DROP TABLE PgpSources; DROP TABLE AutocryptPeers; ");
        if (version < 25)
            for (const char* c : {"PgpKey", "PgpSign", "PgpEncrypt"})
                before += QStringLiteral("ALTER TABLE Accounts DROP COLUMN %1; ").arg(QLatin1String(c));
        if (version < 24) before += QStringLiteral("ALTER TABLE Trash DROP COLUMN OriginMailbox; ");
        if (version < 23) {
            before += QStringLiteral("DROP TABLE ServerFolders; DROP TABLE OpenedMailboxes; ");
            for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"})
                before += QStringLiteral("DROP INDEX %1_Account; ").arg(QLatin1String(t));
            for (const char* t : {"Inbox", "Spam", "Trash"})
                before += QStringLiteral("DROP INDEX %1_LocalTo; ").arg(QLatin1String(t));
            for (const char* t : {"Drafts", "Sent", "Trash"})
                before += QStringLiteral("DROP INDEX %1_LocalFrom; ").arg(QLatin1String(t));
        }
        if (version < 22)
            for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"})
                before += QStringLiteral("DROP INDEX %1_ServerRows; ").arg(QLatin1String(t));
        if (version < 21) {
            before +=
                QStringLiteral("DROP TABLE ImapMailboxes; DROP TABLE ImapJournal; ALTER TABLE Accounts DROP "
                               "COLUMN Incoming; ALTER TABLE Accounts DROP COLUMN WholeUpToKB; ");
            for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"}) {
                before += QStringLiteral("DROP INDEX %1_Uid; ").arg(QLatin1String(t));
                for (const QString& c : serverColumns())
                    before += QStringLiteral("ALTER TABLE %1 DROP COLUMN %2; ").arg(QLatin1String(t), c);
            }
        }
        if (version < 20)
            for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"})
                before += QStringLiteral("DROP INDEX %1_MsgDate; ALTER TABLE %1 DROP COLUMN MsgDate; ")
                              .arg(QLatin1String(t));
        // The full script runs in order: version drops, thread drops and the row's change, then
        // user_version is set to the row's version.
        const QByteArray sql =
            (before + change + QStringLiteral("PRAGMA user_version = %1;").arg(version)).toUtf8();
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Taken after the changes, so a refused newer file can be checked for being left byte for byte
    // as it was.
    const QByteArray before = digestOf(path);
    Settings::setDbLocation(folder.path());
    Tdm dm;
    const bool opened = dm.DataModuleCreate();
    // A file newer than kSchemaVersion is refused with a message about a newer version and is not
    // touched.
    if (version > kSchemaVersion) {
        QVERIFY(!opened);
        QVERIFY2(dm.lastError().contains(QStringLiteral("newer version")), qPrintable(dm.lastError()));
        QCOMPARE(digestOf(path), before);
        return;
    }
    QVERIFY2(opened, qPrintable(dm.lastError()));
    // The row written before the changes survives the migration.
    QCOMPARE(dm.Inbox->value(QStringLiteral("Subject")).toString(), QStringLiteral("kept"));
    Statement st = dm.Inbox->database()->prepare(QStringLiteral("PRAGMA user_version"));
    QVERIFY(st.step());
    // Migration always ends at kSchemaVersion, whatever version the file started from.
    QCOMPARE(int(st.columnInt64(0)), kSchemaVersion);
    st.reset();
    QVERIFY(dm.Inbox->database()->hasTable(QStringLiteral("StoreIdentity")));
    QVERIFY(dm.Inbox->database()->hasTable(QStringLiteral("Received")));
    QVERIFY(dm.Inbox->database()->hasTable(QStringLiteral("RemoteSenders")));
    // Every account leaves nothing on the server until asked to; an id recorded before counts as stored now.
    Statement keep = dm.Inbox->database()->prepare(QStringLiteral(
        "SELECT (SELECT count(*) FROM Accounts WHERE LeaveOnServer != 0 OR RemoveAfterDays != 0 "
        "OR RemoveWhenDeleted != 0 OR LeaveOnServer IS NULL), (SELECT count(*) FROM Received "
        "WHERE StoredAt IS NULL OR StoredAt < strftime('%s', 'now') - 60)"));
    QVERIFY(keep.step());
    QCOMPARE(keep.columnInt64(0), 0);
    QCOMPARE(keep.columnInt64(1), 0);
    keep.reset();
    Statement kinds = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT count(*) FROM Accounts WHERE Incoming IS NOT 'POP3' OR WholeUpToKB IS NULL"));
    QVERIFY(kinds.step());
    QCOMPARE(kinds.columnInt64(0), 0);
    kinds.reset();
    Statement merge = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT v FROM Inbox_text_config WHERE k = 'automerge'"));
    QVERIFY(merge.step());
    // 16 is the automerge value the version 5 row deletes and migration must restore.
    QCOMPARE(merge.column(0).toInt(), 16);
    merge.reset();
    Statement marked = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('Inbox_Marked', 'Inbox_Unread', "
                       "'Inbox_FromEmailAddress_nocase')"));
    QVERIFY(marked.step());
    // The three indexes dropped by the rows for versions 6, 7 and 8 exist again.
    QCOMPARE(marked.columnInt64(0), 3);
    marked.reset();
    // The lists sort through an index each: sender or recipient, and subject, in every folder.
    Statement sorting = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE '%\\_sort' "
                       "ESCAPE '\\'"));
    QVERIFY(sorting.step());
    QCOMPARE(sorting.columnInt64(0), 10);
    sorting.reset();
    checkFolderColumns(dm);
    if (QTest::currentTestFailed()) return;
    // The results keep no index of Ran; every folder's index triggers leave alone the rows waiting for it.
    Statement shape = dm.Inbox->database()->prepare(QStringLiteral(
        "SELECT (SELECT count(*) FROM sqlite_master WHERE name = 'Search_Ran'), (SELECT count(*) FROM "
        "sqlite_master WHERE type = 'trigger' AND name LIKE '%\\_text\\_a_' ESCAPE '\\' AND sql LIKE "
        "'%SearchIndexed%'), (SELECT count(*) FROM sqlite_master WHERE name = 'SearchIndexed')"));
    QVERIFY(shape.step());
    QCOMPARE(shape.columnInt64(0), 0);
    QCOMPARE(shape.columnInt64(1), 15);
    QCOMPARE(shape.columnInt64(2), 1);
    shape.reset();
    // Its search still finds everything, through the index too, and refers to the folder's rows.
    Statement indexed = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT (SELECT count(*) FROM Inbox_text WHERE Inbox_text MATCH '\"kep\"') + (SELECT "
                       "count(*) FROM Inbox_words WHERE Inbox_words MATCH '\"KEPT\"')"));
    QVERIFY(indexed.step());
    // One hit from each index: Inbox_text for "kep" and Inbox_words for "KEPT", both from the
    // single Inbox row.
    QCOMPARE(indexed.columnInt64(0), 2);
    indexed.reset();
    // SearchFolder returns the number of matches, one in each folder here.
    QCOMPARE(SearchFolder(dm, *dm.Inbox, QStringLiteral("KEPT")), 1);
    QCOMPARE(SearchFolder(dm, *dm.Sent, QStringLiteral("quarterly figures")), 1);
    dm.Search->first();
    QCOMPARE(dm.Search->value(QStringLiteral("Msg")).toString(),
             QStringLiteral("<p>Quarterly <b>figures</b></p>"));
    // Each folder's kept count starts at the rows it had and follows the rows that come after.
    addMessage(dm.Inbox, QStringLiteral("b@x"), QStringLiteral("after"));
    Statement counts = dm.Inbox->database()->prepare(QStringLiteral(
        "SELECT Folder, Rows, (SELECT count(*) FROM Inbox), (SELECT count(*) FROM Drafts), (SELECT count(*) "
        "FROM Sent), (SELECT count(*) FROM Spam), (SELECT count(*) FROM Trash) FROM FolderCounts"));
    QStringList kept, counted;
    const QStringList folders{QStringLiteral("Inbox"), QStringLiteral("Drafts"), QStringLiteral("Sent"),
                              QStringLiteral("Spam"), QStringLiteral("Trash")};
    while (counts.step()) {
        const QString folder = counts.column(0).toString();
        kept << QStringLiteral("%1 %2").arg(folder).arg(counts.columnInt64(1));
        // The actual count is picked by the folder's place in the list: Inbox reads column 2,
        // Trash column 6.
        counted << QStringLiteral("%1 %2").arg(folder).arg(counts.columnInt64(2 + folders.indexOf(folder)));
    }
    counts.reset();
    // Sorting both lists makes the check independent of the order in which FolderCounts returns
    // its rows.
    kept.sort();
    counted.sort();
    QCOMPARE(kept, counted);
    // Inbox holds "kept" and "after", and Sent holds the one row written before the copy.
    QVERIFY(kept.contains(QStringLiteral("Inbox 2")) && kept.contains(QStringLiteral("Sent 1")));
    // And by blocks of Number likewise.
    Statement blocks = dm.Inbox->database()->prepare(QStringLiteral(
        "SELECT (SELECT total(Rows) FROM ListBlocks WHERE Folder = 'Inbox'), (SELECT total(Rows) FROM "
        "ListBlocks WHERE Folder = 'Sent')"));
    QVERIFY(blocks.step());
    // The block totals match the same folder counts: two in Inbox and one in Sent.
    QCOMPARE(blocks.columnInt64(0), 2);
    QCOMPARE(blocks.columnInt64(1), 1);
}

QV_TEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
