/*
 * Tests the mail client's main window, its preview pane and its message window through the window
 * fixture: each test gives Window a lambda that adds the rows it needs, then drives buttons,
 * actions, keys and clicks and checks models, session state and the web view's document through
 * evaluated JavaScript. BrowserStandIn takes URLs handed to QDesktopServices so no real browser
 * opens, and Canary is a local HTTP server whose request log shows what the preview actually
 * fetched. Dialogs the window opens are answered through win.watch.answer, which a test replaces.
 * Each answer acts from a zero-length QTimer::singleShot, so it runs once the dialog's own event
 * loop is running. Data-driven tests pair each *_data slot's rows with QFETCH in the slot of the
 * same name.
 */
#include "HtmlViewRead.h"
#include "MainUnit.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "UnitfrmShwEml.h"
#include "accounts/DefaultAccount.h"
#include "compose/Composition.h"
#include "compose/DraftStore.h"
#include "frmAccSettingsUnit.h"
#include "frmAdrsBookUnit.h"
#include "frmComposMsgUnit.h"
#include "frmLoginUnit.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include "store/RemoteSenders.h"
#include "store/Settings.h"
#include "text/DateDisplay.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

namespace {

// Stands in for the desktop's browser: notes the addresses handed to it.
class BrowserStandIn : public QObject
{
    Q_OBJECT
  public:
    // URLs in the order they arrived, as strings; tests compare the whole list, so order and count
    // both matter.
    QStringList opened;
    // Q_INVOKABLE because QDesktopServices::setUrlHandler calls the handler by method name through
    // the meta-object; the tests register it as "openUrl".
    Q_INVOKABLE void openUrl(const QUrl& url) { opened << url.toString(); }
};

// A web server on 127.0.0.1 that notes the path of every request and answers with a small picture, a style
// sheet or a script, by the name's ending.
class Canary : public QTcpServer
{
  public:
    QStringList seen;
    // Raised as each socket is accepted, before any bytes are read, so it also catches a
    // connection the engine opens ahead of time and never uses.
    int connections = 0; // also those that never send a request (a connection made ahead)
    Canary()
    {
        // No port is given, so the system picks a free one; url() and the tests read it back
        // through serverPort(), and tests check isListening() before relying on it.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // A single newConnection signal can stand for several pending sockets, so the loop
            // drains them all.
            while (QTcpSocket* s = nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // peek leaves the bytes in the socket: until the blank line ending the header
                    // has arrived, the handler returns and waits for the next readyRead. Only then
                    // is the request consumed with readAll, so a request split over several reads
                    // is logged once.
                    const QByteArray head = s->peek(8192);
                    if (!head.contains("\r\n\r\n")) return;
                    s->readAll();
                    // The request target is the second space-separated word, e.g. "GET /a-pic.png
                    // HTTP/1.1" gives "/a-pic.png"; value(1) yields an empty array if the line has
                    // no space.
                    const QByteArray path = head.split(' ').value(1);
                    seen << QString::fromLatin1(path);
                    // Anything that is not a picture, style sheet or script (frames, fonts, media)
                    // gets a one-byte body of this generic type.
                    QByteArray type = "application/octet-stream", body = "x";
                    if (path.endsWith(".png")) {
                        type = "image/png";
                        // A 4×4 picture: tests treat a naturalWidth of 4 as proof that this
                        // picture, and not a broken one, reached the document.
                        QImage dot(4, 4, QImage::Format_RGB32);
                        dot.fill(Qt::blue);
                        QBuffer b(&body);
                        // body is emptied before the buffer opens on it, so the PNG bytes replace
                        // the default "x" instead of following it.
                        body.clear();
                        b.open(QIODevice::WriteOnly);
                        dot.save(&b, "PNG");
                    } else if (path.endsWith(".css")) {
                        type = "text/css";
                        // The 77px width lets a test read offsetWidth to prove the sheet was
                        // applied, and its background asks for /from-css.png, a second request
                        // that shows the sheet's own references are followed.
                        body = "#styled { width: 77px; background: url(/from-css.png); }";
                    } else if (path.endsWith(".js")) {
                        type = "text/javascript";
                        // If this ever ran, document.title would change; the tests check the title
                        // never takes that value.
                        body = "document.title = 'pwned';";
                    }
                    // Content-Length plus Connection: close let the client know where the body
                    // ends; the socket is then closed and, once disconnected, deleted through
                    // deleteLater.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    // Requests for paths beginning with prefix.
    QStringList of(const QString& prefix) const
    {
        QStringList out;
        for (const QString& p : seen)
            if (p.startsWith(prefix)) out << p;
        return out;
    }
};

// A message with pictures, a style sheet, a script, a frame, a font and media from the canary, under the path
// prefix tag.
QString remoteBody(const Canary& c, const QString& tag)
{
    // Every resource of the message lies under "/<tag>-", so Canary::of can count one message's
    // requests. The style sheet's /from-css.png does not share the prefix, so a full load counts
    // two under the tag (picture and style sheet) and three in all.
    const QString at = c.url(u'/' + tag);
    return QStringLiteral(
               "<p id=\"marker\">pictures</p><img id=\"pic\" src=\"%1-pic.png\">"
               "<link rel=\"stylesheet\" href=\"%1-style.css\"><div id=\"styled\">styled</div>"
               "<script src=\"%1-script.js\"></script><iframe src=\"%1-frame.html\"></iframe>"
               "<style>@font-face { font-family: canary; src: url(%1-font.woff); }</style>"
               "<p style=\"font-family: canary\">font</p><video src=\"%1-media.mp4\" autoplay></video>"
               "<img src=\"ftp://127.0.0.1:%2/%3-ftp.png\">")
        .arg(at)
        .arg(c.serverPort())
        .arg(tag);
}

} // namespace

// QtTest runs each private slot as a test; a slot with a matching _data slot runs once per row
// that slot adds.
class TestMainWindow : public QObject
{
    Q_OBJECT
  private slots:
    void startup_currentAccount_data();
    void startup_currentAccount();
    void startup_nullPasswordAsksOnTheFirstCheck();
    void startup_listsPaintBeforeTheWebViewShows();
    void actionButtons_followThePage_data();
    void actionButtons_followThePage();
    void emptyFolder_saysSoAndDisablesEverything();
    void selectAll_togglesMarksAndCounts();
    void selectAll_waitsVisiblyOnlyAboveThreeRows();
    void preview_marksReadAndShowsEachMessageOnce();
    void preview_attachmentBarAndMenu();
    void preview_closedWhileTheDesktopIsAskedAboutASavedFile();
    void preview_followsTheCurrentRow_data();
    void preview_followsTheCurrentRow();
    void preview_writtenMessagesOfferTheirOwnFiles();
    void preview_showsADraftSavedAgain();
    void messageWindow_opensAtFullSizeAndStepsFromTheMainLevel();
    void lists_showDatesInOneFormat_data();
    void lists_showDatesInOneFormat();
    void preview_showsTheCopiesOnlyWhenThereAreSome_data();
    void preview_showsTheCopiesOnlyWhenThereAreSome();
    void tabs_ctrlTabAndCtrlPageStepThroughTheFolders();
    void permanentDeletes_askOnce_data();
    void permanentDeletes_askOnce();
    void itemCount_followsADraftSentElsewhere();
    void zoom_stepsThroughTheTable();
    void shortcuts_actOnlyThroughEnabledButtons();
    void windowState_keptAcrossStarts();
    void keys_clickTheirButtonsAndAreNamed_data();
    void keys_clickTheirButtonsAndAreNamed();
    void hostileBody_runsNothingAndLoadsNothing();
    void links_onlyWebAndMailtoDoAnything();
    void links_askedWhenWhatIsDrawnShowsAnotherHost();
    void remotePictures_loadOnlyWhenAskedAndOnlyPictures();
    void remotePictures_alwaysForASenderCanBeTakenBack();
    void remotePictures_hostileMarkupReachesNothingBeforeTheChoice_data();
    void remotePictures_hostileMarkupReachesNothingBeforeTheChoice();
    void remotePictures_theNextMessagesChoiceLetsNothingOfTheLastIn();
    void screenshot();
};

void TestMainWindow::startup_currentAccount_data()
{
    // Each entry is split at the first '=' into address and account type; an empty current means
    // no account at all.
    QTest::addColumn<QStringList>("accounts"); // address=type
    QTest::addColumn<QString>("current");
    QTest::newRow("no accounts") << QStringList{} << "";
    QTest::newRow("two, neither default: the first") << QStringList{"a@x=POP/SMTP", "b@x=POP/SMTP"} << "a@x";
    // The second account carries the default marker in its type, in lower case here, and is
    // expected to win over the first one listed.
    QTest::newRow("the default one") << QStringList{"a@x=POP/SMTP",
                                                    "b@x=pop/smtp (send from this account by default)"}
                                     << "b@x";
}

void TestMainWindow::startup_currentAccount()
{
    QFETCH(QStringList, accounts);
    QFETCH(QString, current);
    // The lambda adds one account per entry, all with the same password, before the window's
    // session is read.
    Window win([&](Tdm& dm) {
        for (const QString& a : accounts)
            addAccount(dm.Account, a.section(u'=', 0, 0), a.section(u'=', 1), QStringLiteral("secret"));
    });
    QCOMPARE(win.w->session->account().EmailAddress, current);
    // With no account the session's password is expected to be a null QString, not the shared
    // password.
    QCOMPARE(win.w->session->account().Password, current.isEmpty() ? QString() : QStringLiteral("secret"));
    QCOMPARE(win.w->windowTitle(), QStringLiteral("Quorvane"));
    QCOMPARE(win.w->opMain->currentIndex(), 0);
    // Tab 5 is the results page, hidden until a search; the folder tabs are 0 to 4.
    QVERIFY(!win.w->opMain->isTabVisible(5));
    QCOMPARE(win.w->session->zoomLevel(), 4);
    QVERIFY(win.w->session->check().counting(AutomaticCheck::Countdown::Refresh));
    // The automatic refresh runs from the start on a 180000 ms countdown, i.e. three minutes.
    QCOMPARE(win.w->session->check().countdownInterval(AutomaticCheck::Countdown::Refresh), 180000);
}

void TestMainWindow::startup_nullPasswordAsksOnTheFirstCheck()
{
    Window win(
        [](Tdm& dm) { addAccount(dm.Account, QStringLiteral("a@x"), kDefaultAccountType, QVariant()); });
    QVERIFY(win.w->session->account().Password.isEmpty());
    // Calling the refresh timer's handler directly stands in for the countdown running out,
    // without waiting minutes.
    win.w->session->check().timerRefreshTimer();
    QVERIFY(win.w->session->check().counting(AutomaticCheck::Countdown::AccountCheck));
    // A prompt left open past the next check is the only one: no second prompt opens over (or inside) it.
    const auto close = win.watch.answer;
    // The replacement records each dialog's class and, from inside the open prompt, fires the
    // account check's timer again before cancelling. A second prompt opened by that tick would add
    // a second entry to win.dialogs.
    win.watch.answer = [&](QDialog* d) {
        win.dialogs << QString::fromLatin1(d->metaObject()->className());
        QTimer::singleShot(0, d, [&, d] {
            win.w->session->check().timerMyAccTimer();
            d->reject();
        });
    };
    win.w->session->check().timerMyAccTimer();
    // findChild returns null once the form is gone, so either gone or hidden counts as closed.
    QTRY_VERIFY(!win.w->findChild<TfrmLogin*>() || !win.w->findChild<TfrmLogin*>()->isVisible());
    win.watch.answer = close;
    QCOMPARE(win.dialogs, QStringList{QStringLiteral("qv::TfrmLogin")});
    // Cancelling the prompt stops the check there: no Receive countdown starts.
    QVERIFY(!win.w->session->check().counting(AutomaticCheck::Countdown::Receive));

    // The typed password goes on with the check.
    TfrmLogin login(win.w->session);
    login.edtPassword->setText(QStringLiteral("typed"));
    login.B1Click();
    QCOMPARE(win.w->session->account().Password, QStringLiteral("typed"));
    // The typed password goes into the session's account, and the check goes on from AccountCheck;
    // the next tick moves it to Receive.
    QVERIFY(win.w->session->check().counting(AutomaticCheck::Countdown::AccountCheck));
    win.w->session->check().timerMyAccTimer();
    QVERIFY(win.w->session->check().counting(AutomaticCheck::Countdown::Receive));
}

// The lists paint while the browser engine is not set up yet (a web view that shows sets it up first);
// once it is up, the preview's view takes the pane and shows the message the window opened on.
void TestMainWindow::startup_listsPaintBeforeTheWebViewShows()
{
    Store store;
    addMessage(store.dm->Inbox, QStringLiteral("ann@example.com"), QStringLiteral("first"));
    store.dm->Inbox->requery();
    // Event filter that inspects only the first paint of the list: paints++ == 0 is true only for
    // the first Paint event, and only then are the window's web views asked whether the engine has
    // started.
    struct FirstPaint : QObject
    {
        QWidget* window = nullptr;
        int paints = 0;
        bool engineStarted = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && paints++ == 0)
                for (HtmlView* view : window->findChildren<HtmlView*>())
                    engineStarted = engineStarted || view->started();
            // Returning false lets every event through, so painting goes on as normal.
            return false;
        }
    } probe;
    TfrmMain w(store.dm.get());
    probe.window = &w;
    // Installed before show() so the very first paint of the list's viewport is seen.
    w.grids[0]->viewport()->installEventFilter(&probe);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(probe.paints > 0);
    // At the list's first paint no web view has started the engine yet.
    QVERIFY(!probe.engineStarted);

    HtmlView* view = w.preview->wbMain;
    QTRY_VERIFY(view->started() && view->isVisible());
    // It fills the pane below the header as the stand-in did.
    QTRY_VERIFY(view->height() > w.preview->height() / 2);
    QCOMPARE(view->width(), w.preview->pnMailDetails->width());
    QCOMPARE(w.preview->lblSubject->text(), QStringLiteral("first"));
    // The rows addMessage creates hold a body with "body of" plus the subject, which the checks
    // here rely on.
    QTRY_VERIFY(documentHtml(view).contains(QStringLiteral("body of first")));
}

void TestMainWindow::actionButtons_followThePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("tick");
    // A string with one letter per enabled button, compared as a whole with what enabledButtons
    // returns; the letters' meaning lives there.
    QTest::addColumn<QString>("enabled");
    QTest::newRow("Inbox") << 0 << false << "RAFDSBPV";
    QTest::newRow("Drafts") << 1 << false << "DPV";
    QTest::newRow("Sent: forward, no reply") << 2 << false << "FDPV";
    QTest::newRow("Spam") << 3 << false << "RAFDNTPV";
    // Trash enables the same buttons as the Inbox.
    QTest::newRow("Trash") << 4 << false << "RAFDSBPV";
    // A tick writes the row; the buttons still follow the page's one rule.
    QTest::newRow("Inbox, a row ticked") << 0 << true << "RAFDSBPV";
    QTest::newRow("Drafts, a row ticked") << 1 << true << "DPV";
    QTest::newRow("Sent, a row ticked: still no reply") << 2 << true << "FDPV";
    QTest::newRow("Spam, a row ticked") << 3 << true << "RAFDNTPV";
}

void TestMainWindow::actionButtons_followThePage()
{
    QFETCH(int, page);
    QFETCH(bool, tick);
    QFETCH(QString, enabled);
    Window win([](Tdm& dm) { fillAll(dm, 1); });
    // Moving to another page first makes setCurrentIndex(page) a real change; QTabWidget emits no
    // change when the index is already current, and the page's buttons are set on the change.
    win.w->opMain->setCurrentIndex(page == 0 ? 1 : 0);
    win.w->opMain->setCurrentIndex(page);
    // A tick is written through the page's model with the check-state role on column 0, the same
    // way a click on the box arrives.
    if (tick)
        QVERIFY(win.w->models[size_t(page)]->setData(win.w->models[size_t(page)]->index(0, 0), Qt::Checked,
                                                     Qt::CheckStateRole));
    QCOMPARE(enabledButtons(win.w.get()), enabled);
    // fillAll(dm, 1) puts one message in each folder, so the count reads "1 Item" and the tab
    // caption is built for a count of 1.
    QCOMPARE(win.itemCount(), QStringLiteral("1 Item"));
    QCOMPARE(win.w->opMain->tabText(page), Tdm::folderCaption(win.w->session->pageTable(page)->name(), 1));
    QVERIFY(!win.w->pnNone_->isVisible());
}

void TestMainWindow::emptyFolder_saysSoAndDisablesEverything()
{
    Window win([](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("hello")); });
    // A folder with messages shows its count in the tab; an empty one shows its bare name.
    QCOMPARE(win.w->opMain->tabText(0), QStringLiteral("Inbox (1)"));
    QCOMPARE(win.w->opMain->tabText(4), QStringLiteral("Trash"));
    QVERIFY(win.w->btnDelete->isEnabled());
    win.w->opMain->setCurrentIndex(4);
    QVERIFY(win.w->pnNone_->isVisible());
    QCOMPARE(win.w->lblMsg_pnNone_->text(), QStringLiteral("There are no emails in your Trash folder."));
    QCOMPARE(win.itemCount(), QStringLiteral("0 Items"));
    // An empty string: no action button is enabled in an empty folder.
    QCOMPARE(enabledButtons(win.w.get()), QString());
    QCOMPARE(win.w->edtSearch->placeholderText(), QStringLiteral("Search Trash"));
    // A message arriving in the shown folder hides the panel.
    win.w->opMain->setCurrentIndex(0);
    QVERIFY(!win.w->pnNone_->isVisible());
}

void TestMainWindow::selectAll_togglesMarksAndCounts()
{
    // Five messages per folder, with the first Inbox row already marked before selecting all.
    Window win([](Tdm& dm) {
        fillAll(dm, 5);
        dm.Inbox->first();
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Select"), true); // one already marked
        dm.Inbox->post();
    });
    // Counts the Inbox model's rows whose Select value is true; the dataset only supplies the
    // number of rows.
    auto marked = [&](Dataset* t) {
        int n = 0;
        for (int i = 0; i < t->recordCount(); ++i)
            if (win.w->models[0]->rowValue(i, QStringLiteral("Select")).toBool()) ++n;
        return n;
    };
    win.w->mnuSelectAllClick();
    win.settle();
    QCOMPARE(marked(win.store.dm->Inbox), 5);
    QCOMPARE(win.w->session->marks().CheckedCount[0], 5); // raised per row, whatever the mark was
    // After selecting all, the Inbox page's toggle state is 1, so the next click clears the marks.
    QCOMPARE(win.w->session->marks().SelectAllState[0], 1);

    // The toggle belongs to the page.
    win.w->opMain->setCurrentIndex(3);
    // Page 3 has its own toggle, still 0, while the Inbox's is 1: the state is kept per page.
    QCOMPARE(win.w->mnuSelectAllTag, 0);
    win.w->opMain->setCurrentIndex(0);
    QCOMPARE(win.w->mnuSelectAllTag, 1);
    win.w->mnuSelectAllClick();
    win.settle();
    QCOMPARE(marked(win.store.dm->Inbox), 0);
    QCOMPARE(win.w->session->marks().CheckedCount[0], 0);

    // A check box click counts too.
    QTableView* grid = win.w->grids[0];
    // A tick on row 2 through the grid's model raises the page's count by one, and clearing it
    // lowers it again.
    QVERIFY(grid->model()->setData(grid->model()->index(2, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(win.w->session->marks().CheckedCount[0], 1);
    QVERIFY(grid->model()->setData(grid->model()->index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(win.w->session->marks().CheckedCount[0], 0);
}

void TestMainWindow::selectAll_waitsVisiblyOnlyAboveThreeRows()
{
    // Two windows, with three and then four Spam rows: the wait indicator may show only in the
    // second.
    for (const int rows : {3, 4}) {
        Window win([rows](Tdm& dm) {
            for (int i = 0; i < rows; ++i)
                addMessage(dm.Spam, QStringLiteral("a@x"), QStringLiteral("s"));
        });
        win.w->opMain->setCurrentIndex(3);
        // Counts Show events on the wait indicator, since it is hidden again by the time settle()
        // returns and its visibility alone could not tell.
        struct ShowCounter : QObject
        {
            int shown = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Show) ++shown;
                return false;
            }
        } counter;
        win.w->gifWt_->installEventFilter(&counter);
        win.w->mnuSelectAllClick();
        win.settle();
        QCOMPARE(counter.shown > 0, rows > 3);
        // Whether it showed or not, the indicator is hidden once selection has finished.
        QVERIFY(!win.w->gifWt_->isVisible());
        QCOMPARE(win.w->session->marks().CheckedCount[3], rows);
    }
}

void TestMainWindow::preview_marksReadAndShowsEachMessageOnce()
{
    // One message each in the Inbox and Spam, both given a display name so the From line shows the
    // name with the address.
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("in inbox"));
        addMessage(dm.Spam, QStringLiteral("spam@example.com"), QStringLiteral("in spam"));
        for (Dataset* t : {dm.Inbox, dm.Spam}) {
            t->edit();
            t->setValue(QStringLiteral("FromName"), QStringLiteral("Sender"));
            t->post();
        }
    });
    // Counts loads the view starts: each message shown once should cost exactly one load.
    QSignalSpy loads(win.w->preview->wbMain, &HtmlView::loadStarted);
    win.click(0, 0);
    QTRY_COMPARE(loads.count(), 1);
    QCOMPARE(win.w->preview->lblSubject->text(), QStringLiteral("in inbox"));
    QCOMPARE(win.w->preview->lblFrom->text(), QStringLiteral("Sender <ann@example.com>"));
    // After showing, the Inbox row's ImgIndex is expected to be 5.
    QCOMPARE(win.store.dm->Inbox->value(QStringLiteral("ImgIndex")).toInt(), 5);
    QTRY_VERIFY(documentHtml(win.w->preview->wbMain).contains(QStringLiteral("<p>body of in inbox</p>")));
    // A second click on the same row; the waits below make sure any load it might cause has
    // already happened before the count is read.
    win.click(0, 0);
    // The preview has looked at the row, and whatever it asked the view to load has loaded.
    QTRY_VERIFY(!win.w->follow->lookDue() && !win.w->preview->wbMain->loading());
    QCOMPARE(loads.count(), 1); // the same message again: nothing to do
    // Same Number, other folder: shown.
    win.click(3, 0);
    QTRY_COMPARE(loads.count(), 2);
    QCOMPARE(win.w->preview->lblSubject->text(), QStringLiteral("in spam"));
    // A tick on the row shown loads nothing again.
    win.click(3, 0, 0);
    QTRY_VERIFY(!win.w->follow->lookDue() && !win.w->preview->wbMain->loading());
    QCOMPARE(loads.count(), 2);
}

void TestMainWindow::preview_attachmentBarAndMenu()
{
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("with files"));
        dm.Inbox->edit();
        // Two attachments named in one field, separated by comma and space, become two menu items.
        dm.Inbox->setValue(QStringLiteral("AttCount"), 2);
        dm.Inbox->setValue(QStringLiteral("AttName"), QStringLiteral("report.pdf, photo.jpg"));
        // Ran is the stored file's prefix: the file looked for in the downloads folder is
        // "4242report.pdf", and it is saved under its plain name.
        dm.Inbox->setValue(QStringLiteral("Ran"), 4242);
        dm.Inbox->post();
        addMessage(dm.Spam, QStringLiteral("b@x"), QStringLiteral("spam"));
    });
    win.click(0, 0);
    QTRY_VERIFY(win.w->preview->pnMsg->isVisible());
    const QList<QAction*> items = win.w->preview->mnuAtt->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->text(), QStringLiteral("report.pdf"));
    QCOMPARE(items[1]->text(), QStringLiteral("photo.jpg"));
    // The tag property counts from 1, so the second item carries 2.
    QCOMPARE(items[1]->property("tag").toInt(), 2);

    // Saving copies the file into the chosen folder.
    QDir().mkpath(downloadsFolder());
    QFile f(QDir(downloadsFolder()).filePath(QStringLiteral("4242report.pdf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF");
    f.close();
    QTemporaryDir chosen;
    // Giving a folder saves there without opening a dialog.
    win.w->preview->saveAttachment(items[0], chosen.path());
    QVERIFY(QFile::exists(chosen.filePath(QStringLiteral("report.pdf"))));

    // Asked where to save, the window goes on: another message shown meanwhile rebuilds the menu, and the
    // file saved is still the one chosen from it.
    QTemporaryDir asked;
    // With no folder given a QFileDialog opens. The answer, run inside it, first shows a Spam
    // message, which empties the menu, then picks the folder and accepts.
    win.watch.answer = [&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        QVERIFY(files);
        QTimer::singleShot(0, files, [&, files] {
            win.click(3, 0);
            QTRY_VERIFY(win.w->preview->mnuAtt->actions().isEmpty());
            files->setDirectory(asked.path());
            files->selectFile(asked.path());
            static_cast<QDialog*>(files)->accept();
        });
    };
    win.w->preview->saveAttachment(items[0]);
    // The file still arrives although the menu item it came from was removed while the dialog was
    // open.
    QTRY_VERIFY(QFile::exists(asked.filePath(QStringLiteral("report.pdf"))));

    // The bar belongs to the message shown: a Spam message has none here.
    win.click(3, 0);
    QTRY_VERIFY(!win.w->preview->pnMsg->isVisible());
    QVERIFY(win.w->preview->mnuAtt->actions().isEmpty());
}

// The desktop's answer about a saved file's program comes after the window has gone: nothing is heard.
void TestMainWindow::preview_closedWhileTheDesktopIsAskedAboutASavedFile()
{
    QTemporaryDir bin;
    QFile slow(bin.filePath(QStringLiteral("xdg-mime")));
    QVERIFY(slow.open(QIODevice::WriteOnly));
    slow.write("#!/bin/sh\nsleep 2\necho viewer.desktop\n");
    slow.close();
    slow.setPermissions(slow.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Its folder goes first in PATH, so it is found before any real xdg-mime; the guard puts PATH
    // back however the test ends, failed checks included.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    auto restore = qScopeGuard([path] { qputenv("PATH", path); });

    // Held in a unique_ptr so the window can be destroyed partway through the test.
    auto win = std::make_unique<Window>([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("with a file"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("AttCount"), 1);
        dm.Inbox->setValue(QStringLiteral("AttName"), QStringLiteral("report.pdf"));
        dm.Inbox->setValue(QStringLiteral("Ran"), 4343);
        dm.Inbox->post();
    });
    win->click(0, 0);
    QTRY_VERIFY(win->w->preview->pnMsg->isVisible());
    QDir().mkpath(downloadsFolder());
    QFile f(QDir(downloadsFolder()).filePath(QStringLiteral("4343report.pdf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF");
    f.close();
    QTemporaryDir chosen;
    win->w->preview->saveAttachment(win->w->preview->mnuAtt->actions().first(), chosen.path());
    QVERIFY(QFile::exists(chosen.filePath(QStringLiteral("report.pdf"))));
    win.reset();
    QTest::qWait(2500);
}

void TestMainWindow::zoom_stepsThroughTheTable()
{
    Window win;
    // The level starts at 4; two steps reach 6, the top, where zoom in is disabled.
    win.w->btnZoomIn->click();
    win.w->btnZoomIn->click();
    QCOMPARE(win.w->session->zoomLevel(), 6);
    QVERIFY(!win.w->btnZoomIn->isEnabled());
    // Level 6 gives a factor of 3.0, level 2 gives 0.5, and elsewhere level 5 gives 2.0.
    QCOMPARE(win.w->preview->wbMain->zoomFactor(), 3.0);
    // Resetting sets the view back to 1.0 but leaves the session's level at 6.
    win.w->btnZoom->click();
    QCOMPARE(win.w->preview->wbMain->zoomFactor(), 1.0);
    QCOMPARE(win.w->session->zoomLevel(), 6);
    // Four steps down from 6 reach 2, the bottom: zoom out is disabled and zoom in is enabled
    // again.
    for (int i = 0; i < 4; ++i)
        win.w->btnZoomOut->click();
    QCOMPARE(win.w->session->zoomLevel(), 2);
    QVERIFY(!win.w->btnZoomOut->isEnabled());
    QVERIFY(win.w->btnZoomIn->isEnabled());
    QCOMPARE(win.w->preview->wbMain->zoomFactor(), 0.5);
}

void TestMainWindow::shortcuts_actOnlyThroughEnabledButtons()
{
    // Only a Sent message, so the Inbox is empty and Delete starts disabled.
    Window win([](Tdm& dm) { addMessage(dm.Sent, QStringLiteral("a@x"), QStringLiteral("sent")); });
    QSignalSpy deletes(win.w->btnDelete, &QToolButton::clicked);
    QSignalSpy replyAll(win.w->btnR2A, &QToolButton::clicked);
    QVERIFY(!win.w->btnDelete->isEnabled());
    // Triggering the shortcut while its button is disabled clicks nothing.
    win.w->CtrlD1->trigger();
    QCOMPARE(deletes.count(), 0);
    win.w->opMain->setCurrentIndex(2); // Sent: Delete on, Reply to All off
    win.w->CtrlD1->trigger();
    QCOMPARE(deletes.count(), 1);
    // On Sent, Reply to All is disabled, so its Alt+A action clicks nothing either.
    win.w->AltA1->trigger();
    QCOMPARE(replyAll.count(), 0);
    QCOMPARE(win.w->AltA1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
}

// Size, split and column widths as the user left them come back at the next start (not a sort); the window's
// size the first time is the program's own.
void TestMainWindow::windowState_keptAcrossStarts()
{
    // The Window group is cleared first so the first start uses the program's own size; the
    // settings object is released before any window opens.
    auto settings = Settings::open();
    settings->remove(QStringLiteral("Window"));
    settings.reset();
    QSize firstSize;
    {
        Window win;
        firstSize = win.w->size();
        win.w->resize(firstSize + QSize(120, 80));
        win.w->spl->setSizes({250, 700});
        win.w->grids[Tdm::pgInbox]->horizontalHeader()->resizeSection(3, 321);
        // Sorting by column 4 is checked to set the Inbox order to Subject; the next start must
        // not bring it back.
        win.w->grids[Tdm::pgInbox]->horizontalHeader()->setSortIndicator(4, Qt::AscendingOrder);
        QCOMPARE(win.store.dm->Inbox->listOrder().key, ListOrder::Subject);
        // Lets pending events run before the window is hidden.
        QCoreApplication::processEvents();
        win.w->hide(); // to the tray, or closed: either keeps what is shown
    }
    Window again;
    QCOMPARE(again.w->size(), firstSize + QSize(120, 80));
    QCOMPARE(again.w->spl->sizes().first(), 250);
    QCOMPARE(again.w->grids[Tdm::pgInbox]->horizontalHeader()->sectionSize(3), 321);
    // The list itself starts in its own order, newest first, whatever it was sorted by last time.
    QCOMPARE(again.w->grids[Tdm::pgInbox]->horizontalHeader()->sortIndicatorSection(), -1);
    QCOMPARE(again.store.dm->Inbox->listOrder().key, ListOrder::Default);
    again.w->hide();
    // Clears the group again so later tests start from the default window state.
    settings = Settings::open();
    settings->remove(QStringLiteral("Window"));
}

void TestMainWindow::keys_clickTheirButtonsAndAreNamed_data()
{
    QTest::addColumn<bool>("messageWindow");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("named");
    // Modifiers are stored as ints because the column type is int; the test casts them back to
    // Qt::KeyboardModifiers.
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("F5 sends and receives") << false << "btnSndRecv" << int(Qt::Key_F5) << 0 << "F5";
    // The expected tool tip names the button's keys one per line, e.g. "Print" then "Ctrl + P".
    QTest::newRow("Ctrl+P prints") << false << "btnPrint" << int(Qt::Key_P) << ctrl << "Print\nCtrl + P";
    QTest::newRow("Ctrl+Shift+R replies to all")
        << false << "btnR2A" << int(Qt::Key_R) << (ctrl | shift) << "Alt + R\nCtrl + Shift + R";
    QTest::newRow("Delete is named") << false << "btnDelete" << int(Qt::Key_Delete) << 0 << "Ctrl + D\nDel";
    QTest::newRow("message window: Ctrl+R") << true << "btnR" << int(Qt::Key_R) << ctrl << "Ctrl + R";
    QTest::newRow("message window: Ctrl+Shift+R")
        << true << "btnR2A" << int(Qt::Key_R) << (ctrl | shift) << "Alt + R\nCtrl + Shift + R";
    QTest::newRow("message window: Delete")
        << true << "btnDelete" << int(Qt::Key_Delete) << 0 << "Ctrl + D\nDel";
    QTest::newRow("message window: Ctrl+P")
        << true << "btnPrint" << int(Qt::Key_P) << ctrl << "Print\nCtrl + P";
}

void TestMainWindow::keys_clickTheirButtonsAndAreNamed()
{
    QFETCH(bool, messageWindow);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, named);
    Window win(
        [](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("hello")); });
    // Selecting the first Inbox row gives the buttons a message to act on and gives the message
    // window its row.
    win.click(Tdm::pgInbox, 0);
    std::unique_ptr<TfrmShwEml> m;
    QWidget* target = win.w.get();
    if (messageWindow) {
        // A message window on the row just selected, opened on top of the main window.
        m = std::make_unique<TfrmShwEml>(win.w->session, win.w.get(), Tdm::pgInbox,
                                         win.store.dm->Inbox->currentRowId());
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        target = m.get();
    }
    // Both window classes have these four buttons under the same names, so one generic lambda
    // picks from either; an unknown name gives nullptr.
    auto pick = [&button](auto* w) -> QToolButton* {
        for (auto [name, b] : {std::pair{"btnR", w->btnR}, std::pair{"btnR2A", w->btnR2A},
                               std::pair{"btnDelete", w->btnDelete}, std::pair{"btnPrint", w->btnPrint}})
            if (button == QLatin1String(name)) return b;
        return nullptr;
    };
    QToolButton* b = messageWindow ? pick(m.get()) : pick(win.w.get());
    // btnSndRecv exists only on the main window and is taken from it directly.
    if (button == QLatin1String("btnSndRecv")) b = win.w->btnSndRecv;
    QVERIFY2(b, qPrintable(button));
    QCOMPARE(b->toolTip(), named);
    // Only whether the key reaches the button: what the button does is tested elsewhere.
    QObject::disconnect(b, &QToolButton::clicked, nullptr, nullptr);
    QSignalSpy clicked(b, &QToolButton::clicked);
    // This case stops after the tool tip check: no key is sent to the main window for Delete.
    if (button == QLatin1String("btnDelete") && !messageWindow) {
        // The main window's Delete is the list's own key; only its naming is new.
        return;
    }
    // With the button disabled the key must not click it; enabled, the same key clicks it exactly
    // once.
    b->setEnabled(false);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked.count(), 0);
    b->setEnabled(true);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked.count(), 1);
    if (m) {
        // Escape closes the message window.
        QTest::keyClick(m.get(), Qt::Key_Escape);
        QVERIFY(!m->isVisible());
    }
}

// A click on a link of a shown message: web addresses go to the desktop's browser (also a link for a new
// window), a mailto: link opens our composer on it, and file:, javascript: and other links and forms do
// nothing. A link whose text shows another address opens only after the user saw its target and agreed.
void TestMainWindow::links_onlyWebAndMailtoDoAnything()
{
    const QString body = QStringLiteral(
        "<p id=\"marker\">links</p><a id=\"web\" href=\"https://example.com/a?b=1\">web</a>"
        "<a id=\"blank\" target=\"_blank\" href=\"http://example.org/new\">new window</a>"
        "<a id=\"mail\" href=\"mailto:ann@example.com?subject=Hello\">mail</a>"
        "<a id=\"file\" href=\"file:///etc/passwd\">file</a>"
        "<a id=\"script\" href=\"javascript:document.title='pwned'\">script</a>"
        "<a id=\"data\" href=\"data:text/html,<p id=replaced>x</p>\">data</a>"
        // Text that shows another address than the link's own: asked first.
        "<p><a id=\"fakeno\" href=\"https://evil.example/no\">https://bank.example.com/</a></p>"
        "<p><a id=\"fakeyes\" href=\"https://evil.example/yes\">www.bank.example.com</a></p>"
        "<p><a id=\"same\" href=\"https://www.example.com/same\">example.com</a></p>"
        // The same drawn by the style sheet instead of written in the text.
        "<style>#drawn::before { content: 'https://bank.' \"example.com/\"; }"
        " #attr::after { content: attr(data-shows); }</style>"
        "<p><a id=\"drawn\" href=\"https://evil.example/drawn\"></a></p>"
        "<p><a id=\"attr\" data-shows=\"bank.example.com\" href=\"https://evil.example/attr\"></a></p>"
        // A form sent to a new window is still a form sent.
        "<form target=\"_blank\" action=\"http://example.net/steal\" method=\"get\">"
        "<input name=\"pw\" value=\"secret\"><input type=\"submit\" id=\"send\" "
        "value=\"Send\"></form>");
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("links"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), body);
        dm.Inbox->post();
    });
    // Gives the account an outgoing server before the mailto link is clicked.
    editAccount(win.w->session, [&](MailAccount& a) { a.SMTP = QStringLiteral("smtp.example.com"); });
    BrowserStandIn browser;
    for (const char* scheme : {"http", "https", "file", "javascript", "data"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &browser, "openUrl");
    // Unsets the handlers however the test ends, so later tests reach the real desktop handlers
    // again.
    auto unset = qScopeGuard([] {
        for (const char* scheme : {"http", "https", "file", "javascript", "data"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    });
    QStringList composed;
    QStringList asked;
    // Message boxes are answered Open Link only when their text names a "/yes" target, Cancel
    // otherwise. A composer records its To and Subject and closes with CloseAllowed set; any other
    // dialog is rejected.
    win.watch.answer = [&](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d)) {
            QTimer::singleShot(0, box, [&, box] {
                asked << box->text();
                for (QAbstractButton* b : box->buttons())
                    if (b->text() ==
                        QLatin1String(box->text().contains(QLatin1String("/yes")) ? "Open Link" : "Cancel"))
                        return b->click();
            });
        } else if (auto* c = qobject_cast<TfrmComposMsg*>(d)) {
            QTimer::singleShot(0, c, [&, c] {
                composed << c->edtTo->text() + u'|' + c->edtSubject->text();
                c->CloseAllowed = true;
                c->close();
            });
        } else {
            QTimer::singleShot(0, d, &QDialog::reject);
        }
    };
    win.click(0, 0);
    HtmlView* view = win.w->preview->wbMain;
    // Waits until the message's document holds the links before clicking any of them.
    QTRY_VERIFY(evaluated(view, QStringLiteral("!!document.getElementById('web')")).toBool());
    for (const char* id : {"file", "script", "data", "send", "web", "blank", "mail", "fakeno", "fakeyes",
                           "same", "drawn", "attr"}) {
        // The user's click, on the middle of the link.
        const QPointF at =
            QPointF(evaluated(view, QStringLiteral("(function(r){return r.left + r.width / 2})"
                                                   "(document.getElementById('%1').getBoundingClientRect())")
                                        .arg(QLatin1String(id)))
                        .toDouble(),
                    evaluated(view, QStringLiteral("(function(r){return r.top + r.height / 2})"
                                                   "(document.getElementById('%1').getBoundingClientRect())")
                                        .arg(QLatin1String(id)))
                        .toDouble());
        // Clicks go to the widget inputOf returns for the view, the one that takes its mouse
        // input.
        QWidget* input = inputOf(view);
        QTest::mouseClick(input, Qt::LeftButton, {}, (at * view->zoomFactor()).toPoint());
        // One click at a time: file:, javascript: and form links answer with nothing to wait for.
        QTest::qWait(150);
    }
    // Only the mailto link opens a composer, with the address and the subject taken from the
    // link's query.
    QTRY_COMPARE(composed, QStringList{QStringLiteral("ann@example.com|Hello")});
    QTRY_COMPARE(browser.opened, (QStringList{QStringLiteral("https://example.com/a?b=1"),
                                              QStringLiteral("http://example.org/new"),
                                              QStringLiteral("https://evil.example/yes"),
                                              QStringLiteral("https://www.example.com/same")}));
    // Four prompts, in click order: the two written misleading links, then the two drawn by the
    // style sheet; the same-host link opens without one.
    QCOMPARE(asked.size(), 4);
    QVERIFY2(asked[2].contains(QLatin1String("https://evil.example/drawn")), qPrintable(asked[2]));
    QVERIFY2(asked[3].contains(QLatin1String("https://evil.example/attr")), qPrintable(asked[3]));
    // The prompt quotes the address the text shows, in double quotes, and also names the link's
    // real target.
    QVERIFY2(asked[0].contains(QLatin1String("\"https://bank.example.com/\"")) &&
                 asked[0].contains(QLatin1String("https://evil.example/no")),
             qPrintable(asked[0]));
    QVERIFY2(asked[1].contains(QLatin1String("https://evil.example/yes")), qPrintable(asked[1]));
    // The message is still the one shown, and nothing of it ran.
    QVERIFY(evaluated(view, QStringLiteral("!!document.getElementById('marker')")).toBool());
    QVERIFY(evaluated(view, QStringLiteral("document.title")).toString() != QLatin1String("pwned"));
}

// What the link draws counts, not what its text holds in logical order: a direction override turns
// "lapyap" round, a picture shows its alternative text, a field its value, a letter of no size hides.
void TestMainWindow::links_askedWhenWhatIsDrawnShowsAnotherHost()
{
    // Each link is a case where the text in logical order differs from what is drawn; the last one
    // draws its own host and must open without a prompt.
    const QString body = QStringLiteral(
        "<p><a id=\"bdo\" href=\"https://lapyap.example/bdo\"><bdo dir=\"rtl\">lapyap</bdo>.example</a></p>"
        "<p><a id=\"alt\" href=\"https://evil.example/alt\"><img alt=\"https://bank.example/login\" "
        "src=\"cid:missing\" width=\"240\" height=\"24\"></a></p>"
        "<p><a id=\"input\" href=\"https://evil.example/input\"><input value=\"https://bank.example/login\" "
        "size=\"30\" readonly></a></p>"
        "<p><a id=\"hidden\" href=\"https://payxpal.example/hidden\">pay<span style=\"font-size:0\">x</span>"
        "pal.example</a></p>"
        "<p><a id=\"honest\" href=\"https://www.example.com/honest\"><img alt=\"example.com\" "
        "src=\"cid:missing\" width=\"240\" height=\"24\"> <bdo dir=\"rtl\">ereh kcilC</bdo></a></p>");
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("links"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), body);
        dm.Inbox->post();
    });
    BrowserStandIn browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "openUrl");
    auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
    QStringList asked;
    // Every dialog is rejected, so a prompted link never opens; message box texts are recorded in
    // order.
    win.watch.answer = [&](QDialog* d) {
        QTimer::singleShot(0, d, [&, d] {
            if (auto* box = qobject_cast<QMessageBox*>(d)) asked << box->text();
            d->reject();
        });
    };
    win.click(0, 0);
    HtmlView* view = win.w->preview->wbMain;
    QTRY_VERIFY(evaluated(view, QStringLiteral("!!document.getElementById('honest')")).toBool());
    // Each click must give exactly one prompt or one open within ten seconds before the next
    // click, so the recorded prompts line up with the click order.
    int answers = 0;
    for (const char* id : {"bdo", "alt", "input", "hidden", "honest"}) {
        const QPointF at =
            QPointF(evaluated(view, QStringLiteral("(function(r){return r.left + r.width / 2})"
                                                   "(document.getElementById('%1').getBoundingClientRect())")
                                        .arg(QLatin1String(id)))
                        .toDouble(),
                    evaluated(view, QStringLiteral("(function(r){return r.top + r.height / 2})"
                                                   "(document.getElementById('%1').getBoundingClientRect())")
                                        .arg(QLatin1String(id)))
                        .toDouble());
        QTest::mouseClick(inputOf(view), Qt::LeftButton, {}, (at * view->zoomFactor()).toPoint());
        // Each click either asks or opens before the next.
        ++answers;
        QTRY_COMPARE_WITH_TIMEOUT(asked.size() + browser.opened.size(), answers, 10000);
    }
    // Only the honest link opened; the four others were prompted and refused.
    QCOMPARE(browser.opened, QStringList{QStringLiteral("https://www.example.com/honest")});
    QCOMPARE(asked.size(), 4);
    // Both the reversed text and the text with a zero-size letter are quoted as drawn, the same
    // host in each case, while the links point elsewhere.
    QVERIFY2(asked[0].contains(QLatin1String("\"paypal.example\"")), qPrintable(asked[0]));
    // The picture's alternative text and the field's value are quoted as the address shown.
    QVERIFY2(asked[1].contains(QLatin1String("\"https://bank.example/login\"")), qPrintable(asked[1]));
    QVERIFY2(asked[2].contains(QLatin1String("\"https://bank.example/login\"")), qPrintable(asked[2]));
    QVERIFY2(asked[3].contains(QLatin1String("\"paypal.example\"")), qPrintable(asked[3]));
}

void TestMainWindow::hostileBody_runsNothingAndLoadsNothing()
{
    // The message's Ran value names its own folder under tempFolder; a picture saved there stands
    // for the message's own files, which are allowed to load.
    const int ran = 777;
    const QString own = QDir(tempFolder()).filePath(QString::number(ran));
    QDir().mkpath(own);
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QVERIFY(dot.save(QDir(own).filePath(QStringLiteral("ok.png"))));
    const QString okUrl = QUrl::fromLocalFile(QDir(own).filePath(QStringLiteral("ok.png"))).toString();
    // A server that would see any remote load.
    QTcpServer remote;
    QVERIFY(remote.listen(QHostAddress::LocalHost));
    const QString remoteUrl = QStringLiteral("http://127.0.0.1:%1/x.png").arg(remote.serverPort());
    const QString body =
        QStringLiteral(
            "<p id=\"marker\">hello</p><script>document.title='pwned'</script>"
            "<img id=\"remote\" src=\"%2\"><img id=\"local\" src=\"file:///etc/passwd\">"
            "<img id=\"handler\" src=\"nope\" onerror=\"document.title='pwned'\">"
            "<iframe src=\"%2\"></iframe><link rel=\"stylesheet\" href=\"%2\"><img id=\"ok\" src=\"%1\">")
            .arg(okUrl, remoteUrl);
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("evil@example.com"), QStringLiteral("hostile"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), body);
        dm.Inbox->setValue(QStringLiteral("Ran"), ran);
        dm.Inbox->post();
    });
    win.click(0, 0);
    HtmlView* view = win.w->preview->wbMain;
    QTRY_VERIFY(evaluated(view, QStringLiteral("!!document.getElementById('marker')")).toBool());
    // The message's own picture loading at width 4 shows the view loads local files at all, so the
    // zero widths checked below mean refusal rather than a view that loads nothing.
    QTRY_VERIFY_WITH_TIMEOUT(evaluated(view, QStringLiteral("document.getElementById('ok').complete && "
                                                            "document.getElementById('ok').naturalWidth"))
                                     .toInt() == 4,
                             10000);
    // Every part of the document has loaded or failed, each handler's moment come and gone.
    QTRY_COMPARE(evaluated(view, QStringLiteral("document.readyState")).toString(),
                 QStringLiteral("complete"));
    QVERIFY(evaluated(view, QStringLiteral("document.title")).toString() != QLatin1String("pwned"));
    QCOMPARE(evaluated(view, QStringLiteral("document.getElementById('local').naturalWidth")).toInt(), 0);
    QVERIFY(!remote.waitForNewConnection(200));
    QCOMPARE(evaluated(view, QStringLiteral("document.getElementById('remote').naturalWidth")).toInt(), 0);
    // The view's list of refused requests must name the file outside the message's folder and must
    // not name the message's own picture.
    const QStringList blocked = view->blockedRequests();
    QVERIFY2(blocked.contains(QStringLiteral("file:///etc/passwd")), qPrintable(blocked.join(u' ')));
    QVERIFY(!blocked.contains(okUrl));
}

// Pictures and style sheets from the web load only after the user asks, for this message or for its sender
// (kept in the data file); scripts, frames, fonts and media never load.
void TestMainWindow::remotePictures_loadOnlyWhenAskedAndOnlyPictures()
{
    Canary canary;
    QVERIFY(canary.isListening());
    auto win = std::make_unique<Window>([&](Tdm& dm) {
        // Four messages: the second and third share one address in different letter case, and the
        // last has no sender.
        const std::pair<const char*, const char*> rows[] = {
            {"ann@example.com", "a"}, {"Bob@Example.com", "b"}, {"bob@EXAMPLE.com", "c"}, {"", "d"}};
        for (const auto& [from, tag] : rows) {
            addMessage(dm.Inbox, QLatin1String(from), QLatin1String(tag));
            dm.Inbox->edit();
            dm.Inbox->setValue(QStringLiteral("Msg"), remoteBody(canary, QLatin1String(tag)));
            dm.Inbox->post();
        }
    });
    PreviewPane* pane = win->w->preview;
    HtmlView* view = pane->wbMain;
    // Waits until the view shows the message for the tag, known from #pic's src holding "/<tag>-".
    auto showing = [&](const QString& tag) {
        QTRY_VERIFY(evaluated(view, QStringLiteral("!!document.getElementById('pic') && "
                                                   "document.getElementById('pic').src.indexOf('/%1-') > 0")
                                        .arg(tag))
                        .toBool());
    };
    // True once #pic has finished loading as the 4-pixel Canary picture, i.e. remote content was
    // let in.
    auto loaded = [&] {
        return evaluated(view, QStringLiteral("(function (p) { return p && p.complete && p.naturalWidth; })"
                                              "(document.getElementById('pic'))"))
                   .toInt() == 4;
    };
    // Newest first: row 3 is "a".
    win->click(0, 3);
    showing(QStringLiteral("a"));
    QTRY_VERIFY(pane->pnRemote->isVisible());
    // The bar's last label holds its message.
    QCOMPARE(pane->pnRemote->findChildren<QLabel*>().last()->text(),
             QStringLiteral("Remote pictures were not loaded."));
    QCOMPARE(pane->btnLoadRemote->text(), QStringLiteral("Load for this message"));
    QCOMPARE(pane->btnAlwaysRemote->text(), QStringLiteral("Always for this sender"));
    QTest::qWait(300); // a request past the guard leaves no trace of ours
    QCOMPARE(canary.seen, QStringList());

    QTest::mouseClick(pane->btnLoadRemote, Qt::LeftButton);
    showing(QStringLiteral("a"));
    QTRY_VERIFY(loaded());
    QTRY_COMPARE(evaluated(view, QStringLiteral("document.getElementById('styled').offsetWidth")).toInt(),
                 77);
    QTRY_VERIFY(canary.seen.contains(QStringLiteral("/from-css.png")));
    QVERIFY(!pane->pnRemote->isVisible());
    QTest::qWait(300);                // a request past the guard leaves no trace of ours
    // After one load for this message: its picture, its style sheet and the picture that style
    // sheet refers to.
    QCOMPARE(canary.seen.count(), 3); // the picture, the style sheet and the style sheet's picture
    QVERIFY(evaluated(view, QStringLiteral("document.title")).toString() != QLatin1String("pwned"));

    // Another sender: blocked again; "Always" loads it and every message of that sender, in any letter case.
    win->click(0, 2);
    showing(QStringLiteral("b"));
    QTRY_VERIFY(pane->pnRemote->isVisible());
    QTest::qWait(300); // a request past the guard leaves no trace of ours
    QCOMPARE(canary.of(QStringLiteral("/b-")), QStringList());
    QVERIFY(pane->btnAlwaysRemote->isVisible());
    QTest::mouseClick(pane->btnAlwaysRemote, Qt::LeftButton);
    QTRY_VERIFY(loaded());
    // "Always" loads it at once: its picture and its style sheet.
    QCOMPARE(canary.of(QStringLiteral("/b-")).count(), 2);
    // Row 1 is from the same sender in other letter case and loads without asking.
    win->click(0, 1);
    showing(QStringLiteral("c"));
    QTRY_VERIFY(loaded());
    // No question; the bar only says why (with the way back).
    QVERIFY(!pane->btnLoadRemote->isVisible() && !pane->btnAlwaysRemote->isVisible());
    QVERIFY(pane->btnStopRemote->isVisible());
    // Without a sender there is nobody to remember.
    win->click(0, 0);
    showing(QStringLiteral("d"));
    QTRY_VERIFY(pane->pnRemote->isVisible());
    QVERIFY(!pane->btnAlwaysRemote->isVisible());
    // Back to the first: "for this message" was for that showing only.
    win->click(0, 3);
    showing(QStringLiteral("a"));
    QTRY_VERIFY(pane->pnRemote->isVisible());
    QTest::qWait(300); // a request past the guard leaves no trace of ours
    // Still two from the first load: showing the message again under "for this message" sent no
    // new request.
    QCOMPARE(canary.of(QStringLiteral("/a-")).count(), 2);

    // The message window shows the same bar and loads the same way.
    {
        // A message window on the current row, the first message, which its sender's choice does
        // not cover.
        TfrmShwEml window(win->w->session, win->w.get(), Tdm::pgInbox, win->store.dm->Inbox->currentRowId());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.preview->pnRemote->isVisible());
        QCOMPARE(canary.of(QStringLiteral("/a-")).count(), 2);
        QTest::mouseClick(window.preview->btnLoadRemote, Qt::LeftButton);
        // Loading there sends the picture and the style sheet again, two more.
        QTRY_COMPARE(canary.of(QStringLiteral("/a-")).count(), 4);
    }
    // Of everything the tests here sent through HTTP, only pictures and style sheets ever arrived.
    for (const QString& p : canary.seen)
        QVERIFY2(p.endsWith(QLatin1String(".png")) || p.endsWith(QLatin1String(".css")), qPrintable(p));

    // The sender's choice is in the data file: it holds after the file is opened again.
    win->store.dir.setAutoRemove(false);
    const QString data = win->store.dir.path();
    auto removeData = qScopeGuard([&] { QDir(data).removeRecursively(); });
    // Destroys the window and its store before the same data folder is opened again.
    win.reset();
    Settings::setDbLocation(data);
    Tdm again;
    QVERIFY2(again.DataModuleCreate(), qPrintable(again.lastError()));
    // The lookup is expected to match the second sender even with a leading space and other letter
    // case, and not to match the first sender, who chose only for one message.
    QVERIFY(remoteAllowedFor(*again.Inbox->database(), QStringLiteral(" BOB@example.COM")));
    QVERIFY(!remoteAllowedFor(*again.Inbox->database(), QStringLiteral("ann@example.com")));
}

// A sender's "Always" is said over each of its messages that loads from the web, with a way to stop: stopping
// forgets the sender and shows the message blocked again, and its next messages load nothing until asked.
void TestMainWindow::remotePictures_alwaysForASenderCanBeTakenBack()
{
    Canary canary;
    QVERIFY(canary.isListening());
    auto win = std::make_unique<Window>([&](Tdm& dm) {
        // Two messages from one sender and a third from another, inserted in that order.
        for (const char* tag : {"b", "c", "e"}) {
            addMessage(dm.Inbox,
                       QLatin1String(tag) == QLatin1String("e") ? QStringLiteral("eve@example.com")
                                                                : QStringLiteral("bob@example.com"),
                       QLatin1String(tag));
            dm.Inbox->edit();
            dm.Inbox->setValue(QStringLiteral("Msg"), remoteBody(canary, QLatin1String(tag)));
            dm.Inbox->post();
        }
    });
    PreviewPane* pane = win->w->preview;
    HtmlView* view = pane->wbMain;
    // The Inbox's database, so the stored choice can be read and written directly.
    SqliteDb& db = *win->store.dm->Inbox->database();
    auto showing = [&](const QString& tag) {
        QTRY_VERIFY(evaluated(view, QStringLiteral("!!document.getElementById('pic') && "
                                                   "document.getElementById('pic').src.indexOf('/%1-') > 0")
                                        .arg(tag))
                        .toBool());
    };
    // The bar's last label holds its message.
    auto barText = [](PreviewPane* p) { return p->pnRemote->findChildren<QLabel*>().last()->text(); };
    // Finds a visible bar button by its text, or nullptr, so a hidden button counts as absent.
    auto button = [](PreviewPane* p, const QString& text) -> QPushButton* {
        for (QPushButton* b : p->pnRemote->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible()) return b;
        return nullptr;
    };
    const QString blocked = QStringLiteral("Remote pictures were not loaded.");
    const QString shown = QStringLiteral("Remote pictures are shown for this sender.");
    // Newest first: row 2 is "b", row 1 "c", row 0 "e".
    win->click(0, 2);
    showing(QStringLiteral("b"));
    QTRY_VERIFY(pane->pnRemote->isVisible());
    QCOMPARE(barText(pane), blocked);
    QTest::mouseClick(pane->btnAlwaysRemote, Qt::LeftButton);
    // "Always" loads this message's picture and style sheet.
    QTRY_COMPARE(canary.of(QStringLiteral("/b-")).count(), 2);
    // Loaded because of the sender: the bar says so and offers the way back.
    QTRY_VERIFY(pane->pnRemote->isVisible());
    QCOMPARE(barText(pane), shown);
    QVERIFY(!button(pane, QStringLiteral("Load for this message")));
    QVERIFY(!button(pane, QStringLiteral("Always for this sender")));
    // Another sender's message loads nothing and offers no stop; back to the sender's next message.
    win->click(0, 0);
    showing(QStringLiteral("e"));
    QTRY_VERIFY(pane->pnRemote->isVisible());
    QCOMPARE(barText(pane), blocked);
    // The other sender's message is blocked and offers no stop, since no choice of its sender is
    // stored.
    QVERIFY(!button(pane, QStringLiteral("Stop for this sender")));
    win->click(0, 1);
    showing(QStringLiteral("c"));
    QTRY_COMPARE(canary.of(QStringLiteral("/c-")).count(), 2);
    QTRY_VERIFY(pane->pnRemote->isVisible());
    QCOMPARE(barText(pane), shown);
    QPushButton* stop = button(pane, QStringLiteral("Stop for this sender"));
    QVERIFY(stop);
    QTest::mouseClick(stop, Qt::LeftButton);
    // Stopping forgets the sender at once, with no wait needed.
    QVERIFY(!remoteAllowedFor(db, QStringLiteral("bob@example.com")));
    // Shown again, blocked, with the first choice offered again.
    showing(QStringLiteral("c"));
    QTRY_VERIFY(pane->pnRemote->isVisible());
    QTRY_COMPARE(barText(pane), blocked);
    QVERIFY(button(pane, QStringLiteral("Always for this sender")));
    // The sender's other message loads nothing now.
    win->click(0, 2);
    showing(QStringLiteral("b"));
    QTRY_VERIFY(pane->pnRemote->isVisible());
    QTest::qWait(300); // a request past the guard leaves no trace of ours
    // Neither of this sender's messages loaded anything after the stop.
    QCOMPARE(canary.of(QStringLiteral("/b-")).count(), 2);
    QCOMPARE(canary.of(QStringLiteral("/c-")).count(), 2);

    // The message window says it and takes it back the same way.
    allowRemoteFor(db, QStringLiteral("bob@example.com"));
    // The current row is the sender's first message, so its picture and style sheet arrive again,
    // two more requests.
    TfrmShwEml window(win->w->session, win->w.get(), Tdm::pgInbox, win->store.dm->Inbox->currentRowId());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(canary.of(QStringLiteral("/b-")).count(), 4);
    QTRY_VERIFY(window.preview->pnRemote->isVisible());
    QCOMPARE(barText(window.preview), shown);
    stop = button(window.preview, QStringLiteral("Stop for this sender"));
    QVERIFY(stop);
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(!remoteAllowedFor(db, QStringLiteral("bob@example.com")));
    QTRY_COMPARE(barText(window.preview), blocked);
    QTest::qWait(300); // a request past the guard leaves no trace of ours
    // Stopping from the message window sends no new requests either.
    QCOMPARE(canary.of(QStringLiteral("/b-")).count(), 4);
}

void TestMainWindow::remotePictures_hostileMarkupReachesNothingBeforeTheChoice_data()
{
    // %1: the canary's address; each body also holds a plain picture, so the bar comes.
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("requestAfter"); // a request the choice lets in (a picture or a style sheet)
    // Rows marked false must send nothing even after the choice, since that choice lets in only
    // pictures and style sheets.
    QTest::newRow("connection made ahead") << "<link rel=\"preconnect\" href=\"%1/\">" << false;
    QTest::newRow("prefetch") << "<link rel=\"prefetch\" href=\"%1/prefetch.png\">" << false;
    QTest::newRow("preload") << "<link rel=\"preload\" as=\"image\" href=\"%1/preload.png\">" << false;
    QTest::newRow("icon") << "<link rel=\"icon\" href=\"%1/icon.png\">" << false;
    QTest::newRow("refresh") << "<meta http-equiv=\"refresh\" content=\"0; url=%1/refresh\">" << false;
    // Rows marked true are pictures or style sheets reached another way, so after the choice at
    // least one more request than the plain picture is expected.
    QTest::newRow("srcset") << "<img srcset=\"%1/srcset.png 1x\">" << true;
    QTest::newRow("picture source") << "<picture><source srcset=\"%1/source.png\"><img></picture>" << true;
    QTest::newRow("video poster") << "<video poster=\"%1/poster.png\"></video>" << true;
    QTest::newRow("base") << "<base href=\"%1/\"><img src=\"based.png\">" << true;
    QTest::newRow("svg image") << "<svg><image href=\"%1/svg.png\" width=\"4\" height=\"4\"/></svg>" << true;
    QTest::newRow("import") << "<style>@import url(%1/import.css);</style>" << true;
    QTest::newRow("cursor") << "<p style=\"cursor: url(%1/cursor.png), auto\">x</p>" << true;
    QTest::newRow("table background")
        << "<table background=\"%1/table.png\"><tr><td>x</td></tr></table>" << true;
    QTest::newRow("input image") << "<input type=\"image\" src=\"%1/input.png\">" << true;
    // Pictures inside an object or embed stay out even after the choice.
    QTest::newRow("object") << "<object data=\"%1/object.png\" type=\"image/png\"></object>" << false;
    QTest::newRow("embed") << "<embed src=\"%1/embed.png\" type=\"image/png\">" << false;
    QTest::newRow("socket in a style sheet")
        << "<style>p { background: url(ws://127.0.0.1:%2/ws.png); }</style>" << false;
}

void TestMainWindow::remotePictures_hostileMarkupReachesNothingBeforeTheChoice()
{
    QFETCH(QString, markup);
    QFETCH(bool, requestAfter);
    Canary canary;
    QVERIFY(canary.isListening());
    const QString at = canary.url(QString());
    const QString body = QString(markup)
                             .replace(QLatin1String("%1"), at)
                             .replace(QLatin1String("%2"), QString::number(canary.serverPort())) +
                         QStringLiteral("<p id=\"marker\">x</p><img src=\"%1/plain.png\">").arg(at);
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("a"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), body);
        dm.Inbox->post();
    });
    PreviewPane* pane = win.w->preview;
    win.click(0, 0);
    QTRY_VERIFY(pane->pnRemote->isVisible());
    QTest::qWait(1000); // a connection made ahead comes when the engine wants: no trace of ours
    // No socket at all before the choice, so a connection opened ahead of time would fail this
    // check even without a request.
    QCOMPARE(canary.connections, 0);
    QCOMPARE(canary.seen, QStringList());

    QTest::mouseClick(pane->btnLoadRemote, Qt::LeftButton);
    // The plain picture's arrival shows the choice took effect.
    QTRY_VERIFY(canary.seen.contains(QStringLiteral("/plain.png")));
    QTest::qWait(1000); // a late prefetch or refresh comes when the engine wants: no trace of ours
    for (const QString& p : canary.seen)
        QVERIFY2(p.endsWith(QLatin1String(".png")) || p.endsWith(QLatin1String(".css")), qPrintable(p));
    // The markup's own picture or style sheet arrived as well as the plain picture.
    if (requestAfter) QVERIFY2(canary.seen.size() >= 2, qPrintable(canary.seen.join(u' ')));
}

// A message whose pictures stay out keeps asking for new ones (a style animation); the next message shown is
// from a sender whose pictures load. Nothing of the first may get through while the view changes over.
void TestMainWindow::remotePictures_theNextMessagesChoiceLetsNothingOfTheLastIn()
{
    Canary canary;
    QVERIFY(canary.isListening());
    QString frames;
    // A hundred keyframes, each naming its own picture, so every step of the animation asks for a
    // URL not yet requested.
    for (int i = 0; i < 100; ++i)
        frames += QStringLiteral("%1% { background-image: url(%2); } ")
                      .arg(i)
                      .arg(canary.url(QStringLiteral("/late-%1.png").arg(i)));
    const QString asking =
        QStringLiteral("<style>@keyframes k { %1} #anim { width: 10px; height: 10px; "
                       "animation: k 1s steps(1) infinite; }</style><div id=\"anim\"></div>"
                       "<p id=\"marker\">late</p>")
            .arg(frames);
    // Inserted in this order: a sender whose pictures are allowed, another message, then the
    // animated one; newest first, rows 0, 1 and 2 are the animated, the other and the allowed
    // message.
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("friend@example.com"), QStringLiteral("friend"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), QStringLiteral("<p id=\"marker\">friend</p><img id=\"pic\" "
                                                                 "src=\"%1\">")
                                                      .arg(canary.url(QStringLiteral("/friend.png"))));
        dm.Inbox->post();
        allowRemoteFor(*dm.Inbox->database(), QStringLiteral("friend@example.com"));
        addMessage(dm.Inbox, QStringLiteral("other@example.com"), QStringLiteral("other"));
        addMessage(dm.Inbox, QStringLiteral("eve@example.com"), QStringLiteral("eve"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), asking);
        dm.Inbox->post();
    });
    HtmlView* view = win.w->preview->wbMain;
    auto showing = [&](const char* marker) {
        QTRY_COMPARE(evaluated(view, QStringLiteral("(function (m) { return m ? m.textContent : ''; })"
                                                    "(document.getElementById('marker'))"))
                         .toString(),
                     QLatin1String(marker));
    };
    // Five rounds of animated message, then the allowed one, passing the middle message on the
    // way.
    for (int round = 0; round < 5; ++round) {
        win.click(0, 0);
        showing("late");
        QTest::qWait(300); // the animation asks for its pictures meanwhile
        // Passing another message on the way, as arrow keys held down do.
        win.click(0, 1);
        win.click(0, 2);
        showing("friend");
        // Each round the allowed message's picture arrives once more, round + 1 times in all, so
        // the view really changed over to it each time.
        QTRY_COMPARE(canary.of(QStringLiteral("/friend")).size(), round + 1);
    }
    QTest::qWait(300); // a request past the guard leaves no trace of ours
    // None of the animated message's pictures arrived in any round.
    QCOMPARE(canary.of(QStringLiteral("/late-")), QStringList());
}

void TestMainWindow::screenshot()
{
    // Not a check: a picture of the window for people to look at (QV_SCREENSHOT=file.png).
    const QString file = qEnvironmentVariable("QV_SCREENSHOT");
    // Skipped unless the environment names the file to write.
    if (file.isEmpty()) QSKIP("set QV_SCREENSHOT to a file name");
    Window win([](Tdm& dm) {
        // Twelve messages: the four display names repeat in turn, and the read marks and
        // attachments vary by row.
        const char* senders[] = {"Ann Walker", "Newsletter", "Bob Stone", "Zoë Müller"};
        for (int i = 0; i < 12; ++i) {
            addMessage(dm.Inbox, QStringLiteral("sender%1@example.com").arg(i),
                       QStringLiteral("Quarterly report, part %1").arg(i));
            dm.Inbox->edit();
            dm.Inbox->setValue(QStringLiteral("FromName"), QString::fromUtf8(senders[i % 4]));
            dm.Inbox->setValue(QStringLiteral("DateTimeStr"),
                               QStringLiteral("Sat, 12 Dec 2026 09:%1").arg(10 + i));
            dm.Inbox->setValue(QStringLiteral("ImgIndex"), i % 3 == 0 ? 0 : 5);
            dm.Inbox->setValue(QStringLiteral("AttImgIndex"), i % 4 == 1 ? 1 : 5);
            dm.Inbox->setValue(QStringLiteral("AttCount"), i % 4 == 1 ? 2 : 0);
            dm.Inbox->setValue(QStringLiteral("AttName"), QStringLiteral("report.pdf, photo.jpg"));
            dm.Inbox->setValue(QStringLiteral("ToEmailAddress"), QStringLiteral("me@example.org"));
            dm.Inbox->setValue(
                QStringLiteral("Msg"),
                QStringLiteral("<h2>Quarterly report</h2><p>Hello,</p><p>the figures for the "
                               "quarter are <b>up 12%</b>. Details attached.</p><p>Regards,<br>Ann</p>"));
            dm.Inbox->post();
        }
    });
    win.w->resize(1100, 700);
    // Page 1 of tbPager is shown for the picture.
    win.w->tbPager->setCurrentIndex(1);
    win.click(0, 2);
    QTest::qWait(1500); // the engine paints the preview in its own time: nothing of ours tells when
    // The window's grab is saved to the named file; a failed save fails the test.
    QVERIFY(win.w->grab().save(file));
}

// The test slots defined below are already declared in the class, so their place after the main
// macro makes no difference.
QV_GUI_TEST_MAIN(TestMainWindow)
void TestMainWindow::preview_followsTheCurrentRow_data()
{
    // page is the folder the row is moved in; move names what moves it.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("move");
    QTest::newRow("arrow down") << 0 << "down";
    QTest::newRow("arrow up") << 0 << "up";
    QTest::newRow("Delete") << 0 << "delete";
    QTest::newRow("Spam") << 0 << "spam";
    // Not Spam is only available from the Spam page.
    QTest::newRow("Not Spam") << 3 << "notspam";
    QTest::newRow("Delete in Trash") << 4 << "delete";
}

// Whatever moved the row, the preview shows the row the commands act on.
void TestMainWindow::preview_followsTheCurrentRow()
{
    QFETCH(int, page);
    QFETCH(QString, move);
    // Four messages in each of the Inbox, Spam and Trash, with subjects made of the folder's name
    // and an index, so each row's subject is unique.
    Window win([](Tdm& dm) {
        for (Dataset* t : {dm.Inbox, dm.Spam, dm.Trash})
            for (int i = 0; i < 4; ++i)
                addMessage(t, QStringLiteral("s%1@x").arg(i), t->name() + QString::number(i));
    });
    // Row 1 has a row on each side, so up, down and removal all have somewhere to go.
    win.click(page, 1);
    Dataset* t = win.w->session->pageTable(page);
    QTRY_COMPARE(win.w->preview->lblSubject->text(), t->value(QStringLiteral("Subject")).toString());
    if (move == QLatin1String("down")) win.w->ArrowDown->trigger();
    if (move == QLatin1String("up")) win.w->ArrowUp->trigger();
    if (move == QLatin1String("delete")) win.w->Delete1->trigger();
    if (move == QLatin1String("spam")) win.w->btnSpamClick();
    if (move == QLatin1String("notspam")) win.w->btnNSpamClick();
    // The list has settled where the command left it, and the preview has looked at it.
    QTRY_VERIFY(!win.w->models[size_t(page)]->resetDue() && !win.w->follow->lookDue());
    const QString current = t->value(QStringLiteral("Subject")).toString();
    QTRY_COMPARE(win.w->preview->lblSubject->text(), current);
    // The row the grid highlights must carry the dataset's current subject; the Inbox shows
    // subjects in column 4, the other folders in column 3.
    const int row = highlightedRow(win.w->grids[size_t(page)]);
    QCOMPARE(win.w->models[size_t(page)]->index(row, 0).siblingAtColumn(page == 0 ? 4 : 3).data().toString(),
             current);
}

void TestMainWindow::preview_writtenMessagesOfferTheirOwnFiles()
{
    // The file a sent message carries lives under the home folder; the temporary folder is removed
    // when the test ends.
    QTemporaryDir files(QDir::homePath() + QStringLiteral("/attXXXXXX"));
    const QString sentFile = files.filePath(QStringLiteral("plan.txt"));
    QFile f(sentFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("the plan");
    f.close();
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("with files"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("AttCount"), 1);
        dm.Inbox->setValue(QStringLiteral("AttName"), QStringLiteral("inbox.pdf"));
        dm.Inbox->setValue(QStringLiteral("Ran"), 4243);
        dm.Inbox->post();
        addMessage(dm.Sent, QStringLiteral("b@x"), QStringLiteral("sent bare"));
        addMessage(dm.Sent, QStringLiteral("c@x"), QStringLiteral("sent with plan"));
        dm.Sent->edit();
        // A Sent row names its files by full path in AttFiles, not by Ran and name as received
        // messages do.
        dm.Sent->setValue(QStringLiteral("AttFiles"), sentFile);
        dm.Sent->post();
    });
    // A received message with a file is shown first, so the bar is already visible when the sent
    // message takes over.
    win.click(0, 0);
    QTRY_VERIFY(win.w->preview->pnMsg->isVisible());
    // Newest first: row 0 is the one with the file.
    win.click(2, 0);
    QTRY_COMPARE(win.w->preview->lblSubject->text(), QStringLiteral("sent with plan"));
    QVERIFY(win.w->preview->pnMsg->isVisible());
    const QList<QAction*> items = win.w->preview->mnuAtt->actions();
    QCOMPARE(items.size(), 1);
    // The menu shows only the file's name, and saving copies that file's content.
    QCOMPARE(items[0]->text(), QStringLiteral("plan.txt"));
    QTemporaryDir chosen;
    win.w->preview->saveAttachment(items[0], chosen.path());
    QFile copy(chosen.filePath(QStringLiteral("plan.txt")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("the plan"));
    // The Sent message without files hides the bar and empties the menu.
    win.click(2, 1);
    QTRY_COMPARE(win.w->preview->lblSubject->text(), QStringLiteral("sent bare"));
    QVERIFY(!win.w->preview->pnMsg->isVisible());
    QVERIFY(win.w->preview->mnuAtt->actions().isEmpty());
}

void TestMainWindow::preview_showsADraftSavedAgain()
{
    Window win([](Tdm& dm) { addMessage(dm.Drafts, QStringLiteral("to@x"), QStringLiteral("draft")); });
    win.click(1, 0);
    QTRY_VERIFY(documentHtml(win.w->preview->wbMain).contains(QStringLiteral("body of draft")));
    ComposedMessage m;
    m.to = QStringLiteral("to@x");
    m.subject = QStringLiteral("draft, second go");
    m.html = QStringLiteral("<p>the new text</p>");
    // draftRowId is the row shown, so saving updates that draft in place.
    m.draftRowId = win.store.dm->Drafts->currentRowId();
    saveDraft(*win.store.dm, m);
    // The preview takes up the new subject and body without another click.
    QTRY_COMPARE(win.w->preview->lblSubject->text(), QStringLiteral("draft, second go"));
    QTRY_VERIFY(documentHtml(win.w->preview->wbMain).contains(QStringLiteral("the new text")));
}

void TestMainWindow::messageWindow_opensAtFullSizeAndStepsFromTheMainLevel()
{
    Window win([](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("zoomed")); });
    win.click(0, 0);
    win.w->btnZoomIn->click();
    win.w->btnZoomIn->click();
    QCOMPARE(win.w->session->zoomLevel(), 6);
    // The message window starts at a factor of 1.0 although the main window is at level 6.
    TfrmShwEml window(win.w->session, win.w.get(), 0, win.store.dm->Inbox->currentRowId());
    QCOMPARE(window.preview->wbMain->zoomFactor(), 1.0);
    // Its zoom out steps from the main level, 6 to 5, which gives 2.0.
    window.btnZoomOut->click();
    QCOMPARE(win.w->session->zoomLevel(), 5);
    QCOMPARE(window.preview->wbMain->zoomFactor(), 2.0);
}

void TestMainWindow::lists_showDatesInOneFormat_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("stored");
    // 13 Dec 2026 09:05 UTC in each form a row can hold.
    const QDateTime when(QDate(2026, 12, 13), QTime(9, 5), Qt::UTC);
    // Drafts and Sent hold the text writtenDateText makes from local time.
    const QString written = writtenDateText(when.toLocalTime());
    QTest::newRow("Inbox: reader's text") << 0 << QStringLiteral("Sun, 13 Dec 2026 09:05 +0000");
    QTest::newRow("Spam: header as written") << 3 << QStringLiteral("Sun, 13 Dec 2026 09:05:00 GMT");
    QTest::newRow("Trash") << 4 << QStringLiteral("13 Dec 2026 09:05:00 +0000");
    QTest::newRow("Drafts: saved") << 1 << written;
    QTest::newRow("Sent: sent") << 2 << written;
}

void TestMainWindow::lists_showDatesInOneFormat()
{
    QFETCH(int, page);
    QFETCH(QString, stored);
    Window win([&](Tdm& dm) {
        Dataset* t = dm.folderOfPage(page);
        addMessage(t, QStringLiteral("a@x"), QStringLiteral("dated"));
        t->edit();
        t->setValue(QStringLiteral("DateTimeStr"), stored);
        t->post();
    });
    DatasetModel* model = win.w->models[size_t(page)];
    int column = -1;
    // The date column is found by its header text, since its position differs from folder to
    // folder.
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QLatin1String("Date"))
            column = c;
    QVERIFY(column >= 0);
    const QDateTime when = QDateTime(QDate(2026, 12, 13), QTime(9, 5), Qt::UTC).toLocalTime();
    // Whatever text the row holds, the list shows the local time in the locale's short format.
    QCOMPARE(model->index(0, column).data().toString(), QLocale().toString(when, QLocale::ShortFormat));
    // The preview's header in the same form.
    win.click(page, 0);
    // Waits until the preview shows this row, by table and row id, before its date is read.
    QTRY_VERIFY(win.w->preview->shows(win.store.dm->folderOfPage(page)->tableName(),
                                      win.store.dm->folderOfPage(page)->currentRowId()));
    QCOMPARE(win.w->preview->lblSentMail->text(), QLocale().toString(when, QLocale::ShortFormat));
    // The row keeps its text.
    QCOMPARE(win.store.dm->folderOfPage(page)->value(QStringLiteral("DateTimeStr")).toString(), stored);
}

void TestMainWindow::preview_showsTheCopiesOnlyWhenThereAreSome_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    // Received rows keep copies in MsgCc; Sent and Drafts rows keep them in Cc.
    QTest::addColumn<QString>("shown"); // empty: no Cc line
    // Addresses stored one per line are shown joined with a comma and a space.
    QTest::newRow("received, two copies") << 0 << "MsgCc"
                                          << "Bob <bob@example.com>\ncarol@example.com"
                                          << "Bob <bob@example.com>, carol@example.com";
    QTest::newRow("received, none") << 0 << "MsgCc"
                                    << ""
                                    << "";
    QTest::newRow("spam, one") << 3 << "MsgCc"
                               << "dave@example.com"
                               << "dave@example.com";
    QTest::newRow("sent with a copy") << 2 << "Cc"
                                      << "boss@work.example"
                                      << "boss@work.example";
    QTest::newRow("draft without") << 1 << "Cc"
                                   << ""
                                   << "";
}

void TestMainWindow::preview_showsTheCopiesOnlyWhenThereAreSome()
{
    QFETCH(int, page);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Window win([&](Tdm& dm) {
        Dataset* t = dm.folderOfPage(page);
        addMessage(t, QStringLiteral("a@x"), QStringLiteral("with copies"));
        // Writes the one column of the row just added, leaving its other fields as addMessage set
        // them.
        MessageRows::update(*t, t->currentRowId(), {{column, stored}});
    });
    win.click(page, 0);
    Dataset* t = win.store.dm->folderOfPage(page);
    QTRY_VERIFY(win.w->preview->shows(t->tableName(), t->currentRowId()));
    // Label and caption show only when there is a copy; with none both are hidden and the text is
    // empty.
    QCOMPARE(win.w->preview->lblCc->isVisible(), !shown.isEmpty());
    QCOMPARE(win.w->preview->lblCcCaption->isVisible(), !shown.isEmpty());
    QCOMPARE(win.w->preview->lblCc->text(), shown);
}

// The folder tabs in turn from the keyboard, wherever the focus is, round past the ends; the hidden results
// page is passed over.
void TestMainWindow::tabs_ctrlTabAndCtrlPageStepThroughTheFolders()
{
    Window win;
    QTabWidget* tabs = win.w->opMain;
    QWidget* list = win.w->grids[0];
    // The list has the focus at the start, so the keys have to work without the tab bar focused.
    list->setFocus();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Tab, Qt::ControlModifier},
        {Qt::Key_PageDown, Qt::ControlModifier},
        {Qt::Key_PageUp, Qt::ControlModifier},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Tab, Qt::ControlModifier}};
    QList<int> pages;
    for (const auto& [key, modifiers] : keys) {
        // Each key goes to whatever has the focus now, since switching pages may move it.
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : list;
        QTest::keyClick(at, key, modifiers);
        pages << tabs->currentIndex();
    }
    // From 0: Ctrl+Tab to 1, Ctrl+PageDown to 2, Ctrl+PageUp to 1, Ctrl+Shift+Tab to 0 and again
    // round to 4; Ctrl+Tab from 4 wraps to 0, passing over the hidden page 5.
    QCOMPARE(pages, (QList<int>{1, 2, 1, 0, 4, 0}));
}

void TestMainWindow::permanentDeletes_askOnce_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    // Six rows: each of the three deletes answered No and then Yes.
    for (bool yes : {false, true}) {
        const char* answer = yes ? ", Yes" : ", No";
        QTest::addRow("Trash%s", answer) << "trash" << yes << "Delete this message permanently?";
        QTest::addRow("account Remove%s", answer)
            << "account" << yes << "Delete the account \"a@x\" permanently?";
        QTest::addRow("contact Delete%s", answer)
            << "contact" << yes << "Delete the contact \"Ann\" permanently?";
    }
}

// What is gone for good is asked for once, No by default; No keeps the row.
void TestMainWindow::permanentDeletes_askOnce()
{
    QFETCH(QString, what);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    // One row each in the Trash, the accounts and the address book, so each delete has exactly one
    // row to remove.
    Window win([](Tdm& dm) {
        addMessage(dm.Trash, QStringLiteral("t@x"), QStringLiteral("in trash"));
        addAccount(dm.Account, QStringLiteral("a@x"), kDefaultAccountType, QStringLiteral("pw"));
        dm.AddressBook->insert();
        dm.AddressBook->setValue(QStringLiteral("ContactName"), QStringLiteral("Ann"));
        dm.AddressBook->setValue(QStringLiteral("EmailAddress"), QStringLiteral("ann@x"));
        dm.AddressBook->post();
    });
    QStringList asked;
    // QPointer becomes null if the box is deleted, so the waits below read it safely after it is
    // gone.
    QPointer<QMessageBox> shown;
    // Every dialog must be a message box with No as its default button; its text is recorded and
    // Yes or No is clicked once it is running.
    const std::function<void(QDialog*)> answer = [&](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        QVERIFY(box);
        shown = box;
        asked << box->text();
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QTimer::singleShot(0, box,
                           [box, yes] { box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click(); });
    };
    win.watch.answer = answer;
    Tdm& dm = *win.store.dm;
    // The table whose row count shows whether the delete went through.
    Dataset* table = what == QLatin1String("trash")     ? dm.Trash
                     : what == QLatin1String("account") ? dm.Account
                                                        : dm.AddressBook;
    if (what == QLatin1String("trash")) {
        win.click(4, 0);
        // The Trash row is selected first, so the delete acts on it.
        win.w->btnDeleteClick();
    } else if (what == QLatin1String("account")) {
        TfrmAccSettings list(win.w->session, win.w.get());
        list.btnDeleteClick();
        // The forms are built directly and their delete handler called; the wait covers both the
        // question and its answer.
        QTRY_VERIFY(!asked.isEmpty() && (!shown || !shown->isVisible()));
    } else {
        TfrmAdrsBook book(win.w->session, nullptr, win.w.get());
        book.btnDeleteClick();
        QTRY_VERIFY(!asked.isEmpty() && (!shown || !shown->isVisible()));
    }
    // Exactly one question, with the expected wording.
    QCOMPARE(asked, QStringList{question});
    // No box runs a loop of its own: its answer comes after the click has returned.
    QTRY_VERIFY(!shown || !shown->isVisible());
    // Requeried so the count reflects what the delete left in the table.
    table->requery();
    QCOMPARE(table->recordCount(), yes ? 0 : 1);
}

// The last draft sent from a composer: the count below the list says so at once.
void TestMainWindow::itemCount_followsADraftSentElsewhere()
{
    // Two drafts, so the count reads "2 Items" before any is removed.
    Window win([](Tdm& dm) {
        addMessage(dm.Drafts, QStringLiteral("a@x"), QStringLiteral("one"));
        addMessage(dm.Drafts, QStringLiteral("b@x"), QStringLiteral("two"));
    });
    win.click(1, 0);
    QCOMPARE(win.itemCount(), QStringLiteral("2 Items"));
    // Rows are removed through MessageRows and not through the window, as when a draft is sent
    // from a composer.
    MessageRows::remove(*win.store.dm->Drafts, win.store.dm->Drafts->currentRowId());
    QTRY_COMPARE(win.itemCount(), QStringLiteral("1 Item"));
    MessageRows::remove(*win.store.dm->Drafts, win.store.dm->Drafts->currentRowId());
    QTRY_COMPARE(win.itemCount(), QStringLiteral("0 Items"));
    // With the last draft gone, the empty-folder panel shows.
    QTRY_VERIFY(win.w->pnNone_->isVisible());
}

#include "tst_mainwindow.moc"
