#include "MainWindowFixture.h"
#include "TestMain.h"
#include "core/mail/MailServer.h"
#include "HtmlView.h"
#include "store/DataFolder.h"

#include <QApplication>
#include <QDirIterator>
#include <QPrintPreviewDialog>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

using namespace qv;
using namespace qv::test;

namespace {

// Characters that make a name lie about itself.
bool hasHiddenControls(const QString& s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200e ||
            u == 0x200f || u == 0x061c)
            return true;
    }
    return false;
}

// A message with a part of several megabytes: a long HTML body and a large attachment.
QByteArray hugeMessage(int canaryPort)
{
    QByteArray html = "<html><body><p>huge</p>";
    const QByteArray line = "<p>" + QByteArray(200, 'h') + " <img src=\"http://127.0.0.1:" + QByteArray::number(canaryPort) + "/h.png\"></p>\r\n";
    while (html.size() < 4 * 1024 * 1024) html += line;
    html += "</body></html>\r\n";
    QByteArray attachment;
    const QByteArray b64 = QByteArray(12 * 1024 * 1024, 'A').toBase64();
    for (qsizetype at = 0; at < b64.size(); at += 76) attachment += b64.mid(at, 76) + "\r\n";
    return "From: big@evil.example\r\nTo: test@quorvane.test\r\nSubject: huge parts\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + html +
           "--B\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"big.bin\"\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" + attachment + "--B--\r\n";
}

} // namespace

class TestHostileMail : public QObject
{
    Q_OBJECT
    MailServer server;

private slots:
    void initTestCase()
    {
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
        server.clear();
    }
    void cleanupTestCase() { server.clear(); }
    void corpus_isReceivedShownAndPrintedWithoutALoadOrAStrayFile();
};

// Each message of the corpus goes through the real POP3 server, the receive run, the preview and the print
// preview. A canary HTTP server on 127.0.0.1 proves no request left the views; no file lands outside
// "downloads" and "temp".
void TestHostileMail::corpus_isReceivedShownAndPrintedWithoutALoadOrAStrayFile()
{
    QTcpServer canary;
    QVERIFY(canary.listen(QHostAddress::LocalHost));
    QStringList requests;
    connect(&canary, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket* s = canary.nextPendingConnection()) {
            s->waitForReadyRead(500);
            requests << QString::fromLatin1(s->readLine().trimmed());
            s->close();
        }
    });
    const QByteArray port = QByteArray::number(canary.serverPort());
    const QDir corpus(qEnvironmentVariable("QV_SOURCE_DIR") + QStringLiteral("/tests/fixtures/hostile"));
    const QStringList files = corpus.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 8);
    for (const QString& f : files) {
        QFile file(corpus.filePath(f));
        QVERIFY(file.open(QIODevice::ReadOnly));
        server.deliver(file.readAll().replace("CANARY_PORT", port));
    }
    server.deliver(hugeMessage(canary.serverPort()));
    const int total = int(files.size()) + 1;

    auto win = windowOn(server.account(2));
    Session* s = win->w->session;
    s->timerRecvMailTimer();
    QTRY_VERIFY_WITH_TIMEOUT(!s->Run.Receiving, 60000);
    QCOMPARE(s->dm.Inbox->recordCount() + s->dm.Spam->recordCount(), total);
    QCOMPARE(server.waiting(), 0);

    // Print previews are closed once they have painted.
    int previews = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&previews] {
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            if (d->property("qvSeen").toBool()) {
                ++previews;
                d->reject();
            } else {
                d->setProperty("qvSeen", true);
            }
        }
    });
    closer.start(400);

    HtmlView* view = win->w->wbMain;
    for (int row = 0; row < s->dm.Inbox->recordCount(); ++row) {
        QSignalSpy loaded(view, &HtmlView::documentComplete);
        win->click(Tdm::pgInbox, row);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 20000);
        QTest::qWait(300);
        QVERIFY(view->evaluate(QStringLiteral("document.title")).toString() != QLatin1String("pwned"));
        // Not the thousand pages of the huge one: the preview dialog keeps every page as a picture.
        if (win->w->models[Tdm::pgInbox]->rowValue(row, QStringLiteral("Subject")).toString() == QLatin1String("huge parts")) continue;
        const int before = previews;
        win->w->btnPrintPClick();
        QTRY_VERIFY_WITH_TIMEOUT(previews > before, 30000);
    }
    QTest::qWait(500);
    QCOMPARE(requests, QStringList());

    // Names as stored and as written: nothing hidden, nothing outside downloads.
    const QString downloads = QDir::cleanPath(downloadsFolder());
    const QString temp = QDir::cleanPath(tempFolder());
    for (Dataset* folder : {s->dm.Inbox, s->dm.Spam})
        for (folder->first(); !folder->eof(); folder->next())
            QVERIFY2(!hasHiddenControls(folder->value(QStringLiteral("AttName")).toString()),
                     qPrintable(folder->value(QStringLiteral("AttName")).toString()));
    for (const QString& f : QDir(downloads).entryList(QDir::Files | QDir::Hidden)) QVERIFY2(!hasHiddenControls(f), qPrintable(f));
    QDirIterator all(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString f = QDir::cleanPath(all.next());
        if (f.startsWith(downloads + u'/') || f.startsWith(temp + u'/')) continue;
        QVERIFY2(!f.contains(QStringLiteral("canary")) && !f.endsWith(QStringLiteral("big.bin")), qPrintable(f));
    }
    for (const char* outside : {"/etc/cron.d/canary-evil", "/tmp/canary-dots.txt", "/canary-2231.txt"})
        QVERIFY2(!QFile::exists(QLatin1String(outside)), outside);
}

QV_GUI_TEST_MAIN(TestHostileMail)
#include "tst_hostilemail.moc"
