#include "TestMain.h"
#include "core/store/StoreFixture.h"
#include "folders/MailExchange.h"
#include "folders/MessageFiles.h"
#include "folders/Search.h"
#include "folders/SearchIndexer.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <sqlite3.h>

using namespace qv;
using namespace qv::test;

namespace {

// Rows of a data file that passes the integrity check; -1 when it does not.
int soundRows(const QString& path, const QString& table = QStringLiteral("Inbox"))
{
    sqlite3* db = nullptr;
    int rows = -1;
    QByteArray verdict;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // A checkpoint that a commit started on a worker can outlive the data module, and closing the file's
        // last connection locks it for a moment: a reader waits its turn, as the program's connections do.
        sqlite3_busy_timeout(db, 30000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const bool ok = verdict == "ok";
        sqlite3_finalize(st);
        const QByteArray count = "SELECT count(*) FROM " + table.toUtf8();
        if (ok && sqlite3_prepare_v2(db, count.constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // Why a file did not read, for a failure that comes and goes.
    if (rows < 0)
        qWarning("%s: %s (%d) %s", qPrintable(path), db ? sqlite3_errmsg(db) : "no memory",
                 db ? sqlite3_extended_errcode(db) : 0, verdict.constData());
    sqlite3_close_v2(db);
    return rows;
}

// Messages large enough that copying them takes a while, so kills land mid-copy.
void fill(Tdm& dm, int count)
{
    QList<QVariantHash> rows;
    for (int i = 0; i < count; ++i)
        rows << QVariantHash{{QStringLiteral("Number"), i + 1},
                             {QStringLiteral("Subject"), QStringLiteral("m%1").arg(i)},
                             {QStringLiteral("Msg"), QString(20000, QChar(u'a' + i % 26))}};
    MessageRows::insertMany(*dm.Inbox, rows);
    dm.makeDurable();
}

// Runs the child; kills it at a stage (through QV_KILL_AT) or after ms milliseconds (when >= 0).
// Returns whether it was killed.
bool runChild(const QStringList& args, const QString& stage, int ms)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!stage.isEmpty()) env.insert(QStringLiteral("QV_KILL_AT"), stage);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qv-crash-child"), args);
    if (!child.waitForStarted()) qFatal("the crash child did not start");
    if (ms >= 0) {
        while (!child.canReadLine() && child.waitForReadyRead(10000)) {
        }
        QThread::msleep(ulong(ms));
        child.kill();
    }
    child.waitForFinished(60000);
    return child.exitStatus() == QProcess::CrashExit;
}

} // namespace

class TestCrashAtomicity : public QObject
{
    Q_OBJECT
  private slots:
    void folderMove_killed_leavesOneSoundFolderInUse_data();
    void folderMove_killed_leavesOneSoundFolderInUse();
    void export_killed_leavesTheOldFileOrTheNew_data();
    void export_killed_leavesTheOldFileOrTheNew();
    void import_killed_leavesNoRowWithoutItsFiles_data();
    void import_killed_leavesNoRowWithoutItsFiles();
    void import_killedBeforeItsRows_theirFilesGoAtTheNextStart();
    void indexing_killed_leavesASoundIndexAndSearchFindsEverything_data();
    void indexing_killed_leavesASoundIndexAndSearchFindsEverything();
    void exit_mailWorkersEndBeforeOpenSslCleansUp();
    void folderCounts_followEveryChange_data();
    void folderCounts_followEveryChange();
};

void TestCrashAtomicity::folderMove_killed_leavesOneSoundFolderInUse_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("ms");
    for (const char* stage :
         {"copied quorvane.mdb", "verify", "copied impexp.mdb", "switched", "removed quorvane.mdb"})
        QTest::newRow(stage) << QString::fromLatin1(stage) << -1;
    for (const int ms : {0, 5, 20, 50, 100, 200})
        QTest::newRow(qPrintable(QStringLiteral("after %1 ms").arg(ms))) << QString() << ms;
}

// The settings always name a folder whose data file is whole and holds every message; a file under the data
// file's name is never half a copy; the move can be made again.
void TestCrashAtomicity::folderMove_killed_leavesOneSoundFolderInUse()
{
    QFETCH(QString, stage);
    QFETCH(int, ms);
    const int total = 3000;
    Store s;
    fill(*s.dm, total);
    const QString old = s.dm->DataFolder;
    s.dm.reset();
    QTemporaryDir target;

    runChild({QStringLiteral("move"), target.path()}, stage, ms);
    const QString inUse = Settings::dbLocation().value_or(old);
    QCOMPARE(soundRows(QDir(inUse).filePath(QStringLiteral("quorvane.mdb"))), total);
    for (const QString& folder : {old, target.path()}) {
        const QString f = QDir(folder).filePath(QStringLiteral("quorvane.mdb"));
        if (QFile::exists(f)) QCOMPARE(soundRows(f), total);
    }
    if (QDir(inUse) == QDir(old)) {
        QVERIFY(!runChild({QStringLiteral("move"), target.path()}, QString(), -1));
        QCOMPARE(QDir(Settings::dbLocation().value_or(old)), QDir(target.path()));
    }
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    QCOMPARE(dm.Inbox->recordCount(), total);
}

void TestCrashAtomicity::export_killed_leavesTheOldFileOrTheNew_data()
{
    QTest::addColumn<int>("ms");
    for (const int ms : {0, 5, 10, 20, 40, 80, 160, 320})
        QTest::newRow(qPrintable(QStringLiteral("after %1 ms").arg(ms))) << ms;
}

// An export over an earlier one, killed at any time: the chosen name holds the earlier export or the new
// one, whole; the data file is sound and unchanged.
void TestCrashAtomicity::export_killed_leavesTheOldFileOrTheNew()
{
    QFETCH(int, ms);
    Store s;
    fill(*s.dm, 10);
    s.dm.reset(); // one process at a time on the data file, as in use
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("mail.mdb"));
    QVERIFY(!runChild({QStringLiteral("export"), file}, QString(), -1));
    QCOMPARE(soundRows(file), 10);
    s.dm = std::make_unique<Tdm>();
    QVERIFY(s.dm->DataModuleCreate());
    fill(*s.dm, 2000);
    const QString main = s.dm->mainFilePath();
    s.dm.reset();

    runChild({QStringLiteral("export"), file}, QString(), ms);
    const int rows = soundRows(file);
    QVERIFY2(rows == 10 || rows == 2010, qPrintable(QString::number(rows)));
    QCOMPARE(soundRows(main), 2010);
    // What the killed run left is the user's alone, and no journal of a half copy.
    for (const QFileInfo& f : QDir(out.path()).entryInfoList(QDir::Files)) {
        QVERIFY2(!f.fileName().endsWith(QLatin1String("-journal")), qPrintable(f.fileName()));
        QVERIFY2((f.permissions() & (QFile::ReadGroup | QFile::ReadOther)) == 0, qPrintable(f.fileName()));
    }
}

void TestCrashAtomicity::import_killed_leavesNoRowWithoutItsFiles_data()
{
    QTest::addColumn<int>("ms");
    for (const int ms : {0, 10, 30, 60, 120, 250, 500, 1000})
        QTest::newRow(qPrintable(QStringLiteral("after %1 ms").arg(ms))) << ms;
}

// An import of messages with files, killed at any time: every row there has its files whole, and its picture
// shows; the rows not there yet come with the next import.
void TestCrashAtomicity::import_killed_leavesNoRowWithoutItsFiles()
{
    QFETCH(int, ms);
    constexpr int rows = 30;
    auto bytesOf = [](int i) {
        QByteArray b(512 * 1024, char('a' + i % 26));
        b.replace(0, 4, QByteArray::number(1000 + i));
        return b;
    };
    const QByteArray png = "PNG-" + QByteArray::number(ms);
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("mail.eml"));
    {
        Store from;
        for (int i = 0; i < rows; ++i) {
            const int ran = 710000 + i;
            QFile a(QDir(downloadsFolder()).filePath(QStringLiteral("%1file.bin").arg(ran)));
            QVERIFY(a.open(QIODevice::WriteOnly) && a.write(bytesOf(i)) == bytesOf(i).size());
            a.close();
            QDir().mkpath(QDir(tempFolder()).filePath(QString::number(ran)));
            const QString picture = QDir(tempFolder()).filePath(QStringLiteral("%1/p.png").arg(ran));
            QFile p(picture);
            QVERIFY(p.open(QIODevice::WriteOnly) && p.write(png) == png.size());
            p.close();
            MessageRows::insert(*from.dm->Inbox,
                                {{QStringLiteral("Number"), i + 1},
                                 {QStringLiteral("Ran"), ran},
                                 {QStringLiteral("Subject"), QStringLiteral("m%1").arg(i)},
                                 {QStringLiteral("AttName"), QStringLiteral("file.bin")},
                                 {QStringLiteral("Msg"),
                                  QStringLiteral("<img src=\"%1\">")
                                      .arg(QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded))}});
        }
        QVERIFY(exportMail(*from.dm, file).ok);
        for (int i = 0; i < rows; ++i) {
            QFile::remove(QDir(downloadsFolder()).filePath(QStringLiteral("%1file.bin").arg(710000 + i)));
            QDir(QDir(tempFolder()).filePath(QString::number(710000 + i))).removeRecursively();
        }
    }
    Store s;
    s.dm.reset();
    runChild({QStringLiteral("import"), file}, QString(), ms);
    s.dm = std::make_unique<Tdm>();
    QVERIFY2(s.dm->DataModuleCreate(), qPrintable(s.dm->lastError()));
    Dataset* inbox = s.dm->Inbox;
    for (inbox->first(); !inbox->eof(); inbox->next()) {
        const QVariant ran = inbox->value(QStringLiteral("Ran"));
        const int i = inbox->value(QStringLiteral("Subject")).toString().mid(1).toInt();
        QFile a(MessageFiles::attachmentFile(downloadsFolder(), ran, QStringLiteral("file.bin")));
        QVERIFY2(a.open(QIODevice::ReadOnly) && a.readAll() == bytesOf(i), qPrintable(a.fileName()));
        const QString picture =
            QDir(MessageFiles::imagesFolder(tempFolder(), ran)).filePath(QStringLiteral("p.png"));
        QFile p(picture);
        QVERIFY2(p.open(QIODevice::ReadOnly) && p.readAll() == png, qPrintable(picture));
        QVERIFY(inbox->value(QStringLiteral("Msg"))
                    .toString()
                    .contains(QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded)));
    }
    QVERIFY(importMail(*s.dm, file).ok);
    inbox->requery();
    QCOMPARE(inbox->recordCount(), rows);
}

// Every file and folder under the downloads and temp folders, hidden ones too.
static QStringList programFiles()
{
    QStringList all;
    for (const QString& root : {downloadsFolder(), tempFolder()}) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all << it.next();
    }
    all.sort();
    return all;
}

// An import killed once its first files are written, before any of its rows is committed, and one killed
// while writing a file: the next start takes away what they made (no row will ever point at it), and leaves
// what another process is writing now. The import then goes through.
void TestCrashAtomicity::import_killedBeforeItsRows_theirFilesGoAtTheNextStart()
{
    constexpr int rows = 5;
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("mail.eml"));
    {
        Store from;
        for (int i = 0; i < rows; ++i) {
            const int ran = 720000 + i;
            QFile a(QDir(downloadsFolder()).filePath(QStringLiteral("%1data%2.bin").arg(ran).arg(i)));
            QVERIFY(a.open(QIODevice::WriteOnly) && a.write("attached") == 8);
            a.close();
            QDir().mkpath(QDir(tempFolder()).filePath(QString::number(ran)));
            const QString picture = QDir(tempFolder()).filePath(QStringLiteral("%1/p.png").arg(ran));
            QFile p(picture);
            QVERIFY(p.open(QIODevice::WriteOnly) && p.write("PNG") == 3);
            p.close();
            MessageRows::insert(*from.dm->Inbox,
                                {{QStringLiteral("Number"), i + 1},
                                 {QStringLiteral("Ran"), ran},
                                 {QStringLiteral("Subject"), QStringLiteral("m%1").arg(i)},
                                 {QStringLiteral("AttName"), QStringLiteral("data%1.bin").arg(i)},
                                 {QStringLiteral("Msg"),
                                  QStringLiteral("<img src=\"%1\">")
                                      .arg(QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded))}});
        }
        QVERIFY(exportMail(*from.dm, file).ok);
        for (int i = 0; i < rows; ++i) {
            QFile::remove(
                QDir(downloadsFolder()).filePath(QStringLiteral("%1data%2.bin").arg(720000 + i).arg(i)));
            QDir(QDir(tempFolder()).filePath(QString::number(720000 + i))).removeRecursively();
        }
    }
    Store s;
    const QString data = s.dm->DataFolder;
    s.dm.reset();
    const QStringList before = programFiles();
    QVERIFY(runChild({QStringLiteral("import"), file}, QStringLiteral("batch"), -1));
    QVERIFY(programFiles().size() > before.size()); // files of rows that will never be
    // What a process killed mid-write leaves, and what one writing now has under way.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    const QString dead = QStringLiteral(".qv-partial-%1-7f").arg(pid);
    const QString live = QStringLiteral(".qv-partial-%1-7f").arg(QCoreApplication::applicationPid());
    for (const QString& f : {QDir(downloadsFolder()).filePath(dead), QDir(tempFolder()).filePath(dead),
                             QDir(downloadsFolder()).filePath(live)}) {
        QFile partial(f);
        QVERIFY(partial.open(QIODevice::WriteOnly));
    }

    s.dm = std::make_unique<Tdm>();
    QVERIFY2(s.dm->DataModuleCreate(), qPrintable(s.dm->lastError()));
    QCOMPARE(s.dm->Inbox->recordCount(), 0);
    QStringList expected = before;
    expected << QDir(downloadsFolder()).filePath(live);
    expected.sort();
    QCOMPARE(programFiles().join(u'\n'), expected.join(u'\n'));
    QCOMPARE(QDir(data).entryList({QStringLiteral("import-*")}, QDir::Files), QStringList{});
    QFile::remove(QDir(downloadsFolder()).filePath(live));

    QVERIFY(importMail(*s.dm, file).ok);
    s.dm->Inbox->requery();
    QCOMPARE(s.dm->Inbox->recordCount(), rows);
    const QVariant ran = s.dm->Inbox->value(QStringLiteral("Ran"));
    QVERIFY(!MessageFiles::imagesFolder(tempFolder(), ran).isEmpty());
}

void TestCrashAtomicity::indexing_killed_leavesASoundIndexAndSearchFindsEverything_data()
{
    QTest::addColumn<int>("batch"); // killed before this batch commits
    QTest::addColumn<int>("ms");    // or after this long
    QTest::newRow("before the first batch commits") << 1 << -1;
    QTest::newRow("before the third batch commits") << 3 << -1;
    for (const int ms : {0, 40})
        QTest::newRow(qPrintable(QStringLiteral("after %1 ms").arg(ms))) << 0 << ms;
}

// Mail filed without the search indexes (as a receive run files it), indexed in a child process that is
// killed along the way: the indexes hold what the committed batches put there and nothing else, a search
// finds every message, and the indexing finishes afterwards.
void TestCrashAtomicity::indexing_killed_leavesASoundIndexAndSearchFindsEverything()
{
    QFETCH(int, batch);
    QFETCH(int, ms);
    constexpr int kRows = 400;
    Store s;
    auto db = s.dm->Inbox->database();
    {
        MessageRows::insert(*s.dm->Inbox, {{QStringLiteral("Number"), 1},
                                           {QStringLiteral("Subject"), QStringLiteral("indexed parcel")}});
        Transaction tx(db);
        db->exec(
            QStringLiteral("INSERT INTO SearchIndexed (Folder, Upto) SELECT 'Inbox', max(rowid) FROM Inbox"));
        QList<QVariantHash> rows;
        for (int i = 2; i <= kRows; ++i)
            rows << QVariantHash{
                {QStringLiteral("Number"), i},
                {QStringLiteral("Subject"), QStringLiteral("m%1").arg(i)},
                {QStringLiteral("PureMsg"), QStringLiteral("a parcel for you %1 ").arg(i).repeated(300)}};
        tx.commit();
        MessageRows::insertMany(*s.dm->Inbox, rows);
    }
    QCOMPARE(wordIndexed(*db, QStringLiteral("Inbox"), QStringLiteral("parcel")), 1);
    s.dm->makeDurable();
    s.dm.reset();
    QVERIFY(runChild({QStringLiteral("index"), QString::number(batch)}, QString(), ms));

    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    db = dm.Inbox->database();
    QVERIFY(searchIndexSound(*db, QStringLiteral("Inbox"), false));
    const qint64 upto = SearchIndexer::indexedUpto(*db, QStringLiteral("Inbox"));
    QVERIFY(upto < kRows); // the kill came before the end
    QCOMPARE(SearchFolder(dm, *dm.Inbox, QStringLiteral("parcel")), kRows);
    auto worker = SqliteDb::openWorker(dm.mainFilePath());
    QVERIFY(SearchIndexer::catchUp(*worker));
    QVERIFY(!SearchIndexer::pending(*db));
    QVERIFY(searchIndexSound(*db, QStringLiteral("Inbox"), true));
    QCOMPARE(wordIndexed(*db, QStringLiteral("Inbox"), QStringLiteral("parcel")), kRows);
    QCOMPARE(SearchFolder(dm, *dm.Inbox, QStringLiteral("parcel")), kRows);
}

// A process ends while a mail worker thread that used TLS is still there (the pool's threads end after it is
// gone): OpenSSL's exit clean-up must not free what that thread is still freeing, a double free that aborts
// a run which has written the data file.
void TestCrashAtomicity::exit_mailWorkersEndBeforeOpenSslCleansUp()
{
    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qv-crash-child"),
                {QStringLiteral("workers-at-exit")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray said = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, said.constData());
}

void TestCrashAtomicity::folderCounts_followEveryChange_data()
{
    QTest::addColumn<QString>("change");
    for (const char* change : {"add one", "add many together", "delete one", "move to Trash",
                               "move on the server's word", "empty Trash", "roll back", "kill a writer"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// The row count a folder opens on is the one its rows make after any change, a writer killed mid-way among
// them: the list shows every row and no blank one.
void TestCrashAtomicity::folderCounts_followEveryChange()
{
    QFETCH(QString, change);
    Store s;
    // Longer than the list reads whole, so it opens on the count.
    QList<QVariantHash> rows;
    for (int i = 1; i <= 2500; ++i)
        rows << QVariantHash{{QStringLiteral("Number"), i},
                             {QStringLiteral("Subject"), QStringLiteral("m%1").arg(i)}};
    MessageRows::insertMany(*s.dm->Inbox, rows);
    MessageRows::insertMany(*s.dm->Trash, rows.mid(0, 3));
    s.dm->Inbox->requery();
    auto db = s.dm->Inbox->database();
    const qint64 newest = s.dm->Inbox->currentRowId();
    if (change == QLatin1String("add one")) {
        MessageRows::insert(*s.dm->Inbox, {{QStringLiteral("Number"), 9000}});
    } else if (change == QLatin1String("add many together")) {
        MessageRows::insertMany(*s.dm->Sent, rows.mid(0, 40));
    } else if (change == QLatin1String("delete one")) {
        MessageRows::remove(*s.dm->Inbox, newest);
    } else if (change == QLatin1String("move to Trash")) {
        MessageRows::move(*s.dm->Inbox, newest, *s.dm->Trash);
    } else if (change == QLatin1String("move on the server's word")) {
        Transaction tx(db);
        QVERIFY(MessageRows::moveRowWithin(*db, QStringLiteral("Inbox"), newest, QStringLiteral("Spam"),
                                           QString()) != 0);
        tx.commit();
    } else if (change == QLatin1String("empty Trash")) {
        MessageRows::clear(*s.dm->Trash);
    } else if (change == QLatin1String("roll back")) {
        Transaction tx(db);
        db->exec(QStringLiteral("INSERT INTO Inbox (Number) VALUES (9001); DELETE FROM Trash"));
    } else if (change == QLatin1String("kill a writer")) {
        s.dm->makeDurable();
        s.dm.reset();
        QVERIFY(runChild({QStringLiteral("write"), QStringLiteral("100000")}, QString(), 40));
        s.dm = std::make_unique<Tdm>();
        QVERIFY2(s.dm->DataModuleCreate(), qPrintable(s.dm->lastError()));
        db = s.dm->Inbox->database();
    }
    for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"}) {
        const QString table = QLatin1String(t);
        Statement st = db->prepare(QStringLiteral("SELECT count(*), (SELECT Rows FROM FolderCounts WHERE "
                                                  "Folder = ?1) FROM %1")
                                       .arg(table));
        st.bind(1, table);
        QVERIFY(st.step());
        const qint64 counted = st.columnInt64(0);
        QCOMPARE(st.columnInt64(1), counted);
        st.reset();
        Dataset q(table, QStringLiteral("Select * from %1\nOrder by Number DESC").arg(table));
        q.setConnectionString(s.dm->mainFilePath());
        q.open();
        QCOMPARE(q.recordCount(), int(counted));
        if (counted > 0) QVERIFY(q.rowIdAt(int(counted) - 1) != 0);
    }
}

QV_TEST_MAIN(TestCrashAtomicity)
#include "tst_crashatomicity.moc"
