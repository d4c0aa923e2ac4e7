#include "core/mail/MailServer.h"
#include "AccountsFixture.h"
#include "TestMain.h"
#include "frmTestAccUnit.h"

#include <QTcpServer>

using namespace qv;
using namespace qv::test;

namespace {

QStringList statuses(Tdm& dm)
{
    QStringList out;
    Dataset* t = dm.TstAcc;
    t->requery();
    for (t->first(); !t->eof(); t->next()) out << t->value(QStringLiteral("Status")).toString();
    return out;
}

int closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort(); // closed again when s goes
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
    void bothReachable_succeed();
    void pop3Refused_smtpStillTested_data();
    void pop3Refused_smtpStillTested();
    void smtpUnreachable_triesAgainUntilStop();
    void stopBeforeThePop3Step_changesNothing();
    void untrustedCertificate_showsTheLibrarysWords();
    void editor_testsWhatIsTyped();
};

void TestAccountTest::bothReachable_succeed()
{
    Testing t(server.account(2), true);
    QCOMPARE(t.w->windowTitle(), QStringLiteral("Test Account Settings"));
    QVERIFY(!t.w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(statuses(*t.win.store.dm), (QStringList{QStringLiteral("In Progress"), QStringLiteral("Pending")}));
    QCOMPARE(t.w->tester->timerTestPOP3->interval(), 1000);
    QCOMPARE(t.w->tester->timerTestSMTP->interval(), 4000);
    QVERIFY(t.w->btnStop->isEnabled() && !t.w->btnClose->isEnabled());
    t.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(t.w->btnClose->isEnabled(), 15000);
    QCOMPARE(statuses(*t.win.store.dm), (QStringList{QStringLiteral("Sucsess"), QStringLiteral("Sucsess")}));
    QCOMPARE(t.w->memoErr->toPlainText(), QString());
    QVERIFY(!t.w->btnStop->isEnabled());
    t.w->reject(); // the frame cannot close it
    QVERIFY(t.w->isVisible());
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
    QTRY_VERIFY_WITH_TIMEOUT(t.w->btnClose->isEnabled(), 20000);
    QCOMPARE(statuses(*t.win.store.dm), (QStringList{QStringLiteral("Faild"), QStringLiteral("Sucsess")}));
    const QStringList lines = t.w->memoErr->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("- Error for POP3 Server: ")) && lines.first().size() > 26, qPrintable(lines.first()));
}

void TestAccountTest::smtpUnreachable_triesAgainUntilStop()
{
    MailAccount a = server.account(2);
    a.SMTPPort = QString::number(closedPort());
    Testing t(a);
    t.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(t.w->memoErr->toPlainText().count(QStringLiteral("- Error for SMTP Server: ")) >= 3, 20000);
    QCOMPARE(statuses(*t.win.store.dm), (QStringList{QStringLiteral("Sucsess"), QStringLiteral("Faild")}));
    QVERIFY(t.w->btnStop->isEnabled() && !t.w->btnClose->isEnabled());
    t.w->btnStop->click();
    QVERIFY(!t.w->btnStop->isEnabled() && t.w->btnClose->isEnabled());
    const QString after = t.w->memoErr->toPlainText();
    QTest::qWait(400);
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
    QCOMPARE(statuses(*t.win.store.dm), (QStringList{QStringLiteral("In Progress"), QStringLiteral("Pending")}));
    QVERIFY(t.w->btnClose->isEnabled());
}

void TestAccountTest::untrustedCertificate_showsTheLibrarysWords()
{
    qunsetenv("SSL_CERT_FILE"); // the throw-away CA is not trusted now
    Testing t(server.account(1));
    t.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(t.w->memoErr->toPlainText().contains(QStringLiteral("- Error for SMTP Server: ")), 20000);
    t.w->btnStop->click();
    const QString errors = t.w->memoErr->toPlainText();
    QVERIFY2(errors.contains(QStringLiteral("certificate"), Qt::CaseInsensitive), qPrintable(errors));
    QCOMPARE(statuses(*t.win.store.dm).first(), QStringLiteral("Faild"));
    server.trustItsCertificate();
}

void TestAccountTest::editor_testsWhatIsTyped()
{
    Window win;
    win.w->session->AccEditMode = QStringLiteral("Add");
    TfrmAcc editor(win.w->session);
    const MailAccount a = server.account(2);
    editor.edtInMS->setText(a.POP3);
    editor.edtPOP3Port->setText(a.POP3Port);
    editor.edtOutMS->setText(a.SMTP);
    editor.edtSMTPPort->setText(a.SMTPPort);
    editor.edtUserName->setText(a.Username);
    editor.edtPassword->setText(a.Password);
    editor.cbSSLMode->setCurrentIndex(2);
    QStringList seen;
    editor.testHook = [&](QDialog* d) {
        auto* t = static_cast<TfrmTestAcc*>(d);
        t->tester->timerTestPOP3->setInterval(10);
        t->tester->timerTestSMTP->setInterval(50);
        QTimer::singleShot(0, t, [t, &seen] {
            QTRY_VERIFY_WITH_TIMEOUT(t->btnClose->isEnabled(), 15000);
            seen << t->memoErr->toPlainText();
            t->btnClose->click();
        });
    };
    editor.btnSetAsDefault->click();
    QCOMPARE(seen, QStringList{QString()});
    QCOMPARE(win.store.dm->Account->recordCount(), 0); // nothing saved by a test
}

QV_GUI_TEST_MAIN(TestAccountTest)
#include "tst_accounttest.moc"
