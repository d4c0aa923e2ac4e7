/*
 * End-to-end tests of ReceiveJob against the running test mail servers. Each test delivers
 * messages to the server's mailbox, runs a job into a fresh Store through Run, and then checks
 * four things: the folder rows, the files in the downloads and temp folders, the errors the window
 * would show, and how many messages still wait on the server. Recorder listens to the job's
 * progress and messageStored signals and lets a test act at a chosen stage or store count; that is
 * how cancels, hang-ups and pop3-process kills are placed mid-run. The message builders draw
 * attachment bytes from functions of the message number, so each stored file can be recomputed and
 * compared in full. Other tests run qv-receive or a child process on the same data folder, mount
 * small or read-only tmpfs disks, or hold SQLite connections open beside the run; init empties the
 * mailbox and both file folders before every test.
 */
#include "TestMain.h"
#include "compose/Reply.h"
#include "core/mail/MailServer.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "folders/Search.h"
#include "folders/SearchIndexer.h"
#include "mail/MimeSupport.h"
#include "runs/MailView.h"
#include "runs/ReceiveJob.h"
#include "store/DataFolder.h"
#include "store/MessageRow.h"
#include "store/MessageRows.h"
#include "store/Settings.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <curl/curl.h>
#include <functional>
#include <sqlite3.h>
#include <sys/mount.h>
#include <thread>

using namespace qv;
using namespace qv::test;

namespace {

// Collects what one or more runs report. Run reuses one Recorder across its runs, so finished,
// errors, stored and storedIn keep adding up; a second run of the same Run sees finished go to 2.
struct Recorder
{
    int started = 0;
    int finished = 0;
    // The messages the server listed, or -1 when the run never got that far.
    int listed = -1;
    QStringList errors;
    int stored = 0;
    QList<int> storedIn; // the folder of each message filed, in order
    // Called after stored has been incremented, with the running total. Tests use it to cancel or
    // cut the server off at the third message.
    std::function<void(int)> onStored;
    std::function<void(ReceiveJob::Stage, int)> onReached;

    // How the run ended, as the window would show it.
    void ended(const RunResult& result)
    {
        ++finished;
        // Only results that MailView::howToShow sends to the error display are kept. A quiet
        // failure such as a wrong password therefore raises finished while errors stays empty.
        if (MailView::howToShow(result) == MailView::Shown::ErrorDisplay) errors << result.error.text;
    }
    void watch(ReceiveJob& job)
    {
        // The ListingIds step carries the number of messages in its third argument. This is the
        // only place listed is set, so a run that never lists leaves it at -1.
        QObject::connect(&job, &ReceiveJob::progress, [this](ReceiveJob::Stage stage, int index, int count) {
            if (stage == ReceiveJob::Stage::ListingIds) listed = count;
            if (onReached) onReached(stage, index);
        });
        // The argument is the folder the message was filed in, compared by the tests with
        // Tdm::pgInbox and Tdm::pgSpam.
        QObject::connect(&job, &ReceiveJob::messageStored, [this](int folder) {
            storedIn << folder;
            ++stored;
            if (onStored) onStored(stored);
        });
    }
};

// The whole content of attachment i of size bytes, different for every i.
QByteArray contentOf(int i, qsizetype size)
{
    QByteArray c(size, '\0');
    // Seeds a linear congruential sequence from i; a negative i, as used for pictures, gives
    // another seed.
    quint32 x = quint32(i) * 2654435761u + 1;
    for (qsizetype at = 0; at < size; ++at) {
        // Each byte is the top byte of the next state. For i = 0 the state starts at 1 and becomes
        // 1015568748, whose top byte is 60. The same (i, size) therefore always yields the same
        // bytes, which lets checkers rebuild them instead of keeping them.
        x = x * 1664525u + 1013904223u;
        c[at] = char(x >> 24);
    }
    return c;
}

// Message i ("m<i>") with one attachment "file-<i>.bin" of the given size, and optionally an inline picture.
QByteArray messageWithAttachment(int i, qsizetype size, qsizetype pictureSize = 0)
{
    // Breaks base64 text into CRLF-ended lines of at most 76 characters. For example, 100 bytes
    // give 136 characters: one line of 76 and one of 60.
    auto base64Lines = [](const QByteArray& bytes) {
        const QByteArray b64 = bytes.toBase64();
        QByteArray out;
        for (qsizetype at = 0; at < b64.size(); at += 76)
            out += b64.mid(at, 76) + "\r\n";
        return out;
    };
    const QByteArray n = QByteArray::number(i);
    QByteArray body = "--B\r\nContent-Type: text/plain\r\n\r\nHello " + n + ".\r\n";
    // With a picture, the plain text part is replaced by a multipart/related part. Its HTML refers
    // to cid:pic<i>@x, which matches the image part's Content-ID. The picture's bytes come from
    // contentOf(-i), so they differ from the attachment's.
    if (pictureSize > 0)
        body = "--B\r\nContent-Type: multipart/related; boundary=\"R\"\r\n\r\n--R\r\nContent-Type: "
               "text/html\r\n\r\n"
               "<p>Look: <img src=\"cid:pic" +
               n + "@x\"></p>\r\n--R\r\nContent-Type: image/png\r\nContent-ID: <pic" + n +
               "@x>\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Lines(contentOf(-i, pictureSize)) +
               "--R--\r\n";
    // Subject m<i> is what the checkers parse back into i. The attachment file-<i>.bin is the
    // message's only attachment, so the row's AttName is that one name.
    return "From: a@example.com\r\nTo: test@quorvane.test\r\nSubject: m" + n + "\r\nMessage-ID: <m" + n +
           "@att>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"B\"\r\n\r\n" + body +
           "--B\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
           "filename=\"file-" +
           n + ".bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Lines(contentOf(i, size)) +
           "--B--\r\n";
}

// Every row of the folder has its attachment whole on disk, and downloads holds nothing else. Returns the
// message numbers stored.
QList<int> checkWholeAttachments(Dataset* folder, qsizetype size)
{
    QList<int> numbers;
    QStringList expected;
    folder->requery();
    for (folder->first(); !folder->eof(); folder->next()) {
        // Subject "m7" gives mid(1) = "7", so i is 7, the number contentOf needs to rebuild the
        // bytes.
        const int i = folder->value(QStringLiteral("Subject")).toString().mid(1).toInt();
        numbers << i;
        // The file in downloads is named by the row's Ran value followed by its AttName.
        const QString name = folder->value(QStringLiteral("Ran")).toString() +
                             folder->value(QStringLiteral("AttName")).toString();
        expected << name;
        QFile f(QDir(downloadsFolder()).filePath(name));
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != contentOf(i, size)) {
            // QVERIFY cannot be used in a function that returns a value, so the failure is
            // reported with qFail. The empty list returned makes the caller's own checks fail too.
            QTest::qFail(qPrintable(QStringLiteral("the attachment of m%1 is not whole").arg(i)), __FILE__,
                         __LINE__);
            return {};
        }
    }
    // Hidden files are listed as well, so a leftover hidden file left by a run counts as an extra
    // file and fails the comparison.
    QStringList files = QDir(downloadsFolder()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    expected.sort();
    if (files != expected)
        QTest::qFail(qPrintable(QStringLiteral("downloads holds ") + files.join(u' ')), __FILE__, __LINE__);
    return numbers;
}

// A small file system of its own over a fresh folder, to fill up; needs root (the tests run as root).
struct SmallDisk
{
    QTemporaryDir dir;
    QString path;
    QString why; // empty when mounted
    // Mounts a tmpfs of the given size over a new temporary directory, or over the given folder so
    // that one of the program's own folders becomes the small disk. why stays empty only when the
    // mount succeeded; tests skip themselves otherwise.
    SmallDisk(const char* size, const QString& over = QString()) : path(over.isEmpty() ? dir.path() : over)
    {
        QDir().mkpath(path);
        if (::geteuid() != 0) {
            why = QStringLiteral("mounting a small file system needs root");
            return;
        }
        // mode=0700 gives the mount point owner-only access; size limits how much can be written
        // before writes fail for lack of space.
        const QByteArray options = QByteArray("mode=0700,size=") + size;
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) != 0)
            why = QStringLiteral("mounting a tmpfs failed: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    bool resize(const char* size)
    {
        const QByteArray options = QByteArray("size=") + size;
        // MS_REMOUNT changes the size of the mounted tmpfs in place and keeps its files. Returns
        // false when the kernel refuses.
        return ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_REMOUNT,
                       options.constData()) == 0;
    }
    ~SmallDisk()
    {
        // Unmounts only what was mounted. MNT_DETACH lets the unmount go ahead even while files on
        // it are still open.
        if (why.isEmpty()) ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
};

// The dovecot pop3 processes of this test server (children of its master), by PID.
QList<pid_t> pop3Processes()
{
    QFile pidFile(qEnvironmentVariable("QV_MAIL_DIR") + QStringLiteral("/dovecot/run/master.pid"));
    // No pid file means no processes are found. The caller then sees killed stay 0.
    if (!pidFile.open(QIODevice::ReadOnly)) return {};
    const pid_t master = pid_t(pidFile.readAll().trimmed().toInt());
    QList<pid_t> found;
    // Every numeric entry under /proc is a process.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = pid_t(entry.toInt(&isPid));
        if (!isPid) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // The command name lies between the first '(' and the last ')' of the stat line; the last
        // one is used because a name may itself contain ')'.
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < 0) continue;
        // After ") " the fields are the state and then the parent PID. For "1234 (pop3) S 1200
        // ...", rest[1] is 1200, which must equal the master's PID.
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) == "pop3" && rest.size() > 1 && rest[1].toInt() == master)
            found << pid;
    }
    return found;
}

QByteArray fixture(const QString& name)
{
    // Reads a stored message from tests/fixtures/mail under QV_SOURCE_DIR. If the file cannot be
    // opened, readAll returns an empty array.
    QFile f(qEnvironmentVariable("QV_SOURCE_DIR") + QStringLiteral("/tests/fixtures/mail/") + name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Requeries and then collects one field from every row in the dataset's order; Inbox lists newest
// first.
QStringList column(Dataset* folder, const QString& field)
{
    QStringList values;
    folder->requery();
    for (folder->first(); !folder->eof(); folder->next())
        values << folder->value(field).toString();
    return values;
}

} // namespace

class TestReceive : public QObject
{
    Q_OBJECT
    MailServer server;

    // One receive run into a fresh store.
    struct Run
    {
        // Each go builds a new ReceiveJob on the same Store and account and keeps it in receiver,
        // so tests can ask it about its state after the run. A later go works on the rows the
        // earlier runs left, and account may be changed in between.
        Store store;
        MailAccount account;
        Recorder status;
        std::unique_ptr<ReceiveJob> receiver;
        RunResult result;
        explicit Run(const MailAccount& a) : account(a) {}
        void go()
        {
            receiver = std::make_unique<ReceiveJob>(*store.dm, account);
            status.watch(*receiver);
            result = runToEnd(*receiver);
            status.ended(result);
        }
    };

  private slots:
    void initTestCase();
    // Empties the mailbox and both file folders, so that what a test counts comes only from its
    // own runs.
    void init()
    {
        server.clear();
        QDir(downloadsFolder()).removeRecursively();
        QDir(tempFolder()).removeRecursively();
    }
    void receive_worksInEveryTlsMode_data();
    void receive_worksInEveryTlsMode();
    void receive_endsQuietlyWhenTheServerCannotBeUsed_data();
    void receive_endsQuietlyWhenTheServerCannotBeUsed();
    void receive_badPortEndsWithAMessage();
    void receive_emptyMailboxEndsQuietly();
    void receive_filesBlockedSendersInSpam();
    void receive_newMailIsFoundBeforeItsIndexAndChangesKeepTheIndexSound();
    void receive_storesAttachmentsAndInlineImages();
    void receive_hostileNamesStayInDownloads();
    void receive_filesOffTheWindowConnection_listsFollow();
    void receive_besideABulkWriter_storesEverything();
    void receive_cancelAfterThreeStoresWhatWasFetched();
    void receive_serverDroppingMidRunLosesNothing();
    void receive_killedAnywhere_eachMessageOnce_data();
    void receive_killedAnywhere_eachMessageOnce();
    void receive_pop3KilledMidTransfer_storesOnlyWholeMessages_data();
    void receive_pop3KilledMidTransfer_storesOnlyWholeMessages();
    void receive_sizeCheck_acceptsWhatTheServerSends_data();
    void receive_sizeCheck_acceptsWhatTheServerSends();
    void receive_unreadableMessages_filedOnceAsText();
    void receive_fullDisk_storesWhatFitsAndSaysItOnce();
    void receive_damagedDataFile_saidAndTheMailStaysOnTheServer();
    void receive_whileAnotherProgramReads_storesDeletesAndSaysNothingWrong();
    void receive_pictureThatCannotBeWritten_keepsTheMessageOnTheServer();
    void receive_readOnlyDisk_saysSo();
    void sentOverSmtp_arrivesOverPop3();
    void replyToAll_addressesEveryoneButTheUser_data();
    void replyToAll_addressesEveryoneButTheUser();
};

void TestReceive::replyToAll_addressesEveryoneButTheUser_data()
{
    // The two header columns are the received message's To and Cc. The next two are the To and Cc
    // that Reply to All must produce, with quoted a piece the quote header in the body must
    // contain.
    QTest::addColumn<QString>("toHeader");
    QTest::addColumn<QString>("ccHeader"); // empty: none
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QString>("quoted"); // the To and Cc lines of the quote header
    // test@quorvane.test and me@other.example are addresses of the user's accounts.
    QTest::newRow("to and cc, the user's addresses left out")
        << "test@quorvane.test, Bob <bob@example.com>, carol@example.com"
        << "dave@example.com, Me <ME@other.example>"
        << "Ann <ann@example.com>, Bob <bob@example.com>, carol@example.com"
        << "dave@example.com"
        << "<b>To:</b> test@quorvane.test; Bob &lt;bob@example.com&gt;; carol@example.com<br>"
           "<b>Cc:</b> dave@example.com; Me &lt;ME@other.example&gt;<br><b>Subject:</b>";
    // The sender appears once, in To, and is dropped from Cc.
    QTest::newRow("the sender named again in cc")
        << "test@quorvane.test"
        << "Ann <ann@example.com>, dave@example.com"
        << "Ann <ann@example.com>"
        << "dave@example.com"
        << "<b>To:</b> test@quorvane.test<br><b>Cc:</b> Ann &lt;ann@example.com&gt;; dave@example.com<br>";
    // The quote header shows the name without its quote marks, and the comma stays inside the one
    // entry.
    QTest::newRow("a name with a comma stays one entry")
        << "\"Doe, John\" <john@example.com>"
        << ""
        << "Ann <ann@example.com>, \"Doe, John\" <john@example.com>"
        << ""
        << "<b>To:</b> Doe, John &lt;john@example.com&gt;<br><b>Subject:</b>";
    QTest::newRow("only to the user") << "test@quorvane.test"
                                      << ""
                                      << "Ann <ann@example.com>"
                                      << ""
                                      << "<b>To:</b> test@quorvane.test<br><b>Subject:</b>";
}

void TestReceive::replyToAll_addressesEveryoneButTheUser()
{
    QFETCH(QString, toHeader);
    QFETCH(QString, ccHeader);
    QFETCH(QString, to);
    QFETCH(QString, cc);
    QFETCH(QString, quoted);
    QString raw = QStringLiteral("From: Ann <ann@example.com>\r\nTo: %1\r\n").arg(toHeader);
    // An empty ccHeader means the message has no Cc line at all.
    if (!ccHeader.isEmpty()) raw += QStringLiteral("Cc: %1\r\n").arg(ccHeader);
    raw += QStringLiteral(
        "Subject: plans\r\nDate: Mon, 07 Dec 2026 10:00:00 +0000\r\nMessage-ID: <plans@test>\r\n"
        "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nHello.\r\n");
    server.deliver(raw.toUtf8());
    Run run(server.account(0));
    run.go();
    QVERIFY2(run.status.errors.isEmpty(), qPrintable(run.status.errors.join(u'\n')));
    Dataset* inbox = run.store.dm->Inbox;
    QCOMPARE(inbox->recordCount(), 1);
    // What the folder list names as To is still the account the message came to.
    QCOMPARE(inbox->value(QStringLiteral("ToEmailAddress")).toString(), server.address);
    // Into Trash and answered from there: the move keeps the message's own recipients.
    Dataset* trash = run.store.dm->Trash;
    // Replying from Trash checks that the move keeps the recipient fields; trash->first() lands on
    // the moved row because Trash held nothing before.
    MessageRows::move(*inbox, inbox->currentRowId(), *trash);
    trash->first();
    // These are the addresses replyStart must leave out of To and Cc.
    const QStringList own{server.address, QStringLiteral("test@quorvane.test"),
                          QStringLiteral("me@other.example")};
    const ComposeStart all = replyStart(MessageRow::read(*trash), ReplyKind::ReplyToAll, tempFolder(), own);
    QCOMPARE(all.to, to);
    QCOMPARE(all.cc, cc);
    QCOMPARE(all.kind, ComposeStart::Kind::ReplyToAll);
    // The quote names everyone the message went to, whichever command quotes it.
    for (const ReplyKind kind : {ReplyKind::Reply, ReplyKind::ReplyToAll, ReplyKind::Forward}) {
        const QString body = replyStart(MessageRow::read(*trash), kind, tempFolder(), own).bodyHtml;
        QVERIFY2(body.contains(quoted), qPrintable(body));
    }
    // Reply stays with the sender alone.
    const ComposeStart one = replyStart(MessageRow::read(*trash), ReplyKind::Reply, tempFolder(), own);
    QCOMPARE(one.to, QStringLiteral("ann@example.com"));
    QCOMPARE(one.cc, QString());
}

void TestReceive::initTestCase()
{
    QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
    server.trustItsCertificate();
}

void TestReceive::receive_worksInEveryTlsMode_data()
{
    // The mode is passed to server.account, which picks the matching port and TLS setting.
    QTest::addColumn<int>("sslMode");
    QTest::newRow("no TLS") << 0;
    QTest::newRow("TLS on a dedicated port") << 1;
    QTest::newRow("STARTTLS") << 2;
}

void TestReceive::receive_worksInEveryTlsMode()
{
    QFETCH(int, sslMode);
    server.deliver(
        MailServer::simpleMessage(QStringLiteral("Ann <ann@example.com>"), QStringLiteral("first")));
    // The non-ASCII body checks text decoding; PureMsg is compared with it below.
    server.deliver(MailServer::simpleMessage(QStringLiteral("bob@example.com"), QStringLiteral("second"),
                                             QStringLiteral("Grüße")));
    Run run(server.account(sslMode));
    run.go();
    QVERIFY2(run.status.errors.isEmpty(), qPrintable(run.status.errors.join(u'\n')));
    QCOMPARE(run.status.listed, 2);
    QVERIFY(!run.receiver->running());
    QCOMPARE(run.status.finished, 1);
    Dataset* inbox = run.store.dm->Inbox;
    QCOMPARE(inbox->recordCount(), 2);
    // Newest first: the second message got Number 2.
    QCOMPARE(column(inbox, QStringLiteral("Subject")),
             (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    // last() is the oldest row, the message delivered first. Its From header must be split into a
    // name and an address.
    inbox->last();
    QCOMPARE(inbox->value(QStringLiteral("FromName")).toString(), QStringLiteral("Ann"));
    QCOMPARE(inbox->value(QStringLiteral("FromEmailAddress")).toString(), QStringLiteral("ann@example.com"));
    QCOMPARE(inbox->value(QStringLiteral("ToEmailAddress")).toString(), server.address);
    QCOMPARE(inbox->value(QStringLiteral("ImgIndex")).toInt(), 0);
    QCOMPARE(inbox->value(QStringLiteral("AttImgIndex")).toInt(), 5);
    QCOMPARE(inbox->value(QStringLiteral("Select")), QVariant(false));
    const int ran = inbox->value(QStringLiteral("Ran")).toInt();
    // Ran is used later as the prefix of file names in downloads and temp.
    QVERIFY(ran >= 0 && ran <= 9999998);
    inbox->first();
    QCOMPARE(inbox->value(QStringLiteral("PureMsg")).toString().trimmed(), QStringLiteral("Grüße"));
    // Without leave-on-server, every message stored is deleted on the server.
    QCOMPARE(server.waiting(), 0);
}

void TestReceive::receive_endsQuietlyWhenTheServerCannotBeUsed_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("wrong password") << "password";
    QTest::newRow("untrusted certificate") << "certificate";
    QTest::newRow("nothing listening") << "port";
}

void TestReceive::receive_endsQuietlyWhenTheServerCannotBeUsed()
{
    QFETCH(QString, what);
    server.deliver(MailServer::simpleMessage(QStringLiteral("ann@example.com"), QStringLiteral("kept")));
    // The certificate case uses mode 1 with SSL_CERT_FILE unset, so the test server's CA is no
    // longer trusted. Port "1" has nothing listening.
    MailAccount account = server.account(what == QLatin1String("certificate") ? 1 : 2);
    if (what == QLatin1String("password")) account.Password = QStringLiteral("wrong");
    if (what == QLatin1String("port")) account.POP3Port = QStringLiteral("1");
    const QByteArray ca = qgetenv("SSL_CERT_FILE");
    if (what == QLatin1String("certificate")) qunsetenv("SSL_CERT_FILE");
    Run run(account);
    run.go();
    // Restored right after the run, before any check can end the test early and leave later tests
    // without the CA.
    qputenv("SSL_CERT_FILE", ca);
    QVERIFY(!run.receiver->running());
    QVERIFY(run.status.errors.isEmpty());
    QCOMPARE(run.status.finished, 1);
    // All three failures end before listing: nothing stored, the message still waits, and no error
    // shown, yet result.error still holds a text.
    QCOMPARE(run.status.listed, -1);
    QCOMPARE(run.store.dm->Inbox->recordCount(), 0);
    QCOMPARE(server.waiting(), 1);
    QVERIFY(!run.result.error.text.isEmpty());
}

void TestReceive::receive_badPortEndsWithAMessage()
{
    MailAccount account = server.account(2);
    // The port text is not a number, and the shown error must quote it as given.
    account.POP3Port = QStringLiteral("11O");
    Run run(account);
    run.go();
    QVERIFY(!run.receiver->running());
    QCOMPARE(run.status.errors.size(), 1);
    QVERIFY(run.status.errors.first().contains(QStringLiteral("\"11O\"")));
    QCOMPARE(run.status.finished, 1);
    // The next run is not refused.
    run.account.POP3Port = QString::number(server.pop3);
    run.go();
    QCOMPARE(run.status.errors.size(), 1);
    QCOMPARE(run.status.finished, 2);
}

void TestReceive::receive_emptyMailboxEndsQuietly()
{
    Run run(server.account(2));
    run.go();
    // An empty mailbox still lists, so listed becomes 0 rather than -1.
    QCOMPARE(run.status.listed, 0);
    QVERIFY(run.status.storedIn.isEmpty());
    QVERIFY(run.status.errors.isEmpty());
}

void TestReceive::receive_filesBlockedSendersInSpam()
{
    server.deliver(
        MailServer::simpleMessage(QStringLiteral("spammer@junk.example"), QStringLiteral("buy now")));
    server.deliver(
        MailServer::simpleMessage(QStringLiteral("friend@junk.example"), QStringLiteral("hi from a friend")));
    server.deliver(MailServer::simpleMessage(QStringLiteral("someone@bank.co"), QStringLiteral("near miss")));
    Run run(server.account(2));
    auto add = [](Dataset* list, const QString& entry) {
        list->insert();
        list->setValue(QStringLiteral("Adrs"), entry);
        list->post();
    };
    add(run.store.dm->BlockedSenders, QStringLiteral("JUNK.example"));
    add(run.store.dm->SafeSenders, QStringLiteral("friend@junk.example"));
    add(run.store.dm->SafeSenders, QStringLiteral("bank.com"));
    run.go();
    QCOMPARE(column(run.store.dm->Spam, QStringLiteral("Subject")), QStringList{QStringLiteral("buy now")});
    // Inbox is newest first, so "near miss", delivered last, is listed first.
    QCOMPARE(column(run.store.dm->Inbox, QStringLiteral("Subject")),
             (QStringList{QStringLiteral("near miss"), QStringLiteral("hi from a friend")}));
    // Spam keeps the sender's own date text.
    run.store.dm->Spam->first();
    QCOMPARE(run.store.dm->Spam->value(QStringLiteral("DateTimeStr")).toString(),
             QStringLiteral("Mon, 07 Dec 2026 10:00:00 +0000"));
    // Each message is said to be filed where it went, in the order of the server.
    QCOMPARE(run.status.storedIn, (QList<int>{Tdm::pgSpam, Tdm::pgInbox, Tdm::pgInbox}));
}

// The run files its mail without the search indexes (they take it in after the run): a search right after it
// still finds every message, and moving, deleting or changing a row the indexes never held leaves them sound.
void TestReceive::receive_newMailIsFoundBeforeItsIndexAndChangesKeepTheIndexSound()
{
    constexpr int kMessages = 60; // more than the first page of results, so the indexes are asked too
    for (int i = 1; i <= kMessages; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("shop@x.example"), QStringLiteral("parcel %1").arg(i)));
    Run run(server.account(2));
    run.go();
    QVERIFY(run.result.ok());
    Tdm& dm = *run.store.dm;
    auto db = dm.Inbox->database();
    const QString inbox = QStringLiteral("Inbox");
    QCOMPARE(wordIndexed(*db, inbox, QStringLiteral("parcel")), 0);
    QCOMPARE(SearchFolder(dm, *dm.Inbox, QStringLiteral("parcel")), kMessages);
    // "PARCEL 4" matches case-insensitively, and as a phrase it hits parcel 4 and parcel 40 to 49
    // among 1 to 60: 1 + 10 = 11.
    QCOMPARE(SearchFolder(dm, *dm.Inbox, QStringLiteral("PARCEL 4")), 11);

    // Returns 0 when no row has that subject.
    auto rowOf = [&dm](const QString& subject) {
        dm.Inbox->requery();
        return dm.Inbox->locate(QStringLiteral("Subject"), subject) ? dm.Inbox->currentRowId() : 0;
    };
    // Four messages leave the parcel set of Inbox: two are moved, one is removed and one is
    // renamed. Inbox therefore finds 60 − 4 = 56.
    MessageRows::move(*dm.Inbox, rowOf(QStringLiteral("parcel 1")), *dm.Trash);
    MessageRows::move(*dm.Inbox, rowOf(QStringLiteral("parcel 2")), *dm.Spam);
    MessageRows::remove(*dm.Inbox, rowOf(QStringLiteral("parcel 3")));
    MessageRows::update(*dm.Inbox, rowOf(QStringLiteral("parcel 5")),
                        {{QStringLiteral("Subject"), QStringLiteral("lunch")}});
    // The indexes are checked now, before catch-up, and again after it with the flag set.
    for (const char* folder : {"Inbox", "Trash", "Spam"})
        QVERIFY2(searchIndexSound(*db, QLatin1String(folder), false), folder);
    QCOMPARE(SearchFolder(dm, *dm.Inbox, QStringLiteral("parcel")), kMessages - 4);
    QCOMPARE(SearchFolder(dm, *dm.Inbox, QStringLiteral("lunch")), 1);
    QCOMPARE(SearchFolder(dm, *dm.Trash, QStringLiteral("parcel")), 1);
    QCOMPARE(SearchFolder(dm, *dm.Spam, QStringLiteral("parcel")), 1);

    // Then the indexes take the rows in, and hold exactly what the folders hold.
    auto worker = SqliteDb::openWorker(dm.mainFilePath());
    QVERIFY(SearchIndexer::catchUp(*worker));
    QVERIFY(!SearchIndexer::pending(*db));
    for (const char* folder : {"Inbox", "Trash", "Spam"})
        QVERIFY2(searchIndexSound(*db, QLatin1String(folder), true), folder);
    // Now the word index holds the 56 rows that still say parcel.
    QCOMPARE(wordIndexed(*db, inbox, QStringLiteral("parcel")), kMessages - 4);
    QCOMPARE(SearchFolder(dm, *dm.Inbox, QStringLiteral("parcel")), kMessages - 4);
    QCOMPARE(SearchFolder(dm, *dm.Inbox, QStringLiteral("lunch")), 1);
}

void TestReceive::receive_storesAttachmentsAndInlineImages()
{
    server.deliver(fixture(QStringLiteral("alternative-related.eml")));
    server.deliver(fixture(QStringLiteral("html-only-2231.eml")));
    Run run(server.account(1));
    run.go();
    Dataset* inbox = run.store.dm->Inbox;
    inbox->requery();
    QCOMPARE(inbox->recordCount(), 2);
    inbox->last(); // the first message
    QCOMPARE(inbox->value(QStringLiteral("AttCount")).toInt(), 2);
    QCOMPARE(inbox->value(QStringLiteral("AttImgIndex")).toInt(), 1);
    QCOMPARE(inbox->value(QStringLiteral("AttName")).toString(), QStringLiteral("a.pdf, b.txt"));
    QCOMPARE(inbox->value(QStringLiteral("PureMsg")).toString().trimmed(), QStringLiteral("Plain version."));
    const QString ran = inbox->value(QStringLiteral("Ran")).toString();
    QFile pdf(QDir(downloadsFolder()).filePath(ran + QStringLiteral("a.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.readAll(), QByteArray("%PDF-1.4\n"));
    const QString logo = QDir(tempFolder()).filePath(ran + QStringLiteral("/logo.png"));
    QVERIFY(QFile::exists(logo));
    QVERIFY(inbox->value(QStringLiteral("Msg"))
                .toString()
                .contains(QUrl::fromLocalFile(logo).toString(QUrl::FullyEncoded)));

    inbox->first();
    QCOMPARE(inbox->value(QStringLiteral("AttCount")).toInt(), 1);
    QCOMPARE(inbox->value(QStringLiteral("AttName")).toString(), QStringLiteral("€ Rechnung März.pdf"));
    QCOMPARE(inbox->value(QStringLiteral("PureMsg")).toString(), QStringLiteral("Total:\n\n42 EUR"));

    // The folders are made again when they have gone.
    QDir(downloadsFolder()).removeRecursively();
    QDir(tempFolder()).removeRecursively();
    server.deliver(fixture(QStringLiteral("alternative-related.eml")));
    run.go();
    QCOMPARE(inbox->recordCount(), 3);
    QCOMPARE(QDir(downloadsFolder()).entryList(QDir::Files).size(), 2);
    QCOMPARE(server.waiting(), 0);
}

void TestReceive::receive_hostileNamesStayInDownloads()
{
    server.deliver(fixture(QStringLiteral("hostile-names.eml")));
    Run run(server.account(2));
    const QStringList before = QDir(programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    run.go();
    Dataset* inbox = run.store.dm->Inbox;
    QCOMPARE(inbox->recordCount(), 1);
    QCOMPARE(inbox->value(QStringLiteral("AttName")).toString(),
             QStringLiteral("x, b.txt, fdp.exe, b (2).txt"));
    const QString ran = inbox->value(QStringLiteral("Ran")).toString();
    QStringList expected;
    for (const char* n : {"x", "b.txt", "fdp.exe", "b (2).txt"})
        expected << ran + QLatin1String(n);
    expected.sort();
    QStringList files = QDir(downloadsFolder()).entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, expected);
    QCOMPARE(QDir(programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// The window's own connection writes nothing while mail is filed (a batch on a worker's connection cannot
// hold up its painting), and its lists show each message, in the order a fresh read gives, once told of it.
void TestReceive::receive_filesOffTheWindowConnection_listsFollow()
{
    const int total = 12;
    // Every fifth message comes from the blocked domain, so m5 and m10 go to Spam and ten go to
    // Inbox.
    for (int i = 1; i <= total; ++i)
        server.deliver(MailServer::simpleMessage(i % 5 == 0 ? QStringLiteral("spammer@junk.example")
                                                            : QStringLiteral("a@example.com"),
                                                 QStringLiteral("m%1").arg(i)));
    Run run(server.account(2));
    Dataset* inbox = run.store.dm->Inbox;
    Dataset* spam = run.store.dm->Spam;
    run.store.dm->BlockedSenders->insert();
    run.store.dm->BlockedSenders->setValue(QStringLiteral("Adrs"), QStringLiteral("junk.example"));
    run.store.dm->BlockedSenders->post();
    QCOMPARE(inbox->recordCount(), 0); // the lists are read before the run
    QCOMPARE(spam->recordCount(), 0);
    sqlite3* window = inbox->database()->handle();
    // sqlite3_total_changes counts rows changed through this one connection. An unchanged count
    // shows that every row was written through another connection.
    const int changesBefore = sqlite3_total_changes(window);
    QList<int> shown;
    // At each store, the two lists together must already show every message stored so far, giving
    // 1, 2, …, 12.
    run.status.onStored = [&](int) { shown << inbox->recordCount() + spam->recordCount(); };
    run.go();
    QVERIFY2(run.status.errors.isEmpty(), qPrintable(run.status.errors.join(u'\n')));
    QCOMPARE(sqlite3_total_changes(window), changesBefore);
    QList<int> expected;
    for (int n = 1; n <= total; ++n)
        expected << n;
    QCOMPARE(shown, expected);
    // Walks the rows the datasets already hold, without requerying. Comparing with column, which
    // requeries, shows that the lists follow in the same order a fresh read gives.
    auto listed = [](Dataset* folder) {
        QStringList subjects;
        for (folder->first(); !folder->eof(); folder->next())
            subjects << folder->value(QStringLiteral("Subject")).toString();
        return subjects;
    };
    const QStringList inboxShown = listed(inbox);
    const QStringList spamShown = listed(spam);
    QCOMPARE(inboxShown.size(), total - 2);
    // The newest message, m12, is shown first.
    QCOMPARE(inboxShown.first(), QStringLiteral("m12"));
    QCOMPARE(spamShown, (QStringList{QStringLiteral("m10"), QStringLiteral("m5")}));
    QCOMPARE(column(inbox, QStringLiteral("Subject")), inboxShown);
    QCOMPARE(column(spam, QStringLiteral("Subject")), spamShown);
    QCOMPARE(server.waiting(), 0);
}

// Another connection of the process writing in back-to-back short transactions all along (as an import
// does) never makes filing fail for want of the lock.
void TestReceive::receive_besideABulkWriter_storesEverything()
{
    const int total = 40;
    for (int i = 1; i <= total; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("m%1").arg(i)));
    Run run(server.account(0));
    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    QString writerError;
    // The writer opens its own connection to the same file and repeats a transaction of about 20
    // ms of inserts, committed each time, until stop is set. A StoreError ends the loop and is
    // kept for the check.
    std::thread writer([&, file = run.store.dm->mainFilePath()] {
        try {
            auto db = SqliteDb::openWorker(file);
            Statement add = db->prepare(QStringLiteral("INSERT INTO AddressBook (ContactName) VALUES (?1)"));
            while (!stop) {
                Transaction tx(db);
                QElapsedTimer held;
                held.start();
                while (held.elapsed() < 20) {
                    add.bind(1, QStringLiteral("contact"));
                    add.run();
                }
                tx.commit();
                ++batches;
            }
        } catch (const StoreError& e) {
            writerError = e.text();
        }
    });
    // Waits until the writer has committed once or failed, so the run is sure to overlap its
    // writing.
    QVERIFY(QTest::qWaitFor([&] { return batches > 0 || !writerError.isEmpty(); }));
    run.go();
    stop = true;
    // joined before writerError is read, so the thread no longer writes it.
    writer.join();
    QVERIFY2(writerError.isEmpty(), qPrintable(writerError));
    QVERIFY2(run.status.errors.isEmpty(), qPrintable(run.status.errors.join(u'\n')));
    QCOMPARE(run.store.dm->Inbox->recordCount(), total);
    QCOMPARE(server.waiting(), 0);
}

// Cancel stops the fetching; what was already fetched is filed and leaves the server, the rest stays there
// for the next run, and nothing comes twice.
void TestReceive::receive_cancelAfterThreeStoresWhatWasFetched()
{
    const int total = 20;
    for (int i = 1; i <= total; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("m%1").arg(i)));
    Run run(server.account(2));
    run.status.onStored = [&run](int n) {
        // Cancel takes effect after the third message. Messages already fetched by then are still
        // filed, so the count may go above 3 but stays below 20.
        if (n == 3) run.receiver->cancel();
    };
    run.go();
    const int stored = run.store.dm->Inbox->recordCount();
    QVERIFY2(stored >= 3 && stored < total, qPrintable(QString::number(stored)));
    QCOMPARE(run.result.count, stored);
    // Exactly the stored messages are gone from the server, and the rest wait for the next run.
    QCOMPARE(server.waiting(), total - stored);
    QVERIFY(!run.receiver->running());
    // The next run fetches the rest.
    run.status.onStored = nullptr;
    run.go();
    QStringList subjects = column(run.store.dm->Inbox, QStringLiteral("Subject"));
    QCOMPARE(subjects.size(), total);
    // A set as large as the list means no subject was stored twice.
    QCOMPARE(QSet<QString>(subjects.begin(), subjects.end()).size(), total);
    QCOMPARE(server.waiting(), 0);
}

void TestReceive::receive_serverDroppingMidRunLosesNothing()
{
    for (int i = 1; i <= 10; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("m%1").arg(i)));
    Run run(server.account(2));
    run.status.onStored = [this](int n) {
        // End the server's side of the session.
        if (n == 3) server.kickSessions();
    };
    run.go();
    QVERIFY(!run.receiver->running());
    // The hang-up cuts the session before its QUIT, so the server deletes none of the ten.
    QCOMPARE(run.status.errors.size(), 1); // the transfer error is shown
    QCOMPARE(server.waiting(), 10);        // nothing was deleted
    QVERIFY(run.store.dm->Inbox->recordCount() >= 3);
    // What was fetched whole before the hang-up is stored once; the next run only removes it.
    run.status.onStored = nullptr;
    run.go();
    // The second run adds no error of its own; only the first run's remains.
    QVERIFY2(run.status.errors.size() == 1, qPrintable(run.status.errors.join(u'\n')));
    QStringList subjects = column(run.store.dm->Inbox, QStringLiteral("Subject"));
    QCOMPARE(subjects.size(), 10);
    QCOMPARE(QSet<QString>(subjects.begin(), subjects.end()).size(), 10);
    QCOMPARE(server.waiting(), 0);
}

namespace {

// Message i of the crash runs: a text body and one attachment whose whole content is known.
QByteArray attachmentOf(int i)
{
    // "attachment <i>" followed by 30000 copies of a letter chosen by i mod 26; for example, i =
    // 27 gives 'b'.
    return QByteArray("attachment ") + QByteArray::number(i) + QByteArray(30000, 'a' + char(i % 26));
}

QByteArray crashMessage(int i)
{
    // Every tenth one is large, so a kill while retrieving lands mid-transfer.
    const QByteArray body = i % 10 == 0 ? QByteArray(1500000, 'x') : QByteArray("Hello.");
    QByteArray wrapped;
    const QByteArray b64 = attachmentOf(i).toBase64();
    for (qsizetype at = 0; at < b64.size(); at += 76)
        wrapped += b64.mid(at, 76) + "\r\n";
    QByteArray bodyLines;
    // Body lines are cut at 998 bytes, the most a line of an Internet message may hold: 1500000
    // bytes become 1503 lines of 998 and a last line of 6.
    for (qsizetype at = 0; at < body.size(); at += 998)
        bodyLines += body.mid(at, 998) + "\r\n";
    return "From: a@example.com\r\nTo: test@quorvane.test\r\nSubject: m" + QByteArray::number(i) +
           "\r\nMessage-ID: <m" + QByteArray::number(i) +
           "@crash>\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: text/plain\r\n\r\n" +
           bodyLines +
           "--B\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
           "filename=\"note-" +
           QByteArray::number(i) + ".txt\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + wrapped +
           "--B--\r\n";
}

// Every visible file in downloads holds the whole of an attachment.
void checkNoCutOffFiles()
{
    // Matches note-<n>.txt, or a renamed duplicate such as note-<n> (2).txt, at the end of the
    // name; the Ran prefix before it is not checked. The number captured gives the expected
    // content.
    static const QRegularExpression name(QStringLiteral("note-(\\d+)( \\(\\d+\\))?\\.txt$"));
    const QDir downloads(downloadsFolder());
    // QDir::Files without Hidden skips hidden files; the end of the test counts leftover partial
    // files separately.
    for (const QString& f : downloads.entryList(QDir::Files)) {
        const auto m = name.match(f);
        QVERIFY2(m.hasMatch(), qPrintable(f));
        QFile file(downloads.filePath(f));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll() == attachmentOf(m.captured(1).toInt()),
                 qPrintable(f + QStringLiteral(" is cut off")));
    }
}

} // namespace

void TestReceive::receive_killedAnywhere_eachMessageOnce_data()
{
    // Each row is "Stage:index", the progress step and message index at which the child process is
    // killed. The index is 0 for steps that are not per message.
    QTest::addColumn<QString>("killAt");
    // Filed: the message's row is written, the transaction of its batch not yet committed.
    for (const char* at : {"Retrieving:1", "Retrieving:20", "Retrieving:50", "Filed:1", "Filed:30",
                           "Filed:50", "Stored:1", "Stored:25", "Stored:50", "Durable:0", "Deleted:1",
                           "Deleted:25", "Deleted:50", "Quitting:0", "Quit:0"})
        QTest::newRow(at) << QString::fromLatin1(at);
}

// A receive run killed (SIGKILL) at any step, then run again: every message stored exactly once, none left on
// the server, no file cut off, the data file sound.
void TestReceive::receive_killedAnywhere_eachMessageOnce()
{
    QFETCH(QString, killAt);
    const int total = 50;
    for (int i = 1; i <= total; ++i)
        server.deliver(crashMessage(i));
    // Store sets up the data folder and its file. Resetting dm closes this process's connection,
    // so the child works on the file alone.
    Store store; // sets the data folder the child process uses
    const QString file = store.dm->mainFilePath();
    store.dm.reset();

    auto receive = [this](const QString& at) { return receiveInChild(server.pop3, at); };
    // receiveInChild returns true only when the child was killed at the named step; runs without a
    // step must return false.
    QVERIFY2(receive(killAt), "the run was not stopped at that step");
    server.settle(); // the killed run's session, closing on the server's side, is not the next run's rival
    // Deletions take effect only once the QUIT is answered. A kill at any step before Quit
    // therefore leaves messages waiting, while a kill after it leaves none.
    QCOMPARE(server.waiting() > 0, !killAt.startsWith(QLatin1String("Quit:"))); // deletions need the QUIT
    {
        // The scope closes this connection before the next child run.
        Tdm dm;
        QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
        QCOMPARE(dm.mainFilePath(), file);
        // A sound file answers integrity_check with the single row "ok".
        Statement check = dm.Inbox->database()->prepare(QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(check.step());
        QCOMPARE(check.column(0).toString(), QStringLiteral("ok"));
    }
    checkNoCutOffFiles();

    QVERIFY(!receive(QString()));
    QCOMPARE(server.waiting(), 0);
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    QStringList subjects = column(dm.Inbox, QStringLiteral("Subject"));
    QCOMPARE(subjects.size(), total);
    QCOMPARE(QSet<QString>(subjects.begin(), subjects.end()).size(), total);
    // Each row's attachment is there in full.
    for (dm.Inbox->first(); !dm.Inbox->eof(); dm.Inbox->next()) {
        const int i = dm.Inbox->value(QStringLiteral("Subject")).toString().mid(1).toInt();
        QFile att(QDir(downloadsFolder())
                      .filePath(dm.Inbox->value(QStringLiteral("Ran")).toString() +
                                dm.Inbox->value(QStringLiteral("AttName")).toString()));
        QVERIFY2(att.open(QIODevice::ReadOnly), qPrintable(att.fileName()));
        QCOMPARE(att.readAll(), attachmentOf(i));
    }
    checkNoCutOffFiles();
    // No partial file may remain in downloads; hidden files are included because such files may be
    // hidden.
    QCOMPARE(QDir(downloadsFolder()).entryList({kPartialPrefix + u'*'}, QDir::Files | QDir::Hidden).size(),
             0);
}

void TestReceive::receive_pop3KilledMidTransfer_storesOnlyWholeMessages_data()
{
    QTest::addColumn<int>("sslMode");
    // Measured in whole messages, so 2.5 means the server dies halfway through the third one.
    QTest::addColumn<double>("at"); // in messages sent when the server dies
    for (const int mode : {0, 1, 2})
        for (const double at : {2.5, 5.5})
            QTest::addRow("%s, after %.2f messages",
                          mode == 0   ? "no TLS"
                          : mode == 1 ? "TLS on a dedicated port"
                                      : "STARTTLS",
                          at)
                << mode << at;
}

// The server's pop3 process killed (by PID) while several large messages travel: only whole messages are
// stored, nothing is deleted, and the next run stores the rest exactly once.
void TestReceive::receive_pop3KilledMidTransfer_storesOnlyWholeMessages()
{
    QFETCH(int, sslMode);
    QFETCH(double, at);
    const int total = 8;
    const qsizetype size = 3 * 1024 * 1024;
    QList<QByteArray> messages;
    for (int i = 1; i <= total; ++i)
        server.deliver(messages.emplace_back(messageWithAttachment(i, size)));
    Run run(server.account(sslMode));
    // The server process dies once it has written that much of the messages (its own count of bytes written).
    const qint64 cutAt = qint64(at * double(messages.first().size()));
    int killed = 0;
    QTimer watch;
    // Polls every millisecond and kills each pop3 process that has written past cutAt; killed
    // counts the kills that succeeded.
    watch.setInterval(1);
    connect(&watch, &QTimer::timeout, [&] {
        for (const pid_t pid : pop3Processes()) {
            QFile io(QStringLiteral("/proc/%1/io").arg(pid));
            if (!io.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& line : io.readAll().split('\n'))
                if (line.startsWith("wchar:") && line.mid(6).trimmed().toLongLong() >= cutAt) {
                    killed += ::kill(pid, SIGKILL) == 0;
                    watch.stop();
                }
        }
    });
    // Polling starts only once the first message is being retrieved, so login and listing are
    // never cut.
    run.status.onReached = [&watch](ReceiveJob::Stage stage, int i) {
        if (stage == ReceiveJob::Stage::Retrieving && i == 1) watch.start();
    };
    run.go();
    watch.stop();
    QVERIFY2(killed > 0, "no pop3 process of the test server was found");
    QCOMPARE(run.status.errors.size(), 1);
    const QList<int> first = checkWholeAttachments(run.store.dm->Inbox, size);
    QVERIFY(first.size() < total);
    // Without a QUIT nothing is deleted, even for the messages already stored.
    QCOMPARE(server.waiting(), total); // no QUIT, so nothing deleted

    run.status.onReached = nullptr;
    run.go();
    QVERIFY2(run.status.errors.size() == 1, qPrintable(run.status.errors.join(u'\n')));
    // checkWholeAttachments also requires downloads to hold nothing else, so no cut-off file from
    // the killed transfer may be left.
    QList<int> all = checkWholeAttachments(run.store.dm->Inbox, size);
    std::sort(all.begin(), all.end());
    QCOMPARE(all, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(server.waiting(), 0);
}

void TestReceive::receive_sizeCheck_acceptsWhatTheServerSends_data()
{
    QTest::addColumn<QByteArray>("raw");
    const QByteArray head = "From: a@example.com\r\nSubject: sized\r\n\r\n";
    QTest::newRow("CRLF") << head + "one\r\ntwo\r\n";
    QTest::newRow("LF only, as a local delivery stores it")
        << QByteArray("From: a@example.com\nSubject: sized\n\none\ntwo\n");
    QTest::newRow("no line end at the very end") << head + "one\r\nlast line";
    // Lines made only of dots, or starting with one, are dot-stuffed by the server during
    // transfer. The last dot also lacks a line end.
    QTest::newRow("lines of dots") << head + ".\r\n..\r\n.leading\r\n.";
}

// The LIST size counts CRLF line ends before dot-stuffing; whatever the stored form, a whole message passes.
void TestReceive::receive_sizeCheck_acceptsWhatTheServerSends()
{
    QFETCH(QByteArray, raw);
    server.deliver(raw);
    Run run(server.account(0));
    run.go();
    QVERIFY2(run.status.errors.isEmpty(), qPrintable(run.status.errors.join(u'\n')));
    QCOMPARE(column(run.store.dm->Inbox, QStringLiteral("Subject")), QStringList{QStringLiteral("sized")});
    QCOMPARE(server.waiting(), 0);
}

// Bytes that are no message are filed once, shown as text, kept whole as "message.eml", and removed from the
// server like any other message.
void TestReceive::receive_unreadableMessages_filedOnceAsText()
{
    const QByteArray noHeaders = "just some text, no header block\r\n<b>not markup</b> & more\r\n";
    QByteArray noise;
    // A fixed seed gives the same noise on every run: 40 lines of 70 bytes from 1 to 255, each
    // line ended by CRLF.
    QRandomGenerator random(24);
    for (int line = 0; line < 40; ++line) {
        for (int i = 0; i < 70; ++i) {
            char c = 0;
            do {
                // Values from 1 to 255, so no NUL byte; CR and LF are drawn again so that only the
                // added CRLF ends a line.
                c = char(random.bounded(1, 256));
            } while (c == '\r' || c == '\n');
            noise += c;
        }
        noise += "\r\n";
    }
    server.deliver(noHeaders);
    server.deliver(noise);
    Run run(server.account(2));
    run.go();
    QVERIFY2(run.status.errors.isEmpty(), qPrintable(run.status.errors.join(u'\n')));
    Dataset* inbox = run.store.dm->Inbox;
    QCOMPARE(inbox->recordCount(), 2);
    QCOMPARE(server.waiting(), 0);
    QSet<QByteArray> saved;
    for (inbox->first(); !inbox->eof(); inbox->next()) {
        // Each unreadable message gets one attachment, message.eml, holding the exact bytes
        // received.
        QCOMPARE(inbox->value(QStringLiteral("AttName")).toString(), QStringLiteral("message.eml"));
        QFile f(
            QDir(downloadsFolder())
                .filePath(inbox->value(QStringLiteral("Ran")).toString() + QStringLiteral("message.eml")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        saved << f.readAll();
        const QString msg = inbox->value(QStringLiteral("Msg")).toString();
        if (inbox->value(QStringLiteral("PureMsg")).toString().startsWith(QStringLiteral("just some text"))) {
            // The text without headers is shown escaped, so its markup appears as text in Msg.
            QVERIFY2(msg.contains(QStringLiteral("&lt;b&gt;not markup&lt;/b&gt; &amp; more")),
                     qPrintable(msg));
            QVERIFY(!msg.contains(QStringLiteral("<b>")));
        }
    }
    // Both raw inputs must be saved byte for byte, one per row.
    QCOMPARE(saved, (QSet<QByteArray>{noHeaders, noise}));
    // Nothing comes back.
    run.go();
    QCOMPARE(inbox->recordCount(), 2);
}

// The data folder on a disk that fills: the messages that fit are stored whole, the rest stay on the server,
// the cause is said once (the window's error display; qv-receive on stderr with a failing exit), and a run
// with room again stores the rest exactly once.
void TestReceive::receive_fullDisk_storesWhatFitsAndSaysItOnce()
{
    SmallDisk disk("20m");
    if (!disk.why.isEmpty()) QSKIP(qPrintable(disk.why));
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([home] {
        qputenv("XDG_DATA_HOME", home);
        Settings::clearDbLocation();
    });
    // The data file and the folders both move onto the 20 MB disk. The scope guard restores both
    // settings even when a check fails.
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk.path));
    Settings::setDbLocation(disk.path);
    const int total = 10;
    const qsizetype size = 3 * 1024 * 1024;
    // Ten attachments of 3 MiB each, over 40 MiB once base64-encoded, cannot all fit on 20 MB.
    for (int i = 1; i <= total; ++i)
        server.deliver(messageWithAttachment(i, size));

    auto dm = std::make_unique<Tdm>();
    QVERIFY2(dm->DataModuleCreate(), qPrintable(dm->lastError()));
    const MailAccount account = server.account(2);
    Recorder status;
    ReceiveJob receiver(*dm, account);
    status.ended(runToEnd(receiver));
    const int stored = int(checkWholeAttachments(dm->Inbox, size).size());
    QVERIFY2(stored > 0 && stored < total, qPrintable(QString::number(stored)));
    // One sentence only, counting what stays; for example, 4 stored gives "6 messages stay on the
    // server".
    QCOMPARE(
        status.errors,
        QStringList{QStringLiteral("The disk holding the data folder is full; %1 messages stay on the server")
                        .arg(total - stored)});
    QCOMPARE(server.waiting(), total - stored);
    // Closed so that qv-receive has the data file to itself.
    dm.reset();

    // Runs qv-receive from two folders above the test binary, on the test server's POP3 port with
    // mode 2. It waits up to two minutes and returns the exit code and stderr.
    auto receive = [this] {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_RECEIVE_PORT"), QString::number(server.pop3));
        env.insert(QStringLiteral("QV_RECEIVE_SSLMODE"), QStringLiteral("2"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../qv-receive"));
        child.waitForFinished(120000);
        return std::make_pair(child.exitCode(), QString::fromLocal8Bit(child.readAllStandardError()));
    };
    const auto [code, said] = receive();
    // On a full disk, qv-receive must exit with code 2 and write the same sentence to stderr,
    // ended by a newline.
    QCOMPARE(code, 2);
    // The space the first run's files left may still take one more message; whatever stays is said.
    const int stay = server.waiting();
    QVERIFY(stay > 1 && stay <= total - stored);
    QCOMPARE(said,
             QStringLiteral("The disk holding the data folder is full; %1 messages stay on the server\n")
                 .arg(stay));

    // Grows the tmpfs in place, keeping the files already there, so the last run has room for the
    // rest.
    QVERIFY(disk.resize("100m"));
    const auto [codeAfter, saidAfter] = receive();
    QCOMPARE(saidAfter, QString());
    QCOMPARE(codeAfter, 0);
    QCOMPARE(server.waiting(), 0);
    Tdm after;
    QVERIFY(after.DataModuleCreate());
    QList<int> all = checkWholeAttachments(after.Inbox, size);
    std::sort(all.begin(), all.end());
    QCOMPARE(all.size(), total);
    // All ten must be present, each stored once.
    QCOMPARE(QSet<int>(all.begin(), all.end()).size(), total);
}

// qv-receive on a data file with a damaged page files nothing into it: it says the file is damaged, fails,
// and the mail stays on the server.
void TestReceive::receive_damagedDataFile_saidAndTheMailStaysOnTheServer()
{
    Store s;
    const QString main = s.dm->mainFilePath();
    {
        // 100 rows of 2000 characters spread the Inbox table over many pages, so there is a table
        // page to damage. The rows are committed in one transaction.
        auto db = SqliteDb::shared(main);
        Transaction tx(db);
        Statement add =
            db->prepare(QStringLiteral("INSERT INTO Inbox (Number, Subject, Msg) VALUES (?1, 'old', ?2)"));
        for (int i = 1; i <= 100; ++i) {
            add.bind(1, i);
            add.bind(2, QString(2000, u'x'));
            add.run();
        }
        tx.commit();
    }
    // Closed before the file is altered beneath it.
    s.dm.reset();
    // The test goes on only if damageTablePage's first value is positive.
    QVERIFY(damageTablePage(main, "Inbox").first > 0);
    server.deliver(messageWithAttachment(1, 1000));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_RECEIVE_PORT"), QString::number(server.pop3));
    env.insert(QStringLiteral("QV_RECEIVE_SSLMODE"), QStringLiteral("2"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../qv-receive"));
    QVERIFY(child.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("is damaged")), qPrintable(said));
    // A damaged file must make qv-receive exit with code 3, and the message must stay on the
    // server.
    QCOMPARE(child.exitCode(), 3);
    QCOMPARE(server.waiting(), 1);
}

// Another program holds a read transaction on the data file for the whole run (its snapshot older than every
// row stored): the run does not wait out the hold, makes the rows durable, deletes them on the server, and
// reports nothing wrong.
void TestReceive::receive_whileAnotherProgramReads_storesDeletesAndSaysNothingWrong()
{
    server.deliver(messageWithAttachment(1, 1000));
    server.deliver(messageWithAttachment(2, 1000));
    Run run(server.account(0));
    sqlite3* reader = nullptr;
    // Closes the reader at the end of the test, even when a check fails; sqlite3_close_v2 on a
    // null handle does nothing.
    const auto close = qScopeGuard([&reader] { sqlite3_close_v2(reader); });
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(run.store.dm->mainFilePath()).constData(), &reader,
                             SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    // BEGIN followed by a read opens a read transaction that stays open until the reader is
    // closed. Its snapshot predates every row the run stores.
    QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Inbox;", nullptr, nullptr, nullptr),
             SQLITE_OK);
    run.go();
    QCOMPARE(run.status.errors, QStringList{});
    QCOMPARE(run.result.count, 2);
    QCOMPARE(run.store.dm->Inbox->recordCount(), 2);
    QCOMPARE(server.waiting(), 0);
}

// An inline picture that cannot be written fails its message: no row, no files, and it stays on the server.
void TestReceive::receive_pictureThatCannotBeWritten_keepsTheMessageOnTheServer()
{
    // Only the temp folder, where inline pictures go, is put on a 64 KiB disk. The 300 KiB picture
    // cannot fit there.
    SmallDisk disk("64k", tempFolder());
    if (!disk.why.isEmpty()) QSKIP(qPrintable(disk.why));
    server.deliver(messageWithAttachment(1, 1000, 300 * 1024));
    Run run(server.account(0));
    run.go();
    QCOMPARE(run.store.dm->Inbox->recordCount(), 0);
    QCOMPARE(server.waiting(), 1);
    QCOMPARE(run.status.errors,
             QStringList{
                 QStringLiteral("The disk holding the data folder is full; 1 message stays on the server")});
    // Neither folder may hold any file afterwards, hidden ones included.
    QCOMPARE(QDir(downloadsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(tempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// The disk of the attachment folders turned read-only (as after a file-system error): said in those words;
// the message without files is stored.
void TestReceive::receive_readOnlyDisk_saysSo()
{
    SmallDisk disk("20m");
    if (!disk.why.isEmpty()) QSKIP(qPrintable(disk.why));
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    // Only XDG_DATA_HOME is moved here; unlike the full-disk test, the Settings data location
    // stays where it was.
    const auto restore = qScopeGuard([home] { qputenv("XDG_DATA_HOME", home); });
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk.path));
    // The folders are made while the disk is still writable. Then the remount makes the disk
    // read-only.
    QVERIFY(QDir().mkpath(downloadsFolder()) && QDir().mkpath(tempFolder()));
    QVERIFY(::mount("tmpfs", QFile::encodeName(disk.path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                    nullptr) == 0);
    server.deliver(messageWithAttachment(1, 1000));
    server.deliver(
        MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("no attachment")));
    Run run(server.account(0));
    run.go();
    // The message with an attachment stays on the server and is reported as one; the message with
    // no files is stored.
    QCOMPARE(
        run.status.errors,
        QStringList{QStringLiteral("The data folder is on a read-only disk; 1 message stays on the server")});
    QCOMPARE(column(run.store.dm->Inbox, QStringLiteral("Subject")),
             QStringList{QStringLiteral("no attachment")});
    QCOMPARE(server.waiting(), 1);
}

void TestReceive::sentOverSmtp_arrivesOverPop3()
{
    // The servers themselves: postfix accepts authenticated mail over STARTTLS and dovecot serves it.
    const QByteArray message =
        MailServer::simpleMessage(QStringLiteral("test@quorvane.test"), QStringLiteral("over smtp"));
    CURL* h = curl_easy_init();
    const QByteArray url =
        QStringLiteral("smtp://%1:%2/localhost").arg(server.host).arg(server.smtp).toUtf8();
    const QByteArray rcpt = ('<' + server.address + '>').toUtf8();
    curl_slist* rcpts = curl_slist_append(nullptr, rcpt.constData());
    QByteArray pending = message;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // CURLUSESSL_ALL makes the transfer fail unless STARTTLS succeeds; CAINFO trusts the test
    // server's CA.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_CAINFO, QFile::encodeName(server.caFile).constData());
    curl_easy_setopt(h, CURLOPT_USERNAME, server.user.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, server.password.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, "<test@quorvane.test>");
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpts);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READDATA, &pending);
    curl_easy_setopt(
        h, CURLOPT_READFUNCTION, +[](char* buf, size_t size, size_t n, void* p) -> size_t {
            auto* data = static_cast<QByteArray*>(p);
            const size_t len = qMin(size * n, size_t(data->size()));
            memcpy(buf, data->constData(), len);
            data->remove(0, qsizetype(len));
            return len;
        });
    const CURLcode rc = curl_easy_perform(h);
    curl_slist_free_all(rcpts);
    curl_easy_cleanup(h);
    QCOMPARE(rc, CURLE_OK);
    // Delivery after SMTP acceptance is not immediate, so the mailbox is polled for up to 15
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 1, 15000);
    Run run(server.account(2));
    run.go();
    QCOMPARE(column(run.store.dm->Inbox, QStringLiteral("Subject")),
             QStringList{QStringLiteral("over smtp")});
}

QV_TEST_MAIN(TestReceive)
#include "tst_receive.moc"
