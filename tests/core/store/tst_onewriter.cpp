// One process at a time writes a data folder, and the data file stays whole whatever else reads or fills it.
#include "TestMain.h"
#include "core/mail/MailServer.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "folders/MailExchange.h"
#include "mail/MimeSupport.h"
#include "runs/ReceiveJob.h"
#include "store/DataFolder.h"
#include "store/DataFolderLock.h"
#include "store/DataFolderMove.h"
#include "store/FileCopy.h"
#include "store/MessageRows.h"

#include <QProcess>
#include <QSet>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kBusy = QStringLiteral("Another Quorvane uses the data folder");

QString binary(const QString& name)
{
    for (const QString& dir : {QCoreApplication::applicationDirPath(),
                               QCoreApplication::applicationDirPath() + QStringLiteral("/../..")})
        if (QFileInfo::exists(dir + u'/' + name)) return QDir::cleanPath(dir + u'/' + name);
    qFatal("no %s", qPrintable(name));
}

// Whether some open file description holds the folder's lock (flock locks of two descriptions conflict even
// in one process).
bool folderLocked(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(QDir(folder).filePath(DataFolderLock::fileName())).constData(),
                          O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

int modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Rows of a table read by a connection of its own (-1 when the file cannot be read).
int rowsIn(const QString& file, const char* table = "Inbox")
{
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return rows;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small filesystem of its own (needs root); unmounted when it goes.
struct SmallDisk
{
    QTemporaryDir dir;
    bool mounted = false;
    explicit SmallDisk(const char* size)
    {
        if (::geteuid() != 0) return;
        const QByteArray opts = QByteArray("size=") + size + ",mode=0700";
        mounted =
            ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, opts.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    bool remountReadOnly() const
    {
        return ::mount(nullptr, QFile::encodeName(dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }
    bool remountWritable() const
    {
        return ::mount(nullptr, QFile::encodeName(dir.path()).constData(), nullptr, MS_REMOUNT, nullptr) == 0;
    }
    // Writes until the disk is full.
    void fill() const
    {
        QFile f(dir.filePath(QStringLiteral("filler")));
        if (!f.open(QIODevice::WriteOnly)) return;
        const QByteArray block(64 * 1024, 'f');
        while (f.write(block) == block.size()) {
        }
        f.close();
    }
};

} // namespace

class TestOneWriter : public QObject
{
    Q_OBJECT
    MailServer server;

  private slots:
    void init() { Settings::clearDbLocation(); }

    void secondProcess_isRefusedWithOneLine();
    void movedFolder_lockFollows();
    void twoReceivers_eachMessageOnce();
    void lockFileRemoved_stillOneReceiver();
    void outsideReader_thenKill_everyCommittedRowKept();
    void exchange_withAFileInUse_refused_data();
    void exchange_withAFileInUse_refused();
    void leftovers_removedAtStart_copiesMadePrivate();
    void fetchFileList_removesNothingItDidNotWrite_data();
    void fetchFileList_removesNothingItDidNotWrite();
    void foreignFile_withAnInbox_notTouched();
    void fullOrReadOnlyDisk_saidAsSuch_data();
    void fullOrReadOnlyDisk_saidAsSuch();
    void damagedPage_found_withTheWayToABackup();
};

// While this process holds the data folder, qv-receive on it ends at once with one line, non-zero; the lock
// file is private.
void TestOneWriter::secondProcess_isRefusedWithOneLine()
{
    Store s;
    QVERIFY(folderLocked(s.dm->DataFolder));
    QCOMPARE(modeOf(s.dm->DataFolder + DataFolderLock::fileName()), 0600);
    QProcess other;
    other.start(binary(QStringLiteral("qv-receive")));
    QVERIFY(other.waitForFinished(30000));
    QVERIFY(other.exitCode() != 0);
    const QString err = QString::fromLocal8Bit(other.readAllStandardError()).trimmed();
    QVERIFY2(err.startsWith(kBusy) && !err.contains(u'\n'), qPrintable(err));
    QCOMPARE(rowsIn(s.dm->mainFilePath()), 0);
    // Once it lets go, the next one gets it.
    const QString folder = s.dm->DataFolder;
    s.dm.reset();
    QVERIFY(!folderLocked(folder));
}

// Moving the data folder takes the new folder's lock before switching and lets go of the old one.
void TestOneWriter::movedFolder_lockFollows()
{
    Store s;
    const QString old = s.dm->DataFolder;
    QTemporaryDir target;
    const FolderMove r = moveDataFolder(*s.dm, target.path());
    QVERIFY2(r.outcome == FolderMove::Moved, qPrintable(r.message));
    QVERIFY(folderLocked(target.path()));
    QVERIFY(!folderLocked(old));

    // A folder another process holds is not moved into.
    QTemporaryDir held;
    const int fd =
        ::open(QFile::encodeName(QDir(held.path()).filePath(DataFolderLock::fileName())).constData(),
               O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
    const FolderMove refused = moveDataFolder(*s.dm, held.path());
    ::close(fd);
    QCOMPARE(refused.outcome, FolderMove::Failed);
    QVERIFY2(refused.message.contains(kBusy), qPrintable(refused.message));
    QVERIFY(!QFile::exists(QDir(held.path()).filePath(QStringLiteral("quorvane.mdb"))));
    QVERIFY(folderLocked(target.path()));
}

// Two qv-receive started together on one data folder: every message is stored exactly once.
void TestOneWriter::twoReceivers_eachMessageOnce()
{
    if (!server.available()) QSKIP("the test mail servers are not running (scripts/mail-servers start)");
    server.trustItsCertificate();
    server.clear();
    const int total = 1000;
    for (int i = 1; i <= total; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("a@b.example"), QStringLiteral("m%1").arg(i)));
    Store s;
    const QString file = s.dm->mainFilePath();
    s.dm.reset();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_RECEIVE_PORT"), QString::number(server.pop3));
    env.insert(QStringLiteral("QV_RECEIVE_SSLMODE"), QStringLiteral("2"));
    QProcess a;
    QProcess b;
    for (QProcess* p : {&a, &b}) {
        p->setProcessEnvironment(env);
        p->start(binary(QStringLiteral("qv-receive")));
    }
    QVERIFY(a.waitForFinished(300000) && b.waitForFinished(300000));
    // One of them ran; the other said why it did not (unless the first had finished already).
    for (QProcess* p : {&a, &b})
        if (p->exitCode() != 0)
            QVERIFY2(QString::fromLocal8Bit(p->readAllStandardError()).contains(kBusy),
                     "refused without the reason");

    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    QStringList subjects;
    for (const QVariantList& row : MessageRows::newestRows(*dm.Inbox, {QStringLiteral("Subject")}, total * 2))
        subjects << row.value(0).toString();
    QCOMPARE(QSet<QString>(subjects.begin(), subjects.end()).size(), total);
    QCOMPARE(subjects.size(), total);
    QCOMPARE(rowsIn(file), total);
}

// The lock file is removed while held (by hand, a cleaner, a sync tool replacing it): a receive run locks the
// name again when it is free, and receives nothing when another process took it meanwhile.
void TestOneWriter::lockFileRemoved_stillOneReceiver()
{
    if (!server.available()) QSKIP("the test mail servers are not running (scripts/mail-servers start)");
    server.trustItsCertificate();
    server.clear();
    server.deliver(MailServer::simpleMessage(QStringLiteral("a@b.example"), QStringLiteral("one")));
    initMime();
    Store s;
    const QString lockFile = s.dm->DataFolder + DataFolderLock::fileName();
    const MailAccount account = server.account(2);
    ReceiveJob receiver(*s.dm, account);

    // Taken by another process in the meantime: this one stores nothing, the mail stays for that one.
    QVERIFY(QFile::remove(lockFile));
    const int other = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0);
    QVERIFY(!runToEnd(receiver).ok());
    QCOMPARE(rowsIn(s.dm->mainFilePath()), 0);
    QCOMPARE(server.waiting(), 1);

    // Free again (that process ended, its file removed too): this one holds the name once more and receives.
    ::close(other);
    QVERIFY(QFile::remove(lockFile));
    QVERIFY(runToEnd(receiver).ok());
    QCOMPARE(rowsIn(s.dm->mainFilePath()), 1);
    QVERIFY(folderLocked(s.dm->DataFolder));
}

// Another program reads the data file (a backup tool's sqlite3) while rows are committed; the writer is then
// killed: every row it reported committed is in the file.
void TestOneWriter::outsideReader_thenKill_everyCommittedRowKept()
{
    Store s;
    const QString file = s.dm->mainFilePath();
    s.dm.reset();
    QProcess child;
    child.start(binary(QStringLiteral("qv-crash-child")),
                {QStringLiteral("write"), QStringLiteral("100000")});
    QVERIFY(child.waitForStarted());
    int committed = 0;
    int readers = 0;
    while (committed < 400 && child.state() == QProcess::Running) {
        if (!child.canReadLine() && !child.waitForReadyRead(10000)) break;
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line.startsWith("committed ")) committed = line.mid(10).toInt();
        }
        if (committed >= 30 * (readers + 1)) {
            QProcess reader;
            reader.start(QStringLiteral("sqlite3"), {file, QStringLiteral("select count(*) from Inbox")});
            QVERIFY(reader.waitForFinished(30000));
            QCOMPARE(reader.exitCode(), 0);
            ++readers;
        }
    }
    QVERIFY2(committed >= 400, "the writer stopped early");
    child.kill();
    child.waitForFinished();
    for (const QByteArray& l : child.readAll().split('\n'))
        if (l.startsWith("committed ")) committed = qMax(committed, l.mid(10).toInt());
    QVERIFY2(rowsIn(file) >= committed,
             qPrintable(QStringLiteral("%1 rows of %2 committed").arg(rowsIn(file)).arg(committed)));
}

void TestOneWriter::exchange_withAFileInUse_refused_data()
{
    QTest::addColumn<QString>("target"); // relative to the data folder
    QTest::addColumn<QString>(
        "link"); // made a hard link ("hard") or symbolic link ("sym") to quorvane.mdb first
    QTest::addColumn<bool>("importing"); // imported from rather than exported onto
    QTest::newRow("the data file") << QStringLiteral("quorvane.mdb") << QString() << false;
    QTest::newRow("the exchange file") << QStringLiteral("impexp.mdb") << QString() << false;
    QTest::newRow("its log") << QStringLiteral("quorvane.mdb-wal") << QString() << false;
    // Names SQLite reads as part of a data file, whether or not such a file is there now: a database under
    // the journal's name left the running program unable to open the data file again ("database is locked").
    QTest::newRow("its rollback journal") << QStringLiteral("quorvane.mdb-journal") << QString() << false;
    QTest::newRow("the exchange file's log") << QStringLiteral("impexp.mdb-wal") << QString() << false;
    QTest::newRow("another path to it") << QStringLiteral("sub/../quorvane.mdb") << QString() << false;
    QTest::newRow("a hard link to it") << QStringLiteral("other.mdb") << QStringLiteral("hard") << false;
    QTest::newRow("a symbolic link to it") << QStringLiteral("other.mdb") << QStringLiteral("sym") << false;
    // Importing it would double every folder and open the file through a second descriptor.
    QTest::newRow("import of the data file") << QStringLiteral("quorvane.mdb") << QString() << true;
    QTest::newRow("import of a hard link to it")
        << QStringLiteral("other.mdb") << QStringLiteral("hard") << true;
}

// Exporting onto a file Quorvane has open would replace every folder with two, importing from it would double
// them: refused with one line, nothing changed.
void TestOneWriter::exchange_withAFileInUse_refused()
{
    QFETCH(QString, target);
    QFETCH(QString, link);
    QFETCH(bool, importing);
    Store s;
    addMessage(s.dm->Inbox, QStringLiteral("a@b.example"), QStringLiteral("kept"));
    addMessage(s.dm->Sent, QStringLiteral("a@b.example"), QStringLiteral("sent"));
    const QString data = s.dm->DataFolder;
    QDir(data).mkdir(QStringLiteral("sub"));
    const QString main = s.dm->mainFilePath();
    if (link == QLatin1String("hard"))
        QVERIFY(::link(QFile::encodeName(main).constData(), QFile::encodeName(data + target).constData()) ==
                0);
    if (link == QLatin1String("sym")) QVERIFY(QFile::link(main, data + target));
    const MailExchange r = importing ? importMail(*s.dm, data + target) : exportMail(*s.dm, data + target);
    QVERIFY(!r.ok);
    QVERIFY2(!r.message.isEmpty() && !r.message.contains(u'\n'), qPrintable(r.message));
    QCOMPARE(s.dm->Sent->recordCount(), 1);
    QCOMPARE(rowsIn(main, "Sent"), 1);
    QCOMPARE(rowsIn(main, "Inbox"), 1);
    s.dm.reset();
    Tdm again;
    QVERIFY2(again.DataModuleCreate(), qPrintable(again.lastError()));
    QCOMPARE(again.Sent->recordCount(), 1);
}

// What a killed import, move or export of ours left in the data folder goes at the next start (other files
// stay); the copies such runs make are private from their first byte.
void TestOneWriter::leftovers_removedAtStart_copiesMadePrivate()
{
    Store s;
    const QString data = s.dm->DataFolder;
    s.dm.reset();
    const QStringList ours{QStringLiteral("import-4242.tmp"),
                           QStringLiteral("import-4242.tmp-journal"),
                           QStringLiteral("quorvane.mdb.partial"),
                           QStringLiteral("quorvane.mdb.partial-journal"),
                           QStringLiteral("quorvane (2).mdb.partial-journal"),
                           QStringLiteral("impexp.mdb.new-77-wal")};
    const QStringList theirs{QStringLiteral("import-notes.tmp"), QStringLiteral("mine.partial"),
                             QStringLiteral("letter.txt")};
    for (const QString& name : ours + theirs) {
        QFile f(data + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    for (const QString& name : ours)
        QVERIFY2(!QFile::exists(data + name), qPrintable(name));
    for (const QString& name : theirs)
        QVERIFY2(QFile::exists(data + name), qPrintable(name));

    // A copy being made is 0600 while it is written (a killed run leaves nothing others can read), and a
    // failed copy leaves no journal.
    const mode_t old = ::umask(022);
    QTemporaryDir out;
    const QString copy = out.filePath(QStringLiteral("copy.mdb"));
    backupDatabase(dm.mainFilePath(), copy);
    ::umask(old);
    QCOMPARE(modeOf(copy), 0600);
    const MailExchange r = exportMail(dm, out.filePath(QStringLiteral("mail.mdb")));
    QVERIFY2(r.ok, qPrintable(r.message));
    for (const QString& name : QDir(out.path()).entryList(QDir::Files))
        QVERIFY2(modeOf(out.filePath(name)) == 0600 && !name.endsWith(QLatin1String("-journal")),
                 qPrintable(name));
}

void TestOneWriter::fetchFileList_removesNothingItDidNotWrite_data()
{
    QTest::addColumn<QString>("listed"); // the name in the list of a killed fetch of Ran 1
    QTest::addColumn<QString>(
        "planted"); // what is there: file, link (to a file outside), row (Ran 12's file)
    QTest::addColumn<bool>("kept");
    QTest::newRow("its own file") << "1left.bin"
                                  << "file" << false;
    QTest::newRow("up the tree") << "../victim.txt"
                                 << "file" << true;
    QTest::newRow("absolute path") << "@victim.txt"
                                   << "file" << true;
    QTest::newRow("a link planted in the downloads") << "1link"
                                                     << "link" << true;
    // "12photo.jpg" may be Ran 1's "2photo.jpg" or Ran 12's "photo.jpg": a whole row's file is never taken.
    QTest::newRow("another row's file") << "12photo.jpg"
                                        << "row" << true;
}

// The file list of a fetch killed half-way names the files to take away at the next start: only files of its
// own row, right in the downloads folder, go; whatever else the list names stays.
void TestOneWriter::fetchFileList_removesNothingItDidNotWrite()
{
    QFETCH(QString, listed);
    QFETCH(QString, planted);
    QFETCH(bool, kept);
    QTemporaryDir outside;
    Store s;
    const QString data = s.dm->DataFolder;
    const QDir downloads(downloadsFolder());
    QVERIFY(downloads.mkpath(QStringLiteral(".")));
    MessageRows::insert(*s.dm->Inbox, {{QStringLiteral("Number"), MessageRows::nextNumber(*s.dm->Inbox)},
                                       {QStringLiteral("Subject"), QStringLiteral("whole")},
                                       {QStringLiteral("Ran"), 12},
                                       {QStringLiteral("AttName"), QStringLiteral("photo.jpg")}});
    s.dm.reset();
    QString victim = downloads.filePath(listed);
    if (listed.startsWith(u'@')) {
        victim = outside.filePath(listed.mid(1));
        listed = victim;
    } else if (planted == QLatin1String("link")) {
        victim = outside.filePath(QStringLiteral("victim.txt"));
        QVERIFY(QFile::link(victim, downloads.filePath(listed)));
    }
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("not the fetch's");
    v.close();
    QFile list(data + fetchJournalName(999999, 1));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("1\t" + listed.toUtf8() + '\n');
    list.close();

    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    QCOMPARE(QFile::exists(victim), kept);
    QVERIFY(!list.exists());
}

// A database of someone else's that happens to hold an Inbox table is refused before anything is written to
// it.
void TestOneWriter::foreignFile_withAnInbox_notTouched()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quorvane.mdb"));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(
                 db, "CREATE TABLE Inbox (Id INTEGER, Body TEXT); INSERT INTO Inbox VALUES (1, 'theirs');",
                 nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    const QByteArray before = contentOf(file);
    QCOMPARE(before.at(18), char(1)); // a rollback-journal file
    Settings::setDbLocation(dir.path());
    {
        Tdm dm;
        QVERIFY(!dm.DataModuleCreate());
        QVERIFY2(dm.lastError().contains(QStringLiteral("not a valid data file")),
                 qPrintable(dm.lastError()));
    }
    QCOMPARE(contentOf(file), before);
    QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
}

void TestOneWriter::fullOrReadOnlyDisk_saidAsSuch_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    QTest::newRow("disk full") << QStringLiteral("full") << QStringLiteral("the disk is full");
    QTest::newRow("read-only mount") << QStringLiteral("readonly") << QStringLiteral("the disk is read-only");
}

// A sound data file on a disk that is full or mounted read-only is reported as that, never as invalid.
void TestOneWriter::fullOrReadOnlyDisk_saidAsSuch()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    SmallDisk disk("4m");
    if (!disk.mounted) QSKIP("needs root to mount a small filesystem");
    Settings::setDbLocation(disk.dir.path());
    {
        Tdm dm;
        QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
        addMessage(dm.Inbox, QStringLiteral("a@b.example"), QStringLiteral("kept"));
    }
    if (fault == QLatin1String("full"))
        disk.fill();
    else
        QVERIFY(disk.remountReadOnly());
    Tdm dm;
    QVERIFY(!dm.DataModuleCreate());
    QVERIFY2(dm.lastError().contains(said) && !dm.lastError().contains(QStringLiteral("not a valid")),
             qPrintable(dm.lastError()));
    // Room again: the file is as it was.
    if (fault == QLatin1String("full"))
        QVERIFY(QFile::remove(disk.dir.filePath(QStringLiteral("filler"))));
    else
        QVERIFY(disk.remountWritable());
    QCOMPARE(rowsIn(disk.dir.filePath(QStringLiteral("quorvane.mdb"))), 1);
}

// A page of the data file damaged: the check says so and says how to save the mail and where a backup goes;
// a sound file passes.
void TestOneWriter::damagedPage_found_withTheWayToABackup()
{
    Store s;
    QList<QVariantHash> rows;
    for (int i = 0; i < 400; ++i)
        rows << QVariantHash{{QStringLiteral("Number"), i + 1},
                             {QStringLiteral("Subject"), QStringLiteral("s%1").arg(i)},
                             {QStringLiteral("Msg"), QString(3000, QChar(u'a' + i % 26))}};
    MessageRows::insertMany(*s.dm->Inbox, rows);
    s.dm->makeDurable();
    const QString file = s.dm->mainFilePath();
    QCOMPARE(Tdm::checkDataFile(file), QString());
    s.dm.reset();
    {
        // A page in the middle of the Inbox overwritten, as a failing disk does.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 pages = f.size() / 4096;
        f.seek((pages / 2) * 4096);
        f.write(QByteArray(4096, '\x5a'));
    }
    const QString said = Tdm::checkDataFile(file);
    QVERIFY2(said.contains(QStringLiteral("damaged")) && said.contains(QStringLiteral("Export")) &&
                 said.contains(QStringLiteral("backup")) &&
                 said.contains(QDir::toNativeSeparators(QFileInfo(file).absolutePath())),
             qPrintable(said));
}

QV_TEST_MAIN(TestOneWriter)
#include "tst_onewriter.moc"
