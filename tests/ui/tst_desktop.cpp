#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "core/mail/MailServer.h"
#include "desktop/SingleInstance.h"
#include "frmAdrsBookUnit.h"
#include "frmComposMsgUnit.h"
#include "msgSveDraftsUnit.h"
#include "store/MessageRows.h"

#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStatusBar>
#include <sys/socket.h>
#include <sys/un.h>

using namespace qv;
using namespace qv::test;

namespace {

QString bodyHtml(TfrmComposMsg& c)
{
    bool ok = false;
    const QString html = documentHtml(c.wbEdt, &ok);
    return ok ? html : QString();
}

// Leaves a socket file nobody listens on, as a crashed run does.
void leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(addr.sun_path, name.constData(),
                size_t(qMin<qsizetype>(name.size(), sizeof(addr.sun_path) - 1)));
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0);
    ::close(fd);
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT
    QTemporaryDir runtime;

  private slots:
    void initTestCase()
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    }
    void mailtoLink_opensAFilledComposer();
    void mailtoLink_whileWriting_waitsForTheOpenComposer_data();
    void mailtoLink_whileWriting_waitsForTheOpenComposer();
    void secondStart_handsItsLinkToTheFirstAndEnds();
    void staleSocket_doesNotBlockTheNextStart();
    void secondStart_folderHeldNoHandOver_saysSoAndEnds();
    void twoStarts_atOnce_oneKeepsRunning();
    void damagedDataFile_saidOnceTheWindowShows();
    void browserEngine_loadedOnlyAfterTheListPainted();
    void arguments_answeredWithoutAWindow_data();
    void arguments_answeredWithoutAWindow();
    void newMail_whileHidden_oneNoticeNoneForSpam();
};

// To, Cc, Subject filled; the body as text (markup shows as characters); a bcc= left out and said so.
void TestDesktop::mailtoLink_opensAFilledComposer()
{
    Window win;
    editAccount(win.w->session, [&](MailAccount& a) { a.SMTP = QStringLiteral("smtp.example.com"); });
    bool checked = false;
    win.watch.answer = [&](QDialog* d) {
        auto* c = qobject_cast<TfrmComposMsg*>(d);
        if (!c) {
            QTimer::singleShot(0, d, [d] { d->done(TmsgSveDrafts::DontSave); });
            return;
        }
        QTimer::singleShot(0, c, [&, c] {
            const auto closing = qScopeGuard([c] { c->close(); });
            QCOMPARE(c->edtTo->text(), QStringLiteral("a@b.example, e@f.example"));
            QCOMPARE(c->edtCc->text(), QStringLiteral("c@d.example"));
            QCOMPARE(c->edtSubject->text(), QString::fromUtf8("Hi thére"));
            QVERIFY(c->sbCompose->currentMessage().contains(QStringLiteral("Bcc")));
            QTRY_VERIFY_WITH_TIMEOUT(
                bodyHtml(*c).contains(QStringLiteral("Line 1<br>&lt;script&gt;x&lt;/script&gt;")), 10000);
            QVERIFY(!bodyHtml(*c).contains(QStringLiteral("hidden@")));
            checked = true;
        });
    };
    win.w->openMailto(QStringLiteral(
        "mailto:a@b.example?to=e@f.example&cc=c@d.example&bcc=hidden@b.example&subject=Hi%20th%C3%A9re"
        "&body=Line%201%0A%3Cscript%3Ex%3C%2Fscript%3E&attach=%2Fetc%2Fpasswd"));
    QTRY_VERIFY_WITH_TIMEOUT(checked, 15000);
}

void TestDesktop::mailtoLink_whileWriting_waitsForTheOpenComposer_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("text typed") << "";
    QTest::newRow("the save prompt open") << "qv::TmsgSveDrafts";
    QTest::newRow("the address book open") << "qv::TfrmAdrsBook";
}

// A link handed over while a composer holds typed text (and maybe its save prompt or address book is open)
// never takes that composer away: it stays with its text and its dialog, is closed the ordinary way (Save
// Draft), and then the link's composer opens.
void TestDesktop::mailtoLink_whileWriting_waitsForTheOpenComposer()
{
    QFETCH(QString, open);
    Window win;
    editAccount(win.w->session, [&](MailAccount& a) { a.SMTP = QStringLiteral("smtp.example.com"); });
    const QString link = QStringLiteral("mailto:linked@b.example?subject=From%20the%20link");
    QPointer<TfrmComposMsg> first;
    QStringList seen;
    bool linkComposer = false;
    auto handOver = [&] {
        win.w->openMailto(link);
        // Still there, still open, still holding what was typed; the link's composer waits.
        QVERIFY(first && first->isVisible());
        QCOMPARE(win.w->composers->frmComposMsg, first.data());
        QCOMPARE(first->edtTo->text(), QStringLiteral("kept@example.com"));
        QCOMPARE(first->edtSubject->text(), QStringLiteral("typed subject"));
        QCOMPARE(win.w->composers->waiting(), 1);
    };
    win.watch.answer = [&](QDialog* d) {
        const QString kind = QString::fromLatin1(d->metaObject()->className());
        seen << kind;
        if (auto* c = qobject_cast<TfrmComposMsg*>(d); c && seen.count(kind) == 1) {
            first = c;
            QTimer::singleShot(0, c, [&, c] {
                QTest::keyClicks(c->edtTo, QStringLiteral("kept@example.com"));
                QTest::keyClicks(c->edtSubject, QStringLiteral("typed subject"));
                if (open.isEmpty()) {
                    handOver();
                    c->close();
                } else if (open == QLatin1String("qv::TfrmAdrsBook")) {
                    c->AdvGlassButton3->click();
                } else {
                    c->close();
                }
            });
            return;
        }
        if (auto* c = qobject_cast<TfrmComposMsg*>(d)) {
            QTimer::singleShot(0, c, [&, c] {
                QCOMPARE(c->edtTo->text(), QStringLiteral("linked@b.example"));
                QCOMPARE(c->edtSubject->text(), QStringLiteral("From the link"));
                linkComposer = true;
                c->CloseAllowed = true;
                c->close();
            });
            return;
        }
        if (kind == open) {
            // The hand-over comes while this dialog of the composer is open.
            QTimer::singleShot(0, d, [&, d] {
                handOver();
                QVERIFY(d->isVisible());
                if (auto* book = qobject_cast<TfrmAdrsBook*>(d)) {
                    book->reject();
                    QTimer::singleShot(0, first, [&] { first->close(); });
                } else {
                    d->done(TmsgSveDrafts::SaveDraft);
                }
            });
            return;
        }
        QTimer::singleShot(0, d, [d] {
            d->done(qobject_cast<TmsgSveDrafts*>(d) ? int(TmsgSveDrafts::SaveDraft) : int(QDialog::Rejected));
        });
    };
    QTimer::singleShot(0, win.w.get(), [&] { win.w->btnCMsgClick(); });
    QTRY_VERIFY_WITH_TIMEOUT(linkComposer, 20000);
    QCOMPARE(win.w->composers->waiting(), 0);
    Dataset* drafts = win.store.dm->Drafts;
    QCOMPARE(drafts->recordCount(), 1);
    drafts->first();
    QCOMPARE(drafts->value(QStringLiteral("ToEmailAddress")).toString(), QStringLiteral("kept@example.com"));
    QCOMPARE(drafts->value(QStringLiteral("Subject")).toString(), QStringLiteral("typed subject"));
    QVERIFY2(seen.count(QStringLiteral("qv::TfrmComposMsg")) == 2, qPrintable(seen.join(u',')));
}

// A real second start of the program (another process) gives its link to the running one and ends at once.
void TestDesktop::secondStart_handsItsLinkToTheFirstAndEnds()
{
    Store running; // the first start holds the data folder
    SingleInstance first;
    QVERIFY(!first.handOver(QString(), 300)); // nobody runs yet
    QVERIFY(first.listen());
    QStringList received;
    connect(&first, &SingleInstance::argumentReceived, this, [&](const QString& a) { received << a; });
    const QString link = QStringLiteral("mailto:a@b.example?subject=From%20the%20second");
    QProcess second;
    second.start(QStringLiteral(QV_PROGRAM), {link});
    QVERIFY(second.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(received, QStringList{link}, 20000);
    // Waited for with events running: the first answers the second from this thread.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
}

void TestDesktop::staleSocket_doesNotBlockTheNextStart()
{
    Store running;
    SingleInstance probe;
    QFile::remove(probe.socketName());
    leaveStaleSocket(probe.socketName());
    QVERIFY(QFile::exists(probe.socketName()));
    SingleInstance next;
    QVERIFY(!next.handOver(QStringLiteral("mailto:x@y.example"), 500));
    QVERIFY(next.listen());
    // The start after that finds the new one.
    QStringList received;
    connect(&next, &SingleInstance::argumentReceived, this, [&](const QString& a) { received << a; });
    QProcess later;
    later.start(QStringLiteral(QV_PROGRAM), {QStringLiteral("mailto:later@y.example")});
    QTRY_COMPARE_WITH_TIMEOUT(received, QStringList{QStringLiteral("mailto:later@y.example")}, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 20000);
    QCOMPARE(later.exitCode(), 0);
}

// The data folder is held by a program that takes no hand-over (qv-receive, say): a start says so in one line
// and ends.
void TestDesktop::secondStart_folderHeldNoHandOver_saysSoAndEnds()
{
    Store holder;
    QProcess second;
    second.start(QStringLiteral(QV_PROGRAM));
    QVERIFY(second.waitForFinished(60000));
    QVERIFY(second.exitCode() != 0);
    const QString err = QString::fromLocal8Bit(second.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("Another Quorvane uses the data folder")), qPrintable(err));
}

// Two starts at the same moment: the one that holds the data folder runs, the other hands over to it and
// ends.
void TestDesktop::twoStarts_atOnce_oneKeepsRunning()
{
    Settings::clearDbLocation();
    QProcess first;
    QProcess second;
    const auto stop = qScopeGuard([&] {
        for (QProcess* p : {&first, &second}) {
            p->kill();
            p->waitForFinished();
        }
    });
    first.start(QStringLiteral(QV_PROGRAM));
    second.start(QStringLiteral(QV_PROGRAM));
    QVERIFY(first.waitForStarted());
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning,
                             30000);
    // The one that runs answers a further start: it has taken in the hand-over and goes on.
    QVERIFY(SingleInstance().handOver(QString(), 3000, 30000));
    QProcess& ended = first.state() == QProcess::NotRunning ? first : second;
    QProcess& running = &ended == &first ? second : first;
    QCOMPARE(ended.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended.exitCode(), 0);
    QCOMPARE(running.state(), QProcess::Running);
}

// A data file with a damaged page opens, and once the window is up the user is told, with the way to a
// backup.
void TestDesktop::damagedDataFile_saidOnceTheWindowShows()
{
    QString file;
    {
        Store s;
        QList<QVariantHash> rows;
        for (int i = 0; i < 400; ++i)
            rows << QVariantHash{{QStringLiteral("Number"), i + 1},
                                 {QStringLiteral("Subject"), QStringLiteral("s%1").arg(i)},
                                 {QStringLiteral("Msg"), QString(3000, QChar(u'a' + i % 26))}};
        MessageRows::insertMany(*s.dm->Spam, rows);
        s.dm->makeDurable();
        file = s.dm->mainFilePath();
        s.dm.reset();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek((f.size() / 4096 / 2) * 4096);
        f.write(QByteArray(4096, '\x5a'));
        f.close();
        QProcess program;
        const auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
        });
        program.start(QStringLiteral(QV_PROGRAM));
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromLocal8Bit(program.readAllStandardError()))
                                     .contains(QStringLiteral("is damaged")),
                                 30000);
        QVERIFY2(err.contains(QStringLiteral("backup")), qPrintable(err));
    }
}

// The program links no part of the browser engine, so no start waits for its libraries before the window
// shows; they come with the engine's module after the list has painted, and the preview's page then loads.
void TestDesktop::browserEngine_loadedOnlyAfterTheListPainted()
{
    QProcess linked;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    linked.setProcessEnvironment(env);
    linked.start(QStringLiteral(QV_PROGRAM));
    QVERIFY(linked.waitForFinished(10000));
    const QString libraries = QString::fromLocal8Bit(linked.readAllStandardOutput());
    QVERIFY2(libraries.contains(QLatin1String("libQt6Widgets")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QLatin1String("WebEngine")), qPrintable(libraries));

    Store s;
    addMessage(s.dm->Inbox, QStringLiteral("ann@example.com"), QStringLiteral("hello"));
    s.dm.reset(); // the program takes the data folder
    QProcess program;
    const auto stop = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_PROBE_FIRST_PAINT"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QV_PROGRAM));
    const bool ended = program.waitForFinished(60000);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    QVERIFY2(ended, qPrintable(out + QString::fromLocal8Bit(program.readAllStandardError())));
    QCOMPARE(out, QStringLiteral("painted\nengine\n"));
    QCOMPARE(program.exitCode(), 0);
}

void TestDesktop::arguments_answeredWithoutAWindow_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << "--help" << 0 << "Usage: quorvane"
                          << "";
    QTest::newRow("version") << "--version" << 0 << "Quorvane "
                             << "";
    QTest::newRow("unknown option") << "--bogus" << 2 << ""
                                    << "unknown option --bogus";
    QTest::newRow("no link") << "notalink" << 2 << ""
                             << "notalink is not a mailto: link";
    QTest::newRow("another scheme") << "https://example.com/" << 2 << ""
                                    << "is not a mailto: link";
    QTest::newRow("a file") << "/etc/passwd" << 2 << ""
                            << "is not a mailto: link";
}

// Answered before any window or browser engine exists: no screen is needed, and nothing else starts.
void TestDesktop::arguments_answeredWithoutAWindow()
{
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nonexistent-platform"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QV_PROGRAM), {argument});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
}

// Mail filed in the Inbox while the window is hidden gives one notice (sender and subject for one message);
// mail filed in Spam gives none.
void TestDesktop::newMail_whileHidden_oneNoticeNoneForSpam()
{
    MailServer server;
    QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
    server.trustItsCertificate();
    server.clear();
    auto win = windowOn(server.account(2), [](Tdm& dm) {
        MessageRows::insert(*dm.BlockedSenders,
                            {{QStringLiteral("Adrs"), QStringLiteral("junk@spam.example")}});
    });
    win->w->hide();
    auto receive = [&] {
        win->w->lastNotice.clear();
        win->w->session->check().timerRecvMailTimer();
        QTRY_VERIFY_WITH_TIMEOUT(server.waiting() == 0 && !win->w->session->runs().receiving(), 15000);
    };
    server.deliver(
        MailServer::simpleMessage(QStringLiteral("Ann <ann@example.com>"), QStringLiteral("Lunch?")));
    server.deliver(MailServer::simpleMessage(QStringLiteral("junk@spam.example"), QStringLiteral("Win")));
    receive();
    QCOMPARE(win->w->lastNotice, QStringLiteral("New mail from Ann\nLunch?"));
    for (int i = 0; i < 3; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("bob@example.com"), QStringLiteral("m%1").arg(i)));
    receive();
    QCOMPARE(win->w->lastNotice, QStringLiteral("3 new messages\nin your Inbox"));
    server.deliver(MailServer::simpleMessage(QStringLiteral("junk@spam.example"), QStringLiteral("More")));
    receive();
    QCOMPARE(win->w->lastNotice, QString());
    QCOMPARE(win->w->session->dm().Spam->recordCount(), 2);
}

QV_GUI_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
