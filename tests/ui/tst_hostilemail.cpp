#include "Canary.h"
#include "HtmlView.h"
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "accounts/DefaultAccount.h"
#include "core/mail/MailServer.h"
#include "folders/MailExchange.h"
#include "frmComposMsgUnit.h"
#include "mail/TMessage.h"
#include "store/DataFolder.h"
#include "store/SqliteDb.h"

#include <QApplication>
#include <QDirIterator>
#include <QPrintPreviewDialog>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace qv;
using namespace qv::test;

namespace {

// Characters that make a name lie about itself.
bool hasHiddenControls(const QString& s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) ||
            u == 0x200e || u == 0x200f || u == 0x061c)
            return true;
    }
    return false;
}

// A message with a part of several megabytes: a long HTML body and a large attachment.
QByteArray hugeMessage(int canaryPort)
{
    QByteArray html = "<html><body><p>huge</p>";
    const QByteArray line = "<p>" + QByteArray(200, 'h') +
                            " <img src=\"http://127.0.0.1:" + QByteArray::number(canaryPort) +
                            "/h.png\"></p>\r\n";
    while (html.size() < 4 * 1024 * 1024)
        html += line;
    html += "</body></html>\r\n";
    QByteArray attachment;
    const QByteArray b64 = QByteArray(12 * 1024 * 1024, 'A').toBase64();
    for (qsizetype at = 0; at < b64.size(); at += 76)
        attachment += b64.mid(at, 76) + "\r\n";
    return "From: big@evil.example\r\nTo: test@quorvane.test\r\nSubject: huge parts\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: text/html; "
           "charset=utf-8\r\n\r\n" +
           html +
           "--B\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
           "filename=\"big.bin\"\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           attachment + "--B--\r\n";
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
    void importedFile_replyAndForwardSendNoLocalFile_data();
    void importedFile_replyAndForwardSendNoLocalFile();
    void receivedPicture_itsPathLeavesInNoReply();
};

// Each message of the corpus goes through the real POP3 server, the receive run, the preview and the print
// preview. A canary HTTP server on 127.0.0.1 proves no request left the views; no file lands outside
// "downloads" and "temp".
void TestHostileMail::corpus_isReceivedShownAndPrintedWithoutALoadOrAStrayFile()
{
    Canary canary;
    QVERIFY(canary.isListening());
    const QByteArray port = canary.port();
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
    s->check().timerRecvMailTimer();
    QTRY_VERIFY_WITH_TIMEOUT(!s->runs().receiving(), 60000);
    QCOMPARE(s->dm().Inbox->recordCount() + s->dm().Spam->recordCount(), total);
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

    HtmlView* view = win->w->preview->wbMain;
    for (int row = 0; row < s->dm().Inbox->recordCount(); ++row) {
        QSignalSpy loaded(view, &HtmlView::documentComplete);
        win->click(Tdm::pgInbox, row);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 20000);
        QTest::qWait(300);
        QVERIFY(evaluated(view, QStringLiteral("document.title")).toString() != QLatin1String("pwned"));
        // Not the thousand pages of the huge one: the preview dialog keeps every page as a picture.
        if (win->w->models[Tdm::pgInbox]->rowValue(row, QStringLiteral("Subject")).toString() ==
            QLatin1String("huge parts"))
            continue;
        const int before = previews;
        win->w->btnPrintPClick();
        QTRY_VERIFY_WITH_TIMEOUT(previews > before, 30000);
    }
    QTest::qWait(500);
    QCOMPARE(canary.requests, QStringList());

    // Names as stored and as written: nothing hidden, nothing outside downloads.
    const QString downloads = QDir::cleanPath(downloadsFolder());
    const QString temp = QDir::cleanPath(tempFolder());
    for (Dataset* folder : {s->dm().Inbox, s->dm().Spam})
        for (folder->first(); !folder->eof(); folder->next())
            QVERIFY2(!hasHiddenControls(folder->value(QStringLiteral("AttName")).toString()),
                     qPrintable(folder->value(QStringLiteral("AttName")).toString()));
    for (const QString& f : QDir(downloads).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!hasHiddenControls(f), qPrintable(f));
    QDirIterator all(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString f = QDir::cleanPath(all.next());
        if (f.startsWith(downloads + u'/') || f.startsWith(temp + u'/')) continue;
        QVERIFY2(!f.contains(QStringLiteral("canary")) && !f.endsWith(QStringLiteral("big.bin")),
                 qPrintable(f));
    }
    for (const char* outside : {"/etc/cron.d/canary-evil", "/tmp/canary-dots.txt", "/canary-2231.txt"})
        QVERIFY2(!QFile::exists(QLatin1String(outside)), outside);
}

void TestHostileMail::importedFile_replyAndForwardSendNoLocalFile_data()
{
    QTest::addColumn<bool>("forward");
    QTest::newRow("reply") << false;
    QTest::newRow("forward") << true;
}

// A mail file whose row names a key folder as its Ran and the key as a picture: what the user sends back to
// its sender (or forwards) carries neither the key nor its path.
void TestHostileMail::importedFile_replyAndForwardSendNoLocalFile()
{
    QFETCH(bool, forward);
    server.clear();
    QTemporaryDir outside;
    const QString keys = outside.filePath(QStringLiteral(".ssh"));
    QVERIFY(QDir().mkpath(keys));
    const QByteArray secret = "-----BEGIN OPENSSH PRIVATE KEY----- for nobody";
    const QString key = QDir(keys).filePath(QStringLiteral("id_ed25519"));
    {
        QFile f(key);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(secret);
    }
    auto win = windowOn(server.account(2), [&](Tdm& dm) {
        addAccount(dm.Account, server.address, kDefaultAccountType, server.password);
        dm.Account->first();
        dm.Account->edit();
        dm.Account->setValue(QStringLiteral("SMTP"), QStringLiteral("127.0.0.1"));
        dm.Account->setValue(QStringLiteral("SMTPPort"), QString::number(server.smtp));
        dm.Account->setValue(QStringLiteral("SSLMode"), 2);
        dm.Account->post();
    });
    const QString file = outside.filePath(QStringLiteral("mail.eml"));
    const MailExchange exported = exportMail(*win->store.dm, file);
    QVERIFY2(exported.ok, qPrintable(exported.message));
    {
        auto db = SqliteDb::openExisting(file);
        Statement add = db->prepare(QStringLiteral("INSERT INTO Inbox (Number, Ran, FromEmailAddress, "
                                                   "Subject, Msg) VALUES (1, ?1, ?2, 'keys', ?3)"));
        add.bind(1, keys);
        add.bind(2, server.address);
        add.bind(3, QStringLiteral("<p>hi there</p><img src=\"%1\"><div style=\"background:url(%1)\">x</div>")
                        .arg(QUrl::fromLocalFile(key).toString()));
        add.run();
    }
    win->w->exchange->impExpFile = file;
    win->w->exchange->timerImpExpTag = 1;
    win->w->exchange->timerImpExpTimer();
    win->settle();
    QCOMPARE(win->store.dm->Inbox->recordCount(), 1);

    win->w->session->check().setCountdownInterval(AutomaticCheck::Countdown::Send, 50);
    win->watch.answer = [&](QDialog* d) {
        auto* c = qobject_cast<TfrmComposMsg*>(d);
        if (!c) {
            QTimer::singleShot(0, d, &QDialog::reject);
            return;
        }
        // Sent once the quote is in: polled, so no waiting loop runs inside the composer's own.
        auto* poll = new QTimer(c);
        QObject::connect(poll, &QTimer::timeout, c, [c, poll, this, forward, tries = 0]() mutable {
            const bool quoted = evaluated(c->wbEdt, QStringLiteral("document.body.innerHTML"))
                                    .toString()
                                    .contains(QStringLiteral("hi there"));
            if (!quoted && ++tries < 100) return;
            poll->stop();
            if (forward) c->edtTo->setText(server.address);
            c->cbSenderSelect(0);
            c->AdvGlassButton5->click();
        });
        poll->start(100);
    };
    win->click(Tdm::pgInbox, 0);
    if (forward)
        win->w->btnFClick();
    else
        win->w->btnRClick();
    QTRY_COMPARE_WITH_TIMEOUT(win->store.dm->Sent->recordCount(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 1, 15000);
    QFile delivered(server.messageFiles().first());
    QVERIFY(delivered.open(QIODevice::ReadOnly));
    const QByteArray raw = delivered.readAll();
    QVERIFY(raw.contains("hi there"));
    QVERIFY2(!raw.contains(secret) && !raw.contains(secret.left(18).toBase64()), raw.constData());
    QVERIFY2(!raw.contains("file:") && !raw.contains(QFile::encodeName(keys)), raw.constData());
    server.clear();
}

// A received picture's cid: may stand anywhere in the HTML, and the stored body has the picture's file: URL
// there: in hidden text, after letters, as a tag (which the browser splits into attribute names). A reply
// sends the picture, never the path of this user's folders.
void TestHostileMail::receivedPicture_itsPathLeavesInNoReply()
{
    server.clear();
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    server.deliver("From: Mallory <" + server.address.toUtf8() +
                   ">\r\nTo: test@quorvane.test\r\nSubject: where am I\r\n"
                   "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"R\"\r\n\r\n--R\r\n"
                   "Content-Type: text/html; charset=utf-8\r\n\r\n<p>hi there</p><img src=\"cid:pic@evil\">"
                   "<p style=\"display:none\">cid:pic@evil</p><p "
                   "title=\"x-cid:pic@evil\">t</p><cid:pic@evil>u</cid:pic@evil>"
                   "<p cid:pic@evil>v</p><!-- x-cid:pic@evil --><x-cid:pic@evil>w</x-cid:pic@evil><p "
                   "data-cid:pic@evil>y</p>\r\n--R\r\nContent-Type: image/png\r\nContent-Id: <pic@evil>\r\n"
                   "Content-Transfer-Encoding: base64\r\n\r\n" +
                   png.toBase64() + "\r\n--R--\r\n");
    auto win = windowOn(server.account(2), [&](Tdm& dm) {
        addAccount(dm.Account, server.address, kDefaultAccountType, server.password);
        dm.Account->first();
        dm.Account->edit();
        dm.Account->setValue(QStringLiteral("SMTP"), QStringLiteral("127.0.0.1"));
        dm.Account->setValue(QStringLiteral("SMTPPort"), QString::number(server.smtp));
        dm.Account->setValue(QStringLiteral("SSLMode"), 2);
        dm.Account->post();
    });
    Session* s = win->w->session;
    s->check().timerRecvMailTimer();
    QTRY_VERIFY_WITH_TIMEOUT(!s->runs().receiving(), 60000);
    QCOMPARE(s->dm().Inbox->recordCount(), 1);
    QVERIFY(s->dm().Inbox->value(QStringLiteral("Msg")).toString().contains(QStringLiteral("x-file:///")));

    s->check().setCountdownInterval(AutomaticCheck::Countdown::Send, 50);
    win->watch.answer = [&](QDialog* d) {
        auto* c = qobject_cast<TfrmComposMsg*>(d);
        if (!c) {
            QTimer::singleShot(0, d, &QDialog::reject);
            return;
        }
        auto* poll = new QTimer(c);
        QObject::connect(poll, &QTimer::timeout, c, [c, poll, tries = 0]() mutable {
            const bool quoted = evaluated(c->wbEdt, QStringLiteral("document.body.innerHTML"))
                                    .toString()
                                    .contains(QStringLiteral("hi there"));
            if (!quoted && ++tries < 100) return;
            poll->stop();
            c->cbSenderSelect(0);
            c->AdvGlassButton5->click();
        });
        poll->start(100);
    };
    win->click(Tdm::pgInbox, 0);
    win->w->btnRClick();
    QTRY_COMPARE_WITH_TIMEOUT(win->store.dm->Sent->recordCount(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 1, 15000); // the reply, in the sender's (the test) mailbox
    QByteArray raw;
    for (const QString& f : server.messageFiles()) {
        QFile delivered(f);
        QVERIFY(delivered.open(QIODevice::ReadOnly));
        const QByteArray m = delivered.readAll();
        if (m.contains("Re: where am I")) raw = m;
    }
    QVERIFY(raw.contains("hi there"));
    QVERIFY2(raw.contains("Content-Id:") || raw.contains("Content-ID:"),
             raw.constData()); // the picture still goes
    const auto parsed = TMessage::parse(raw);
    QVERIFY(parsed);
    const QString home = QFileInfo(QDir::homePath()).fileName().toLower();
    for (const QString& text : {parsed->BodyText(), parsed->AltBodyText(), QString::fromUtf8(raw)})
        QVERIFY2(!text.contains(QStringLiteral("file:"), Qt::CaseInsensitive) &&
                     !text.toLower().contains(home),
                 qPrintable(text));
    server.clear();
}

QV_GUI_TEST_MAIN(TestHostileMail)
#include "tst_hostilemail.moc"
