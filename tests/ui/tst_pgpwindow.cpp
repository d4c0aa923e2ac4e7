#include "Canary.h"
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "core/crypto/GpgHome.h"
#include "core/mail/MailServer.h"
#include "store/RemoteSenders.h"
#include "store/SqliteDb.h"

#include <QPushButton>

using namespace qv;
using namespace qv::test;

namespace {
const QByteArray kSecret = "the launch code is 4711";
} // namespace

class TestPgpWindow : public QObject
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

    // Received signed and encrypted mail in the preview: the bar above it tells the state; decrypted mail
    // loads nothing from the web though its sender is allowed to; an encrypted part between HTML parts is
    // not decrypted. A canary on 127.0.0.1 proves no request left the view.
    void preview_barAndNothingLeaks()
    {
        Canary canary;
        QVERIFY(canary.isListening());
        const QByteArray img = "<img src=\"http://127.0.0.1:" + canary.port() + "/x.png\">";
        GpgHome home;
        const QString alice = home.makeKey(QStringLiteral("Alice"), QStringLiteral("alice@example.org"));
        home.makeKey(QStringLiteral("Bob"), QStringLiteral("bob@example.org"));
        QVERIFY(!alice.isEmpty());
        const QString from = QStringLiteral("Alice <alice@example.org>");
        const QByteArray plain = "Content-Type: text/plain; charset=utf-8\n\nHello Bob.\n";
        const QByteArray html =
            "Content-Type: text/html; charset=utf-8\n\n<p>" + kSecret + "</p>" + img + "\n";
        QByteArray bad = signedEntity(home, alice, plain);
        bad.replace("Hello", "Jello");
        const QByteArray enc = encryptedEntity(home, QStringLiteral("bob@example.org"), crlf(html), alice);
        server.deliver(message(from, signedEntity(home, alice, plain), {}, "good"));
        server.deliver(message(from, bad, {}, "bad"));
        server.deliver(message(from, enc, {}, "encrypted"));
        // The attacker's copy: the encrypted part it caught, between HTML parts of its own.
        server.deliver(
            message(QStringLiteral("mallory@example.net"),
                    crlf("Content-Type: multipart/mixed; boundary=\"m\"\n\n--m\nContent-Type: text/html\n\n"
                         "<img src=\"http://127.0.0.1:" +
                         canary.port() + "/?\n--m\n") +
                        enc + crlf("\n--m\nContent-Type: text/html\n\n\">\n--m--\n"),
                    {}, "efail"));

        auto win = windowOn(server.account(2));
        Session* s = win->w->session;
        QVERIFY(receiveNow(s));
        QCOMPARE(s->dm().Inbox->recordCount(), 4);
        allowRemoteFor(*s->dm().Inbox->database(), QStringLiteral("alice@example.org"));
        PreviewPane* pane = win->w->preview;
        HtmlView* view = pane->wbMain;
        const QString shots = qEnvironmentVariable("QV_SHOT_DIR");
        for (int row = 0; row < 4; ++row) {
            const QString subject =
                win->w->models[Tdm::pgInbox]->rowValue(row, QStringLiteral("Subject")).toString();
            QSignalSpy loaded(view, &HtmlView::documentComplete);
            win->click(Tdm::pgInbox, row);
            QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 20000);
            if (subject == QLatin1String("good")) {
                QVERIFY(pane->pnPgp->isVisible());
                QVERIFY2(pane->lblPgpSignature->text().startsWith(
                             QStringLiteral("Good signature by alice@example.org")),
                         qPrintable(pane->lblPgpSignature->text()));
                QVERIFY(!pane->lblPgpEncryption->isVisible());
                QTRY_VERIFY_WITH_TIMEOUT(documentHtml(view).contains(QStringLiteral("Hello Bob.")), 20000);
            } else if (subject == QLatin1String("bad")) {
                // Shown as it came, under the bar that says it was changed.
                QTRY_VERIFY_WITH_TIMEOUT(documentHtml(view).contains(QStringLiteral("Jello Bob.")), 20000);
                QVERIFY(pane->lblPgpSignature->text().startsWith(QStringLiteral("Bad signature")));
            } else if (subject == QLatin1String("encrypted")) {
                QVERIFY(pane->lblPgpEncryption->isVisible());
                QVERIFY(pane->lblPgpSignature->text().startsWith(QStringLiteral("Good signature")));
                QTRY_VERIFY_WITH_TIMEOUT(documentHtml(view).contains(QString::fromUtf8(kSecret)), 20000);
                // Its sender is allowed pictures from the web; decrypted mail gets none, and no offer of
                // them.
                QVERIFY(!pane->pnRemote->isVisible());
            } else {
                QCOMPARE(subject, QStringLiteral("efail"));
                QVERIFY(!pane->pnPgp->isVisible());
                // Once the attacker's HTML is in, nothing decrypted is beside it.
                QTRY_VERIFY_WITH_TIMEOUT(documentHtml(view).contains(QStringLiteral("<img")), 20000);
                QVERIFY(!documentHtml(view).contains(QString::fromUtf8(kSecret)));
                QVERIFY(pane->pnMsg->isVisible()); // the encrypted part, as an attachment
            }
            if (!shots.isEmpty()) win->w->grab().save(QStringLiteral("%1/pgp-%2.png").arg(shots, subject));
        }
        QTest::qWait(500);
        QVERIFY2(canary.requests.isEmpty(), qPrintable(canary.requests.join(u'|')));
    }
};

QV_GUI_TEST_MAIN(TestPgpWindow)
#include "tst_pgpwindow.moc"
