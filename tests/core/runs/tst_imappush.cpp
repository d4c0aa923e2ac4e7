/*
 * Drives ImapPush, a per-account watcher that reports changes on an IMAP server, against a live
 * test server and against ScriptedServer instances that play a fixed conversation. Each test
 * builds a MailAccount, calls watch and reads the outcome from QSignalSpy recordings. attempting
 * carries the wait before a log-on as its third argument. watching says in its second argument
 * whether IDLE is used. changed carries the account id first, and dropped and refused carry a
 * reason text second. setTiming shrinks the retry waits to tens of milliseconds so the back-off
 * can be observed quickly, and most tests end with stop or stopAll.
 */
#include "TestMain.h"
#include "core/mail/ImapPeer.h"
#include "core/mail/MailServer.h"
#include "core/mail/ScriptedImap.h"
#include "core/mail/ScriptedServer.h"
#include "core/store/StoreFixture.h"
#include "runs/ImapPush.h"
#include "runs/Session.h"

#include <QScopeGuard>
#include <QSignalSpy>

using namespace qv;
using namespace qv::test;

// Holds one live mail server handle and its two port numbers for all test functions; the scripted
// tests do not use them, yet initTestCase requires them before any test runs.
class TestImapPush : public QObject
{
    Q_OBJECT

    MailServer server;
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, and
    // initTestCase rejects 0.
    int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");
    int imaps = qEnvironmentVariableIntValue("QV_IMAPS_PORT");

    // An account on the live server with AccountId 7, the id these tests pass to stop and expect
    // first in changed. sslMode 1 picks the implicit-TLS port and any other value the plain port;
    // the data rows use 2 for STARTTLS.
    MailAccount account(int sslMode = 2) const
    {
        MailAccount a = server.account(sslMode);
        a.AccountId = 7;
        a.POP3Port = QString::number(sslMode == 1 ? imaps : imap);
        a.IncomingKind = MailAccount::Incoming::IMAP;
        return a;
    }
    // An account on a scripted server at the loopback address; AccountId 3 is the id each scripted
    // test passes to stop.
    static MailAccount scriptedAccount(const ScriptedServer& scripted)
    {
        MailAccount a;
        a.AccountId = 3;
        a.EmailAddress = QStringLiteral("u@example.com");
        a.POP3 = QStringLiteral("127.0.0.1");
        a.POP3Port = QString::number(scripted.port());
        a.Username = QStringLiteral("u");
        a.Password = QStringLiteral("p");
        a.IncomingKind = MailAccount::Incoming::IMAP;
        return a;
    }
    // The waits between log-ons, in the order they were made.
    static QList<int> waits(const QSignalSpy& attempts)
    {
        QList<int> out;
        // For example, three attempting signals whose third arguments are 0, 20 and 40 give {0,
        // 20, 40}; the first log-on shows 0 in every expectation below.
        for (const QList<QVariant>& a : attempts)
            out << a.at(2).toInt();
        return out;
    }

  private slots:
    void initTestCase()
    {
        // Failing in initTestCase stops the run before any test when the live servers are down or
        // a port variable is missing.
        QVERIFY2(server.available() && imap > 0 && imaps > 0,
                 "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }
    void init()
    {
        // Before each test the server is settled and the peer's clear command resets its state.
        server.settle();
        imapPeer({QStringLiteral("clear")});
    }

    void change_onTheServerAsksForASync_data();
    void change_onTheServerAsksForASync();
    void drop_logsOnAgainAfterAWaitThatDoubles_data();
    void drop_logsOnAgainAfterAWaitThatDoubles();
    void dropSoonAfterEachLogOn_waitsGrowUntilAConnectionStays_data();
    void dropSoonAfterEachLogOn_waitsGrowUntilAConnectionStays();
    void noIdle_pollsWithNoop();
    void refusedLogOn_stopsTheWatcher();
    void resumed_logsOnAgainAtOnceAndAsksForASync();
    void stop_endsTheWatcherWhateverItWaitsFor_data();
    void stop_endsTheWatcherWhateverItWaitsFor();
    void session_watchesImapAccountsAsEdited();
};

// Each row pairs a TLS mode for account() with the change a second client makes once the watcher
// is up: new mail, a flag, or an expunge.
void TestImapPush::change_onTheServerAsksForASync_data()
{
    QTest::addColumn<int>("sslMode");
    QTest::addColumn<QString>("change");
    QTest::newRow("mail posted through postfix, STARTTLS") << 2 << "mail";
    QTest::newRow("a flag set by a second client, implicit TLS") << 1 << "flag";
    QTest::newRow("expunged by a second client, STARTTLS") << 2 << "expunge";
}

void TestImapPush::change_onTheServerAsksForASync()
{
    QFETCH(int, sslMode);
    QFETCH(QString, change);
    QString uid;
    // A flag or an expunge needs a message already in INBOX and its UID; it is posted before watch
    // so its arrival cannot count as the change under test, and the peer is polled for up to 30 s
    // until a UID is listed.
    if (change != QLatin1String("mail")) {
        imapPeer({QStringLiteral("send"), QStringLiteral("there before")});
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList uids = imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")});
                uid = uids.value(0);
                return !uid.isEmpty();
            },
            30000));
    }
    ImapPush push;
    QSignalSpy watching(&push, &ImapPush::watching);
    QSignalSpy changed(&push, &ImapPush::changed);
    push.watch(account(sslMode));
    // The change is made only after watching, so it cannot land before the watcher is up; changed
    // must still be empty at that point.
    QVERIFY(watching.wait(60000));
    QCOMPARE(watching.first().at(1).toBool(), true); // dovecot has IDLE
    QVERIFY(changed.isEmpty());

    if (change == QLatin1String("mail"))
        imapPeer({QStringLiteral("send"), QStringLiteral("pushed")});
    else if (change == QLatin1String("flag"))
        imapPeer({QStringLiteral("store"), QStringLiteral("INBOX"), uid, QStringLiteral("+"),
                  QStringLiteral("\\Flagged")});
    else
        imapPeer({QStringLiteral("expunge"), QStringLiteral("INBOX"), uid});
    // QTRY keeps the event loop running so the signal from the watcher can arrive; its first
    // argument is the AccountId 7 set by account().
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 60000);
    QCOMPARE(changed.first().at(0).toLongLong(), 7);
    // Still watching after the change: one log-on only.
    push.stop(7);
    QCOMPARE(watching.size(), 1);
    // stop takes the account off the watch list, so accounts() is empty afterwards.
    QVERIFY(push.accounts().isEmpty());
}

void TestImapPush::drop_logsOnAgainAfterAWaitThatDoubles_data()
{
    QTest::addColumn<QStringList>("idling");
    QTest::addColumn<QString>("words");
    QTest::newRow("BYE mid-IDLE") << QStringList{"S: + idling", "S: * BYE going away now", "close"}
                                  << "going away now";
    // idling is what the server does after the client's IDLE, and words must appear in dropped's
    // text; an empty QString is contained in any string, so the second row checks only that
    // dropped came.
    QTest::newRow("connection dropped mid-IDLE") << QStringList{"S: + idling", "close"} << "";
}

void TestImapPush::drop_logsOnAgainAfterAWaitThatDoubles()
{
    QFETCH(QStringList, idling);
    QFETCH(QString, words);
    // One session; every later connection is closed at once, so each retry fails and the wait grows.
    ScriptedServer scripted(scriptedSelected(QStringLiteral("IDLE"), QStringLiteral("EXAMINE")) +
                            QStringList{QStringLiteral("C: 3 IDLE")} + idling);
    ImapPush push;
    push.setTiming({3600, 60000, 20, 80});
    QSignalSpy attempts(&push, &ImapPush::attempting);
    QSignalSpy dropped(&push, &ImapPush::dropped);
    QSignalSpy changed(&push, &ImapPush::changed);
    QSignalSpy refused(&push, &ImapPush::refused);
    push.watch(scriptedAccount(scripted));
    QTRY_VERIFY_WITH_TIMEOUT(attempts.size() >= 5, 60000);
    push.stop(3);
    // Traced: the first log-on waits 0, each failed retry doubles the wait from 20 to 40 to 80,
    // and the fifth stays at 80 because the fourth field caps it.
    QCOMPARE(waits(attempts).mid(0, 5), (QList<int>{0, 20, 40, 80, 80}));
    // Five attempts mean at least four connections after the first.
    QVERIFY(scripted.reconnects >= 4);
    QVERIFY2(dropped.first().at(1).toString().contains(words), qPrintable(dropped.first().at(1).toString()));
    QVERIFY(changed.isEmpty());
    QVERIFY(refused.isEmpty());
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').constData());
}

void TestImapPush::dropSoonAfterEachLogOn_waitsGrowUntilAConnectionStays_data()
{
    QTest::addColumn<QStringList>("idling");
    QTest::addColumn<int>("steadyMs");
    QTest::addColumn<QList<int>>("waits");
    const QStringList goodIdle{"S: + idling", "S: * 4 EXISTS", "C: DONE", "S: 3 OK idle done", "close"};
    QTest::newRow("dropped after IDLE's continuation")
        << QStringList{"S: + idling", "close"} << 3600000 << QList<int>{0, 20, 40, 80, 80};
    QTest::newRow("dropped after one IDLE went well") << goodIdle << 3600000 << QList<int>{0, 20, 40, 80, 80};
    // With steadyMs 0, every connection counts as having stayed long enough, so each drop waits
    // the first 20 ms again instead of doubling; with 3600000 none does, and the waits double as
    // after a failure.
    QTest::newRow("each connection up long enough") << goodIdle << 0 << QList<int>{0, 20, 20, 20, 20};
}

// A server that takes every log-on and IDLE and then drops the connection: the waits between log-ons grow as
// after any failure, unless a connection stayed up long enough.
void TestImapPush::dropSoonAfterEachLogOn_waitsGrowUntilAConnectionStays()
{
    QFETCH(QStringList, idling);
    QFETCH(int, steadyMs);
    QFETCH(QList<int>, waits);
    ScriptedServer scripted(scriptedSelected(QStringLiteral("IDLE"), QStringLiteral("EXAMINE")) +
                            QStringList{QStringLiteral("C: 3 IDLE")} + idling);
    // Unlike the drop test, every connection gets the full script, so each log-on succeeds and is
    // dropped only after IDLE.
    scripted.serveEveryConnection();
    ImapPush push;
    ImapPush::Timing timing{3600, 60000, 20, 80};
    timing.steadyMs = steadyMs;
    push.setTiming(timing);
    QSignalSpy attempts(&push, &ImapPush::attempting);
    QSignalSpy watching(&push, &ImapPush::watching);
    QSignalSpy refused(&push, &ImapPush::refused);
    push.watch(scriptedAccount(scripted));
    QTRY_VERIFY_WITH_TIMEOUT(attempts.size() >= 5, 60000);
    push.stop(3);
    QCOMPARE(this->waits(attempts).mid(0, 5), waits);
    // Every log-on was taken.
    QVERIFY(watching.size() >= 4);
    QVERIFY(refused.isEmpty());
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').constData());
}

// The server advertises UIDPLUS but not IDLE, so the watcher polls with NOOP: tag 3 gets nothing
// new, tag 4 reports EXISTS, and tag 5 is answered by a close. Of the four timing values, only the
// second differs from the drop tests: 10 instead of 60000.
void TestImapPush::noIdle_pollsWithNoop()
{
    ScriptedServer scripted(scriptedSelected(QStringLiteral("UIDPLUS"), QStringLiteral("EXAMINE")) +
                            QStringList{"C: 3 NOOP", "S: 3 OK nothing new", "C: 4 NOOP", "S: * 4 EXISTS",
                                        "S: 4 OK done", "C: 5 NOOP", "close"});
    ImapPush push;
    push.setTiming({3600, 10, 20, 80});
    QSignalSpy watching(&push, &ImapPush::watching);
    QSignalSpy changed(&push, &ImapPush::changed);
    push.watch(scriptedAccount(scripted));
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 60000);
    QCOMPARE(watching.size(), 1);
    // false in watching's second argument means the watcher found no IDLE.
    QCOMPARE(watching.first().at(1).toBool(), false);
    // Only the NOOP that saw the new mail asked for a sync.
    QCOMPARE(changed.size(), 1);
    push.stop(3);
    // 3 would be the tag of an IDLE, as in the scripts that offer it.
    QVERIFY(!scripted.receivedLineStartingWith("3 IDLE"));
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').constData());
}

// The script ends with a NO to LOGIN carrying AUTHENTICATIONFAILED; unlike a drop, this refusal
// gets no retry.
void TestImapPush::refusedLogOn_stopsTheWatcher()
{
    ScriptedServer scripted({"S: * OK scripted IMAP ready", "C: A001 CAPABILITY", "S: * CAPABILITY IMAP4rev1",
                             "S: A001 OK done", "C: A002 LOGIN",
                             "S: A002 NO [AUTHENTICATIONFAILED] Authentication failed."});
    ImapPush push;
    push.setTiming({3600, 60000, 20, 80});
    QSignalSpy attempts(&push, &ImapPush::attempting);
    QSignalSpy refused(&push, &ImapPush::refused);
    push.watch(scriptedAccount(scripted));
    QVERIFY(refused.wait(60000));
    QVERIFY2(refused.first().at(1).toString().contains(QLatin1String("Authentication failed")),
             qPrintable(refused.first().at(1).toString()));
    // The watcher's thread ended with the refusal: nothing more comes, and no retry was made.
    QCoreApplication::processEvents();
    QCOMPARE(attempts.size(), 1);
    QCOMPARE(scripted.reconnects, 0);
    // Watched again (the account edited): it logs on again.
    QVERIFY(push.accounts().contains(3));
    push.watch(scriptedAccount(scripted));
    QTRY_VERIFY_WITH_TIMEOUT(attempts.size() >= 2, 60000);
    push.stopAll();
}

// Retry waits of 600000 ms mean that no log-on coming through the back-off could meet the 60 s
// timeout, so the second log-on can only be the immediate one that resumed asks for.
void TestImapPush::resumed_logsOnAgainAtOnceAndAsksForASync()
{
    ImapPush push;
    push.setTiming({3600, 60000, 600000, 600000});
    QSignalSpy attempts(&push, &ImapPush::attempting);
    QSignalSpy watching(&push, &ImapPush::watching);
    QSignalSpy changed(&push, &ImapPush::changed);
    push.watch(account());
    QVERIFY(watching.wait(60000));
    push.resumed();
    QTRY_COMPARE_WITH_TIMEOUT(watching.size(), 2, 60000);
    // Both attempts carry a wait of 0.
    QCOMPARE(waits(attempts), (QList<int>{0, 0}));
    // What came while asleep is fetched by a sync.
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 60000);
    push.stopAll();
}

// Each row leaves the watcher in a different wait: IDLE on the live server, the back-off after a
// drop, the pause between NOOPs, or a greeting that never comes.
void TestImapPush::stop_endsTheWatcherWhateverItWaitsFor_data()
{
    QTest::addColumn<QString>("waitingIn");
    QTest::newRow("IDLE") << "idle";
    QTest::newRow("the wait before a retry") << "retry";
    QTest::newRow("the wait between NOOPs") << "poll";
    QTest::newRow("a log-on the server never answers") << "logon";
}

void TestImapPush::stop_endsTheWatcherWhateverItWaitsFor()
{
    QFETCH(QString, waitingIn);
    // Every wait is far longer than the test's own bound: only a prompt stop lets it end.
    ImapPush push;
    push.setTiming({3600, 3600000, 3600000, 3600000});
    QSignalSpy watching(&push, &ImapPush::watching);
    QSignalSpy dropped(&push, &ImapPush::dropped);
    std::unique_ptr<ScriptedServer> scripted;
    if (waitingIn == QLatin1String("idle")) {
        push.watch(account());
        QVERIFY(watching.wait(60000));
        push.stop(7);
    } else if (waitingIn == QLatin1String("logon")) {
        // The connection is taken and nothing is said: the log-on waits for a greeting.
        scripted = std::make_unique<ScriptedServer>(QStringList{QStringLiteral("hang")});
        QSignalSpy attempting(&push, &ImapPush::attempting);
        push.watch(scriptedAccount(*scripted));
        QVERIFY(attempting.wait(60000));
        // On a thread of its own, so this one can tell it returned well before the log-on's own time-out.
        QFuture<void> stopped = QtConcurrent::run([&push] { push.stop(3); });
        // The guard waits for the future on every way out of this branch, including the early
        // return of a failed QTRY, so the lambda never outlives push.
        const auto joined = qScopeGuard([&stopped] { stopped.waitForFinished(); });
        QTRY_VERIFY_WITH_TIMEOUT(stopped.isFinished(), 20000);
    } else {
        // retry: IDLE is advertised, the IDLE gets a close, and dropped marks the start of the
        // back-off. poll: an empty capability string leaves IDLE out, and hang leaves the watcher
        // waiting after watching.
        const QStringList rest =
            waitingIn == QLatin1String("retry") ? QStringList{"C: 3 IDLE", "close"} : QStringList{"hang"};
        scripted = std::make_unique<ScriptedServer>(
            scriptedSelected(waitingIn == QLatin1String("retry") ? QStringLiteral("IDLE") : QString(),
                             QStringLiteral("EXAMINE")) +
            rest);
        push.watch(scriptedAccount(*scripted));
        if (waitingIn == QLatin1String("retry"))
            QVERIFY(dropped.wait(60000));
        else
            QVERIFY(watching.wait(60000));
        push.stop(3);
    }
    // In each of the four rows, stop takes the account off the list.
    QVERIFY(push.accounts().isEmpty());
}

// Session reads the Account table and decides which accounts ImapPush watches: only IMAP rows,
// only after startPush, and again on each LoadCurrentAccount.
void TestImapPush::session_watchesImapAccountsAsEdited()
{
    // Two servers that refuse the log-on: each watcher ends at once, and which one was reached tells the
    // settings it used.
    const QStringList refusing{"S: * OK scripted IMAP ready",
                               "C: A001 CAPABILITY",
                               "S: * CAPABILITY IMAP4rev1",
                               "S: A001 OK done",
                               "C: A002 LOGIN",
                               "S: A002 NO [AUTHENTICATIONFAILED] no"};
    ScriptedServer first(refusing);
    ScriptedServer second(refusing);
    Store store;
    Dataset* accounts = store.dm->Account;
    // Inserts and posts one Account row and returns its row id; both rows below point at the first
    // server.
    auto add = [&](const QString& address, const QString& incoming, int port) {
        accounts->insert();
        accounts->setValue(QStringLiteral("EmailAddress"), address);
        accounts->setValue(QStringLiteral("POP3"), QStringLiteral("127.0.0.1"));
        accounts->setValue(QStringLiteral("POP3Port"), QString::number(port));
        accounts->setValue(QStringLiteral("Username"), QStringLiteral("u"));
        accounts->setValue(QStringLiteral("Password"), QStringLiteral("p"));
        accounts->setValue(QStringLiteral("Incoming"), incoming);
        accounts->post();
        return accounts->currentRowId();
    };
    const qint64 pop3 = add(QStringLiteral("pop@example.com"), QStringLiteral("POP3"), first.port());
    const qint64 imapId = add(QStringLiteral("imap@example.com"), QStringLiteral("IMAP"), first.port());
    Session session(*store.dm);
    QSignalSpy refused(&session.push(), &ImapPush::refused);
    session.LoadCurrentAccount();
    QVERIFY(session.push().accounts().isEmpty()); // not before push is asked for
    session.startPush();
    // Only the IMAP row is watched; the POP3 row, on the same server, is left out.
    QCOMPARE(session.push().accounts(), QList<qint64>{imapId});
    QVERIFY(refused.wait(60000));
    // The LOGIN reached the first server, so the watcher used the stored port.
    QVERIFY(first.receivedLineStartingWith("A002 LOGIN"));
    QVERIFY(accounts->currentRowId() != 0);

    // Its server edited: watched again there.
    QVERIFY(accounts->locateRowId(imapId));
    accounts->edit();
    accounts->setValue(QStringLiteral("POP3Port"), QString::number(second.port()));
    accounts->post();
    // LoadCurrentAccount picks up the edited port and watches the account again on the second
    // server; the same refused spy gets a second signal.
    session.LoadCurrentAccount();
    QVERIFY(refused.wait(60000));
    QVERIFY(second.receivedLineStartingWith("A002 LOGIN"));
    // account() returns the settings the watcher now uses.
    QCOMPARE(session.push().account(imapId).POP3Port, QString::number(second.port()));

    // Removed: no longer watched.
    QVERIFY(accounts->locateRowId(imapId));
    accounts->deleteRecord();
    // After the delete, the account leaves the watch list while the POP3 row is still there.
    session.LoadCurrentAccount();
    QVERIFY(session.push().accounts().isEmpty());
    QVERIFY(accounts->locateRowId(pop3));
}

QV_TEST_MAIN(TestImapPush)
#include "tst_imappush.moc"
