// Finding an account's settings from its address, against the test servers' autoconfig documents, SRV
// answers and probed host names (scripts/mail-servers).
#include "TestMain.h"
#include "accounts/AutoConfigDocument.h"
#include "accounts/SettingsFinder.h"
#include "mail/MailServer.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QThreadPool>
#include <unistd.h>

using namespace qv;

namespace {

// Whether a socket of this process is connected to the test server that accepts and never answers.
bool connectedToTheSilentServer()
{
    QSet<QByteArray> mine;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        if (::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1) > 0)
            mine << QByteArray(target);
    }
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly)) return false;
    const QByteArray port = QByteArray::number(qEnvironmentVariableIntValue("QV_SILENT_PORT"), 16).toUpper();
    tcp.readLine(); // the column heads
    for (QByteArray line = tcp.readLine(); !line.isEmpty(); line = tcp.readLine()) {
        // sl local remote state tx:rx tr:when retransmits uid timeout inode
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 9 && f[2].endsWith(':' + port.rightJustified(4, '0')) && f[3] == "01" &&
            mine.contains("socket:[" + f[9] + ']'))
            return true;
    }
    return false;
}

} // namespace

class TestSettingsFinder : public QObject
{
    Q_OBJECT
    test::MailServer server;

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available() && !qEnvironmentVariableIsEmpty("QV_LOOKUP_DNS"),
                 "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }

    void eachSourceInOrder_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("kind");     // of the incoming server
        QTest::addColumn<QString>("incoming"); // host:port/mode
        QTest::addColumn<QString>("smtp");     // host:port/mode
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("source");   // part of where the incoming server came from
        QTest::addColumn<QString>("passedBy"); // part of a step that did not answer, or empty
        const QString pop3 = QString::number(server.pop3), pop3s = QString::number(server.pop3s);
        const QString smtp = QString::number(server.smtp), smtps = QString::number(server.smtps);
        const QString imap = qEnvironmentVariable("QV_IMAP_PORT"),
                      imaps = qEnvironmentVariable("QV_IMAPS_PORT");
        // The document offers plain and TLS servers, and an IMAP one with STARTTLS that no outgoing server
        // shares; the TLS pair is taken.
        QTest::newRow("autoconfig host")
            << "test@quorvane.test"
            << "POP3"
            << "127.0.0.1:" + pop3s + "/1"
            << "127.0.0.1:" + smtps + "/1"
            << "test@quorvane.test"
            << "https://autoconfig.quorvane.test/mail/config-v1.1.xml?emailaddress=test%40quorvane.test"
            << "";
        QTest::newRow("well-known path") << "ann@wellknown.quorvane.test"
                                         << "POP3"
                                         << "127.0.0.1:" + pop3 + "/2"
                                         << "127.0.0.1:" + smtp + "/2"
                                         << "ann"
                                         << "https://wellknown.quorvane.test/.well-known/autoconfig/"
                                         << "HTTP 404";
        // _pop3s and _submissions say "." (not offered); of two _pop3 records the lower priority wins.
        QTest::newRow("srv") << "bob@srv.quorvane.test"
                             << "POP3"
                             << "localhost:" + pop3 + "/2"
                             << "localhost:" + smtp + "/2"
                             << "bob@srv.quorvane.test"
                             << "DNS record _pop3._tcp.srv.quorvane.test"
                             << "_pop3s._tcp.srv.quorvane.test: not offered";
        QTest::newRow("probe") << "cy@probe.quorvane.test"
                               << "POP3"
                               << "pop.probe.quorvane.test:995/1"
                               << "smtp.probe.quorvane.test:465/1"
                               << "cy@probe.quorvane.test"
                               << "TLS probe of pop.probe.quorvane.test"
                               << "_pop3s._tcp.probe.quorvane.test:";
        // Both documents time out; the SRV records that follow are used.
        QTest::newRow("document times out") << "dee@slow.quorvane.test"
                                            << "POP3"
                                            << "localhost:" + pop3s + "/1"
                                            << "localhost:" + smtps + "/1"
                                            << "dee@slow.quorvane.test"
                                            << "DNS record _pop3s._tcp.slow.quorvane.test"
                                            << "timed out";
        // Each offers POP3 too, with TLS on its own port, and IMAP is proposed.
        QTest::newRow("IMAP by document") << "fay@both.quorvane.test"
                                          << "IMAP"
                                          << "127.0.0.1:" + imap + "/2"
                                          << "127.0.0.1:" + smtp + "/2"
                                          << "fay@both.quorvane.test"
                                          << "https://autoconfig.both.quorvane.test/mail/config-v1.1.xml"
                                          << "";
        QTest::newRow("IMAP by srv") << "gus@imapsrv.quorvane.test"
                                     << "IMAP"
                                     << "localhost:" + imaps + "/1"
                                     << "localhost:" + smtps + "/1"
                                     << "gus@imapsrv.quorvane.test"
                                     << "DNS record _imaps._tcp.imapsrv.quorvane.test"
                                     << "_imap._tcp.imapsrv.quorvane.test: not offered";
        // 993 hangs up; 143 answers with STARTTLS.
        QTest::newRow("IMAP by probe") << "hal@imapprobe.quorvane.test"
                                       << "IMAP"
                                       << "imap.imapprobe.quorvane.test:143/2"
                                       << "smtp.imapprobe.quorvane.test:587/2"
                                       << "hal@imapprobe.quorvane.test"
                                       << "STARTTLS probe of imap.imapprobe.quorvane.test"
                                       << "imap.imapprobe.quorvane.test:993 (TLS): ";
    }

    void eachSourceInOrder()
    {
        QFETCH(QString, address);
        QFETCH(QString, kind);
        QFETCH(QString, incoming);
        QFETCH(QString, smtp);
        QFETCH(QString, user);
        QFETCH(QString, source);
        QFETCH(QString, passedBy);
        SettingsFinder finder;
        finder.setStepTimeout(1500);
        QSignalSpy done(&finder, &SettingsFinder::finished);
        finder.start(address);
        QVERIFY(done.isEmpty()); // it answers later, never from inside start (the search may be over already)
        QVERIFY(done.wait(30000));
        const auto r = done.first().first().value<FoundSettings>();
        const QString steps = r.steps.join(u'\n');
        auto text = [](const FoundServer& s) {
            return QStringLiteral("%1:%2/%3").arg(s.host).arg(s.port).arg(s.sslMode);
        };
        QVERIFY2(r.found(), qPrintable(steps));
        QCOMPARE(text(r.incoming), incoming);
        QCOMPARE(incomingText(r.incoming.kind), kind);
        QCOMPARE(text(r.outgoing), smtp);
        QCOMPARE(r.incoming.username, user);
        QCOMPARE(r.usernameSource.startsWith(QLatin1String("the address")),
                 user.contains(u'@') && !source.startsWith(QLatin1String("https")));
        QVERIFY(!r.plainOnly);
        QVERIFY(!r.mixedModes);
        QVERIFY2(r.incoming.source.contains(source), qPrintable(r.incoming.source));
        if (!passedBy.isEmpty()) QVERIFY2(steps.contains(passedBy), qPrintable(steps));
    }

    // The window paints large areas with the threads of Qt's global pool and waits for them: a search that
    // waits on a slow server must not hold one of them.
    void waitingLeavesThePaintersPoolFree()
    {
        SettingsFinder finder;
        finder.setStepTimeout(1500);
        QSignalSpy done(&finder, &SettingsFinder::finished);
        finder.start(QStringLiteral("dee@slow.quorvane.test"));
        QTRY_VERIFY_WITH_TIMEOUT(connectedToTheSilentServer(), 10000);
        QVERIFY(finder.running());
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        QVERIFY(done.wait(30000));
    }

    // A provider that offers only unencrypted log-ons is reported as such, never passed off as found.
    void plainOnlyIsFlagged()
    {
        const FoundSettings r = SettingsFinder::find(QStringLiteral("eve@plain.quorvane.test"), 1500, false);
        QVERIFY(r.found());
        QVERIFY(r.plainOnly);
        QCOMPARE(r.incoming.sslMode, 0);
    }

    void nothingFound()
    {
        const FoundSettings r =
            SettingsFinder::find(QStringLiteral("zed@nowhere.quorvane.test"), 1500, false);
        QVERIFY(!r.found());
        QVERIFY(r.steps.last().contains(QLatin1String("No settings found")));
        QVERIFY(!SettingsFinder::find(QStringLiteral("no address"), 1500, false).found());
    }

    // What a document may hold that must not be taken: unknown socket types, ports out of range, other
    // protocols, a broken document.
    void documentEdges()
    {
        const QByteArray xml = R"(<clientConfig version="1.1"><emailProvider id="x">
            <incomingServer type="exchange"><hostname>ews.x</hostname><port>443</port><socketType>SSL</socketType></incomingServer>
            <incomingServer type="pop3"><hostname>pop.%EMAILDOMAIN%</hostname><port>99999</port><socketType>SSL</socketType></incomingServer>
            <incomingServer type="pop3"><hostname>pop.%EMAILDOMAIN%</hostname><port>995</port><socketType>TLS-ish</socketType></incomingServer>
            <incomingServer type="pop3"><hostname>pop.%EMAILDOMAIN%</hostname><port>110</port><socketType>STARTTLS</socketType>
              <username>%EMAILLOCALPART%</username></incomingServer>
            <outgoingServer type="smtp"><hostname>smtp.x</hostname><port>465</port><socketType>SSL</socketType></outgoingServer>
            <outgoingServer type="smtp"><hostname>smtp.x</hostname><port>587</port><socketType>STARTTLS</socketType></outgoingServer>
            </emailProvider></clientConfig>)";
        const AutoConfigDocument doc = AutoConfigDocument::parse(xml, QStringLiteral("me@x.example"));
        QCOMPARE(doc.incoming.size(), 1);
        const FoundSettings r = doc.choose(QStringLiteral("doc"));
        QCOMPARE(r.incoming.host, QStringLiteral("pop.x.example"));
        QCOMPARE(r.incoming.username, QStringLiteral("me"));
        QCOMPARE(r.outgoing.port, 587); // the same mode as the incoming server
        QVERIFY(!r.mixedModes && !r.plainOnly);
        QVERIFY(AutoConfigDocument::parse("<clientConfig><emailProvider><incomingServer", "a@b")
                    .incoming.isEmpty());
        QVERIFY(!AutoConfigDocument::parse("<html/>", "a@b").error.isEmpty());
    }

    // IMAP is proposed over POP3, but not at the price of an account that cannot work: its outgoing server
    // in another TLS mode, or no encryption.
    void documentPrefersImap_data()
    {
        QTest::addColumn<QString>("incoming"); // kind/mode of each incoming server the document offers
        QTest::addColumn<QString>("outgoing"); // the modes of its SMTP servers
        QTest::addColumn<QString>("chosen");   // kind:port/mode
        QTest::newRow("both, one mode") << "pop3/1 imap/1"
                                        << "1 2"
                                        << "IMAP:993/1";
        QTest::newRow("IMAP with STARTTLS only") << "pop3/1 imap/2"
                                                 << "1 2"
                                                 << "IMAP:143/2";
        QTest::newRow("IMAP listed last of several") << "pop3/2 pop3/1 imap/2 imap/1"
                                                     << "2 1"
                                                     << "IMAP:993/1";
        QTest::newRow("IMAP only unencrypted") << "imap/0 pop3/2"
                                               << "1 2"
                                               << "POP3:110/2";
        QTest::newRow("IMAP in a mode no SMTP server has") << "imap/2 pop3/1"
                                                           << "1"
                                                           << "POP3:995/1";
        QTest::newRow("IMAP only") << "imap/2"
                                   << "2"
                                   << "IMAP:143/2";
    }
    void documentPrefersImap()
    {
        QFETCH(QString, incoming);
        QFETCH(QString, outgoing);
        QFETCH(QString, chosen);
        const char* sockets[] = {"plain", "SSL", "STARTTLS"};
        auto server = [&sockets](const char* direction, const QString& type, int port, int mode) {
            return QStringLiteral("<%1Server type=\"%2\"><hostname>%2.x</hostname><port>%3</port>"
                                  "<socketType>%4</socketType></%1Server>")
                .arg(QLatin1String(direction), type)
                .arg(port)
                .arg(QLatin1String(sockets[mode]));
        };
        QString xml = QStringLiteral("<clientConfig><emailProvider id=\"x\">");
        for (const QString& s : incoming.split(u' ')) {
            const bool imap = s.startsWith(QLatin1String("imap"));
            const int mode = s.section(u'/', 1).toInt();
            xml += server("incoming", s.section(u'/', 0, 0), imap ? usualImapPort(mode) : usualPop3Port(mode),
                          mode);
        }
        for (const QString& m : outgoing.split(u' '))
            xml += server("outgoing", QStringLiteral("smtp"), usualSmtpPort(m.toInt()), m.toInt());
        xml += QStringLiteral("</emailProvider></clientConfig>");
        const FoundSettings r = AutoConfigDocument::parse(xml.toUtf8(), QStringLiteral("me@x.example"))
                                    .choose(QStringLiteral("doc"));
        QVERIFY(r.found());
        QCOMPARE(QStringLiteral("%1:%2/%3")
                     .arg(incomingText(r.incoming.kind))
                     .arg(r.incoming.port)
                     .arg(r.incoming.sslMode),
                 chosen);
        QCOMPARE(r.incoming.host, incomingText(r.incoming.kind).toLower() + QStringLiteral(".x"));
        QVERIFY(!r.mixedModes && !r.plainOnly);
        QCOMPARE(r.outgoing.sslMode, r.incoming.sslMode);
    }
};

QV_TEST_MAIN(TestSettingsFinder)
#include "tst_settingsfinder.moc"
