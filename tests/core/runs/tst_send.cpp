/*
 * Tests the outgoing-mail path from composed message to delivered mail and stored rows. Most cases
 * build a ComposedMessage, run a SendJob through Sender or start sends through a Session's runs
 * against the test mail server, then check the raw delivery, the Sent, Drafts and SndRecv
 * datasets, and the reported error kind and stages. Inline-image rewriting is also tested directly
 * through EmbedInlineImages, with no server involved. Crash cases hand the send to a child process
 * that is killed at a named point, then reopen the data twice through checkTheNextStart. init and
 * cleanup clear the mailbox, so every case starts with nothing waiting and delivered() can demand
 * exactly one message.
 */
#include "TestMain.h"
#include "compose/DraftStore.h"
#include "compose/InlineImages.h"
#include "compose/Reply.h"
#include "core/mail/MailServer.h"
#include "core/mail/PythonReader.h"
#include "core/mail/ScriptedServer.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "mail/MimeSupport.h"
#include "mail/TMessage.h"
#include "runs/ReceiveJob.h"
#include "runs/SendJob.h"
#include "runs/Session.h"
#include "store/DataFolder.h"
#include "store/MessageRow.h"
#include "store/MessageRows.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

using namespace qv;
using namespace qv::test;

namespace {

// One send through the real postfix, as the session's run does it.
struct Sender
{
    // Each Sender owns its own Store, and its dm is the data module handed to every SendJob and
    // read by the dataset checks.
    Store store;
    // Empty after a send that counted at least one message; otherwise the run's error text, which
    // tests search for an expected reason.
    QString error;
    // Set from every run, success or failure, and None until the first send; badInput compares it
    // with the row's expected MailResult::Kind.
    MailResult::Kind kind = MailResult::Kind::None;
    // Holds only the last send's stages because send clears it first, so a test can prove
    // Connecting was never reached.
    QList<SendJob::Stage> stages;

    // Runs one SendJob to its end and treats a positive count as success; a count of zero means
    // failure and keeps the error text for the test's message.
    bool send(ComposedMessage m)
    {
        SendJob job(*store.dm, m);
        stages.clear();
        // The connection ends with job, which is a local, so no stage from this send can reach a
        // later one.
        QObject::connect(&job, &SendJob::progress, [this](SendJob::Stage stage) { stages << stage; });
        // runToEnd returns only when the job is finished, so the datasets can be read as soon as
        // send returns.
        const RunResult r = runToEnd(job);
        error = r.count > 0 ? QString() : r.error.text;
        kind = r.error.kind;
        return r.count > 0;
    }
};

// A minimal HTML message from the account to its own address, so every delivery lands in the one
// test mailbox; the subject defaults to Hello.
ComposedMessage message(const MailAccount& account, const QString& subject = QStringLiteral("Hello"))
{
    ComposedMessage m;
    m.sender = account;
    // A fixed display name lets tests check FromName in Sent and the From friendly name of the
    // delivered message.
    m.sender.YourName = QStringLiteral("Test Sender");
    m.to = account.EmailAddress;
    m.subject = subject;
    m.html = QStringLiteral("<html><body><p>Body text</p></body></html>");
    return m;
}

// Saves a 6x4 image filled with one colour, so two files of the same name can still differ in
// content; the path comes back whether or not the save worked.
QString writePicture(const QString& path, const QColor& color)
{
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(color);
    img.save(path);
    return path;
}

// A percent-encoded file URL, as an img src in composed HTML carries it; spaces and non-ASCII
// letters in temporary paths get encoded.
QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// What the session's start tells the user.
struct RecordingView : MailView
{
    // Every showInfo text in call order; tests compare the whole list to count the notices a start
    // gave.
    QStringList infos;
    void showInfo(const QString& text) override { infos << text; }
};

// A send in another process (qv-crash-child), killed at a stage of the run (QV_KILL_AT) or when killWhen
// says so. The data file of this test's settings is closed meanwhile: one process at a time, as in use.
void sendInAChildAndKillIt(const MailAccount& a, const QString& subject, const QString& stage,
                           const std::function<bool()>& killWhen = nullptr)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With an empty stage no kill point is set, and only killWhen ends the child.
    if (!stage.isEmpty()) env.insert(QStringLiteral("QV_KILL_AT"), stage);
    child.setProcessEnvironment(env);
    // The account's SMTP settings and the subject follow the send command; SSLMode goes as a
    // decimal number.
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qv-crash-child"),
                {QStringLiteral("send"), a.SMTP, a.SMTPPort, QString::number(a.SSLMode), a.Username,
                 a.Password, a.EmailAddress, subject});
    QVERIFY(child.waitForStarted());
    if (killWhen) {
        // killWhen is polled for up to 20 seconds; if it never turns true the test fails here and
        // the child is left to the wait below.
        QTRY_VERIFY_WITH_TIMEOUT(killWhen(), 20000);
        child.kill();
    }
    // Waits up to 30 seconds for the child to stop, whether it ended itself at QV_KILL_AT or was
    // killed above.
    QTRY_COMPARE_WITH_TIMEOUT(child.state(), QProcess::NotRunning, 30000);
    // A normal exit means the kill point was never reached; the child's standard error goes into
    // the failure text to show why.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit,
             qPrintable(QStringLiteral("the child was not killed: ") +
                        QString::fromLocal8Bit(child.readAllStandardError())));
}

// The next start on the data file the killed send left: the message is there exactly once, in Sent when the
// server's acceptance was recorded, else in Drafts; a message left in Drafts is told about once, as one that
// may have gone out; a later start says nothing more and the draft stays.
void checkTheNextStart(const QString& subject, bool filed)
{
    // Two starts on the same data: placement must hold in both, the notice may come only on the
    // first, and the draft must still be there on the second.
    for (int start = 0; start < 2; ++start) {
        // Each start builds its own Tdm and DataModuleCreate, as a new run of the program would.
        Tdm dm;
        QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
        // One copy in all: one row in Sent and none in Drafts when filed, the reverse otherwise.
        QCOMPARE(dm.Sent->recordCount(), filed ? 1 : 0);
        QCOMPARE(dm.Drafts->recordCount(), filed ? 0 : 1);
        Dataset* where = filed ? dm.Sent : dm.Drafts;
        where->first();
        QCOMPARE(where->value(QStringLiteral("Subject")).toString(), subject);
        RecordingView view;
        Session session(dm);
        // The view goes in before FormCreate so any notice the start gives is recorded.
        session.setView(&view);
        session.FormCreate();
        // The start tells its news in a call it posts; a marker posted after it has run once the news is out.
        bool pastTheStart = false;
        // Queued behind whatever FormCreate posted, so by the time the flag turns true those calls
        // have run.
        QMetaObject::invokeMethod(
            &session, [&pastTheStart] { pastTheStart = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(pastTheStart);
        // A filed message never gets a notice, and neither does the second start; only the first
        // start with a draft left behind gets one.
        if (filed || start == 1) {
            QCOMPARE(view.infos, QStringList());
        } else {
            QCOMPARE(view.infos.size(), 1);
            // The single notice must name the message by its subject and say it is in Drafts.
            QVERIFY2(view.infos.first().contains(subject) &&
                         view.infos.first().contains(QStringLiteral("Drafts")),
                     qPrintable(view.infos.first()));
        }
        // Detached before view goes out of scope at the end of this iteration.
        session.setView(nullptr);
    }
}

} // namespace

// One MailServer serves every case; its mailbox is emptied before and after each, so waiting
// counts begin at zero.
class TestSend : public QObject
{
    Q_OBJECT
    MailServer server;

    // The one message delivered to the test mailbox, raw.
    QByteArray delivered()
    {
        // Waits up to 15 seconds for a first message; none, or more than one, gives an empty
        // array, so a parse of it fails.
        if (!QTest::qWaitFor([this] { return server.waiting() >= 1; }, 15000) || server.waiting() != 1)
            return QByteArray();
        // With exactly one message waiting, the first file listed is that message.
        QFile f(server.messageFiles().first());
        // A file that will not open also gives an empty result.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

  private slots:
    void initTestCase()
    {
        // Without the test servers every case would fail on connecting, so the run stops here with
        // a hint.
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        // Trusting the server's certificate lets the TLS modes finish their handshakes.
        server.trustItsCertificate();
        // initMime runs once before any message is built or parsed.
        initMime();
    }
    void init() { server.clear(); }
    void cleanup() { server.clear(); }

    void subject_emptyIsNoSubjectBlanksAreKept_data();
    void subject_emptyIsNoSubjectBlanksAreKept();
    void security_eachModeOnItsPort_data();
    void security_eachModeOnItsPort();
    void insertedPicture_goesAsCidQuotedLocalFileDoesNot();
    void sameFileNames_getTheirOwnIdentifiers();
    void localSourceNotAllowed_isNotSent_data();
    void localSourceNotAllowed_isNotSent();
    void twoSends_consecutiveNumbers();
    void failure_leavesEverythingAndTheDraft();
    void draftOpenedDuringTheSend_survivesIt();
    void heldDraftSavedDuringItsSend_keepsTheLaterText();
    void badInput_stopsBeforeConnecting_data();
    void badInput_stopsBeforeConnecting();
    void delivered_partsMatchWhatWasAttached();
    void reply_continuesTheThreadThroughItsDraft();
    void killedDuringSend_messageOnceInTheRightPlace_data();
    void killedDuringSend_messageOnceInTheRightPlace();
    void killedWhileQuitStalls_messageIsInSent();
    void sendPressedAgain_eachMessageGoesOnce_data();
    void sendPressedAgain_eachMessageGoesOnce();
};

void TestSend::subject_emptyIsNoSubjectBlanksAreKept_data()
{
    // The subject as typed, and the Subject expected in Sent.
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("filed");
    // An empty subject is filed as [No Subject]; blank and non-ASCII subjects are filed exactly as
    // typed.
    QTest::newRow("empty") << ""
                           << "[No Subject]";
    QTest::newRow("blanks") << "   "
                            << "   ";
    QTest::newRow("unicode") << "Grüße ☀"
                             << "Grüße ☀";
}

void TestSend::subject_emptyIsNoSubjectBlanksAreKept()
{
    QFETCH(QString, subject);
    QFETCH(QString, filed);
    Sender s;
    QVERIFY2(s.send(message(server.account(2), subject)), qPrintable(s.error));
    Dataset* sent = s.store.dm->Sent;
    QCOMPARE(sent->recordCount(), 1);
    sent->first();
    QCOMPARE(sent->value(QStringLiteral("Subject")).toString(), filed);
    QCOMPARE(sent->value(QStringLiteral("FromName")).toString(), QStringLiteral("Test Sender"));
    // SentDate is read back as a date and must be today's.
    QCOMPARE(sent->value(QStringLiteral("SentDate")).toDate(), QDate::currentDate());
    // The delivered bytes are parsed on their own, apart from what Sent recorded.
    const auto parsed = TMessage::parse(delivered());
    QVERIFY(parsed);
    // The header keeps the text; reading it back folds away blanks alone.
    QCOMPARE(parsed->Subject(), subject.trimmed());
}

void TestSend::security_eachModeOnItsPort_data()
{
    // Each mode goes straight to server.account and, in the failing half, into SSLMode: 0 plain, 1
    // dedicated TLS port, 2 STARTTLS, as the row names say.
    QTest::addColumn<int>("mode");
    QTest::newRow("none") << 0;
    QTest::newRow("dedicated port") << 1;
    QTest::newRow("STARTTLS") << 2;
}

void TestSend::security_eachModeOnItsPort()
{
    QFETCH(int, mode);
    Sender s;
    QVERIFY2(s.send(message(server.account(mode))), qPrintable(s.error));
    QVERIFY(!delivered().isEmpty());
    // The mode is kept, never relaxed: a TLS port spoken to in clear (and the reverse) fails.
    MailAccount wrong = server.account(mode);
    // The port stays the original mode's: mode 1 is then tried in clear (0), and modes 0 and 2 are
    // tried as dedicated TLS (1).
    wrong.SSLMode = mode == 1 ? 0 : 1;
    // The first delivery is cleared before the attempt that must fail.
    server.clear();
    QVERIFY(!s.send(message(wrong)));
    QVERIFY(!s.error.isEmpty());
    // Sent still holds only the first send; the failed attempt filed nothing.
    QCOMPARE(s.store.dm->Sent->recordCount(), 1);
}

void TestSend::insertedPicture_goesAsCidQuotedLocalFileDoesNot()
{
    QTemporaryDir dir;
    // logo is listed in insertedPictures, the first allowed source of local images.
    const QString logo = writePicture(dir.filePath(QStringLiteral("logo.png")), Qt::red);
    QTemporaryDir quoted; // a received message's own inline images
    // own lies in quotedImagesFolder, the second allowed source.
    const QString own = writePicture(quoted.filePath(QStringLiteral("pic.png")), Qt::green);
    Sender s;
    ComposedMessage m = message(server.account(2));
    // Next to the two allowed pictures, two file URLs outside both sources, one with a numeric
    // character reference in its path, must be neither read nor named.
    m.html = QStringLiteral(
                 "<html><body><p>Look:</p><img src=\"%1\"><img src=\"%2\"><img src=\"file:///etc/passwd\">"
                 "<img src=\"file:///etc/pass&#119;d\"></body></html>")
                 .arg(fileUrl(logo), fileUrl(own));
    m.insertedPictures = {logo};
    m.quotedImagesFolder = quoted.path();
    QVERIFY2(s.send(m), qPrintable(s.error));
    const QByteArray raw = delivered();
    const auto parsed = TMessage::parse(raw);
    QVERIFY(parsed);
    const QString html = parsed->BodyText();
    // Each allowed picture's src becomes a cid reference that starts with its file's base name and
    // a dot.
    QVERIFY2(html.contains(QStringLiteral("cid:logo.")), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("cid:pic.")));
    // No file URL and no trace of the outside path survives in the sent HTML, and the raw message
    // carries none of that file's content.
    QVERIFY(!html.contains(QStringLiteral("file:")));
    QVERIFY(!html.contains(QStringLiteral("/etc/pass")));
    QVERIFY(!raw.contains("root:"));
    // The Content-ID is logo, a dot, 16 lowercase hex digits and a fixed domain; either case of
    // the d in the header name is accepted.
    QVERIFY(QRegularExpression(QStringLiteral("Content-I[dD]: <logo\\.[0-9a-f]{16}@quorvane\\.invalid>"))
                .match(QString::fromLatin1(raw))
                .hasMatch());
    // Embedded pictures make the body a multipart/related part.
    QVERIFY(raw.contains("multipart/related"));
    // Sent keeps the text as written.
    s.store.dm->Sent->first();
    // Sent keeps the HTML with its local file URLs, not the cid-rewritten body that went out.
    QCOMPARE(s.store.dm->Sent->value(QStringLiteral("Msg")).toString(), m.html);
}

// Two different pictures with the same base name, the first used twice: each distinct path gets
// its own cid, a repeat reuses it, and just two parts are attached.
void TestSend::sameFileNames_getTheirOwnIdentifiers()
{
    QTemporaryDir a, b;
    const QString one = writePicture(a.filePath(QStringLiteral("photo.png")), Qt::red);
    const QString two = writePicture(b.filePath(QStringLiteral("photo.png")), Qt::blue);
    OutgoingMessage out;
    const MailAnswer<QString> built = EmbedInlineImages(
        QStringLiteral("<img src=\"%1\"><img src=\"%2\"><img src=\"%1\">").arg(fileUrl(one), fileUrl(two)),
        LocalImages{{one, two}, QString()}, out);
    QVERIFY2(built.ok(), qPrintable(built.result.text));
    const QString html = built.value;
    // The backreference \1 makes the third img repeat the first capture exactly, while the first
    // two captures must differ.
    const QRegularExpressionMatch ids =
        QRegularExpression(QStringLiteral("^<img src=\"cid:(photo\\.[^\"]+)\"><img "
                                          "src=\"cid:(photo\\.[^\"]+)\"><img src=\"cid:\\1\">$"))
            .match(html);
    QVERIFY2(ids.hasMatch() && ids.captured(1) != ids.captured(2), qPrintable(html));
    QCOMPARE(out.attachmentCount(), 2);
}

// Sources the user did not put in: neither read nor named in the sent body. Rows found by fuzzing included.
void TestSend::localSourceNotAllowed_isNotSent_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("file url") << QStringLiteral("<img src=\"file:///etc/passwd\">");
    // A path after a leading blank.
    QTest::newRow("absolute path") << QStringLiteral("<img src=\" /etc/passwd\">");
    // Slashes written as hex and decimal character references.
    QTest::newRow("entity-encoded path") << QStringLiteral("<img src=\"&#x2F;etc&#47;passwd\">");
    // An unquoted src made of references that ends in a stray quote, with markup after it.
    QTest::newRow("unquoted with references")
        << QStringLiteral("<img src=&#x2F;etc&#47;passwd\"><p>after</p>");
    // A file URL with a space and an equals sign in it.
    QTest::newRow("file url that does not parse") << QStringLiteral("<img src=\"file://etc passwd=\">");
    // A file URL glued onto the end of about:blank.
    QTest::newRow("behind about:blank") << QStringLiteral("<img src=\"about:blankfile:/etc/passwd\">");
}

void TestSend::localSourceNotAllowed_isNotSent()
{
    QFETCH(QString, html);
    OutgoingMessage out;
    // No allowed sources at all, so nothing may be embedded.
    const MailAnswer<QString> built = EmbedInlineImages(html, LocalImages{}, out);
    // The build still succeeds: a source that is not allowed is dropped, not reported as an error.
    QVERIFY2(built.ok(), qPrintable(built.result.text));
    const QString body = built.value;
    // Neither the folder nor the file name may remain in the body, in any form.
    QVERIFY2(!body.contains(QStringLiteral("etc")) && !body.contains(QStringLiteral("passwd")),
             qPrintable(body));
    QCOMPARE(out.attachmentCount(), 0);
}

void TestSend::twoSends_consecutiveNumbers()
{
    Sender s;
    QVERIFY2(s.send(message(server.account(2), QStringLiteral("one"))), qPrintable(s.error));
    QVERIFY2(s.send(message(server.account(2), QStringLiteral("two"))), qPrintable(s.error));
    Dataset* sent = s.store.dm->Sent;
    QCOMPARE(sent->recordCount(), 2);
    // The first row of Sent is the later send, and the numbers count up per send: two, then one.
    sent->first();
    QCOMPARE(sent->value(QStringLiteral("Subject")).toString(), QStringLiteral("two"));
    QCOMPARE(sent->value(QStringLiteral("Number")).toInt(), 2);
    sent->next();
    QCOMPARE(sent->value(QStringLiteral("Number")).toInt(), 1);
    // Both deliveries must arrive; delivered() is not used because it insists on exactly one.
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 2, 15000);
}

void TestSend::failure_leavesEverythingAndTheDraft()
{
    Sender s;
    ComposedMessage m = message(server.account(2));
    // The draft row id ties the send to this draft, so only a successful send removes it from
    // Drafts.
    m.draftRowId = saveDraft(*s.store.dm, m);
    s.store.dm->SndRecv->first();
    const QString tasksBefore = s.store.dm->SndRecv->value(QStringLiteral("Status")).toString();
    ComposedMessage failing = m;
    // Only the password differs, so the server refuses the login.
    failing.sender.Password = QStringLiteral("wrong");
    QVERIFY(!s.send(failing));
    // 535 is the SMTP reply for failed authentication; either that code or the word auth must be
    // in the text.
    QVERIFY2(s.error.contains(QStringLiteral("535")) ||
                 s.error.contains(QStringLiteral("auth"), Qt::CaseInsensitive),
             qPrintable(s.error)); // the server's own words
    QCOMPARE(s.store.dm->Sent->recordCount(), 0);
    QCOMPARE(s.store.dm->Drafts->recordCount(), 1);
    s.store.dm->SndRecv->first();
    s.store.dm->SndRecv->next();
    // After the failed send the second SndRecv row reads Pending; after the successful one below
    // it reads Completed.
    QCOMPARE(s.store.dm->SndRecv->value(QStringLiteral("Status")).toString(), QStringLiteral("Pending"));
    Q_UNUSED(tasksBefore);
    // The unchanged message with the right password goes through, files to Sent and removes the
    // draft.
    QVERIFY(s.send(m));
    QCOMPARE(s.store.dm->Sent->recordCount(), 1);
    QCOMPARE(s.store.dm->Drafts->recordCount(), 0);
    s.store.dm->SndRecv->first();
    s.store.dm->SndRecv->next();
    QCOMPARE(s.store.dm->SndRecv->value(QStringLiteral("Status")).toString(), QStringLiteral("Completed"));
}

void TestSend::draftOpenedDuringTheSend_survivesIt()
{
    Sender s;
    ComposedMessage m = message(server.account(2), QStringLiteral("being sent"));
    m.draftRowId = saveDraft(*s.store.dm, m);
    ComposedMessage other = message(server.account(2), QStringLiteral("opened meanwhile"));
    const qint64 otherRow = saveDraft(*s.store.dm, other);
    // While the exchange runs the user opens the other draft: it becomes the current row.
    QTimer::singleShot(0, [&] { s.store.dm->Drafts->locateRowId(otherRow); });
    QVERIFY2(s.send(m), qPrintable(s.error));
    Dataset* drafts = s.store.dm->Drafts;
    // Only the sent draft is gone; the one made current during the send is kept.
    QCOMPARE(drafts->recordCount(), 1);
    drafts->first();
    QCOMPARE(drafts->value(QStringLiteral("Subject")).toString(), QStringLiteral("opened meanwhile"));
}

// The message being sent is reopened from Drafts and saved with new text while the exchange runs: filing the
// sent copy must not take the user's later text with it.
void TestSend::heldDraftSavedDuringItsSend_keepsTheLaterText()
{
    Sender s;
    ComposedMessage m = message(server.account(2), QStringLiteral("as sent"));
    m.draftRowId = saveDraft(*s.store.dm, m);
    ComposedMessage edited = message(server.account(2), QStringLiteral("edited meanwhile"));
    // The same row id, so the save during the send overwrites the held draft.
    edited.draftRowId = m.draftRowId;
    // Fires inside runToEnd, while the send is under way.
    QTimer::singleShot(0, [&] { saveDraft(*s.store.dm, edited); });
    QVERIFY2(s.send(m), qPrintable(s.error));
    QCOMPARE(s.store.dm->Sent->recordCount(), 1);
    Dataset* drafts = s.store.dm->Drafts;
    // The draft row stays with the edited subject while Sent still gets the copy as sent.
    QCOMPARE(drafts->recordCount(), 1);
    drafts->first();
    QCOMPARE(drafts->value(QStringLiteral("Subject")).toString(), QStringLiteral("edited meanwhile"));
}

// What the user reads (the same words the window shows) and the kind the caller tells it by.
void TestSend::badInput_stopsBeforeConnecting_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("kind");
    // Every file problem below expects this kind.
    const int unreadable = int(MailResult::Kind::Unreadable);
    // A To with no address in it is a Composition error, with no file involved.
    QTest::newRow("no address") << "just a name"
                                << ""
                                << "No valid recipient address in To or Cc."
                                << int(MailResult::Kind::Composition);
    // A missing file is named in the text by its base name only.
    QTest::newRow("unreadable attachment")
        << ""
        << "/nonexistent/report.pdf"
        << "The attached file \"report.pdf\" cannot be read." << unreadable;
    // Attached from a folder another user can write to, then swapped for a link to a key before Send.
    QTest::newRow("attachment become a link to a key") << ""
                                                       << "<link>"
                                                       << "report.txt" << unreadable;
    // It opens, but reading it fails (a disk or a share going away): not sent as an empty file.
    QTest::newRow("attachment whose read fails") << ""
                                                 << "<read fails>"
                                                 << "The attached file \"mem\" cannot be read." << unreadable;
    // A picture listed as inserted but gone is reported with its full path.
    QTest::newRow("inserted picture gone")
        << ""
        << "<picture>"
        << "The picture \"/nonexistent/photo.png\" cannot be read." << unreadable;
    // Two addresses in the account's e-mail field is a Settings error.
    QTest::newRow("sender not one address") << ""
                                            << "<sender>"
                                            << "The account's e-mail address \"a@b.example, c@d.example\" is "
                                               "not one plain address."
                                            << int(MailResult::Kind::Settings);
}

void TestSend::badInput_stopsBeforeConnecting()
{
    QFETCH(QString, to);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QFETCH(int, kind);
    Sender s;
    ComposedMessage m = message(server.account(2));
    // An empty to keeps the account's own address from message().
    if (!to.isEmpty()) m.to = to;
    QTemporaryDir dir;
    if (file == QLatin1String("<link>")) {
        // A key file under .ssh and, in shared, a symbolic link to it that is then named as the
        // attachment.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral(".ssh"))) &&
                QDir().mkpath(dir.filePath(QStringLiteral("shared"))));
        QFile key(dir.filePath(QStringLiteral(".ssh/id_rsa")));
        QVERIFY(key.open(QIODevice::WriteOnly) && key.write("PRIVATE KEY") > 0);
        key.close();
        file = dir.filePath(QStringLiteral("shared/report.txt"));
        QVERIFY(QFile::link(key.fileName(), file));
    } else if (file == QLatin1String("<read fails>")) {
        // A file of this very process whose first page is never mapped: every read of it fails.
        file = QStringLiteral("/proc/%1/mem").arg(QCoreApplication::applicationPid());
    } else if (file == QLatin1String("<picture>")) {
        const QString gone = QStringLiteral("/nonexistent/photo.png");
        m.html = QStringLiteral("<p>look</p><img src=\"%1\">").arg(fileUrl(gone));
        m.insertedPictures = {gone};
        // file is cleared so no attachment is added, and the failure can only come from the
        // picture.
        file.clear();
    } else if (file == QLatin1String("<sender>")) {
        m.sender.EmailAddress = QStringLiteral("a@b.example, c@d.example");
        file.clear();
    }
    // A marker row has by now been turned into a real path or cleared, so only a path reaches
    // attachmentFiles.
    if (!file.isEmpty()) m.attachmentFiles = {file};
    QVERIFY(!s.send(m));
    QVERIFY2(s.error.contains(reason), qPrintable(s.error));
    QCOMPARE(int(s.kind), kind);
    // Each of these checks must fail before any connection is opened.
    QVERIFY(!s.stages.contains(SendJob::Stage::Connecting));
    QCOMPARE(s.store.dm->Sent->recordCount(), 0);
    // Nothing in transit at the server either.
    server.settle();
    QCOMPARE(server.waiting(), 0);
}

void TestSend::delivered_partsMatchWhatWasAttached()
{
    QTemporaryDir dir;
    // A file name with a space and non-ASCII letters, to test that the attachment's name comes
    // back intact.
    const QString doc = dir.filePath(QStringLiteral("Bericht März.txt"));
    {
        QFile f(doc);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("quarterly figures\n");
    }
    Sender s;
    ComposedMessage m = message(server.account(1), QStringLiteral("with a file"));
    // Cc names the same mailbox as To, under a display name.
    m.cc = QStringLiteral("Carol <%1>").arg(server.address);
    m.attachmentFiles = {doc};
    // attachmentLines holds the same path; Sent's Att column is later read back as this path.
    m.attachmentLines = {doc};
    QVERIFY2(s.send(m), qPrintable(s.error));
    const QByteArray raw = delivered(); // To and Cc name the one test mailbox: it gets the message once
    QVERIFY(raw.contains("Cc: Carol <"));
    // Either spelling of the Message-ID header name is accepted.
    QVERIFY(raw.contains("Message-ID:") || raw.contains("Message-Id:"));
    // Date must begin a line of its own.
    QVERIFY(raw.contains("\nDate:"));
    const auto parsed = TMessage::parse(raw);
    QVERIFY(parsed);
    QCOMPARE(parsed->Attachments().size(), 1);
    QCOMPARE(parsed->Attachments().first().FileName(), QStringLiteral("Bericht März.txt"));
    QCOMPARE(parsed->Attachments().first().content(), QByteArray("quarterly figures\n"));
    // The plain alternative is made from the HTML and keeps its text.
    QVERIFY(parsed->AltBodyText().contains(QStringLiteral("Body text")));
    // server.account(1)'s address is the server's own, so From must read back as that address.
    QCOMPARE(parsed->FromAddr(), server.address);
    QCOMPARE(parsed->FromFriendlyName(), QStringLiteral("Test Sender"));
    s.store.dm->Sent->first();
    QCOMPARE(s.store.dm->Sent->value(QStringLiteral("Att")).toString(), doc);
}

// A received message answered: the draft of the answer keeps its place in the thread, and what goes out reads
// as written in another program (threading headers, strictly decoded text, lines of the plain alternative).
void TestSend::reply_continuesTheThreadThroughItsDraft()
{
    // The original already has References with two ids folded over two lines, and an In-Reply-To
    // naming the second.
    server.deliver("From: Ann <ann@example.com>\r\nTo: test@quorvane.test\r\nSubject: plans\r\n"
                   "Date: Mon, 07 Dec 2026 10:00:00 +0000\r\nMessage-ID: <third@example.com>\r\n"
                   "In-Reply-To: <second@example.com>\r\n"
                   "References: <first@example.com>\r\n <second@example.com>\r\n"
                   "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nHello.\r\n");
    Sender s;
    const MailAccount account = server.account(2);
    {
        // ReceiveJob puts the message into Inbox; the block ends the job before anything is sent.
        ReceiveJob receiver(*s.store.dm, account);
        QVERIFY(runToEnd(receiver).ok());
    }
    // Cleared so delivered() sees only the reply later.
    server.clear();
    Dataset* inbox = s.store.dm->Inbox;
    QCOMPARE(inbox->recordCount(), 1);
    inbox->first();
    const ComposeStart start = replyStart(MessageRow::read(*inbox), ReplyKind::Reply, tempFolder());
    // In-Reply-To is the original's Message-ID, and References is the original's list plus that
    // id, separated by single spaces.
    QCOMPARE(start.inReplyTo, QStringLiteral("<third@example.com>"));
    QCOMPARE(start.references,
             QStringLiteral("<first@example.com> <second@example.com> <third@example.com>"));

    // Saved as a draft, then reopened (the composer takes the row's columns back) and sent.
    ComposedMessage written = message(account, start.subject);
    written.inReplyTo = start.inReplyTo;
    written.references = start.references;
    // Non-ASCII text, a div, loose text and a list test how the plain alternative lays out its
    // lines.
    const QString body = QStringLiteral("<p>Schöne Grüße aus Köln, café crème</p><div>red words</div>"
                                        "Picture below:<ul><li>one</li><li>two</li></ul>");
    written.html = body;
    const qint64 draft = saveDraft(*s.store.dm, written);
    Dataset* drafts = s.store.dm->Drafts;
    QVERIFY(drafts->locateRowId(draft));
    // reopened takes Msg, InReplyTo and MsgRefs back from the draft row, so the thread must
    // survive the save.
    ComposedMessage reopened = message(account, start.subject);
    reopened.html = drafts->value(QStringLiteral("Msg")).toString();
    reopened.inReplyTo = drafts->value(QStringLiteral("InReplyTo")).toString();
    reopened.references = drafts->value(QStringLiteral("MsgRefs")).toString();
    reopened.draftRowId = draft;
    QVERIFY2(s.send(reopened), qPrintable(s.error));

    // The raw delivery is read by a separate Python parser; an empty error means it read the
    // message cleanly.
    const PythonReading read = readWithPython(delivered());
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.headers.value(QStringLiteral("in-reply-to")).toString(), start.inReplyTo);
    // simplified folds the header's continuation lines into single spaces before comparing.
    QCOMPARE(read.headers.value(QStringLiteral("references")).toString().simplified(), start.references);
    // Exactly two text parts, the HTML and its plain alternative.
    QCOMPARE(read.textParts.size(), 2);
    for (const QJsonValue& v : read.textParts) {
        const QJsonObject part = v.toObject();
        if (part.value(QStringLiteral("type")).toString() == QLatin1String("text/html"))
            QCOMPARE(part.value(QStringLiteral("text")).toString(), body);
        else
            QCOMPARE(part.value(QStringLiteral("text"))
                         .toString()
                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                     QStringLiteral("Schöne Grüße aus Köln, café crème\n\nred words\nPicture below:\n\n"
                                    "- one\n- two"));
    }
    // The copy in Sent keeps its place in the thread too.
    Dataset* sent = s.store.dm->Sent;
    sent->first();
    // Sent keeps the References list as well.
    QCOMPARE(sent->value(QStringLiteral("MsgRefs")).toString(), start.references);
    // The send removed the reopened draft through its draftRowId.
    QCOMPARE(drafts->recordCount(), 0);
}

void TestSend::killedDuringSend_messageOnceInTheRightPlace_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<bool>("filed");
    QTest::addColumn<int>("delivered");
    // held: killed before connecting, so nothing is delivered and the message stays in Drafts.
    QTest::newRow("before connecting") << "held" << false << 0;
    // accepted: killed after the server took the data but before Sent was filed, so it is
    // delivered once and still in Drafts.
    QTest::newRow("after the server accepted the data") << "accepted" << false << 1;
    // filed: killed before QUIT, after filing, so it is delivered and in Sent.
    QTest::newRow("before QUIT") << "filed" << true << 1;
}

void TestSend::killedDuringSend_messageOnceInTheRightPlace()
{
    QFETCH(QString, stage);
    QFETCH(bool, filed);
    QFETCH(int, delivered);
    Store store;
    // The Store stays alive for the test's settings while its data module is dropped, so only the
    // child has the data open.
    store.dm.reset();
    const QString subject = QStringLiteral("killed at ") + stage;
    sendInAChildAndKillIt(server.account(2), subject, stage);
    if (delivered) {
        // Waits until the expected count of deliveries is at the server.
        QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), delivered, 15000);
    } else {
        // The child is gone; whatever it had handed over has left the server's queue by now.
        server.settle();
        QCOMPARE(server.waiting(), 0);
    }
    checkTheNextStart(subject, filed);
}

// The server took the message, then never answers QUIT; the program is killed while it waits: the message
// was filed in Sent already, and nothing offers it again.
void TestSend::killedWhileQuitStalls_messageIsInSent()
{
    // A scripted SMTP dialogue: S: lines are what the server says, C: lines what the client must
    // send; after DATA the server answers 250 and, after QUIT, never replies.
    ScriptedServer smtp({QStringLiteral("S: 220 scripted ESMTP"),
                         QStringLiteral("C: EHLO"),
                         QStringLiteral("S: 250-scripted"),
                         QStringLiteral("S: 250 AUTH PLAIN"),
                         QStringLiteral("C: AUTH PLAIN"),
                         QStringLiteral("S: 334 "),
                         QStringLiteral("C: "),
                         QStringLiteral("S: 235 ok"),
                         QStringLiteral("C: NOOP"),
                         QStringLiteral("S: 250 ok"),
                         QStringLiteral("C: MAIL FROM"),
                         QStringLiteral("S: 250 ok"),
                         QStringLiteral("C: RCPT TO"),
                         QStringLiteral("S: 250 ok"),
                         QStringLiteral("C: DATA"),
                         QStringLiteral("S: 354 go ahead"),
                         QStringLiteral("data"),
                         QStringLiteral("S: 250 queued"),
                         QStringLiteral("C: QUIT"),
                         QStringLiteral("hang")});
    Store store;
    store.dm.reset();
    MailAccount a;
    // The account points at the scripted server on the loopback address.
    a.SMTP = QStringLiteral("127.0.0.1");
    a.SMTPPort = QString::number(smtp.port());
    a.Username = QStringLiteral("test");
    a.Password = QStringLiteral("secret-password");
    a.EmailAddress = QStringLiteral("test@quorvane.test");
    const QString subject = QStringLiteral("QUIT never answered");
    // No kill stage: the child is killed once the server has seen QUIT, which comes only after the
    // 250 for the data.
    sendInAChildAndKillIt(a, subject, QString(), [&] { return smtp.receivedLineStartingWith("QUIT"); });
    // Every line the client sent matched the script.
    QCOMPARE(smtp.unexpected, QList<QByteArray>());
    // filed is true: the message was in Sent before QUIT was sent.
    checkTheNextStart(subject, true);
}

void TestSend::sendPressedAgain_eachMessageGoesOnce_data()
{
    QTest::addColumn<bool>("duringTheRun");
    QTest::newRow("while the first waits for its run") << false;
    QTest::newRow("while the first is being sent") << true;
}

// Send in a second composer before the first message has gone: both go, once each, under their own ids, and
// both are filed in Sent.
void TestSend::sendPressedAgain_eachMessageGoesOnce()
{
    QFETCH(bool, duringTheRun);
    Store store;
    RecordingView view;
    Session session(*store.dm);
    session.setView(&view);
    ComposedMessage first = message(server.account(2), QStringLiteral("first"));
    ComposedMessage second = message(server.account(2), QStringLiteral("second"));
    // The first message is handed to the session's runs before the event loop turns.
    QVERIFY(session.runs().startSend(first));
    QTimer poll;
    if (duringTheRun) {
        // While the first run goes, as a click in the window would come.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!session.runs().sending()) return;
            poll.stop();
            QVERIFY(session.runs().startSend(second));
        });
        poll.start(1);
    } else {
        // Both started before the event loop runs, so the second waits behind the first.
        QVERIFY(session.runs().startSend(second));
    }
    // Up to 30 seconds for both messages to be filed.
    QTRY_COMPARE_WITH_TIMEOUT(store.dm->Sent->recordCount(), 2, 30000);
    // The second run ends after its QUIT; then nothing is left that would start a third.
    QTRY_VERIFY_WITH_TIMEOUT(!session.runs().sending(), 15000);
    // Nothing remains due that would start a third run.
    QVERIFY(!session.runDue());
    // Drafts holds nothing once both are filed.
    QCOMPARE(store.dm->Drafts->recordCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 2, 15000);
    QSet<QByteArray> subjects, ids;
    for (const QString& file : server.messageFiles()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto m = TMessage::parse(f.readAll());
        // Parse results are used without a check, so a file that fails to parse stops the test
        // here.
        subjects << m->Subject().toUtf8();
        ids << m->MessageID().toUtf8();
    }
    QCOMPARE(subjects, (QSet<QByteArray>{"first", "second"}));
    // Two different Message-IDs, so each message went under its own id.
    QCOMPARE(ids.size(), 2);
    // Detached before view goes out of scope.
    session.setView(nullptr);
}

QV_TEST_MAIN(TestSend)
#include "tst_send.moc"
