#include "AccountsFixture.h"
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "compose/DraftStore.h"
#include "compose/SentStore.h"
#include "core/mail/ImapPeer.h"
#include "core/mail/MailServer.h"
#include "core/mail/PythonReader.h"
#include "frmAccSettingsUnit.h"
#include "frmAccUnit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QTabBar>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

namespace {

// The server's mailboxes for the five folders, as the second client names them.
const QStringList kMailboxes{QStringLiteral("INBOX"), QStringLiteral("Drafts"), QStringLiteral("Sent"),
                             QStringLiteral("Junk"), QStringLiteral("Trash")};

// Where the second client finds the message of subject: "Mailbox seen|unseen" per copy (none: gone).
QStringList onServer(const QString& subject)
{
    QStringList out;
    for (const QString& mailbox : kMailboxes)
        for (const QString& line : imapPeerLines({QStringLiteral("list"), mailbox})) {
            const QString s = line.section(u'\t', 0, 0);
            if (s != subject) continue;
            const bool seen = line.section(u'\t', 1).split(u' ').contains(QStringLiteral("\\Seen"));
            out << mailbox + (seen ? QStringLiteral(" seen") : QStringLiteral(" unseen"));
        }
    return out;
}

// The pages that hold a row of subject, once per row.
QList<int> localPages(Tdm& dm, const QString& subject)
{
    QList<int> pages;
    const std::array<Dataset*, 5> tables{dm.Inbox, dm.Drafts, dm.Sent, dm.Spam, dm.Trash};
    for (int p = 0; p < 5; ++p) {
        Dataset* t = tables[size_t(p)];
        t->requery();
        for (t->first(); !t->eof(); t->next())
            if (t->value(QStringLiteral("Subject")).toString() == subject) pages << p;
    }
    return pages;
}

// Commands not yet on the server.
int journalSize(Tdm& dm)
{
    Statement st = dm.Inbox->database()->prepare(QStringLiteral("SELECT count(*) FROM ImapJournal"));
    st.step();
    return int(st.columnInt64(0));
}

// The row of subject in the page's list, or -1.
int listRow(TfrmMain& w, int page, const QString& subject)
{
    DatasetModel* m = w.models[size_t(page)];
    while (m->canFetchMore({}))
        m->fetchMore({});
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->rowValue(r, QStringLiteral("Subject")).toString() == subject) return r;
    return -1;
}

// The composer's body, and typing into it as a user does (key events into the page).
QString bodyHtml(TfrmComposMsg& c)
{
    return evaluated(c.wbEdt, QStringLiteral("document.body.innerHTML")).toString();
}
bool typeIntoBody(TfrmComposMsg& c, const QString& text)
{
    if (!QTest::qWaitFor(
            [&] { return evaluated(c.wbEdt, QStringLiteral("document.designMode")).toString() == "on"; },
            20000))
        return false;
    c.wbEdt->setFocus();
    evaluated(c.wbEdt, QStringLiteral("document.body.focus()"));
    QTest::keyClicks(inputOf(c.wbEdt), text);
    return QTest::qWaitFor([&] { return bodyHtml(c).contains(text); }, 20000);
}

// The one message of mailbox as the second client fetches it, read by Python's e-mail package.
PythonReading onlyMessageOf(const QString& mailbox)
{
    const QStringList uids = imapPeerLines({QStringLiteral("uids"), mailbox});
    if (uids.size() != 1) {
        PythonReading r;
        r.error = QStringLiteral("%1 holds %2 messages").arg(mailbox).arg(uids.size());
        return r;
    }
    return readWithPython(imapPeer({QStringLiteral("fetch"), mailbox, uids.first()}));
}

// A port on this machine that nobody listens on.
int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class TestImapWindow : public QObject
{
    Q_OBJECT
    MailServer server;
    int imapPort = qEnvironmentVariableIntValue("QV_IMAP_PORT");

    // A window on an empty data file where the user adds the test server's IMAP account through the account
    // list and its editor (Incoming: IMAP, the IMAP port, STARTTLS), as a new user does.
    std::unique_ptr<Window> newUser(int port = 0)
    {
        auto win = std::make_unique<Window>();
        win->w->session->check().stop(AutomaticCheck::Countdown::Refresh);
        win->w->toolBtnAccSettingsClick();
        auto* list = shownChild<TfrmAccSettings>(win->w.get());
        if (!list) return nullptr;
        list->AdvGlassButton3->click();
        QPointer<TfrmAcc> editor = shownChild<TfrmAcc>(list);
        if (!editor) return nullptr;
        editor->edtName->setText(QStringLiteral("Test User"));
        editor->edtEmailAddress->setText(server.address);
        editor->cbIncoming->setCurrentIndex(1);
        editor->edtInMS->setText(server.host);
        editor->cbSSLMode->setCurrentIndex(2);
        editor->edtPOP3Port->setText(QString::number(port ? port : imapPort));
        editor->edtOutMS->setText(server.host);
        editor->edtSMTPPort->setText(QString::number(server.smtp));
        editor->edtUserName->setText(server.user);
        editor->edtPassword->setText(server.password);
        editor->btnOK->click();
        if (!QTest::qWaitFor([&] { return !editor || !editor->isVisible(); }, 20000)) return nullptr;
        list->accept();
        return win;
    }

    // Send/Receive: the sync, ended without a failure.
    static bool sync(Window& win)
    {
        if (!receiveNow(win.w->session)) return false;
        if (!QTest::qWaitFor([&] { return !win.w->session->runs().active(); }, 60000)) return false;
        const QString failure = win.w->session->runs().lastReceiveFailure();
        if (!failure.isEmpty()) qWarning("the sync failed: %s", qPrintable(failure));
        return failure.isEmpty();
    }

    // The user clicks the message of subject in the tab that lists it.
    static bool select(Window& win, const QString& subject)
    {
        const QList<int> pages = localPages(*win.store.dm, subject);
        if (pages.size() != 1) {
            qWarning() << subject << "is on the pages" << pages;
            return false;
        }
        const int row = listRow(*win.w, pages.first(), subject);
        if (row < 0) return false;
        win.click(pages.first(), row);
        return highlightedRow(win.w->grids[size_t(pages.first())]) == row;
    }

    // One command of the window on the message of subject.
    bool command(Window& win, const QString& step, const QString& subject)
    {
        TfrmMain& w = *win.w;
        if (step == QLatin1String("sync")) return sync(win);
        if (!select(win, subject)) return false;
        const int page = w.opMain->currentIndex();
        if (step == QLatin1String("read")) {
            // The preview's read mark.
            return QTest::qWaitFor(
                [&] {
                    const int row = listRow(w, page, subject);
                    return row >= 0 &&
                           w.models[size_t(page)]->rowValue(row, QStringLiteral("ImgIndex")).toInt();
                },
                20000);
        }
        if (step == QLatin1String("unread")) {
            if (!QTest::qWaitFor([&] { return !w.follow->lookDue(); }, 20000)) return false;
            w.mnuMarkUnreadClick();
            const int row = listRow(w, page, subject);
            return row >= 0 && w.models[size_t(page)]->rowValue(row, QStringLiteral("ImgIndex")).toInt() == 0;
        }
        if (step == QLatin1String("delete")) {
            if (page == FolderPager::Trash)
                win.watch.answer = [](QDialog* d) {
                    if (auto* box = qobject_cast<QMessageBox*>(d))
                        QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
                };
            w.btnDeleteClick();
        } else if (step == QLatin1String("spam")) {
            w.btnSpamClick();
        } else if (step == QLatin1String("not spam")) {
            w.btnNSpamClick();
        } else if (step == QLatin1String("restore")) {
            w.btnRestoreClick();
        } else if (step == QLatin1String("block sender")) {
            w.btnSpamAdrsClick();
        } else if (step.startsWith(QLatin1String("drag to "))) {
            // Dragged from the list onto a tab, as the window system delivers a drop.
            const QStringList tabs{QStringLiteral("Inbox"), QStringLiteral("Drafts"), QStringLiteral("Sent"),
                                   QStringLiteral("Spam"), QStringLiteral("Trash")};
            const int to = int(tabs.indexOf(step.mid(8)));
            QTableView* grid = w.grids[size_t(page)];
            std::unique_ptr<QMimeData> data(
                grid->model()->mimeData({grid->model()->index(listRow(w, page, subject), 3)}));
            QTabBar* bar = w.opMain->tabBar();
            const QPoint at = bar->tabRect(to).center();
            QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &enter);
            QDropEvent dropped(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &dropped);
            if (!dropped.isAccepted()) return false;
        } else {
            qWarning("no such step: %s", qPrintable(step));
            return false;
        }
        win.settle();
        // Done on the local copy at once.
        return QTest::qWaitFor([&] { return localPages(*win.store.dm, subject) != QList<int>{page}; }, 20000);
    }

    // A new message written in the composer the window opens: sent, or closed and saved as a draft.
    bool writeNew(Window& win, const QString& subject, bool send)
    {
        win.watch.answer = [](QDialog* d) {
            if (qobject_cast<TfrmComposMsg*>(d) || qobject_cast<TfrmSendPrgs*>(d)) return;
            const int answer =
                qobject_cast<TmsgSveDrafts*>(d) ? int(TmsgSveDrafts::SaveDraft) : int(QDialog::Rejected);
            QTimer::singleShot(0, d, [d, answer] { d->done(answer); });
        };
        win.w->btnCMsgClick();
        TfrmComposMsg* c = nullptr;
        if (!QTest::qWaitFor([&] { return (c = shownChild<TfrmComposMsg>(win.w.get())) != nullptr; }, 20000))
            return false;
        c->edtTo->setText(server.address);
        c->edtSubject->setText(subject);
        if (!typeIntoBody(*c, QStringLiteral("words of ") + subject)) return false;
        if (send)
            c->AdvGlassButton5->click();
        else
            c->close();
        const int page = send ? FolderPager::Sent : FolderPager::Drafts;
        return QTest::qWaitFor(
            [&] {
                return !shownChild<TfrmComposMsg>(win.w.get()) && !win.w->session->runs().active() &&
                       localPages(*win.store.dm, subject) == QList<int>{page};
            },
            30000);
    }

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available() && imapPort > 0, "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }
    void init()
    {
        server.settle();
        imapPeerLines({QStringLiteral("clear")});
    }
    void command_reachesTheServer_data();
    void command_reachesTheServer();
    void markedRows_deletedAndDeletedFromTrashReachTheServer();
    void offline_commandsWorkLocallyAndReachTheServerAfterReconnect();
    void reply_goesThroughPostfixAndIntoTheServersSentOnce();
    void draft_savedAgainLeavesOnlyTheNewVersionInDrafts_data();
    void draft_savedAgainLeavesOnlyTheNewVersionInDrafts();
    void appended_readsBackExactlyInAnotherReader_data();
    void appended_readsBackExactlyInAnotherReader();
    void accountList_namesTheIncomingKind();
};

void TestImapWindow::command_reachesTheServer_data()
{
    QTest::addColumn<QString>("from");      // the message's mailbox on the server before the first sync
    QTest::addColumn<QStringList>("steps"); // the user's commands on it, in order
    QTest::addColumn<QStringList>("after"); // what the second client sees after the next Send/Receive
    QTest::newRow("read") << "INBOX" << QStringList{"read"} << QStringList{"INBOX seen"};
    QTest::newRow("mark unread") << "INBOX" << QStringList{"read", "sync", "unread"}
                                 << QStringList{"INBOX unseen"};
    QTest::newRow("mark unread in Junk")
        << "Junk" << QStringList{"read", "sync", "unread"} << QStringList{"Junk unseen"};
    QTest::newRow("delete") << "INBOX" << QStringList{"delete"} << QStringList{"Trash seen"};
    QTest::newRow("delete from Trash") << "Trash" << QStringList{"delete"} << QStringList{};
    QTest::newRow("spam") << "INBOX" << QStringList{"spam"} << QStringList{"Junk seen"};
    QTest::newRow("not spam") << "Junk" << QStringList{"not spam"} << QStringList{"INBOX seen"};
    QTest::newRow("restore") << "INBOX" << QStringList{"delete", "restore"} << QStringList{"INBOX seen"};
    QTest::newRow("restore after a sync")
        << "INBOX" << QStringList{"delete", "sync", "restore"} << QStringList{"INBOX seen"};
    // Only the Inbox's Delete keeps a message in Trash.
    QTest::newRow("delete from Junk") << "Junk" << QStringList{"delete"} << QStringList{};
    QTest::newRow("block sender") << "INBOX" << QStringList{"block sender"} << QStringList{"Junk seen"};
    QTest::newRow("drag to Spam") << "INBOX" << QStringList{"drag to Spam"} << QStringList{"Junk seen"};
    QTest::newRow("drag to Trash") << "INBOX" << QStringList{"drag to Trash"} << QStringList{"Trash seen"};
    QTest::newRow("drag from Junk to Inbox")
        << "Junk" << QStringList{"drag to Inbox"} << QStringList{"INBOX seen"};
}

// Each command of the window on a message of an IMAP account is done at once on the local copy and, after
// Send/Receive, on the server, where another client sees it; the local copy then agrees with the server.
void TestImapWindow::command_reachesTheServer()
{
    QFETCH(QString, from);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);
    const QString subject = QStringLiteral("walk %1").arg(QTest::currentDataTag());
    server.deliver(MailServer::simpleMessage(QStringLiteral("ann@example.com"), subject));
    if (from != QLatin1String("INBOX")) {
        const QStringList uids = imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")});
        QCOMPARE(uids.size(), 1);
        imapPeer({QStringLiteral("move"), QStringLiteral("INBOX"), uids.first(), from});
    }
    auto win = newUser();
    QVERIFY(win);
    QCOMPARE(win->w->session->account().IncomingKind, MailAccount::Incoming::IMAP);
    QVERIFY(sync(*win));
    QCOMPARE(localPages(*win->store.dm, subject).size(), 1);
    for (const QString& step : steps)
        QVERIFY2(command(*win, step, subject), qPrintable(step));
    QVERIFY(sync(*win));
    QCOMPARE(onServer(subject), after);
    // The local copy follows: one row, in the folder of that mailbox.
    QList<int> expected;
    for (const QString& place : after)
        expected << int(kMailboxes.indexOf(place.section(u' ', 0, 0)));
    QCOMPARE(localPages(*win->store.dm, subject), expected);
    QCOMPARE(journalSize(*win->store.dm), 0);
}

// Delete on marked rows (a bulk command on the worker): to Trash, then from Trash for good, each on the
// server as well, with one local row per server message in between.
void TestImapWindow::markedRows_deletedAndDeletedFromTrashReachTheServer()
{
    const QStringList subjects{QStringLiteral("marked one"), QStringLiteral("marked two"),
                               QStringLiteral("left alone")};
    for (const QString& s : subjects)
        server.deliver(MailServer::simpleMessage(QStringLiteral("ann@example.com"), s));
    auto win = newUser();
    QVERIFY(win);
    QVERIFY(sync(*win));
    TfrmMain& w = *win->w;
    auto markAndDelete = [&](int page) {
        w.opMain->setCurrentIndex(page);
        QAbstractItemModel* m = w.grids[size_t(page)]->model();
        for (int i = 0; i < 2; ++i)
            if (!m->setData(m->index(listRow(w, page, subjects[i]), 0), Qt::Checked, Qt::CheckStateRole))
                return false;
        if (!select(*win, subjects[0])) return false;
        win->watch.answer = [](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d))
                QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
        };
        w.btnDeleteClick();
        win->settle();
        return true;
    };
    QVERIFY(markAndDelete(FolderPager::Inbox));
    QCOMPARE(localPages(*win->store.dm, subjects[0]), QList<int>{FolderPager::Trash});
    QVERIFY(sync(*win));
    QCOMPARE(onServer(subjects[0]), QStringList{"Trash seen"});
    QCOMPARE(onServer(subjects[1]), QStringList{"Trash unseen"});
    // (The preview may have read it once it became the current row.)
    QCOMPARE(onServer(subjects[2]).value(0).section(u' ', 0, 0), QStringLiteral("INBOX"));
    QCOMPARE(localPages(*win->store.dm, subjects[1]), QList<int>{FolderPager::Trash});
    QCOMPARE(win->store.dm->Trash->recordCount(), 2);
    QVERIFY(markAndDelete(FolderPager::Trash));
    // After the question, on the worker.
    QTRY_COMPARE_WITH_TIMEOUT(win->store.dm->Trash->recordCount(), 0, 20000);
    win->settle();
    QVERIFY(sync(*win));
    QCOMPARE(onServer(subjects[0]), QStringList{});
    QCOMPARE(onServer(subjects[1]), QStringList{});
    QCOMPARE(onServer(subjects[2]).size(), 1);
    QCOMPARE(win->store.dm->Trash->recordCount(), 0);
    QCOMPARE(journalSize(*win->store.dm), 0);
}

// With the server out of reach, the commands act on the local copy at once; once it is back, one
// Send/Receive brings every change to the server in order.
void TestImapWindow::offline_commandsWorkLocallyAndReachTheServerAfterReconnect()
{
    // Each message, the commands on it while the server is out of reach, and what the second client sees
    // once it is back.
    const QList<std::tuple<QString, QStringList, QStringList>> cases{
        {QStringLiteral("offline read"), {"read"}, {"INBOX seen"}},
        {QStringLiteral("offline deleted"), {"delete"}, {"Trash seen"}},
        {QStringLiteral("offline spam"), {"spam"}, {"Junk seen"}},
        {QStringLiteral("offline moved thrice"), {"spam", "not spam", "delete"}, {"Trash seen"}},
        {QStringLiteral("offline restored"), {"delete", "restore"}, {"INBOX seen"}},
        {QStringLiteral("offline gone"), {"delete", "delete"}, {}},
        // Last: a Delete above would make it the current row again, which the preview reads.
        {QStringLiteral("offline unread"), {"read", "unread"}, {"INBOX unseen"}},
    };
    for (const auto& [subject, steps, after] : cases)
        server.deliver(MailServer::simpleMessage(QStringLiteral("ann@example.com"), subject));
    auto win = newUser();
    QVERIFY(win);
    QVERIFY(sync(*win));
    QCOMPARE(win->store.dm->Inbox->recordCount(), int(cases.size()));
    // A port nobody listens on: the IMAP server is out of reach (postfix is not).
    editAccount(win->w->session, [](MailAccount& a) { a.POP3Port = QString::number(closedPort()); });
    QVERIFY(receiveNow(win->w->session));
    QVERIFY(!win->w->session->runs().lastReceiveFailure().isEmpty());
    for (const auto& [subject, steps, after] : cases)
        for (const QString& step : steps)
            QVERIFY2(command(*win, step, subject), qPrintable(subject + QStringLiteral(": ") + step));
    QVERIFY(writeNew(*win, QStringLiteral("offline sent"), true));
    QVERIFY(writeNew(*win, QStringLiteral("offline draft"), false));
    // Nothing of it on the server yet.
    QCOMPARE(onServer(QStringLiteral("offline deleted")), QStringList{"INBOX unseen"});
    QVERIFY(imapPeerLines({QStringLiteral("uids"), QStringLiteral("Sent")}).isEmpty());
    QVERIFY(journalSize(*win->store.dm) > 0);
    editAccount(win->w->session, [this](MailAccount& a) { a.POP3Port = QString::number(imapPort); });
    server.settle(); // postfix has delivered what was sent
    QVERIFY(sync(*win));
    for (const auto& [subject, steps, after] : cases)
        QVERIFY2(onServer(subject) == after, qPrintable(subject + u' ' + onServer(subject).join(u',')));
    QCOMPARE(onServer(QStringLiteral("offline sent")), (QStringList{"INBOX unseen", "Sent seen"}));
    QCOMPARE(onServer(QStringLiteral("offline draft")), QStringList{"Drafts seen"});
    QCOMPARE(journalSize(*win->store.dm), 0);
    // And the local copy agrees with the server.
    for (const auto& [subject, steps, after] : cases)
        QCOMPARE(localPages(*win->store.dm, subject).size(), after.size());
}

// Reply: the answer goes out through postfix (and so reaches the test user's INBOX) and is kept in the
// server's Sent, once, however often the user syncs.
void TestImapWindow::reply_goesThroughPostfixAndIntoTheServersSentOnce()
{
    const QString question = QStringLiteral("walk question");
    const QString answer = QStringLiteral("Re: walk question");
    server.deliver(MailServer::simpleMessage(server.address, question));
    auto win = newUser();
    QVERIFY(win);
    QVERIFY(sync(*win));
    win->watch.answer = [](QDialog* d) {
        if (!qobject_cast<TfrmComposMsg*>(d) && !qobject_cast<TfrmSendPrgs*>(d))
            QTimer::singleShot(0, d, &QDialog::reject);
    };
    QVERIFY(select(*win, question));
    win->w->btnRClick();
    TfrmComposMsg* c = nullptr;
    QTRY_VERIFY((c = shownChild<TfrmComposMsg>(win->w.get())));
    QCOMPARE(c->edtSubject->text(), answer);
    QVERIFY(typeIntoBody(*c, QStringLiteral("my answer")));
    c->AdvGlassButton5->click();
    QTRY_COMPARE_WITH_TIMEOUT(localPages(*win->store.dm, answer), QList<int>{FolderPager::Sent}, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!win->w->session->runs().active(), 30000);
    server.settle(); // postfix has delivered it
    QVERIFY(sync(*win));
    QCOMPARE(onServer(answer), (QStringList{"INBOX unseen", "Sent seen"}));
    QVERIFY(sync(*win));
    QCOMPARE(onServer(answer), (QStringList{"INBOX unseen", "Sent seen"}));
    QCOMPARE(localPages(*win->store.dm, answer), (QList<int>{FolderPager::Inbox, FolderPager::Sent}));
}

void TestImapWindow::draft_savedAgainLeavesOnlyTheNewVersionInDrafts_data()
{
    QTest::addColumn<bool>("syncBetween"); // the first version reached the server before the second was saved
    QTest::newRow("first version on the server") << true;
    QTest::newRow("both saved offline") << false;
}

// A draft saved, opened again, changed and saved again: the server's Drafts holds the new version alone.
void TestImapWindow::draft_savedAgainLeavesOnlyTheNewVersionInDrafts()
{
    QFETCH(bool, syncBetween);
    const QString subject = QStringLiteral("walk draft");
    auto win = newUser();
    QVERIFY(win);
    QVERIFY(sync(*win));
    win->watch.answer = [](QDialog* d) {
        if (qobject_cast<TfrmComposMsg*>(d)) return;
        const int answer =
            qobject_cast<TmsgSveDrafts*>(d) ? int(TmsgSveDrafts::SaveDraft) : int(QDialog::Rejected);
        QTimer::singleShot(0, d, [d, answer] { d->done(answer); });
    };
    win->w->btnCMsgClick();
    TfrmComposMsg* c = nullptr;
    QTRY_VERIFY((c = shownChild<TfrmComposMsg>(win->w.get())));
    c->edtTo->setText(QStringLiteral("bob@example.com"));
    c->edtSubject->setText(subject);
    QVERIFY(typeIntoBody(*c, QStringLiteral("first words")));
    c->close();
    QTRY_VERIFY_WITH_TIMEOUT(!shownChild<TfrmComposMsg>(win->w.get()), 20000);
    QCOMPARE(localPages(*win->store.dm, subject), QList<int>{FolderPager::Drafts});
    if (syncBetween) {
        QVERIFY(sync(*win));
        QCOMPARE(onServer(subject), QStringList{"Drafts seen"});
    }
    QVERIFY(select(*win, subject));
    win->w->dbgDraftsDblClick();
    QTRY_VERIFY((c = shownChild<TfrmComposMsg>(win->w.get())));
    QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(*c).contains(QStringLiteral("first words")), 20000);
    QVERIFY(typeIntoBody(*c, QStringLiteral("then more")));
    c->close();
    QTRY_VERIFY_WITH_TIMEOUT(!shownChild<TfrmComposMsg>(win->w.get()), 20000);
    QVERIFY(sync(*win));
    QCOMPARE(onServer(subject), QStringList{"Drafts seen"});
    const PythonReading read = onlyMessageOf(QStringLiteral("Drafts"));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QVERIFY(!read.textParts.isEmpty());
    for (const QJsonValue& part : read.textParts)
        QVERIFY(
            part.toObject().value(QStringLiteral("text")).toString().contains(QStringLiteral("then more")));
    QCOMPARE(localPages(*win->store.dm, subject), QList<int>{FolderPager::Drafts});
    QCOMPARE(journalSize(*win->store.dm), 0);
}

void TestImapWindow::appended_readsBackExactlyInAnotherReader_data()
{
    QTest::addColumn<QString>("text"); // the subject, and the body's words
    QTest::addColumn<bool>("files");   // with an inline picture and an attachment
    QTest::newRow("ASCII") << QStringLiteral("Plain words") << false;
    QTest::newRow("Latin-1") << QStringLiteral("Grüße aus Köln, señor") << false;
    QTest::newRow("beyond Latin-1") << QStringLiteral("Καλημέρα 你好 \U0001F600 мир") << false;
    QTest::newRow("picture and attachment") << QStringLiteral("Grüße, Καλημέρα 你好 \U0001F600") << true;
}

// The copies the sync appends to the server's Drafts and Sent, fetched by the second client, are read by
// Python's e-mail package with its strict policy: subject and text come back exactly, the parts are whole.
void TestImapWindow::appended_readsBackExactlyInAnotherReader()
{
    QFETCH(QString, text);
    QFETCH(bool, files);
    auto win = newUser();
    QVERIFY(win);
    QVERIFY(sync(*win));
    QTemporaryDir dir;
    ComposedMessage m;
    m.sender = win->w->session->account();
    m.to = server.address;
    m.subject = text;
    m.html = QStringLiteral("<html><body><p>%1</p></body></html>").arg(text.toHtmlEscaped());
    QByteArray attached;
    if (files) {
        const QString picture = dir.filePath(QStringLiteral("logo.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        m.html = QStringLiteral("<html><body><p>%1</p><img src=\"%2\"></body></html>")
                     .arg(text.toHtmlEscaped(), QUrl::fromLocalFile(picture).toString());
        m.insertedPictures = {picture};
        const QString table = dir.filePath(QStringLiteral("table.dat"));
        for (int i = 0; i < 5000; ++i)
            attached += char(i % 256);
        QFile f(table);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(attached) == attached.size());
        f.close();
        m.attachmentFiles = {table};
        m.attachmentLines = {QStringLiteral("table.dat")};
    }
    saveDraft(*win->store.dm, m);
    ComposedMessage sent = m;
    sent.messageId = QStringLiteral("<walk-sent@quorvane.test>");
    fileSent(*win->store.dm, sent);
    QVERIFY(sync(*win));
    for (const QString& mailbox : {QStringLiteral("Drafts"), QStringLiteral("Sent")}) {
        const PythonReading read = onlyMessageOf(mailbox);
        QVERIFY2(read.error.isEmpty(), qPrintable(mailbox + u' ' + read.error));
        QVERIFY2(read.defects.isEmpty(), qPrintable(QJsonDocument(read.defects).toJson()));
        QCOMPARE(read.headers.value(QStringLiteral("subject")).toString(), text);
        QVERIFY(!read.textParts.isEmpty());
        for (const QJsonValue& part : read.textParts)
            QVERIFY2(part.toObject().value(QStringLiteral("text")).toString().contains(text),
                     qPrintable(part.toObject().value(QStringLiteral("text")).toString()));
        QStringList others;
        for (const QJsonValue& v : read.otherParts) {
            const QJsonObject part = v.toObject();
            others << part.value(QStringLiteral("type")).toString() + u' ' +
                          part.value(QStringLiteral("disposition")).toString() + u' ' +
                          part.value(QStringLiteral("filename")).toString();
            if (part.value(QStringLiteral("filename")).toString() == QLatin1String("table.dat"))
                QCOMPARE(part.value(QStringLiteral("bytes")).toInt(), int(attached.size()));
        }
        QCOMPARE(others.size(), files ? 2 : 0);
        if (files) {
            QVERIFY2(others.filter(QStringLiteral("image/png")).size() == 1, qPrintable(others.join(u',')));
            QVERIFY2(others.filter(QStringLiteral("attachment table.dat")).size() == 1,
                     qPrintable(others.join(u',')));
        }
    }
}

// The account list says which kind of incoming server each account has.
void TestImapWindow::accountList_namesTheIncomingKind()
{
    auto win = newUser();
    QVERIFY(win);
    win->w->toolBtnAccSettingsClick();
    auto* list = shownChild<TfrmAccSettings>(win->w.get());
    QVERIFY(list);
    addThroughList(*list, {QStringLiteral("pop@example.com")});
    QAbstractItemModel* m = list->dbgAcc->model();
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r)
        shown << m->index(r, 1).data().toString() + u'=' + m->index(r, 3).data().toString();
    QCOMPARE(shown,
             (QStringList{server.address + QStringLiteral("=IMAP/SMTP (Send from this account by default)"),
                          QStringLiteral("pop@example.com=POP/SMTP")}));
    // The stored text the default rule reads stays as it was.
    QCOMPARE(types(win->store.dm->Account), (QStringList{server.address + u'=' + kDefaultAccountType,
                                                         QStringLiteral("pop@example.com=") + kAccountType}));
    list->reject();
}

QV_GUI_TEST_MAIN(TestImapWindow)
#include "tst_imapwindow.moc"
