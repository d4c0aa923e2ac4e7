#include "core/store/StoreFixture.h"
#include "core/mail/MailServer.h"
#include "TestMain.h"
#include "store/DataFolder.h"
#include "mail/MimeSupport.h"
#include "runs/ReceiveRun.h"
#include "mail/TSMTP.h"

#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

class TestSmtp : public QObject
{
    Q_OBJECT
    MailServer server;

    void configure(TSMTP& smtp, const MailAccount& a)
    {
        smtp.setEnabled(true);
        smtp.setTls(tlsModeFrom(a.SSLMode));
        smtp.ServerName = a.SMTP;
        smtp.PortNumber = a.SMTPPort.toInt();
        smtp.UserName = a.Username;
        smtp.Password = a.Password;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }
    void init() { server.clear(); }
    void message_readsBackAsWritten();
    void message_headersCannotBeInjected();
    void send_arrivesInEveryTlsMode_data();
    void send_arrivesInEveryTlsMode();
    void connect_wrongPasswordGivesTheServersWords();
};

void TestSmtp::message_readsBackAsWritten()
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("dot.png"));
    const QString doc = dir.filePath(QStringLiteral("Bericht März.txt"));
    for (const auto& [path, bytes] : {std::pair{image, QByteArray::fromBase64("iVBORw0KGgo=")}, std::pair{doc, QByteArray("report\n")}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    OutgoingMessage m;
    m.FromAddr = QStringLiteral("Zoë Müller <zoe@example.de>");
    m.ToAddr = QStringLiteral("ann@example.com; Bob <bob@example.net>");
    m.CcAddr = QStringLiteral("carol@example.org");
    m.Subject = QStringLiteral("Grüße ☀");
    m.BodyText = QStringLiteral("<p>Hallo <b>Welt</b></p><img src=\"cid:dot1\">");
    QVERIFY(m.AddAttachment(image, QStringLiteral("dot1")));
    QVERIFY(m.AddAttachment(doc));
    QVERIFY(!m.AddAttachment(dir.filePath(QStringLiteral("missing"))));
    QCOMPARE(m.senderAddress(), QStringLiteral("zoe@example.de"));
    QCOMPARE(m.recipientAddresses(), (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("bob@example.net"),
                                                  QStringLiteral("carol@example.org")}));
    const QByteArray mime = m.toMime();
    QVERIFY(!mime.contains("\n\n") || mime.contains("\r\n\r\n"));
    for (qsizetype i = mime.indexOf('\n'); i >= 0; i = mime.indexOf('\n', i + 1)) QCOMPARE(mime.at(i - 1), '\r');
    for (char c : mime) QVERIFY(uchar(c) < 0x80); // 7-bit clean on the wire

    const auto back = TMessage::parse(mime);
    QCOMPARE(back->FromFriendlyName(), QStringLiteral("Zoë Müller"));
    QCOMPARE(back->Subject(), QStringLiteral("Grüße ☀"));
    QCOMPARE(back->BodyFormat(), 1);
    QVERIFY(back->BodyText().contains(QStringLiteral("Hallo <b>Welt</b>")));
    QCOMPARE(back->AltBodyText().trimmed(), QStringLiteral("Hallo Welt"));
    QCOMPARE(back->Attachments().size(), 1);
    QCOMPARE(back->Attachments().first().FileName(), QStringLiteral("Bericht März.txt"));
    QStringList written;
    back->GetBodyWithEmbeddedObjects(dir.filePath(QStringLiteral("shown")), &written);
    QCOMPARE(written.size(), 1);
}

void TestSmtp::message_headersCannotBeInjected()
{
    OutgoingMessage m;
    m.FromAddr = QStringLiteral("a@example.com");
    m.ToAddr = QStringLiteral("b@example.com\r\nBcc: victim@example.org");
    m.Subject = QStringLiteral("hi\r\nBcc: victim@example.org");
    m.BodyText = QStringLiteral("<p>x</p>");
    const QByteArray mime = m.toMime();
    const QByteArray headers = mime.left(mime.indexOf("\r\n\r\n"));
    QVERIFY2(!headers.contains("\r\nBcc:"), headers.constData());
}

void TestSmtp::send_arrivesInEveryTlsMode_data()
{
    QTest::addColumn<int>("sslMode");
    QTest::newRow("no TLS") << 0;
    QTest::newRow("TLS on a dedicated port") << 1;
    QTest::newRow("STARTTLS") << 2;
}

void TestSmtp::send_arrivesInEveryTlsMode()
{
    QFETCH(int, sslMode);
    const MailAccount account = server.account(sslMode);
    TSMTP smtp;
    configure(smtp, account);
    QVERIFY2(smtp.Connect(), qPrintable(smtp.ErrDesc()));
    QVERIFY(smtp.Connected());
    smtp.Message.FromAddr = QStringLiteral("Test User <%1>").arg(server.address);
    smtp.Message.ToAddr = server.address;
    for (int i = 1; i <= 2; ++i) {
        smtp.Message.Subject = QStringLiteral("sent %1 ✓").arg(i);
        smtp.Message.BodyText = QStringLiteral("<p>number %1</p>").arg(i);
        QVERIFY2(smtp.Send(), qPrintable(smtp.ErrDesc())); // two messages on one login
    }
    QVERIFY(smtp.Disconnect());
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 2, 15000);

    Store store;
    TPOP3 pop3;
    RunFlags flags;
    ReceiveStatus status;
    MailReceiver receiver(*store.dm, pop3, flags, account, status);
    receiver.timerRecvMailTimer();
    Dataset* inbox = store.dm->Inbox;
    QCOMPARE(inbox->recordCount(), 2);
    QStringList subjects;
    for (inbox->first(); !inbox->eof(); inbox->next()) subjects << inbox->value(QStringLiteral("Subject")).toString();
    subjects.sort();
    QCOMPARE(subjects, (QStringList{QStringLiteral("sent 1 ✓"), QStringLiteral("sent 2 ✓")}));
    QCOMPARE(inbox->value(QStringLiteral("FromName")).toString(), QStringLiteral("Test User"));
}

void TestSmtp::connect_wrongPasswordGivesTheServersWords()
{
    MailAccount account = server.account(2);
    account.Password = QStringLiteral("wrong");
    TSMTP smtp;
    configure(smtp, account);
    QVERIFY(!smtp.Connect());
    QVERIFY(!smtp.Connected());
    QVERIFY2(smtp.ErrDesc().startsWith(QStringLiteral("535")), qPrintable(smtp.ErrDesc()));
    QVERIFY(!smtp.Send());
}

QV_TEST_MAIN(TestSmtp)
#include "tst_smtp.moc"
