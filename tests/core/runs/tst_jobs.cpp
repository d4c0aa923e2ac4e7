// Receive and send jobs stopped at each of their steps, and the session's one queue of runs.
#include "TestMain.h"
#include "compose/DraftStore.h"
#include "core/mail/MailServer.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "mail/MimeSupport.h"
#include "runs/AccountTest.h"
#include "runs/ReceiveJob.h"
#include "runs/SendJob.h"
#include "runs/Session.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

namespace {

using Stage = ReceiveJob::Stage;

ComposedMessage message(const MailAccount& account, const QString& subject)
{
    ComposedMessage m;
    m.sender = account;
    m.to = account.EmailAddress;
    m.subject = subject;
    m.html = QStringLiteral("<html><body><p>Body</p></body></html>");
    return m;
}

// What the session shows the user.
struct RecordingView : MailView
{
    QStringList errors;
    QStringList statusLine;
    void showError(const QString& text) override { errors << text; }
    void showStatus(const QString& text) override { statusLine << text; }
};

} // namespace

class TestJobs : public QObject
{
    Q_OBJECT
    MailServer server;

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
        initMime();
    }
    void init() { server.clear(); }
    void receive_cancelledAtEachStep_storesOnceAndDeletesOnlyWhatIsOnDisk_data();
    void receive_cancelledAtEachStep_storesOnceAndDeletesOnlyWhatIsOnDisk();
    void send_cancelledAtEachStage_leavesTheMessageInOneRightPlace_data();
    void send_cancelledAtEachStage_leavesTheMessageInOneRightPlace();
    void sendReceive_whileARunGoes_isQueuedOnceNeverNested();
    void receiveRefused_saidOnTheStatusLineUntilARunSucceeds();
    void moveDataFolder_duringARun_isRefusedAtOnce();
    void accountTest_stoppedAfterItsEnd_finishesOnce();
    void accountTest_goneOrQuitWhileWaiting_leavesTheQueue_data();
    void accountTest_goneOrQuitWhileWaiting_leavesTheQueue();
};

void TestJobs::receive_cancelledAtEachStep_storesOnceAndDeletesOnlyWhatIsOnDisk_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("index");  // the message it is at, or -1: whichever
    QTest::addColumn<int>("stored"); // rows after the cancelled run: at least
    QTest::addColumn<int>("most");   // and at most
    const int none = -1;
    QTest::newRow("connecting") << int(Stage::Connecting) << none << 0 << 0;
    QTest::newRow("listing ids") << int(Stage::ListingIds) << none << 0 << 0;
    // The message already on its way is filed; no later one is fetched.
    QTest::newRow("retrieving 1") << int(Stage::Retrieving) << 1 << 1 << 1;
    QTest::newRow("retrieving 3") << int(Stage::Retrieving) << 3 << 3 << 3;
    // Messages fetched while the one before was filed are filed too.
    QTest::newRow("stored 2") << int(Stage::Stored) << 2 << 2 << 5;
    QTest::newRow("making durable") << int(Stage::MakingDurable) << none << 5 << 5;
    QTest::newRow("durable") << int(Stage::Durable) << 0 << 5 << 5;
    QTest::newRow("deleted 2") << int(Stage::Deleted) << 2 << 5 << 5;
    QTest::newRow("quitting") << int(Stage::Quitting) << 0 << 5 << 5;
}

// Cancelled anywhere: the job still ends with one finished; what is stored stays, and only that has left the
// server; a second run stores the rest, each message once.
void TestJobs::receive_cancelledAtEachStep_storesOnceAndDeletesOnlyWhatIsOnDisk()
{
    QFETCH(int, stage);
    QFETCH(int, index);
    QFETCH(int, stored);
    QFETCH(int, most);
    const int total = 5;
    for (int i = 1; i <= total; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("m%1").arg(i)));
    Store store;
    const MailAccount account = server.account(2);
    ReceiveJob job(*store.dm, account);
    const auto canceller =
        connect(&job, &ReceiveJob::progress, &job, [&job, stage, index](ReceiveJob::Stage s, int i) {
            if (int(s) == stage && (index < 0 || i == index)) job.cancel();
        });
    QSignalSpy finished(&job, &ReceiveJob::finished);
    const RunResult first = runToEnd(job);
    QVERIFY(mailWorkDelivered(&job));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!job.running());
    QVERIFY2(first.count >= stored && first.count <= most, qPrintable(QString::number(first.count)));
    QCOMPARE(store.dm->Inbox->recordCount(), first.count);
    QCOMPARE(server.waiting(), total - first.count);

    disconnect(canceller);
    const RunResult second = runToEnd(job);
    QVERIFY2(second.ok(), qPrintable(second.error.text));
    QStringList all;
    for (int i = 1; i <= total; ++i)
        all << QStringLiteral("m%1").arg(i);
    QCOMPARE(subjects(store.dm->Inbox), all);
    QCOMPARE(server.waiting(), 0);
}

void TestJobs::send_cancelledAtEachStage_leavesTheMessageInOneRightPlace_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("sent");
    QTest::newRow("held") << int(SendJob::Stage::Held) << false;
    QTest::newRow("building") << int(SendJob::Stage::Building) << false;
    // The server is being asked already: what it answers decides.
    QTest::newRow("connecting") << int(SendJob::Stage::Connecting) << true;
    QTest::newRow("filing") << int(SendJob::Stage::Filing) << true;
    QTest::newRow("quitting") << int(SendJob::Stage::Quitting) << true;
}

// Cancelled before the server had the message: an ordinary draft, nothing sent. After: sent once and in Sent.
void TestJobs::send_cancelledAtEachStage_leavesTheMessageInOneRightPlace()
{
    QFETCH(int, stage);
    QFETCH(bool, sent);
    Store store;
    SendJob job(*store.dm, message(server.account(2), QStringLiteral("cancelled")));
    connect(&job, &SendJob::progress, &job, [&job, stage](SendJob::Stage s) {
        if (int(s) == stage) job.cancel();
    });
    QSignalSpy finished(&job, &SendJob::finished);
    const RunResult r = runToEnd(job);
    QVERIFY(mailWorkDelivered(&job));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(r.count, sent ? 1 : 0);
    QCOMPARE(store.dm->Sent->recordCount(), sent ? 1 : 0);
    QCOMPARE(store.dm->Drafts->recordCount(), sent ? 0 : 1);
    // Not left marked as being sent: the next start has nothing to warn about.
    QCOMPARE(takeInterruptedSends(*store.dm), QStringList());
    if (sent) QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 1, 15000);
    // Nothing more in transit at the server.
    server.settle();
    QCOMPARE(server.waiting(), sent ? 1 : 0);
}

// Send/Receive pressed (and the automatic check coming due) again and again during a run: one more run after
// it, none inside it.
void TestJobs::sendReceive_whileARunGoes_isQueuedOnceNeverNested()
{
    for (int i = 1; i <= 4; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("m%1").arg(i)));
    Store store;
    Session session(*store.dm);
    session.setAccount(server.account(2));
    int going = 0;
    int mostAtOnce = 0;
    connect(&session.runs(), &RunQueue::runStarted, this, [&] { mostAtOnce = qMax(mostAtOnce, ++going); });
    connect(&session.runs(), &RunQueue::receiveRunEnded, this, [&] { --going; });
    QSignalSpy started(&session.runs(), &RunQueue::runStarted);
    QSignalSpy ended(&session.runs(), &RunQueue::receiveRunEnded);
    connect(store.dm->Inbox, &Dataset::afterPost, this, [&] {
        session.runs().prepareSendReceive();
        session.check().timerRecvMailTimer();
        session.runs().prepareSendReceive();
    });
    session.check().timerRecvMailTimer();
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 30000);
    QVERIFY(!session.runDue()); // so no third run comes later
    QCOMPARE(started.size(), 2);
    QCOMPARE(ended.size(), 2);
    QCOMPARE(mostAtOnce, 1);
    QVERIFY(!session.runs().active());
    QCOMPARE(store.dm->Inbox->recordCount(), 4);
    QCOMPARE(server.waiting(), 0);
}

// A refused log-on of the automatic check is said in the server's words on the status line (no window each
// time), and a later run that succeeds takes the line away.
void TestJobs::receiveRefused_saidOnTheStatusLineUntilARunSucceeds()
{
    server.deliver(MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("kept")));
    Store store;
    RecordingView view;
    Session session(*store.dm);
    session.setView(&view);
    session.setAccount(server.account(2));
    MailAccount wrong = session.account();
    wrong.Password = QStringLiteral("wrong");
    session.setAccount(wrong);
    QSignalSpy ended(&session.runs(), &RunQueue::receiveRunEnded);
    session.check().timerRecvMailTimer();
    QVERIFY(ended.wait(30000));
    QCOMPARE(view.errors, QStringList());
    QCOMPARE(view.statusLine.size(), 1);
    QVERIFY2(view.statusLine.first().startsWith(QStringLiteral("Mail could not be received: ")) &&
                 view.statusLine.first().size() > 30,
             qPrintable(view.statusLine.first()));
    QCOMPARE(server.waiting(), 1);
    session.setAccount(server.account(2));
    session.check().timerRecvMailTimer();
    QVERIFY(ended.wait(30000));
    QCOMPARE(view.statusLine.last(), QString());
    QCOMPARE(store.dm->Inbox->recordCount(), 1);
    session.setView(nullptr);
}

// "Change Path" while a run waits on a server that never greets: refused at once, nothing moved, and the run
// goes on to its end.
void TestJobs::moveDataFolder_duringARun_isRefusedAtOnce()
{
    Store store;
    Session session(*store.dm);
    auto silent = std::make_unique<QTcpServer>();
    QVERIFY(silent->listen(QHostAddress::LocalHost));
    session.setAccount(server.account(0));
    MailAccount silentAccount = session.account();
    silentAccount.POP3Port = QString::number(silent->serverPort());
    session.setAccount(silentAccount);
    QSignalSpy ended(&session.runs(), &RunQueue::receiveRunEnded);
    session.check().timerRecvMailTimer();
    QVERIFY(session.runs().receiving());
    const QString before = store.dm->DataFolder;
    QTemporaryDir target;
    FolderMove move;
    move.outcome = FolderMove::Moved;
    session.moveDataFolder(target.path(), {}, [&move](const FolderMove& r) { move = r; });
    QCOMPARE(move.outcome, FolderMove::Failed);
    QVERIFY2(move.message.contains(QStringLiteral("Try again")), qPrintable(move.message));
    QCOMPARE(store.dm->DataFolder, before);
    QVERIFY(session.runs().receiving());
    silent.reset(); // the server goes away: the run ends
    QVERIFY(ended.wait(30000));
    QVERIFY(!session.runs().active());
}

// Ports that are no numbers end both steps without a server; a Stop that comes after the end says nothing
// more.
void TestJobs::accountTest_stoppedAfterItsEnd_finishesOnce()
{
    Store store;
    MailAccount typed = server.account(2);
    typed.POP3Port = QStringLiteral("pop");
    typed.SMTPPort = QStringLiteral("smtp");
    AccountTester tester(*store.dm, [typed] { return typed; });
    tester.timerTestPOP3->setInterval(0);
    tester.timerTestSMTP->setInterval(0);
    QSignalSpy finished(&tester, &AccountTester::finished);
    tester.start();
    QVERIFY(tester.running());
    QVERIFY(finished.wait(10000));
    QVERIFY(!tester.running());
    tester.cancel();
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<RunResult>().count, 0);
}

void TestJobs::accountTest_goneOrQuitWhileWaiting_leavesTheQueue_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("its window went") << false;
    QTest::newRow("the program quits") << true;
}

// Account tests waiting behind a receive whose server never greets: one whose window went leaves its place
// and the receive after it still comes; at quit every waiting test is stopped once and none ever starts.
void TestJobs::accountTest_goneOrQuitWhileWaiting_leavesTheQueue()
{
    QFETCH(bool, quit);
    Store store;
    Session session(*store.dm);
    auto silent = std::make_unique<QTcpServer>();
    QVERIFY(silent->listen(QHostAddress::LocalHost));
    MailAccount account = server.account(0);
    account.POP3Port = QString::number(silent->serverPort());
    session.setAccount(account);
    QSignalSpy started(&session.runs(), &RunQueue::runStarted);
    QSignalSpy ended(&session.runs(), &RunQueue::receiveRunEnded);
    session.check().timerRecvMailTimer();
    QVERIFY(session.runs().receiving());
    const MailAccount typed = server.account(2);
    auto gone = std::make_unique<AccountTester>(*store.dm, [typed] { return typed; });
    AccountTester stays(*store.dm, [typed] { return typed; });
    QSignalSpy goneFinished(gone.get(), &AccountTester::finished);
    QSignalSpy staysFinished(&stays, &AccountTester::finished);
    session.runs().queueAccountTest(gone.get());
    session.check().timerRecvMailTimer(); // after the first test
    session.runs().queueAccountTest(&stays);
    QCOMPARE(session.runs().queued(), 3);
    bool quitCalled = false;
    if (quit) {
        session.runs().quitWhenIdle([&quitCalled] { quitCalled = true; });
        QCOMPARE(goneFinished.size(), 1);
        QCOMPARE(staysFinished.size(), 1);
        QCOMPARE(session.runs().queued(), 0);
    } else {
        gone.reset();
        QCOMPARE(session.runs().queued(), 2);
    }
    silent.reset(); // the receive's server goes away
    QVERIFY(ended.wait(30000));
    if (quit) {
        QVERIFY(quitCalled);
        QCOMPARE(started.size(), 1);
        QVERIFY(!stays.running());
        return;
    }
    // The receive that came due after the gone test, then the test after it.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 30000);
    QTRY_VERIFY(stays.running());
    QCOMPARE(started.size(), 3);
    stays.cancel();
    QCOMPARE(staysFinished.size(), 1);
    QVERIFY(!session.runs().active());
}

QV_TEST_MAIN(TestJobs)
#include "tst_jobs.moc"
