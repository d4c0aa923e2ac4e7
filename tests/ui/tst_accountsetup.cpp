// The account editor's "Find settings", SSL-mode port proposals and certificate exceptions, against the test
// servers (scripts/mail-servers).
#include "AccountsFixture.h"
#include "TestMain.h"
#include "accounts/CertificatePins.h"
#include "accounts/DefaultAccount.h"
#include "accounts/OAuthTokens.h"
#include "accounts/SettingsFinder.h"
#include "core/accounts/TokenService.h"
#include "core/mail/MailServer.h"
#include "frmCertUnit.h"
#include "frmTestAccUnit.h"

using namespace qv;
using namespace qv::test;

class TestAccountSetup : public QObject
{
    Q_OBJECT
    MailServer server;

    static void find(TfrmAcc& editor, const QString& address)
    {
        editor.finder->setStepTimeout(1500);
        editor.edtEmailAddress->setText(address);
        editor.btnFindSettings->click();
        QVERIFY(!editor.btnFindSettings->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(editor.btnFindSettings->isEnabled(), 30000);
    }

    // The editor set to log on at the test servers: address, both servers, the SSL mode and its ports.
    void fillIn(TfrmAcc& editor, int sslMode, int pop3Port, int smtpPort) const
    {
        editor.edtEmailAddress->setText(server.address);
        editor.edtInMS->setText(server.host);
        editor.edtOutMS->setText(server.host);
        editor.edtUserName->setText(server.user);
        editor.cbSSLMode->setCurrentIndex(sslMode);
        // After the mode, which proposes its own ports.
        editor.edtPOP3Port->setText(QString::number(pop3Port));
        editor.edtSMTPPort->setText(QString::number(smtpPort));
    }

    // Runs the editor's account test to its end; what it reported as errors.
    static QString runAccountTest(TfrmAcc& editor)
    {
        editor.btnSetAsDefault->click();
        auto* t = shownChild<TfrmTestAcc>(&editor);
        if (!t) return QStringLiteral("no test window");
        t->tester->timerTestPOP3->setInterval(10);
        t->tester->timerTestSMTP->setInterval(50);
        // An outgoing server that was not reached is asked again until Stop.
        if (!QTest::qWaitFor(
                [t] {
                    return t->btnClose->isEnabled() ||
                           t->memoErr->toPlainText().contains(QLatin1String("SMTP Server"));
                },
                30000))
            return QStringLiteral("the test never ended");
        if (!t->btnClose->isEnabled()) t->btnStop->click();
        const QString errors = t->memoErr->toPlainText();
        t->btnClose->click();
        return errors;
    }

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available() && !qEnvironmentVariableIsEmpty("QV_LOOKUP_DNS"),
                 "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }

    // Address in, servers out: the editor holds a working account's settings and says where they came from.
    void findSettings_fillsTheEditor()
    {
        Window win;
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
        editor.show();
        find(editor, server.address);
        QCOMPARE(editor.edtInMS->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(editor.edtPOP3Port->text(), QString::number(server.pop3s));
        QCOMPARE(editor.edtOutMS->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(editor.edtSMTPPort->text(), QString::number(server.smtps));
        QCOMPARE(editor.cbSSLMode->currentIndex(), 1); // found ports kept, none proposed over them
        QCOMPARE(editor.edtUserName->text(), server.address);
        QVERIFY2(editor.lblFound->text().contains(QLatin1String("https://autoconfig.quorvane.test/")),
                 qPrintable(editor.lblFound->text()));
        editor.edtPassword->setText(server.password);
        QVERIFY(editor.btnOK->isEnabled());
        // Address and password were all the user typed: the account test passes.
        QCOMPARE(runAccountTest(editor), QString());
    }

    // A long note (servers from DNS records, each named) shows every line: the window grows with it.
    void findSettings_noteShownWhole()
    {
        Window win;
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        find(editor, QStringLiteral("someone@srv.quorvane.test"));
        QVERIFY2(editor.lblFound->text().contains(QLatin1String("_submission._tcp")),
                 qPrintable(editor.lblFound->text()));
        QCoreApplication::processEvents();
        const QLabel* note = editor.lblFound;
        QVERIFY2(note->height() >= note->heightForWidth(note->width()),
                 qPrintable(QStringLiteral("%1 px tall, its lines need %2")
                                .arg(note->height())
                                .arg(note->heightForWidth(note->width()))));
    }

    // The servers' own certificate without their CA trusted: refused by the account test, shown once per
    // server, trusted, and the next test passes on exactly those certificates.
    void selfSignedServer_usableAfterOneConfirmation()
    {
        qunsetenv("SSL_CERT_FILE");
        for (int port : {server.pop3, server.smtp})
            CertificatePins::unpin(server.user, server.host, port);
        Window win;
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
        editor.show();
        fillIn(editor, 2, server.pop3, server.smtp);
        editor.edtPassword->setText(server.password);
        int asked = 0;
        editor.certificateHook = [&asked](TfrmCert* w) {
            ++asked;
            QTimer::singleShot(0, w->btnTrust, &QPushButton::click);
        };
        QVERIFY(runAccountTest(editor).contains(QLatin1String("certificate")));
        QTRY_VERIFY_WITH_TIMEOUT(editor.btnCertificates->isEnabled(), 30000);
        QCOMPARE(asked, 2);
        QCOMPARE(runAccountTest(editor), QString());
        QCOMPARE(asked, 2);
        for (int port : {server.pop3, server.smtp})
            CertificatePins::unpin(server.user, server.host, port);
        server.trustItsCertificate();
    }

    // Only unencrypted log-ons offered: nothing is filled until the user says so.
    void findSettings_plainOnlyWaitsForTheUser()
    {
        Window win;
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
        editor.show();
        find(editor, QStringLiteral("eve@plain.quorvane.test"));
        QVERIFY(editor.edtInMS->text().isEmpty());
        QVERIFY(editor.edtOutMS->text().isEmpty());
        QVERIFY(editor.lblFound->text().contains(QLatin1String("only unencrypted")));
        QVERIFY(editor.btnUsePlain->isVisible());
        editor.btnUsePlain->click();
        QCOMPARE(editor.edtInMS->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(editor.edtPOP3Port->text(), QString::number(server.pop3));
        QCOMPARE(editor.cbSSLMode->currentIndex(), 0);
    }

    void sslMode_proposesItsPorts_data()
    {
        QTest::addColumn<QString>("pop3");
        QTest::addColumn<QString>("smtp");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected"); // pop3/smtp after the change
        QTest::newRow("none to TLS") << "110"
                                     << "25" << 0 << 1 << "995/465";
        QTest::newRow("TLS to STARTTLS") << "995"
                                         << "465" << 1 << 2 << "110/587";
        QTest::newRow("STARTTLS to none") << "110"
                                          << "587" << 2 << 0 << "110/25";
        QTest::newRow("own ports stay") << "1995"
                                        << "2525" << 0 << 1 << "1995/2525";
        QTest::newRow("one own port stays") << "110"
                                            << "2525" << 0 << 2 << "110/2525";
    }

    void sslMode_proposesItsPorts()
    {
        QFETCH(QString, pop3);
        QFETCH(QString, smtp);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, expected);
        Window win;
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
        editor.cbSSLMode->setCurrentIndex(from);
        editor.edtPOP3Port->setText(pop3);
        editor.edtSMTPPort->setText(smtp);
        editor.cbSSLMode->setCurrentIndex(to);
        QCOMPARE(editor.edtPOP3Port->text() + u'/' + editor.edtSMTPPort->text(), expected);
    }

    // A server whose certificate comes from an unknown issuer: shown, trusted once, accepted from then on.
    void certificate_trustedOnceThenAccepted()
    {
        const int port = qEnvironmentVariableIntValue("QV_UNKNOWN_TLS_PORT");
        CertificatePins::unpin(server.user, server.host, port);
        Window win;
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
        editor.show();
        fillIn(editor, 1, port, server.smtps);
        QStringList shown;
        editor.certificateHook = [&shown](TfrmCert* w) {
            shown << w->lblDetails->text();
            QTimer::singleShot(0, w->btnTrust, &QPushButton::click);
        };
        editor.btnCertificates->click();
        QTRY_VERIFY_WITH_TIMEOUT(editor.btnCertificates->isEnabled(), 30000);
        QCOMPARE(shown.size(), 1); // the SMTP server's certificate verifies
        QVERIFY2(shown.first().contains(QLatin1String("Quorvane Unknown CA")), qPrintable(shown.first()));
        const QString pinned = CertificatePins::pinned(server.user, server.host, port);
        QVERIFY(!pinned.isEmpty());
        QVERIFY(shown.first().contains(pinned));
        QVERIFY(editor.lblCertificates->text().contains(QLatin1String("trusted for this account")));

        editor.btnCertificates->click();
        QTRY_VERIFY_WITH_TIMEOUT(editor.btnCertificates->isEnabled(), 30000);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(editor.lblCertificates->text().contains(QLatin1String("the one you trusted")),
                 qPrintable(editor.lblCertificates->text()));
        CertificatePins::unpin(server.user, server.host, port);
    }

    // A certificate trusted in an editor that is then cancelled is not trusted afterwards: no account was
    // kept to use it. One trusted before the editor opened stays as it was.
    void certificate_trustedInACancelledEditorIsNotKept()
    {
        const int port = qEnvironmentVariableIntValue("QV_UNKNOWN_TLS_PORT");
        for (const bool before : {false, true}) {
            CertificatePins::unpin(server.user, server.host, port);
            if (before) CertificatePins::pin(server.user, server.host, port, QStringLiteral("AA:BB"));
            Window win;
            TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
            editor.show();
            fillIn(editor, 1, port, server.smtps);
            int shown = 0;
            editor.certificateHook = [&shown](TfrmCert* w) {
                ++shown;
                QTimer::singleShot(0, w->btnTrust, &QPushButton::click);
            };
            editor.btnCertificates->click();
            QTRY_VERIFY_WITH_TIMEOUT(editor.btnCertificates->isEnabled(), 30000);
            QCOMPARE(shown, 1);
            QVERIFY(!CertificatePins::pinned(server.user, server.host, port).isEmpty());
            QVERIFY(CertificatePins::pinned(server.user, server.host, port) != QLatin1String("AA:BB"));
            editor.reject();
            QCOMPARE(CertificatePins::pinned(server.user, server.host, port),
                     before ? QStringLiteral("AA:BB") : QString());
        }
        CertificatePins::unpin(server.user, server.host, port);
    }

    // An OAuth account made in the editor: no password, signed in through the browser, kept on OK; its
    // account test logs on with the token; once the provider revokes the sign-in the test says to sign in
    // again, and so does the editor.
    void oauth_signInKeptTestedAndAskedAgainWhenRevoked()
    {
        TokenService browser;
        const QString service = qEnvironmentVariable("QV_OAUTH_URL");
        Window win;
        {
            TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
            editor.show();
            fillIn(editor, 1, server.pop3s, server.smtps);
            editor.cbAuth->setCurrentIndex(1);
            QVERIFY(!editor.edtPassword->isEnabled());
            QVERIFY(editor.edtClientId->isVisible());
            QVERIFY(!editor.edtAuthUrl->isVisible());
            editor.cbProvider->setCurrentIndex(editor.cbProvider->findData(OAuthProvider::customId()));
            QVERIFY(editor.edtAuthUrl->isVisible());
            editor.edtAuthUrl->setText(service + QStringLiteral("/authorize"));
            editor.edtTokenUrl->setText(service + QStringLiteral("/token"));
            // With "openid" the provider names the account it signed in.
            editor.edtScope->setText(QStringLiteral("openid mail"));
            QVERIFY(!editor.btnOK->isEnabled()); // no client id yet
            editor.edtClientId->setText(QStringLiteral("quorvane-tests"));
            QVERIFY(editor.btnOK->isEnabled());

            QUrl asked;
            editor.browserHook = [&asked](const QUrl& url) { asked = url; };
            editor.btnSignIn->click();
            QVERIFY(!asked.isEmpty());
            QCOMPARE(completeSignIn(browser, asked), 200);
            QTRY_VERIFY_WITH_TIMEOUT(editor.lblSignIn->text().startsWith(QLatin1String("Signed in as")),
                                     30000);
            QVERIFY(editor.lblSignIn->text().contains(server.user));
            QCOMPARE(runAccountTest(editor), QString());
            editor.btnOK->click();
        }
        Dataset* accounts = win.w->session->dm().Account;
        accounts->first();
        const QString key = accountKey(accounts);
        QVERIFY(OAuthSettings::load(key).enabled);
        QVERIFY(OAuthTokens::signedIn(key));
        QVERIFY(accounts->value(QStringLiteral("Password")).isNull());

        browser.post(QStringLiteral("/control/revoke"));
        browser.post(QStringLiteral("/control/expire"));
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Edit);
        editor.show();
        QCOMPARE(editor.cbAuth->currentIndex(), 1);
        QCOMPARE(editor.edtTokenUrl->text(), service + QStringLiteral("/token"));
        QVERIFY(editor.lblSignIn->text().startsWith(QLatin1String("Signed in.")));
        const QString errors = runAccountTest(editor);
        QVERIFY2(errors.contains(QLatin1String("Sign in again")), qPrintable(errors));
        editor.cbAuthChange();
        QCOMPARE(editor.lblSignIn->text(), QStringLiteral("Not signed in."));
        QVERIFY(editor.btnSignIn->isEnabled());
        OAuthTokens::forget(key);
        server.clear(); // the account test's message
    }
};

QV_GUI_TEST_MAIN(TestAccountSetup)
#include "tst_accountsetup.moc"
