#include "AccountsFixture.h"
#include "TestMain.h"
#include "accounts/CertificatePins.h"
#include "accounts/OAuthSignIn.h"
#include "accounts/OAuthTokens.h"
#include "core/accounts/TokenService.h"
#include "core/mail/MailServer.h"
#include "core/runs/RunJob.h"
#include "frmTestAccUnit.h"
#include "mail/TPOP3.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

using namespace qv;
using namespace qv::test;

namespace {

QStringList tasks(Tdm& dm)
{
    QStringList out;
    Dataset* t = dm.TstAcc;
    t->requery();
    for (t->first(); !t->eof(); t->next())
        out << t->value(QStringLiteral("Tasks")).toString();
    return out;
}

QStringList statuses(Tdm& dm)
{
    QStringList out;
    Dataset* t = dm.TstAcc;
    t->requery();
    for (t->first(); !t->eof(); t->next())
        out << t->value(QStringLiteral("Status")).toString();
    return out;
}

int closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort(); // closed again when s goes
}

// Lines of one of the servers' own logs that match pattern: what the server saw, whatever the client reports.
int logLines(const char* log, const QString& pattern)
{
    QFile f(qEnvironmentVariable("QV_MAIL_DIR") + QStringLiteral("/log/") + QLatin1String(log));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return int(QString::fromUtf8(f.readAll()).count(QRegularExpression(pattern)));
}
int refusedSmtpLogins()
{
    return logLines("postfix.log", QStringLiteral("SASL \\S+ authentication failed"));
}
int refusedPop3Logins()
{
    return logLines("dovecot.log", QStringLiteral("pop3-login: .*auth failed"));
}

bool postfixQueueEmpty()
{
    QProcess q;
    q.start(QStringLiteral("postqueue"),
            {QStringLiteral("-c"), qEnvironmentVariable("QV_MAIL_DIR") + QStringLiteral("/postfix/etc"),
             QStringLiteral("-p")});
    return q.waitForFinished(10000) && q.readAllStandardOutput().contains("Mail queue is empty");
}

// The subjects waiting in the test mailbox, read over POP3.
QStringList subjectsOverPop3(const MailServer& server)
{
    const MailAccount a = server.account(0);
    TPOP3 pop;
    QStringList out;
    if (const MailResult r = pop.Connect(a.POP3, a.POP3Port.toInt(), a.Username, a.Password); !r.ok())
        return {QStringLiteral("no POP3 log-on: ") + r.text};
    const int n = pop.MessageCount().value;
    for (int i = 1; i <= n; ++i)
        if (const auto m = pop.RetrieveSingleMessage(i).value)
            out << m->FromAddr() + u' ' + m->Subject() + u' ' + m->AltBodyText().simplified();
    pop.Disconnect();
    return out;
}

// A test window over values that may change between steps; the program's intervals are asserted once and
// shortened everywhere else.
struct Testing
{
    Window win;
    MailAccount values;
    std::unique_ptr<TfrmTestAcc> w;
    explicit Testing(const MailAccount& a, bool programIntervals = false) : values(a)
    {
        w = std::make_unique<TfrmTestAcc>(win.w->session, [this] { return values; });
        if (!programIntervals) {
            w->tester->timerTestPOP3->setInterval(10);
            w->tester->timerTestSMTP->setInterval(100);
        }
    }
};

} // namespace

class TestAccountTest : public QObject
{
    Q_OBJECT
    MailServer server;

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }
    // Every passing SMTP step sent a message: let them all arrive, then empty the mailbox for the next suite.
    void cleanupTestCase()
    {
        QTRY_VERIFY_WITH_TIMEOUT(postfixQueueEmpty(), 20000);
        server.clear();
    }
    void bothReachable_succeed();
    void stepFails_endsWithoutAskingAgain_data();
    void stepFails_endsWithoutAskingAgain();
    void pop3Refused_smtpStillTested_data();
    void pop3Refused_smtpStillTested();
    void smtpUnreachable_triesAgainUntilStop();
    void stopBeforeThePop3Step_changesNothing();
    void untrustedCertificate_showsTheLibrarysWords();
    void imap_logOnChecked_data();
    void imap_logOnChecked();
    void editor_testsWhatIsTyped();
    void queue_testWaitsForTheRunUnderWay_data();
    void queue_testWaitsForTheRunUnderWay();
    void queue_runWaitsForTheTestUnderWay();
};

void TestAccountTest::bothReachable_succeed()
{
    server.clear();
    Testing t(server.account(2), true);
    QCOMPARE(t.w->windowTitle(), QStringLiteral("Test Account Settings"));
    QVERIFY(!t.w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(statuses(*t.win.store.dm),
             (QStringList{QStringLiteral("In Progress"), QStringLiteral("Pending")}));
    QCOMPARE(t.w->tester->timerTestPOP3->interval(), 1000);
    QCOMPARE(t.w->tester->timerTestSMTP->interval(), 4000);
    QVERIFY(t.w->btnStop->isEnabled() && !t.w->btnClose->isEnabled());
    t.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(t.w->btnClose->isEnabled(), 15000);
    QCOMPARE(statuses(*t.win.store.dm), (QStringList{QStringLiteral("Sucsess"), QStringLiteral("Sucsess")}));
    QCOMPARE(t.w->memoErr->toPlainText(), QString());
    QVERIFY(t.w->lblErrors->isHidden()); // nothing went wrong, so nothing says so
    // The window tells of the message it sends before it is found in the Inbox.
    QVERIFY(t.w->lblSends->isVisible());
    QVERIFY(t.w->lblSends->text().contains(AccountTester::testSubject()));
    QVERIFY(!t.w->btnStop->isEnabled());
    t.w->reject(); // the frame cannot close it
    QVERIFY(t.w->isVisible());
    // "Send test e-mail message" sent one, to the account's own address, from it.
    QStringList seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen = subjectsOverPop3(server)).size() == 1, 15000);
    QVERIFY2(seen.first().startsWith(server.address + u' ' + AccountTester::testSubject() + u' '),
             qPrintable(seen.first()));
    QVERIFY2(seen.first().contains(QStringLiteral("test message from Quorvane")), qPrintable(seen.first()));
    server.clear();
}

void TestAccountTest::stepFails_endsWithoutAskingAgain_data()
{
    QTest::addColumn<int>("sslMode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("smtpPort");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("refusedLogins"); // by each server
    const QStringList bothFailed{QStringLiteral("Faild"), QStringLiteral("Faild")};
    QTest::newRow("wrong password") << 0 << "wrong"
                                    << "" << bothFailed << 1;
    QTest::newRow("wrong password, STARTTLS") << 2 << "wrong"
                                              << "" << bothFailed << 1;
    QTest::newRow("SMTP port not a number")
        << 0 << ""
        << "4366O" << QStringList{QStringLiteral("Sucsess"), QStringLiteral("Faild")} << 0;
}

// A refused log-on or a port that cannot be used ends the step at once: a server that refused is not asked
// again (real servers lock an account after a few refused log-ons), and the test ends without Stop.
void TestAccountTest::stepFails_endsWithoutAskingAgain()
{
    QFETCH(int, sslMode);
    QFETCH(QString, password);
    QFETCH(QString, smtpPort);
    QFETCH(QStringList, rows);
    QFETCH(int, refusedLogins);
    MailAccount a = server.account(sslMode);
    if (!password.isEmpty()) a.Password = password;
    if (!smtpPort.isEmpty()) a.SMTPPort = smtpPort;
    const int smtpBefore = refusedSmtpLogins();
    const int pop3Before = refusedPop3Logins();
    QVERIFY(smtpBefore >= 0 && pop3Before >= 0);
    Testing t(a); // asks again after 100 ms, if it asks again at all
    t.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(t.w->btnClose->isEnabled(), 15000);
    QVERIFY(!t.w->btnStop->isEnabled());
    QCOMPARE(statuses(*t.win.store.dm), rows);
    QVERIFY(!t.w->lblErrors->isHidden());
    const QStringList lines = t.w->memoErr->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), int(rows.count(QStringLiteral("Faild"))));
    QVERIFY2(lines.last().startsWith(QStringLiteral("- Error for SMTP Server: ")), qPrintable(lines.last()));
    if (!smtpPort.isEmpty()) QVERIFY2(lines.last().contains(smtpPort), qPrintable(lines.last()));
    // The servers' own logs: one refused log-on each, and still one once nothing can ask again: no step
    // due, no answer on its way, the servers' sessions closed.
    QTRY_COMPARE_WITH_TIMEOUT(refusedSmtpLogins() - smtpBefore, refusedLogins, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(refusedPop3Logins() - pop3Before, refusedLogins, 10000);
    QVERIFY(!t.w->tester->timerTestPOP3->isActive() && !t.w->tester->timerTestSMTP->isActive());
    QVERIFY(mailWorkDelivered(t.w.get()));
    server.settle();
    QCOMPARE(refusedSmtpLogins() - smtpBefore, refusedLogins);
    QCOMPARE(refusedPop3Logins() - pop3Before, refusedLogins);
    QCOMPARE(t.w->memoErr->toPlainText().split(u'\n', Qt::SkipEmptyParts).size(), lines.size());
}

void TestAccountTest::pop3Refused_smtpStillTested_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("a server that does not speak POP3") << "smtp";
    QTest::newRow("port not a number") << "11o";
}

void TestAccountTest::pop3Refused_smtpStillTested()
{
    QFETCH(QString, port);
    MailAccount a = server.account(2);
    a.POP3Port = port == QLatin1String("smtp") ? QString::number(server.smtp) : port;
    Testing t(a);
    t.w->show();
    // A server that does not speak POP3 is given up after the 30 s connect timeout.
    QTRY_VERIFY_WITH_TIMEOUT(t.w->btnClose->isEnabled(), 45000);
    QCOMPARE(statuses(*t.win.store.dm), (QStringList{QStringLiteral("Faild"), QStringLiteral("Sucsess")}));
    const QStringList lines = t.w->memoErr->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("- Error for POP3 Server: ")) &&
                 lines.first().size() > 26,
             qPrintable(lines.first()));
    QVERIFY(!t.w->lblErrors->isHidden());
}

void TestAccountTest::smtpUnreachable_triesAgainUntilStop()
{
    MailAccount a = server.account(2);
    a.SMTPPort = QString::number(closedPort());
    Testing t(a);
    t.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(
        t.w->memoErr->toPlainText().count(QStringLiteral("- Error for SMTP Server: ")) >= 3, 20000);
    QCOMPARE(statuses(*t.win.store.dm), (QStringList{QStringLiteral("Sucsess"), QStringLiteral("Faild")}));
    QVERIFY(t.w->btnStop->isEnabled() && !t.w->btnClose->isEnabled());
    t.w->btnStop->click();
    QVERIFY(!t.w->btnStop->isEnabled() && t.w->btnClose->isEnabled());
    const QString after = t.w->memoErr->toPlainText();
    // No step due, and the answer that was on its way has come and been dropped.
    QVERIFY(!t.w->tester->timerTestPOP3->isActive() && !t.w->tester->timerTestSMTP->isActive());
    QVERIFY(mailWorkDelivered(t.w.get()));
    QCOMPARE(t.w->memoErr->toPlainText(), after);
}

void TestAccountTest::stopBeforeThePop3Step_changesNothing()
{
    QTcpServer watch; // would see a connection
    QVERIFY(watch.listen(QHostAddress::LocalHost));
    MailAccount a = server.account(0);
    a.POP3Port = QString::number(watch.serverPort());
    Testing t(a, true);
    t.w->show();
    t.w->btnStop->click();
    QVERIFY(!watch.waitForNewConnection(1500));
    QCOMPARE(statuses(*t.win.store.dm),
             (QStringList{QStringLiteral("In Progress"), QStringLiteral("Pending")}));
    QVERIFY(t.w->btnClose->isEnabled());
}

void TestAccountTest::untrustedCertificate_showsTheLibrarysWords()
{
    qunsetenv("SSL_CERT_FILE"); // the throw-away CA is not trusted now
    Testing t(server.account(1));
    t.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(
        t.w->memoErr->toPlainText().contains(QStringLiteral("- Error for SMTP Server: ")), 20000);
    t.w->btnStop->click();
    const QString errors = t.w->memoErr->toPlainText();
    QVERIFY2(errors.contains(QStringLiteral("certificate"), Qt::CaseInsensitive), qPrintable(errors));
    QCOMPARE(statuses(*t.win.store.dm).first(), QStringLiteral("Faild"));
    server.trustItsCertificate();
}

void TestAccountTest::imap_logOnChecked_data()
{
    QTest::addColumn<int>("sslMode");
    QTest::addColumn<QString>("password");  // empty: the right one
    QTest::addColumn<QString>("mechanism"); // OAuth's, or empty for a password log-on
    QTest::addColumn<bool>("otherPin");     // a certificate the server does not present is trusted
    QTest::addColumn<QString>("error");     // part of the error line, or empty for success
    QTest::newRow("STARTTLS") << 2 << ""
                              << "" << false << "";
    QTest::newRow("TLS on its own port") << 1 << ""
                                         << "" << false << "";
    QTest::newRow("wrong password") << 2 << "wrong"
                                    << "" << false << "Authentication failed";
    QTest::newRow("OAuth XOAUTH2") << 1 << ""
                                   << "XOAUTH2" << false << "";
    QTest::newRow("OAuth OAUTHBEARER") << 2 << ""
                                       << "OAUTHBEARER" << false << "";
    QTest::newRow("another certificate pinned")
        << 1 << ""
        << "" << true << "presented another certificate than the one trusted";
}

// An IMAP account's first step logs on to the IMAP server on the verified path, and says so.
void TestAccountTest::imap_logOnChecked()
{
    QFETCH(int, sslMode);
    QFETCH(QString, password);
    QFETCH(QString, mechanism);
    QFETCH(bool, otherPin);
    QFETCH(QString, error);
    MailAccount a = server.account(sslMode);
    a.IncomingKind = MailAccount::Incoming::IMAP;
    const int port = qEnvironmentVariableIntValue(sslMode == 1 ? "QV_IMAPS_PORT" : "QV_IMAP_PORT");
    QVERIFY(port > 0);
    a.POP3Port = QString::number(port);
    if (!password.isEmpty()) a.Password = password;
    if (otherPin)
        CertificatePins::pin(a.Username, a.POP3, port,
                             QString::fromLatin1(QByteArray(32, '\x5a').toHex(':')));
    const auto unpin = qScopeGuard([&] { CertificatePins::unpin(a.Username, a.POP3, port); });
    if (!mechanism.isEmpty()) {
        const QString service = qEnvironmentVariable("QV_OAUTH_URL");
        a.Password.clear();
        a.AuthKey = OAuthTokens::unsavedKey();
        a.OAuth.enabled = true;
        a.OAuth.provider = OAuthProvider::customId();
        a.OAuth.clientId = QStringLiteral("quorvane-tests");
        a.OAuth.authorizationUrl = service + QStringLiteral("/authorize");
        a.OAuth.tokenUrl = service + QStringLiteral("/token");
        a.OAuth.scope = QStringLiteral("mail");
        a.OAuth.mechanism = mechanism;
        OAuthSignIn signIn;
        QUrl asked;
        bool signedIn = false;
        connect(&signIn, &OAuthSignIn::browserNeeded, [&asked](const QUrl& u) { asked = u; });
        connect(&signIn, &OAuthSignIn::finished,
                [&signedIn](const MailResult& r, const QString&) { signedIn = r.ok(); });
        signIn.start(a.AuthKey, a.OAuth, a.Username);
        TokenService browser;
        QCOMPARE(completeSignIn(browser, asked), 200);
        QTRY_VERIFY_WITH_TIMEOUT(signedIn, 30000);
    }
    const auto forget = qScopeGuard([&] {
        if (!a.AuthKey.isEmpty()) OAuthTokens::forget(a.AuthKey);
    });
    Testing t(a);
    t.w->tester->timerTestSMTP->setInterval(600000); // the outgoing step is not this test's
    QCOMPARE(tasks(*t.win.store.dm).first(), QStringLiteral("Log onto incoming mail server (IMAP)"));
    t.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(statuses(*t.win.store.dm).first() != QLatin1String("In Progress"), 30000);
    const QString errors = t.w->memoErr->toPlainText();
    if (error.isEmpty()) {
        QCOMPARE(errors, QString());
        QCOMPARE(statuses(*t.win.store.dm).first(), QStringLiteral("Sucsess"));
    } else {
        QVERIFY2(errors.startsWith(QStringLiteral("- Error for IMAP Server: ")) && errors.contains(error),
                 qPrintable(errors + statuses(*t.win.store.dm).join(u',')));
        QCOMPARE(statuses(*t.win.store.dm).first(), QStringLiteral("Faild"));
    }
    t.w->btnStop->click();
    // A POP3 account's test of the same data file says POP3 again.
    const MailAccount pop3 = server.account(2);
    TfrmTestAcc again(t.win.w->session, [&pop3] { return pop3; });
    QCOMPARE(tasks(*t.win.store.dm).first(), QStringLiteral("Log onto incoming mail server (POP3)"));
}

void TestAccountTest::editor_testsWhatIsTyped()
{
    Window win;
    TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
    const MailAccount a = server.account(2);
    editor.edtEmailAddress->setText(a.EmailAddress);
    editor.edtInMS->setText(a.POP3);
    editor.edtPOP3Port->setText(a.POP3Port);
    editor.edtOutMS->setText(a.SMTP);
    editor.edtSMTPPort->setText(a.SMTPPort);
    editor.edtUserName->setText(a.Username);
    editor.edtPassword->setText(a.Password);
    editor.cbSSLMode->setCurrentIndex(2);
    editor.btnSetAsDefault->click();
    // Open over the editor, which it keeps from input until it closes.
    auto* t = shownChild<TfrmTestAcc>(&editor);
    QVERIFY(t);
    QCOMPARE(t->windowModality(), Qt::WindowModal);
    t->tester->timerTestPOP3->setInterval(10);
    t->tester->timerTestSMTP->setInterval(50);
    QTRY_VERIFY_WITH_TIMEOUT(t->btnClose->isEnabled(), 15000);
    QCOMPARE(t->memoErr->toPlainText(), QString());
    QCOMPARE(statuses(*win.store.dm), (QStringList{QStringLiteral("Sucsess"), QStringLiteral("Sucsess")}));
    QPointer<TfrmTestAcc> closed(t);
    t->btnClose->click();
    QTRY_VERIFY(!closed);                              // released when it closes
    QCOMPARE(win.store.dm->Account->recordCount(), 0); // nothing saved by a test
}

// The editor filled in with a test server's account, on a main window whose automatic check is off.
struct EditorOn
{
    Window win;
    TfrmAcc editor{win.w->session, TfrmAcc::Mode::Add};
    explicit EditorOn(const MailAccount& a)
    {
        win.w->session->check().stop(AutomaticCheck::Countdown::Refresh);
        editor.edtEmailAddress->setText(a.EmailAddress);
        editor.edtInMS->setText(a.POP3);
        editor.edtOutMS->setText(a.SMTP);
        editor.edtUserName->setText(a.Username);
        editor.edtPassword->setText(a.Password);
        editor.cbSSLMode->setCurrentIndex(a.SSLMode);
        editor.edtPOP3Port->setText(a.POP3Port);
        editor.edtSMTPPort->setText(a.SMTPPort);
    }
    // "Test account settings...": the window it opened, stepping fast.
    TfrmTestAcc* test()
    {
        editor.btnSetAsDefault->click();
        auto* t = shownChild<TfrmTestAcc>(&editor);
        if (t) {
            t->tester->timerTestPOP3->setInterval(10);
            t->tester->timerTestSMTP->setInterval(50);
        }
        return t;
    }
};

// What the session's queue started, in order ("Receive", "AccountTest"), and whether one started while the
// other was under way.
struct RunLog : QObject
{
    QStringList started;
    bool overlapped = false;
    QPointer<AccountTester> tester;
    explicit RunLog(Session* s)
    {
        connect(&s->runs(), &RunQueue::runStarted, this, [this, s](RunResult::Job job) {
            const bool test = job == RunResult::Job::AccountTest;
            started << QLatin1String(test ? "AccountTest" : "Receive");
            if (test ? s->runs().receiving() : tester && tester->running()) overlapped = true;
        });
    }
};

void TestAccountTest::queue_testWaitsForTheRunUnderWay_data()
{
    QTest::addColumn<bool>("stopWhileWaiting");
    QTest::newRow("runs after it") << false;
    QTest::newRow("stopped while it waits") << true;
}

// A receive run under way (its server never greets) and the test asked for meanwhile: the test waits its turn
// in the session's queue and talks to no server until the run has ended; Stop while it waits takes it out.
void TestAccountTest::queue_testWaitsForTheRunUnderWay()
{
    QFETCH(bool, stopWhileWaiting);
    EditorOn on(server.account(2));
    Session* s = on.win.w->session;
    RunLog log(s);
    auto silent = std::make_unique<QTcpServer>();
    QVERIFY(silent->listen(QHostAddress::LocalHost));
    MailAccount receiving = server.account(0);
    receiving.POP3Port = QString::number(silent->serverPort());
    s->setAccount(receiving);
    QSignalSpy receiveEnded(&s->runs(), &RunQueue::receiveRunEnded);
    s->check().timerRecvMailTimer();
    QVERIFY(s->runs().receiving());

    TfrmTestAcc* t = on.test();
    QVERIFY(t);
    log.tester = t->tester;
    QSignalSpy finished(t->tester, &AccountTester::finished);
    QVERIFY(!t->tester->running());
    QCOMPARE(s->runs().queued(), 1);
    QVERIFY2(t->lblState->text().contains(QStringLiteral("Waiting")), qPrintable(t->lblState->text()));
    QVERIFY(t->btnStop->isEnabled() && !t->btnClose->isEnabled());
    if (stopWhileWaiting) {
        t->btnStop->click();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(s->runs().queued(), 0);
        QVERIFY(t->btnClose->isEnabled());
    }
    // The run still waits for its server; the test has taken no step.
    QCOMPARE(statuses(*on.win.store.dm),
             (QStringList{QStringLiteral("In Progress"), QStringLiteral("Pending")}));
    QCOMPARE(log.started, QStringList{QStringLiteral("Receive")});

    silent.reset(); // the run's server goes away: the run ends
    QVERIFY(receiveEnded.wait(30000));
    if (stopWhileWaiting) {
        QVERIFY(mailWorkDelivered(t));
        QCOMPARE(log.started, QStringList{QStringLiteral("Receive")});
        QCOMPARE(finished.size(), 1);
        QCOMPARE(statuses(*on.win.store.dm),
                 (QStringList{QStringLiteral("In Progress"), QStringLiteral("Pending")}));
        return;
    }
    QCOMPARE(log.started, (QStringList{QStringLiteral("Receive"), QStringLiteral("AccountTest")}));
    QTRY_VERIFY_WITH_TIMEOUT(t->btnClose->isEnabled(), 15000);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!log.overlapped);
    QCOMPARE(statuses(*on.win.store.dm), (QStringList{QStringLiteral("Sucsess"), QStringLiteral("Sucsess")}));
    QVERIFY2(t->lblState->text().contains(QStringLiteral("Both servers")), qPrintable(t->lblState->text()));
}

// The test under way (its incoming server never greets) and a receive coming due meanwhile: the receive waits
// its turn; Stop ends the test once, and the receive starts then.
void TestAccountTest::queue_runWaitsForTheTestUnderWay()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    MailAccount typed = server.account(0);
    typed.POP3Port = QString::number(silent.serverPort());
    EditorOn on(typed);
    Session* s = on.win.w->session;
    s->setAccount(server.account(2));
    RunLog log(s);
    TfrmTestAcc* t = on.test();
    QVERIFY(t);
    log.tester = t->tester;
    QSignalSpy finished(t->tester, &AccountTester::finished);
    QVERIFY(t->tester->running());
    QTRY_VERIFY(silent.hasPendingConnections()); // the test's log-on waits for the greeting
    QVERIFY2(t->lblState->text().contains(QStringLiteral("incoming")), qPrintable(t->lblState->text()));

    QSignalSpy receiveEnded(&s->runs(), &RunQueue::receiveRunEnded);
    s->check().timerRecvMailTimer();
    QVERIFY(!s->runs().receiving());
    QCOMPARE(s->runs().queued(), 1);
    QCOMPARE(log.started, QStringList{QStringLiteral("AccountTest")});

    t->btnStop->click();
    QCOMPARE(finished.size(), 1);
    QVERIFY(t->btnClose->isEnabled() && !t->btnStop->isEnabled());
    QCOMPARE(t->lblState->text(), QStringLiteral("Stopped."));
    QVERIFY(s->runs().receiving());
    QCOMPARE(log.started, (QStringList{QStringLiteral("AccountTest"), QStringLiteral("Receive")}));
    QVERIFY(receiveEnded.wait(30000));
    QVERIFY(!log.overlapped);
    silent.close();
    while (QTcpSocket* c = silent.nextPendingConnection())
        c->close();
    QVERIFY(mailWorkDelivered(t));
    QCOMPARE(finished.size(), 1);
    // The answer that came after Stop wrote nothing.
    QCOMPARE(statuses(*on.win.store.dm),
             (QStringList{QStringLiteral("In Progress"), QStringLiteral("Pending")}));
}

QV_GUI_TEST_MAIN(TestAccountTest)
#include "tst_accounttest.moc"
