// Certificate exceptions against the test servers: a certificate from an unknown issuer, and the servers'
// own certificate without their CA trusted (the self-signed case).
#include "TestMain.h"
#include "accounts/AccountRemoval.h"
#include "accounts/CertificateCheck.h"
#include "accounts/CertificatePins.h"
#include "mail/MailServer.h"
#include "mail/TPOP3.h"
#include "mail/TSMTP.h"
#include "store/StoreFixture.h"

#include <QCryptographicHash>

using namespace qv;

namespace {

// SHA-256 of a PEM file's certificate, worked out apart from the code under test.
QString fingerprintOf(const QString& pemFile)
{
    QFile f(pemFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray pem = f.readAll();
    pem = pem.mid(pem.indexOf('\n') + 1);
    pem = pem.left(pem.indexOf("-----END"));
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromBase64(pem), QCryptographicHash::Sha256)
            .toHex(':')
            .toUpper());
}

} // namespace

class TestCertificatePins : public QObject
{
    Q_OBJECT
    test::MailServer server;
    QString tls = qEnvironmentVariable("QV_MAIL_DIR") + QStringLiteral("/tls/");

    // Logs on as the account would; the error when it cannot.
    QString logOn(bool smtp, int port, int sslMode)
    {
        if (smtp) {
            TSMTP c;
            c.setTls(tlsModeFrom(sslMode), CertificatePins::pinned(server.user, server.host, port));
            c.ServerName = server.host;
            c.PortNumber = port;
            c.UserName = server.user;
            c.Password = server.password;
            if (const MailResult r = c.Connect(); !r.ok())
                return r.text.isEmpty() ? QStringLiteral("failed") : r.text;
            c.Disconnect();
            return {};
        }
        TPOP3 c;
        c.setTls(tlsModeFrom(sslMode), CertificatePins::pinned(server.user, server.host, port));
        if (const MailResult r = c.Connect(server.host, port, server.user, server.password); !r.ok())
            return r.text.isEmpty() ? QStringLiteral("failed") : r.text;
        c.Disconnect();
        return {};
    }

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available() && qEnvironmentVariableIntValue("QV_UNKNOWN_TLS_PORT") > 0,
                 "start the test mail servers first (scripts/test does)");
        initMime();
    }

    void cleanup() { server.trustItsCertificate(); }

    void pinAcceptedReusedAndChangeRefused_data()
    {
        QTest::addColumn<bool>("smtp");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("sslMode");
        QTest::addColumn<bool>("trustTestCa");
        QTest::addColumn<QString>("certificate"); // the one the server presents
        QTest::addColumn<QString>("other");       // a certificate it does not present
        QTest::addColumn<QString>("issuer");
        QTest::newRow("unknown issuer, POP3 on its TLS port")
            << false << qEnvironmentVariableIntValue("QV_UNKNOWN_TLS_PORT") << 1 << true << "unknown.crt"
            << "server.crt"
            << "CN=Quorvane Unknown CA";
        QTest::newRow("untrusted CA, POP3 STARTTLS") << false << server.pop3 << 2 << false << "server.crt"
                                                     << "unknown.crt"
                                                     << "CN=Quorvane Test CA";
        QTest::newRow("untrusted CA, SMTP STARTTLS") << true << server.smtp << 2 << false << "server.crt"
                                                     << "unknown.crt"
                                                     << "CN=Quorvane Test CA";
    }

    void pinAcceptedReusedAndChangeRefused()
    {
        QFETCH(bool, smtp);
        QFETCH(int, port);
        QFETCH(int, sslMode);
        QFETCH(bool, trustTestCa);
        QFETCH(QString, certificate);
        QFETCH(QString, other);
        QFETCH(QString, issuer);
        if (trustTestCa)
            server.trustItsCertificate();
        else
            qunsetenv("SSL_CERT_FILE");
        const auto service = smtp ? PeerCertificate::Service::Smtp : PeerCertificate::Service::Pop3;
        const QString presented = fingerprintOf(tls + certificate);
        const QString otherPrint = fingerprintOf(tls + other);
        QVERIFY(!presented.isEmpty() && !otherPrint.isEmpty() && presented != otherPrint);
        CertificatePins::unpin(server.user, server.host, port);

        // Refused, and the check shows what was presented.
        QVERIFY(!logOn(smtp, port, sslMode).isEmpty());
        ServerCertificate s = CertificateCheck::checkOne(service, server.user, server.host, port, sslMode);
        QVERIFY(!s.trusted);
        QVERIFY2(s.needsDecision, qPrintable(s.reason));
        QCOMPARE(s.presented.sha256, presented);
        QCOMPARE(s.presented.subject, QStringLiteral("CN=localhost"));
        QCOMPARE(s.presented.issuer, issuer);
        QVERIFY(s.presented.notBefore < QDateTime::currentDateTimeUtc());
        QVERIFY(s.presented.notAfter > QDateTime::currentDateTimeUtc());

        // Trusted: this and every later log-on takes exactly that certificate.
        CertificatePins::pin(server.user, server.host, port, s.presented.sha256);
        QCOMPARE(logOn(smtp, port, sslMode), QString());
        QCOMPARE(logOn(smtp, port, sslMode), QString());
        QVERIFY(CertificateCheck::checkOne(service, server.user, server.host, port, sslMode).trusted);
        // The pin belongs to this log-on at this server only.
        QVERIFY(
            !CertificateCheck::checkOne(service, QStringLiteral("someone-else"), server.host, port, sslMode)
                 .trusted);

        // Another certificate than the pinned one: refused again, saying so with the trusted fingerprint,
        // and both fingerprints at hand for the check.
        CertificatePins::pin(server.user, server.host, port, otherPrint);
        const QString refusal = logOn(smtp, port, sslMode);
        QVERIFY2(refusal.contains(QLatin1String("presented another certificate")) &&
                     refusal.contains(otherPrint),
                 qPrintable(refusal));
        s = CertificateCheck::checkOne(service, server.user, server.host, port, sslMode);
        QVERIFY(!s.trusted);
        QVERIFY(s.needsDecision);
        QCOMPARE(s.pinned, otherPrint);
        QCOMPARE(s.presented.sha256, presented);
        CertificatePins::unpin(server.user, server.host, port);
    }

    // A pin is exact: a certificate that verifies through the trust store is still refused when it is not
    // the pinned one.
    void pinBeatsTrustStore()
    {
        server.trustItsCertificate();
        QCOMPARE(logOn(false, server.pop3s, 1), QString());
        CertificatePins::pin(server.user, server.host, server.pop3s,
                             fingerprintOf(tls + QStringLiteral("unknown.crt")));
        const QString error = logOn(false, server.pop3s, 1);
        CertificatePins::unpin(server.user, server.host, server.pop3s);
        QVERIFY2(error.contains(QLatin1String("certificate")), qPrintable(error));
    }

    // Removing an account forgets the certificates trusted for its servers, but not one another account still
    // logs on with.
    void removingAnAccount_forgetsItsPinsUnlessShared()
    {
        test::Store store;
        Dataset* a = store.dm->Account;
        auto add = [a](const QString& user, const QString& pop3, const QString& smtp) {
            a->insert();
            a->setValue(QStringLiteral("EmailAddress"), user);
            a->setValue(QStringLiteral("Username"), user);
            a->setValue(QStringLiteral("POP3"), pop3);
            a->setValue(QStringLiteral("POP3Port"), QStringLiteral("995"));
            a->setValue(QStringLiteral("SMTP"), smtp);
            a->setValue(QStringLiteral("SMTPPort"), QStringLiteral("465"));
            a->post();
            return a->currentRowId();
        };
        const QString ann = QStringLiteral("ann@example.com"), bob = QStringLiteral("bob@example.com");
        const QString print = QStringLiteral("AA:BB");
        const qint64 first = add(ann, QStringLiteral("mail.example.com"), QStringLiteral("smtp.example.com"));
        add(ann, QStringLiteral("mail.example.com"), QStringLiteral("other.example.com"));
        add(bob, QStringLiteral("mail.example.com"), QStringLiteral("smtp.example.com"));
        for (const auto& [user, host, port] :
             {std::tuple{ann, "mail.example.com", 995}, std::tuple{ann, "smtp.example.com", 465},
              std::tuple{bob, "mail.example.com", 995}, std::tuple{bob, "smtp.example.com", 465}})
            CertificatePins::pin(user, QLatin1String(host), port, print);
        QVERIFY(a->locateRowId(first));
        removeCurrentAccount(*a);
        QCOMPARE(a->recordCount(), 2);
        // Ann's second account still reads mail there; nobody sends as Ann through smtp.example.com now.
        QCOMPARE(CertificatePins::pinned(ann, QStringLiteral("mail.example.com"), 995), print);
        QCOMPARE(CertificatePins::pinned(ann, QStringLiteral("smtp.example.com"), 465), QString());
        QCOMPARE(CertificatePins::pinned(bob, QStringLiteral("smtp.example.com"), 465), print);
        for (const auto& [user, host, port] :
             {std::tuple{ann, "mail.example.com", 995}, std::tuple{bob, "mail.example.com", 995},
              std::tuple{bob, "smtp.example.com", 465}})
            CertificatePins::unpin(user, QLatin1String(host), port);
    }

    // Host names are the same whatever their case, as the pins' own keys are: removing one account must not
    // take the pin another account still logs on with.
    void removingAnAccount_keepsAPinAnotherSpellingStillUses()
    {
        test::Store store;
        Dataset* a = store.dm->Account;
        const QString ann = QStringLiteral("ann@example.com"), print = QStringLiteral("AA:BB");
        qint64 first = 0;
        for (const QString& host :
             {QStringLiteral("mail.example.com"), QStringLiteral(" Mail.EXAMPLE.com")}) {
            a->insert();
            a->setValue(QStringLiteral("EmailAddress"), ann);
            a->setValue(QStringLiteral("Username"), ann);
            a->setValue(QStringLiteral("POP3"), host);
            a->setValue(QStringLiteral("POP3Port"), QStringLiteral("995"));
            a->post();
            if (!first) first = a->currentRowId();
        }
        CertificatePins::pin(ann, QStringLiteral("mail.example.com"), 995, print);
        QVERIFY(a->locateRowId(first));
        removeCurrentAccount(*a);
        QCOMPARE(a->recordCount(), 1);
        QCOMPARE(CertificatePins::pinned(ann, QStringLiteral("Mail.EXAMPLE.com"), 995), print);
        CertificatePins::unpin(ann, QStringLiteral("mail.example.com"), 995);
    }
};

QV_TEST_MAIN(TestCertificatePins)
#include "tst_certificatepins.moc"
