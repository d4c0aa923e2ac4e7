/*
 * Checks the job that fetches the rest of an IMAP message whose row holds only headers. Each test
 * puts a large message on the test IMAP server, syncs it into a fresh Store so it lands as a
 * header-only row (Partial 1), then runs ImapFetchBody on that row and reads the row and the files
 * back. The cases cover a normal fetch, a message expunged on the server, a connection cut halfway
 * through the body, a row changed while the job connects, and a child process killed at each stage
 * of the fetch. init() empties the server's mailboxes and the downloads and temp folders, so the
 * file counts start at zero in every test.
 */
#include "TestMain.h"
#include "core/mail/ImapPeer.h"
#include "core/mail/MailServer.h"
#include "core/mail/ScriptedServer.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "mail/TIMAP.h"
#include "runs/ImapFetchBody.h"
#include "runs/ImapSync.h"
#include "store/DataFolder.h"
#include "store/SqliteDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <optional>

using namespace qv;
using namespace qv::test;

namespace {

// Used both as the account's AccountId and in the row that the scripted test inserts by hand, so
// the job finds that row under the same account.
constexpr qint64 kAccount = 1;

// A message over a 2 KB limit: a long text, an inline picture and an attachment.
QByteArray largeMessage(const QString& subject)
{
    // The subject also becomes the Message-ID's local part, so each test's message is told apart
    // by it. The 4000 filler bytes put the message well past the 2 KB WholeUpToKB set in
    // account(), which is why every sync here is expected to leave Partial at 1.
    const QByteArray s = subject.toUtf8();
    return "From: a@example.com\r\nTo: test@quorvane.test\r\nSubject: " + s + "\r\nMessage-ID: <" + s +
           "@rest>\r\nDate: Tue, 3 Mar 2026 10:00:00 +0000\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"M\"\r\n\r\n"
           "--M\r\nContent-Type: multipart/related; boundary=\"R\"\r\n\r\n"
           "--R\r\nContent-Type: text/html\r\n\r\n<p>the rest of " +
           s + "</p><img src=\"cid:pic@rest\">" + QByteArray(4000, 'y') +
           "\r\n--R\r\nContent-Type: image/png\r\nContent-ID: <pic@rest>\r\nContent-Disposition: inline; "
           "filename=\"pic.png\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           QByteArray("not really a png").toBase64() +
           "\r\n--R--\r\n"
           "--M\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
           "filename=\"file.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           QByteArray("attached").toBase64() + "\r\n--M--\r\n";
}

// The columns the tests check, read back by subject. The defaults mark "no such row": rowId 0 is
// what the expunge test looks for after the next sync.
struct Row
{
    qint64 rowId = 0;
    int partial = -1;
    int imgIndex = -1;
    QString ran;
    QString msg;
    QString attName;
    int attCount = -1;
    QVariant uid;
};

// The table name is spliced in with arg() because SQLite binds values, not identifiers. Inbox's
// database handle serves for Spam too, since both tables are read through it. When no row matches,
// the default Row comes back; a second match records a failure, because every test expects the row
// exactly once.
Row rowOf(Tdm& dm, const QString& table, const QString& subject)
{
    Row r;
    Statement st = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT rowid, Partial, ImgIndex, Ran, Msg, AttName, AttCount, Uid FROM %1 WHERE "
                       "Subject = ?1")
            .arg(table));
    st.bind(1, subject);
    if (st.step())
        r = Row{
            st.columnInt64(0),       int(st.columnInt64(1)),  int(st.columnInt64(2)), st.column(3).toString(),
            st.column(4).toString(), st.column(5).toString(), int(st.columnInt64(6)), st.column(7)};
    if (st.step()) QTest::qFail(qPrintable(subject + QStringLiteral(" twice")), __FILE__, __LINE__);
    st.reset();
    return r;
}

// \Recent is dropped because it depends on the session that reads the flags, not on anything the
// job did. Sorting lets two reads be compared regardless of the order the peer lists the flags in.
QStringList flagsOnServer(const QString& mailbox, const QVariant& uid)
{
    QStringList flags = imapPeerLines({QStringLiteral("flags"), mailbox, uid.toString()});
    flags.removeAll(QStringLiteral("\\Recent"));
    flags.sort();
    return flags;
}

} // namespace

// Needs the test mail servers running, with the IMAP port given in QV_IMAP_PORT; each test builds
// its own Store and jobs.
class TestImapFetchBody : public QObject
{
    Q_OBJECT

    MailServer server;
    // 0 when the variable is unset, which initTestCase rejects.
    int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");

    // The incoming host and port live in the POP3 fields whatever the incoming kind, so the IMAP
    // port goes into POP3Port, as the scripted test also does. WholeUpToKB 2 is what makes
    // largeMessage() arrive header-only.
    MailAccount account() const
    {
        MailAccount a = server.account(2);
        a.POP3Port = QString::number(imap);
        a.IncomingKind = MailAccount::Incoming::IMAP;
        a.WholeUpToKB = 2;
        a.AccountId = kAccount;
        return a;
    }

    // Appends the message over STARTTLS on a mail worker thread. It returns false if the
    // connection or the append fails, and logs out after any successful connect.
    bool put(const QString& mailbox, const QByteArray& message, const QStringList& flags)
    {
        TIMAP c;
        c.setTls(TlsMode::StartTls);
        return onMailWorker([&] {
            if (!c.Connect(server.host, imap, server.user, server.password).ok()) return false;
            const bool ok = c.Append(mailbox, message, flags).ok();
            c.Logout();
            return ok;
        });
    }

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available() && imap > 0, "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }
    // Clears server and disk state left by the previous test, so each test sees only its own
    // message and its own files.
    void init()
    {
        server.settle();
        imapPeerLines({QStringLiteral("clear")});
        QDir(downloadsFolder()).removeRecursively();
        QDir(tempFolder()).removeRecursively();
    }

    void fetchBody_headerOnlyRow_writtenWholeFlagsUntouched_data();
    void fetchBody_headerOnlyRow_writtenWholeFlagsUntouched();
    void fetchBody_messageGoneOnServer_saysSoAndKeepsRow();
    void fetchBody_cutMidLiteral_storesNothingAndStaysPartial();
    void fetchBody_rowChangedMeanwhile_leftAlone_data();
    void fetchBody_rowChangedMeanwhile_leftAlone();
    void fetchBody_killedAtEachStage_rowKeptNoStrayFile_thenFetchedCleanly_data();
    void fetchBody_killedAtEachStage_rowKeptNoStrayFile_thenFetchedCleanly();
};

// Pairs each server mailbox with the local table its rows go into; Junk's rows go into Spam.
void TestImapFetchBody::fetchBody_headerOnlyRow_writtenWholeFlagsUntouched_data()
{
    QTest::addColumn<QString>("mailbox");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("flags");
    QTest::addRow("unread in INBOX") << "INBOX"
                                     << "Inbox" << QStringList{};
    QTest::addRow("read in INBOX") << "INBOX"
                                   << "Inbox" << QStringList{"\\Seen"};
    QTest::addRow("unread in Junk") << "Junk"
                                    << "Spam" << QStringList{};
}

void TestImapFetchBody::fetchBody_headerOnlyRow_writtenWholeFlagsUntouched()
{
    QFETCH(QString, mailbox);
    QFETCH(QString, table);
    QFETCH(QStringList, flags);
    QVERIFY(put(mailbox, largeMessage(QStringLiteral("large")), flags));
    Store store;
    Tdm& dm = *store.dm;
    ImapSync sync(dm, account(), kAccount);
    // The sync is what creates the header-only row the fetch starts from.
    QVERIFY(runToEnd(sync).ok());
    const Row before = rowOf(dm, table, QStringLiteral("large"));
    QCOMPARE(before.partial, 1);
    QVERIFY(!before.msg.contains(QLatin1String("the rest of")));
    QCOMPARE(before.attCount, 0);
    // Taken before the fetch so the check further down can show the fetch changed no flag, read
    // state included.
    const QStringList serverFlags = flagsOnServer(mailbox, before.uid);

    ImapFetchBody job(dm, account(), table, before.rowId);
    const RunResult r = runToEnd(job);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    // count is the number of rows made whole: here the one row.
    QCOMPARE(r.count, 1);
    const Row after = rowOf(dm, table, QStringLiteral("large"));
    // The same row, its place, Ran and read state kept; the rest as a message fetched whole.
    QCOMPARE(after.rowId, before.rowId);
    QCOMPARE(after.ran, before.ran);
    QCOMPARE(after.uid, before.uid);
    QCOMPARE(after.imgIndex, before.imgIndex);
    QCOMPARE(after.partial, 0);
    QVERIFY2(after.msg.contains(QLatin1String("the rest of large")), qPrintable(after.msg.left(200)));
    QCOMPARE(after.attCount, 1);
    QCOMPARE(after.attName, QStringLiteral("file.bin"));
    // An attachment is saved in the downloads folder under the row's Ran followed by its AttName.
    QFile attachment(QDir(downloadsFolder()).filePath(after.ran + after.attName));
    QVERIFY2(attachment.open(QIODevice::ReadOnly), qPrintable(attachment.fileName()));
    QCOMPARE(attachment.readAll(), QByteArray("attached"));
    // An Inbox row shows its inline picture from its own folder; a Spam row keeps its text only.
    const QDir pictures(QDir(tempFolder()).filePath(after.ran));
    QCOMPARE(pictures.entryList(QDir::Files).size(), table == QLatin1String("Spam") ? 0 : 1);
    // The fetch itself set no flag on the server.
    QCOMPARE(flagsOnServer(mailbox, before.uid), serverFlags);

    // Opened again: nothing more to fetch, nothing written twice.
    ImapFetchBody again(dm, account(), table, before.rowId);
    // Running a second time on a whole row fetches nothing (count 0) and adds no second attachment
    // file.
    const RunResult r2 = runToEnd(again);
    QVERIFY(r2.ok());
    QCOMPARE(r2.count, 0);
    QCOMPARE(QDir(downloadsFolder()).entryList(QDir::Files).size(), 1);
}

void TestImapFetchBody::fetchBody_messageGoneOnServer_saysSoAndKeepsRow()
{
    QVERIFY(put(QStringLiteral("INBOX"), largeMessage(QStringLiteral("gone")), {}));
    Store store;
    Tdm& dm = *store.dm;
    ImapSync sync(dm, account(), kAccount);
    QVERIFY(runToEnd(sync).ok());
    const Row before = rowOf(dm, QStringLiteral("Inbox"), QStringLiteral("gone"));
    QCOMPARE(before.partial, 1);
    // Removes the message from the server, so the row's UID no longer exists there.
    imapPeerLines({QStringLiteral("expunge"), QStringLiteral("INBOX"), before.uid.toString()});

    ImapFetchBody job(dm, account(), QStringLiteral("Inbox"), before.rowId);
    const RunResult r = runToEnd(job);
    QVERIFY(!r.ok());
    // gone() separates "not on the server" from other failures; the row is left partial for the
    // next sync to remove.
    QVERIFY(job.gone());
    QVERIFY2(r.error.text.contains(QLatin1String("no longer on the server")), qPrintable(r.error.text));
    QCOMPARE(rowOf(dm, QStringLiteral("Inbox"), QStringLiteral("gone")).partial, 1);
    // The next sync takes the row away.
    ImapSync next(dm, account(), kAccount);
    QVERIFY(runToEnd(next).ok());
    // rowId 0 is the default Row, meaning the sync deleted the row.
    QCOMPARE(rowOf(dm, QStringLiteral("Inbox"), QStringLiteral("gone")).rowId, 0);
}

void TestImapFetchBody::fetchBody_cutMidLiteral_storesNothingAndStaysPartial()
{
    const QByteArray whole = largeMessage(QStringLiteral("cut"));
    // "C:" lines are the commands the client must send and "S:" lines the replies. After EXAMINE,
    // the FETCH reply announces a literal of the whole message's size but sends only half of it,
    // then "close" drops the connection. UIDVALIDITY 7 and UID 6 match the row inserted below.
    ScriptedServer scripted({
        "S: * OK scripted IMAP ready",
        "C: A001 CAPABILITY",
        "S: * CAPABILITY IMAP4rev1",
        "S: A001 OK done",
        "C: A002 LOGIN",
        "S: A002 OK logged in",
        "C: 1 CAPABILITY",
        "S: * CAPABILITY IMAP4rev1 UIDPLUS",
        "S: 1 OK done",
        "C: 2 EXAMINE",
        "S: * 1 EXISTS",
        "S: * OK [UIDVALIDITY 7] ok",
        "S: * OK [UIDNEXT 9] ok",
        "S: 2 OK [READ-ONLY] examined",
        "C: 3 UID FETCH 6",
        QStringLiteral("S: * 1 FETCH (UID 6 RFC822.SIZE %1 FLAGS () BODY[] {%1}").arg(whole.size()),
        QStringLiteral("S: ") + QString::fromLatin1(whole.left(whole.size() / 2)),
        "close",
    });
    Store store;
    Tdm& dm = *store.dm;
    // The row is inserted by hand with UidValidity 7, Uid 6 and Partial 1, so it points at the
    // message the script serves.
    Statement st = dm.Inbox->database()->prepare(QStringLiteral(
        "INSERT INTO Inbox (Subject, Msg, Ran, AccountId, Mailbox, UidValidity, Uid, Partial, ImgIndex, "
        "AttCount) VALUES ('cut', 'header only', 4242, ?1, 'INBOX', 7, 6, 1, 0, 0)"));
    st.bind(1, kAccount);
    st.run();
    const qint64 rowId = rowOf(dm, QStringLiteral("Inbox"), QStringLiteral("cut")).rowId;
    MailAccount a = account();
    // Points the account at the scripted server over plain TCP (SSLMode 0).
    a.POP3 = QStringLiteral("127.0.0.1");
    a.POP3Port = QString::number(scripted.port());
    a.SSLMode = 0;
    ImapFetchBody job(dm, a, QStringLiteral("Inbox"), rowId);
    const RunResult r = runToEnd(job);
    // unexpected collects client lines that did not match the script, so a job that sends other
    // commands fails here.
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').constData());
    // A cut connection is reported as LostConnection, and gone() stays false, so the row is not
    // treated as deleted on the server.
    QCOMPARE(r.error.kind, MailResult::Kind::LostConnection);
    QVERIFY(!job.gone());
    const Row after = rowOf(dm, QStringLiteral("Inbox"), QStringLiteral("cut"));
    QCOMPARE(after.partial, 1);
    QCOMPARE(after.msg, QStringLiteral("header only"));
    // Nothing from the half-received body may reach either folder, not even an empty picture
    // folder.
    QCOMPARE(QDir(downloadsFolder()).entryList(QDir::Files).size(), 0);
    QCOMPARE(QDir(tempFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
}

void TestImapFetchBody::fetchBody_rowChangedMeanwhile_leftAlone_data()
{
    // meanwhile is SQL run against the row while the job connects; kept says whether the row
    // should still exist afterwards.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("kept");
    // Done while the job logs on, as the user or a sync would.
    QTest::newRow("deleted") << "DELETE FROM Inbox WHERE rowid = ?1" << false;
    // The row still exists but now names another mailbox, so the fetched body no longer belongs to
    // it.
    QTest::newRow("moved to another mailbox") << "UPDATE Inbox SET Mailbox = 'Junk' WHERE rowid = ?1" << true;
    // A resync after a UIDVALIDITY change may give the same rowid and UID to another message.
    QTest::newRow("replaced under a new UIDVALIDITY")
        << "UPDATE Inbox SET UidValidity = UidValidity + 1 WHERE rowid = ?1" << true;
}

void TestImapFetchBody::fetchBody_rowChangedMeanwhile_leftAlone()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, kept);
    QVERIFY(put(QStringLiteral("INBOX"), largeMessage(QStringLiteral("raced")), {}));
    Store store;
    Tdm& dm = *store.dm;
    ImapSync sync(dm, account(), kAccount);
    QVERIFY(runToEnd(sync).ok());
    const Row before = rowOf(dm, QStringLiteral("Inbox"), QStringLiteral("raced"));
    QCOMPARE(before.partial, 1);

    ImapFetchBody job(dm, account(), QStringLiteral("Inbox"), before.rowId);
    // Needed for a second connection that writes behind the job's own handle.
    const QString path = dm.mainFilePath();
    // On the job's own thread, after it read the row and before it writes: a connection of another thread.
    connect(
        &job, &ImapFetchBody::progress, &job,
        [&](ImapFetchBody::Stage stage) {
            // Only the Connecting stage counts: the job has read the row by then and has not yet
            // written. The direct connection runs this on the job's thread, before the job goes
            // on.
            if (stage != ImapFetchBody::Stage::Connecting) return;
            // Opened on another connection so that the change is committed outside whatever handle
            // the job uses.
            const auto other = SqliteDb::openWorker(path);
            Statement st = other->prepare(meanwhile);
            st.bind(1, before.rowId);
            st.run();
        },
        Qt::DirectConnection);
    const RunResult r = runToEnd(job);
    // In every case the job writes nothing: no row made whole, no attachment saved.
    QCOMPARE(r.count, 0);
    const Row after = rowOf(dm, QStringLiteral("Inbox"), QStringLiteral("raced"));
    QCOMPARE(after.rowId != 0, kept);
    if (kept) {
        QCOMPARE(after.partial, 1);
        QCOMPARE(after.msg, before.msg);
    }
    QCOMPARE(QDir(downloadsFolder()).entryList(QDir::Files).size(), 0);
}

void TestImapFetchBody::fetchBody_killedAtEachStage_rowKeptNoStrayFile_thenFetchedCleanly_data()
{
    // killAt names the stage at which the child kills itself; partial is what the row must show
    // when the next start reads it.
    QTest::addColumn<QString>("killAt");
    QTest::addColumn<int>("partial"); // the row right after the kill
    QTest::newRow("connecting") << "Connecting" << 1;
    QTest::newRow("fetching") << "Fetching" << 1;
    // The files are written and the row rewritten, the transaction not committed.
    QTest::newRow("writing") << "Writing" << 1;
    // By Written the transaction is committed, so the row is already whole.
    QTest::newRow("written") << "Written" << 0;
    QTest::newRow("done") << "Done" << 0;
}

// Killed (SIGKILL, in qv-imapsync) at each stage: the row is there once, header-only or whole, and no file
// is left that no row names; the next opening fetches it as if nothing had happened.
void TestImapFetchBody::fetchBody_killedAtEachStage_rowKeptNoStrayFile_thenFetchedCleanly()
{
    QFETCH(QString, killAt);
    QFETCH(int, partial);
    QVERIFY(put(QStringLiteral("INBOX"), largeMessage(QStringLiteral("killed")), {}));
    // The Store keeps its files for the rest of the test, while its data module is dropped below.
    std::optional<Store> store(std::in_place);
    qint64 rowId = 0;
    {
        ImapSync sync(*store->dm, account(), kAccount);
        QVERIFY(runToEnd(sync).ok());
        rowId = rowOf(*store->dm, QStringLiteral("Inbox"), QStringLiteral("killed")).rowId;
        QVERIFY(rowId > 0);
    }
    // Destroys this process's data module so only the child works on the file, and the Tdm opened
    // later reads what the child left on disk.
    store->dm.reset();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_RECEIVE_PORT"), QString::number(imap));
    env.insert(QStringLiteral("QV_RECEIVE_SSLMODE"), QStringLiteral("2"));
    // Asks the child to fetch the rest of this one row, given as table:rowid.
    env.insert(QStringLiteral("QV_FETCH_REST"), QStringLiteral("Inbox:%1").arg(rowId));
    env.insert(QStringLiteral("QV_KILL_AT"), killAt);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../qv-imapsync"));
    QVERIFY(child.waitForFinished(120000));
    // CrashExit shows the child really was killed at the stage, not finished normally.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // What the next start finds: the files of a whole row and nothing else.
    const auto filesOf = [](const Row& row) {
        QStringList names;
        if (row.partial != 0) return names; // the header block alone has none
        names << QDir(downloadsFolder()).filePath(row.ran + row.attName);
        const QDir pictures(QDir(tempFolder()).filePath(row.ran));
        for (const QString& f : pictures.entryList(QDir::Files))
            names << pictures.filePath(f);
        names.sort();
        return names;
    };
    // Everything actually on disk in both folders, one level into subfolders, sorted so it can be
    // compared with filesOf.
    const auto allFiles = [] {
        QStringList names;
        for (const QDir& dir : {QDir(downloadsFolder()), QDir(tempFolder())})
            for (const QString& f : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QFileInfo info(dir.filePath(f));
                if (!info.isDir())
                    names << info.filePath();
                else
                    for (const QString& g : QDir(info.filePath()).entryList(QDir::Files))
                        names << QDir(info.filePath()).filePath(g);
            }
        names.sort();
        return names;
    };
    // A new data module opening the file the child left behind, as the next start of the program
    // would.
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    const Row kept = rowOf(dm, QStringLiteral("Inbox"), QStringLiteral("killed"));
    QCOMPARE(kept.rowId, rowId);
    QCOMPARE(kept.partial, partial);
    // Every file on disk belongs to the row, so a kill left no stray file.
    QCOMPARE(allFiles(), filesOf(kept));
    // A header-only row must not even have left an empty picture folder behind.
    if (partial == 1) QVERIFY(!QFileInfo::exists(QDir(tempFolder()).filePath(kept.ran)));

    ImapFetchBody job(dm, account(), QStringLiteral("Inbox"), rowId);
    const RunResult r = runToEnd(job);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    // count equals partial: 1 when the kill came before the commit and the fetch is still needed,
    // 0 when the child had already made the row whole.
    QCOMPARE(r.count, partial);
    const Row after = rowOf(dm, QStringLiteral("Inbox"), QStringLiteral("killed"));
    QCOMPARE(after.rowId, rowId);
    QCOMPARE(after.partial, 0);
    QCOMPARE(after.attName, QStringLiteral("file.bin"));
    QFile attachment(QDir(downloadsFolder()).filePath(after.ran + after.attName));
    QVERIFY2(attachment.open(QIODevice::ReadOnly), qPrintable(attachment.fileName()));
    QCOMPARE(attachment.readAll(), QByteArray("attached"));
    const QStringList files = filesOf(after);
    // The whole row owns exactly two files, and nothing else is on disk.
    QCOMPARE(files.size(), 2); // the attachment and the inline picture
    QCOMPARE(allFiles(), files);
}

QV_TEST_MAIN(TestImapFetchBody)
#include "tst_imapfetchbody.moc"
