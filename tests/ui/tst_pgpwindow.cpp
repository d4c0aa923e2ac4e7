#include "Canary.h"
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "core/crypto/GpgHome.h"
#include "core/mail/MailServer.h"
#include "store/RemoteSenders.h"
#include "store/SqliteDb.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace qv;
using namespace qv::test;

namespace {
const QByteArray kSecret = "the launch code is 4711";

// The row of the Inbox whose subject is subject; -1 when none.
int rowOf(Window& win, const QString& subject)
{
    auto* model = win.w->models[Tdm::pgInbox];
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->rowValue(row, QStringLiteral("Subject")).toString() == subject) return row;
    return -1;
}

// gpg-agent's passphrase prompt, answered by a script once the test makes the file release: until then a
// decryption with the key of passphrase waits, as it waits on a user who has not typed yet. The file asked
// appears when the prompt is up. A guard makes the release itself after a while, so a window that waits on
// the prompt cannot hang the test: the test sees that the release came from the guard.
class HeldPrompt
{
  public:
    HeldPrompt(const test::GpgHome& home, const QByteArray& passphrase)
        : asked(home.path() + QStringLiteral("/asked")), release(home.path() + QStringLiteral("/release"))
    {
        const QString script = home.path() + QStringLiteral("/pinentry");
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the pinentry script");
        f.write("#!/bin/sh\necho 'OK ready'\nwhile read -r cmd rest; do\n  case \"$cmd\" in\n"
                "    GETPIN) touch '" +
                QFile::encodeName(asked) +
                "'\n"
                "      while [ ! -e '" +
                QFile::encodeName(release) +
                "' ]; do sleep 0.05; done\n"
                "      echo 'D " +
                passphrase +
                "'; echo OK ;;\n"
                "    BYE) echo OK; exit 0 ;;\n    *) echo OK ;;\n  esac\ndone\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile conf(home.path() + QStringLiteral("/gpg-agent.conf"));
        if (!conf.open(QIODevice::WriteOnly)) qFatal("cannot write gpg-agent.conf");
        conf.write("pinentry-program " + QFile::encodeName(script) + "\n");
        conf.close();
        // The agent reads its configuration when it starts.
        QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
        m_guard = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; })) return;
            releasedByGuard = true;
            QFile(release).open(QIODevice::WriteOnly);
        });
    }
    ~HeldPrompt()
    {
        letGo();
        m_guard.join();
    }
    void letGo()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
        QFile(release).open(QIODevice::WriteOnly);
    }
    bool isUp() const { return QFile::exists(asked); }

    const QString asked, release;
    std::atomic<bool> releasedByGuard = false;

  private:
    std::thread m_guard;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
};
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
        // Every other way HTML asks the web, and a picture part typed SVG that asks it from a frame.
        const QByteArray web = "http://127.0.0.1:" + canary.port();
        const QByteArray html = "Content-Type: text/html; charset=utf-8\n\n<p>" + kSecret + "</p>" + img +
                                "<link rel=\"stylesheet\" href=\"" + web +
                                "/css\"><div style=\"background:url(" + web +
                                "/bg)\">x</div><meta http-equiv=\"refresh\" content=\"0;url=" + web +
                                "/refresh\"><iframe src=\"cid:svg@example.org\"></iframe>\n";
        const QByteArray svg = "\n--r\nContent-Type: image/svg+xml\nContent-ID: <svg@example.org>\n\n"
                               "<svg xmlns=\"http://www.w3.org/2000/svg\"><image href=\"" +
                               web + "/svg\" width=\"9\" height=\"9\"/></svg>";
        QByteArray bad = signedEntity(home, alice, plain);
        bad.replace("Hello", "Jello");
        // With a picture of its own, which shows as in plain mail.
        const QByteArray related =
            "Content-Type: multipart/related; boundary=\"r\"\n\n--r\n" + html +
            "<img src=\"cid:pic@example.org\">\n--r\nContent-Type: image/png\nContent-ID: <pic@example.org>\n"
            "Content-Transfer-Encoding: "
            "base64\n\niVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQ"
            "DwAEhQGAhKmMIQAAAABJRU5ErkJggg==" +
            svg + "\n--r--\n";
        const QByteArray enc = encryptedEntity(home, QStringLiteral("bob@example.org"), crlf(related), alice);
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
                // Decrypted on a worker: the bar tells the signature once the text is in.
                QTRY_VERIFY_WITH_TIMEOUT(documentHtml(view).contains(QString::fromUtf8(kSecret)), 20000);
                QVERIFY(pane->lblPgpEncryption->isVisible());
                QVERIFY(pane->lblPgpSignature->text().startsWith(QStringLiteral("Good signature")));
                // Its sender is allowed pictures from the web; decrypted mail gets none, and no offer of
                // them.
                QVERIFY(!pane->pnRemote->isVisible());
                QTRY_COMPARE_WITH_TIMEOUT(
                    evaluated(view,
                              QStringLiteral("Array.from(document.images).filter(i => "
                                             "i.src.startsWith('data:image/png') && i.naturalWidth == 1)"
                                             ".length"))
                        .toInt(),
                    1, 20000);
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

    // Decrypting waits on the passphrase prompt, held here until the test lets it go: the window answers
    // meanwhile, shows that it decrypts, and drops what the decryption gives once the user moved to another
    // message; back on the message, it shows decrypted.
    void preview_decryptsOffTheWindowThread()
    {
        server.clear();
        GpgHome home;
        home.gpg({QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"), QStringLiteral("--gen-key")},
                 "Key-Type: eddsa\nKey-Curve: ed25519\nSubkey-Type: ecdh\nSubkey-Curve: cv25519\n"
                 "Name-Real: Dora\nName-Email: dora@example.org\nPassphrase: sesame\nExpire-Date: 0\n"
                 "%commit\n");
        HeldPrompt prompt(home, "sesame");
        const QString from = QStringLiteral("Alice <alice@example.org>");
        const QByteArray enc =
            encryptedEntity(home, QStringLiteral("dora@example.org"),
                            crlf("Content-Type: text/html; charset=utf-8\n\n<p>" + kSecret + "</p>\n"));
        QVERIFY(!enc.isEmpty());
        server.deliver(message(from, enc, {}, "sealed"));
        server.deliver(message(from, "Content-Type: text/plain\n\nJust a note.\n", {}, "open"));
        auto win = windowOn(server.account(2));
        QVERIFY(receiveNow(win->w->session));
        PreviewPane* pane = win->w->preview;
        HtmlView* view = pane->wbMain;

        win->click(Tdm::pgInbox, rowOf(*win, QStringLiteral("sealed")));
        QTRY_VERIFY_WITH_TIMEOUT(prompt.isUp(), 30000);
        win->delivered();
        QVERIFY2(!prompt.releasedByGuard, "the window waited for the passphrase");
        QVERIFY(pane->pnPgp->isVisible());
        QCOMPARE(pane->lblPgpEncryption->text(), QStringLiteral("Encrypted: decrypting..."));
        QTRY_VERIFY_WITH_TIMEOUT(documentHtml(view).contains(u"Decrypting..."), 20000);
        if (const QString shots = qEnvironmentVariable("QV_SHOT_DIR"); !shots.isEmpty())
            win->w->grab().save(shots + QStringLiteral("/pgp-decrypting.png"));

        // The user moves on before the passphrase comes; the late result changes nothing.
        win->click(Tdm::pgInbox, rowOf(*win, QStringLiteral("open")));
        QTRY_VERIFY_WITH_TIMEOUT(documentHtml(view).contains(u"Just a note."), 20000);
        QVERIFY(!prompt.releasedByGuard);
        prompt.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(pane->pgpReadsRunning() == 0, 30000);
        win->delivered();
        QVERIFY(!pane->pnPgp->isVisible());
        QVERIFY(documentHtml(view).contains(u"Just a note."));
        QVERIFY(!documentHtml(view).contains(QString::fromUtf8(kSecret)));

        win->click(Tdm::pgInbox, rowOf(*win, QStringLiteral("sealed")));
        QTRY_VERIFY_WITH_TIMEOUT(documentHtml(view).contains(QString::fromUtf8(kSecret)), 30000);
        QVERIFY(pane->lblPgpEncryption->text().startsWith(QStringLiteral("Encrypted: shown decrypted")));
    }
};

QV_GUI_TEST_MAIN(TestPgpWindow)
#include "tst_pgpwindow.moc"
