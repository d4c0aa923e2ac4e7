#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "accounts/DefaultAccount.h"
#include "core/mail/ImapPeer.h"
#include "core/mail/MailServer.h"
#include "core/runs/RunJob.h"
#include "frmAccSettingsUnit.h"
#include "frmSndRecvUnit.h"
#include "mail/MimeSupport.h"
#include "store/MessageRows.h"

#include <QTcpServer>

using namespace qv;
using namespace qv::test;

namespace {

QStringList statuses(Tdm& dm)
{
    QStringList out;
    dm.SndRecv->requery();
    for (dm.SndRecv->first(); !dm.SndRecv->eof(); dm.SndRecv->next())
        out << dm.SndRecv->value(QStringLiteral("Tasks")).toString() + u'=' +
                   dm.SndRecv->value(QStringLiteral("Status")).toString();
    return out;
}

int shownCloseInterval(Window& win)
{
    return win.w->frmSndRecv->timerClose->interval();
}

QString panel(Window& win, int i)
{
    return static_cast<QLabel*>(win.w->sbPanels[size_t(i)])->text();
}

} // namespace

class TestSendReceive : public QObject
{
    Q_OBJECT
    MailServer server;

    // A window whose current account is the test server's. The program's intervals (2 s to the run, 6 s for a
    // run the window's show step arms) are asserted once; elsewhere they are shortened through the same
    // timers.
    std::unique_ptr<Window> window(bool programIntervals = false)
    {
        auto win = std::make_unique<Window>();
        win->w->session->setAccount(server.account(2));
        win->w->recreateSndRecv();
        if (!programIntervals) {
            win->w->session->check().setCountdownInterval(AutomaticCheck::Countdown::SendReceive, 200);
            win->w->session->check().setCountdownInterval(AutomaticCheck::Countdown::Receive, 400);
        }
        return win;
    }

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }
    void init() { server.clear(); }
    void command_needsAnAddress();
    void command_secondClickOnlyRaisesTheWindow();
    void run_completesBothTasksAndClosesTheWindow();
    void cancelAll_earlyStillLetsTheWindowsTimerRun();
    void cancelAll_duringARunLeavesTheRestOnTheServer();
    void refusedLogin_showsOnTheWindowsLineAndInTheAccountList();
    void receive_endsWithTheFolderInViewSayingWhetherItHoldsMail_data();
    void receive_endsWithTheFolderInViewSayingWhetherItHoldsMail();
    void receive_intoTheEmptyInboxInViewShowsTheFirstMessage();
    void imapAccount_sendReceiveFillsTheInboxFromTheServer();
    void imapAccount_pushedMailShowsWithoutAClick();
    void imapAccount_headerOnlyMessageShowsItsBodyWhenSelected();
};

void TestSendReceive::command_needsAnAddress()
{
    Window win;
    win.w->session->setAccount(server.account(2));
    editAccount(win.w->session, [&](MailAccount& a) { a.EmailAddress.clear(); });
    win.w->btnSndRecv->click();
    QVERIFY(!win.w->session->check().counting(AutomaticCheck::Countdown::SendReceive));
    QVERIFY(!win.w->session->check().sendReceivePrepared());
    QVERIFY(!win.w->frmSndRecv || !win.w->frmSndRecv->isVisible());
}

void TestSendReceive::command_secondClickOnlyRaisesTheWindow()
{
    auto win = window(true);
    win->w->btnSndRecv->click();
    QVERIFY(win->w->session->check().sendReceivePrepared());
    QVERIFY(win->w->session->check().counting(AutomaticCheck::Countdown::SendReceive));
    QCOMPARE(win->w->session->check().countdownInterval(AutomaticCheck::Countdown::SendReceive), 2000);
    QCOMPARE(win->w->session->check().countdownInterval(AutomaticCheck::Countdown::Receive), 6000);
    QCOMPARE(win->w->session->check().countdownInterval(AutomaticCheck::Countdown::AccountCheck), 5000);
    QCOMPARE(win->w->session->check().countdownInterval(AutomaticCheck::Countdown::Refresh), 180000);
    QCOMPARE(shownCloseInterval(*win), 1000);
    QCOMPARE(panel(*win, 5), QStringLiteral("Preparing to send/receive..."));
    TfrmSndRecv* shown = win->w->frmSndRecv;
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->windowTitle(), QStringLiteral("Send/Receive"));
    QCOMPARE(statuses(*win->store.dm),
             (QStringList{server.address + QStringLiteral(" - Receiving=In Progress"),
                          server.address + QStringLiteral(" - Sending=Pending")}));
    win->w->btnSndRecv->click();
    QCOMPARE(win->w->frmSndRecv, shown); // the same window, nothing new started
    QVERIFY(win->w->session->check().sendReceivePrepared());
    win->w->session->check().stop(AutomaticCheck::Countdown::SendReceive);
    win->w->session->check().stop(AutomaticCheck::Countdown::Receive);
}

void TestSendReceive::run_completesBothTasksAndClosesTheWindow()
{
    server.deliver(MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("one")));
    server.deliver(MailServer::simpleMessage(QStringLiteral("b@example.com"), QStringLiteral("two")));
    auto win = window();
    win->w->btnSndRecv->click();
    QTRY_COMPARE_WITH_TIMEOUT(win->store.dm->Inbox->recordCount(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!win->w->session->runs().active(), 10000);
    QVERIFY(!win->w->session->check().sendReceivePrepared());
    QCOMPARE(statuses(*win->store.dm),
             (QStringList{server.address + QStringLiteral(" - Receiving=Completed"),
                          server.address + QStringLiteral(" - Sending=Completed")}));
    QVERIFY(!win->w->frmSndRecv->btnStop->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!win->w->frmSndRecv->isVisible(), 3000);
    QCOMPARE(server.waiting(), 0);
    QCOMPARE(panel(*win, 5), QString());
    win->w->session->check().stop(AutomaticCheck::Countdown::Receive);
}

void TestSendReceive::cancelAll_earlyStillLetsTheWindowsTimerRun()
{
    server.deliver(MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("late")));
    auto win = window();
    win->w->btnSndRecv->click();
    win->w->frmSndRecv->btnStop->click();
    QVERIFY(!win->w->session->check().counting(AutomaticCheck::Countdown::SendReceive));
    QVERIFY(!win->w->frmSndRecv->isVisible());
    QVERIFY(!win->w->session->runs().active());
    // The window's show step had started the receive timer: a run still comes (six seconds on in the
    // program).
    QVERIFY(win->w->session->check().counting(AutomaticCheck::Countdown::Receive));
    QTRY_COMPARE_WITH_TIMEOUT(win->store.dm->Inbox->recordCount(), 1, 12000);
    QTRY_VERIFY_WITH_TIMEOUT(!win->w->session->runs().active(), 10000);
    QVERIFY(win->w->session->check().sendReceivePrepared());
    // Its countdown never came to its run: a click only shows the window, whose show step arms the timer
    // again.
    win->w->btnSndRecv->click();
    QVERIFY(!win->w->session->check().counting(AutomaticCheck::Countdown::SendReceive));
    QVERIFY(win->w->session->check().counting(AutomaticCheck::Countdown::Receive));
    win->w->session->check().stop(AutomaticCheck::Countdown::Receive);
}

void TestSendReceive::cancelAll_duringARunLeavesTheRestOnTheServer()
{
    const int total = 20;
    for (int i = 1; i <= total; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("m%1").arg(i)));
    auto win = window();
    Dataset* inbox = win->w->session->dm().Inbox;
    bool stopped = false;
    // Rows filed together are told together: stopped once the list holds three or more.
    connect(inbox, &Dataset::afterInsert, this, [&] {
        if (stopped || inbox->recordCount() < 3) return;
        stopped = true;
        win->w->frmSndRecv->btnStop->click();
    });
    win->w->btnSndRecv->click();
    QTRY_VERIFY_WITH_TIMEOUT(stopped && !win->w->session->runs().receiving(), 10000);
    // What was fetched by then is filed and gone from the server; nothing more is fetched.
    const int filed = inbox->recordCount();
    QVERIFY2(filed < total, qPrintable(QString::number(filed)));
    QCOMPARE(server.waiting(), total - filed);
    win->w->session->check().stop(AutomaticCheck::Countdown::Receive);
}

void TestSendReceive::imapAccount_pushedMailShowsWithoutAClick()
{
    const int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");
    QVERIFY2(imap > 0, "start the test mail servers first (scripts/test does)");
    imapPeer({QStringLiteral("clear")});
    auto win = window();
    // An IMAP account of the data file, as the account editor leaves one.
    Dataset* accounts = win->store.dm->Account;
    accounts->insert();
    accounts->setValue(QStringLiteral("YourName"), QStringLiteral("Test User"));
    accounts->setValue(QStringLiteral("EmailAddress"), server.address);
    accounts->setValue(QStringLiteral("POP3"), server.host);
    accounts->setValue(QStringLiteral("POP3Port"), QString::number(imap));
    accounts->setValue(QStringLiteral("SSLMode"), 2);
    accounts->setValue(QStringLiteral("Username"), server.user);
    accounts->setValue(QStringLiteral("Password"), server.password);
    accounts->setValue(QStringLiteral("Incoming"), QStringLiteral("IMAP"));
    accounts->setValue(QStringLiteral("Type"), kDefaultAccountType);
    accounts->post();
    QVERIFY(win->w->session->LoadCurrentAccount());
    win->w->opMain->setCurrentIndex(FolderPager::Inbox);
    QSignalSpy watching(&win->w->session->push(), &ImapPush::watching);
    win->w->session->startPush();
    QVERIFY(watching.wait(60000));

    imapPeer({QStringLiteral("send"), QStringLiteral("pushed here")});
    const QAbstractItemModel* list = win->w->grids[FolderPager::Inbox]->model();
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!win->w->session->runs().active(), 60000);
    // The row arrived in an empty list in view: it is current and the preview shows it.
    QTRY_COMPARE_WITH_TIMEOUT(win->w->preview->lblSubject->text(), QStringLiteral("pushed here"), 10000);
    QCOMPARE(win->w->session->runs().lastReceiveFailure(), QString());
    QVERIFY2(win->dialogs.isEmpty(), qPrintable(win->dialogs.join(u' ')));
    // Quit: the watchers stop.
    win->w->session->stopPush();
    QVERIFY(win->w->session->push().accounts().isEmpty());
}

// A message over the account's limit comes as its header block; selecting it brings the rest into the
// preview. Out of reach, the preview says so, and selecting it again tries again.
void TestSendReceive::imapAccount_headerOnlyMessageShowsItsBodyWhenSelected()
{
    const int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");
    QVERIFY2(imap > 0, "start the test mail servers first (scripts/test does)");
    server.deliver(MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("small one")));
    server.deliver(
        MailServer::simpleMessage(QStringLiteral("b@example.com"), QStringLiteral("large one"),
                                  QStringLiteral("The whole of the large one. ") + QString(4000, u'z')));
    auto win = window();
    MailAccount account = server.account(2);
    account.IncomingKind = MailAccount::Incoming::IMAP;
    account.POP3Port = QString::number(imap);
    account.AccountId = 1;
    account.WholeUpToKB = 2;
    win->w->session->setAccount(account);
    win->w->session->check().stop(AutomaticCheck::Countdown::Refresh);
    QVERIFY(receiveNow(win->w->session));
    win->w->session->check().stop(AutomaticCheck::Countdown::Receive);
    Dataset* inbox = win->store.dm->Inbox;
    QCOMPARE(inbox->recordCount(), 2);
    // Newest first: the large one is the top row.
    inbox->first();
    QCOMPARE(inbox->value(QStringLiteral("Subject")).toString(), QStringLiteral("large one"));
    QCOMPARE(inbox->value(QStringLiteral("Partial")).toInt(), 1);

    // Out of reach: one line saying so, in place of the body.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString unreachable = QString::number(closed.serverPort());
    closed.close();
    editAccount(win->w->session, [&](MailAccount& a) { a.POP3Port = unreachable; });
    win->click(FolderPager::Inbox, 0);
    QCOMPARE(win->w->preview->lblSubject->text(), QStringLiteral("large one"));
    QTRY_VERIFY_WITH_TIMEOUT(documentHtml(win->w->preview->wbMain)
                                 .contains(QStringLiteral("on the server and could not be fetched")),
                             30000);
    QVERIFY(!documentHtml(win->w->preview->wbMain).contains(QStringLiteral("The whole of the large one")));

    // Back in reach: another row, then this one again, and the rest shows without more.
    editAccount(win->w->session, [&](MailAccount& a) { a.POP3Port = QString::number(imap); });
    win->click(FolderPager::Inbox, 1);
    QTRY_COMPARE(win->w->preview->lblSubject->text(), QStringLiteral("small one"));
    win->click(FolderPager::Inbox, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        documentHtml(win->w->preview->wbMain).contains(QStringLiteral("The whole of the large one.")), 30000);
    QCOMPARE(win->w->preview->lblSubject->text(), QStringLiteral("large one"));
    QTRY_VERIFY(!win->w->session->runs().active());
    inbox->requery();
    QVERIFY(inbox->locate(QStringLiteral("Subject"), QStringLiteral("large one"), Dataset::NoOptions));
    QCOMPARE(inbox->value(QStringLiteral("Partial")).toInt(), 0);
}

QV_GUI_TEST_MAIN(TestSendReceive)
#include "tst_sndrecv.moc"

// A wrong password: the window's own line and the account list say so in the server's words, with no box.
void TestSendReceive::refusedLogin_showsOnTheWindowsLineAndInTheAccountList()
{
    auto win = window();
    addAccount(win->store.dm->Account, server.address, kDefaultAccountType, QStringLiteral("x"));
    win->store.dm->Account->requery();
    editAccount(win->w->session, [&](MailAccount& a) { a.Password = QStringLiteral("not the password"); });
    win->w->btnSndRecv->click();
    QTRY_VERIFY_WITH_TIMEOUT(!win->w->session->runs().lastReceiveFailure().isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!win->w->session->runs().active(), 10000);
    const QString words = win->w->session->runs().lastReceiveFailure();
    const QStringList lines = statuses(*win->store.dm);
    QCOMPARE(lines.value(0), server.address + QStringLiteral(" - Receiving=Failed: ") + words);
    // It stays until the user has read it: nothing is due to close it, and what the run's end queued for the
    // window (a box, say) has been delivered.
    QVERIFY(!win->w->frmSndRecv->timerClose->isActive());
    QVERIFY(mailWorkDelivered(win->w.get()));
    QVERIFY(win->w->frmSndRecv->isVisible());
    QVERIFY(win->dialogs.isEmpty());
    win->w->session->check().stop(AutomaticCheck::Countdown::Receive);

    win->w->toolBtnAccSettingsClick();
    auto* list = shownChild<TfrmAccSettings>(win->w.get());
    QVERIFY(list);
    const QModelIndex row = list->dbgAcc->model()->index(0, 1);
    QCOMPARE(row.data().toString(), server.address);
    QCOMPARE(row.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(row.data(Qt::ToolTipRole).toString().contains(words));
    QVERIFY(list->lblRunFailure->isVisible());
    QVERIFY(list->lblRunFailure->text().contains(words));
    list->reject();
}

void TestSendReceive::receive_endsWithTheFolderInViewSayingWhetherItHoldsMail_data()
{
    QTest::addColumn<bool>("blockedMail"); // one message from a blocked sender waits on the server
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("noMail"); // the "no e-mails" panel covers the list after the run
    QTest::newRow("nothing waiting, Inbox in view") << false << int(FolderPager::Inbox) << true;
    QTest::newRow("filed in Spam, Spam in view") << true << int(FolderPager::Spam) << false;
    QTest::newRow("filed in Spam, Inbox in view") << true << int(FolderPager::Inbox) << true;
}

// The end of a receive run: the status bar no longer says a run goes, and the folder in view shows its mail
// or says it has none.
void TestSendReceive::receive_endsWithTheFolderInViewSayingWhetherItHoldsMail()
{
    QFETCH(bool, blockedMail);
    QFETCH(int, page);
    QFETCH(bool, noMail);
    if (blockedMail)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("spammer@junk.example"), QStringLiteral("buy")));
    auto win = window();
    MessageRows::insert(*win->store.dm->BlockedSenders,
                        {{QStringLiteral("Adrs"), QStringLiteral("junk.example")}});
    win->w->opMain->setCurrentIndex(page);
    QVERIFY(receiveNow(win->w->session));
    QCOMPARE(win->store.dm->Spam->recordCount(), blockedMail ? 1 : 0);
    QCOMPARE(win->w->pnNone_->isVisible(), noMail);
    QCOMPARE(panel(*win, 5), QString());
    QVERIFY(!win->w->sbPanels[4]->findChild<QProgressBar*>()->isVisible());
}

// The first message of an empty Inbox in view is its current row: the preview shows it without a click.
void TestSendReceive::receive_intoTheEmptyInboxInViewShowsTheFirstMessage()
{
    server.deliver(MailServer::simpleMessage(QStringLiteral("ann@example.com"), QStringLiteral("first mail"),
                                             QStringLiteral("Words of the first mail.")));
    auto win = window();
    TfrmMain& w = *win->w;
    w.opMain->setCurrentIndex(FolderPager::Inbox);
    QVERIFY(receiveNow(w.session));
    QCOMPARE(win->store.dm->Inbox->recordCount(), 1);
    QTRY_VERIFY(!w.models[FolderPager::Inbox]->resetDue() && !w.follow->lookDue());
    QCOMPARE(highlightedRow(w.grids[FolderPager::Inbox]), 0);
    QCOMPARE(w.preview->lblSubject->text(), QStringLiteral("first mail"));
    QTRY_VERIFY(documentHtml(w.preview->wbMain).contains(QStringLiteral("Words of the first mail.")));
}

// An IMAP account: Send/Receive mirrors the server's INBOX into the list, and the mail stays on the server.
void TestSendReceive::imapAccount_sendReceiveFillsTheInboxFromTheServer()
{
    const int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");
    QVERIFY2(imap > 0, "start the test mail servers first (scripts/test does)");
    server.deliver(MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("kept there")));
    auto win = window();
    MailAccount account = server.account(2);
    account.IncomingKind = MailAccount::Incoming::IMAP;
    account.POP3Port = QString::number(imap);
    account.AccountId = 1;
    win->w->session->setAccount(account);
    win->w->opMain->setCurrentIndex(FolderPager::Inbox);
    win->w->btnSndRecv->click();
    // The sync of one message may be over before a poll sees it running: wait for what it leaves.
    Dataset* inbox = win->store.dm->Inbox;
    QTRY_COMPARE_WITH_TIMEOUT(inbox->recordCount(), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!win->w->session->runs().active(), 20000);
    QCOMPARE(win->w->session->runs().lastReceiveFailure(), QString());
    inbox->first();
    QCOMPARE(inbox->value(QStringLiteral("Subject")).toString(), QStringLiteral("kept there"));
    QVERIFY(!win->w->pnNone_->isVisible());
    QCOMPARE(server.waiting(), 1);
    win->w->session->check().stop(AutomaticCheck::Countdown::Receive);
}
