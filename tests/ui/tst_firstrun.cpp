/*
 * Drives the main window, the account settings dialog and receive runs against the test mail
 * server, then checks what grids, buttons, preview, dialogs and saved files show. Each test builds
 * a Window, either seeded with rows through a fill callback or through receiving(), which ties the
 * window to the server's account 2. init clears the server before every test, so mail delivered in
 * one test never arrives in the next. The helpers compare the grid's highlighted row with the
 * dataset's recNo, after waiting for the model's throttled reset to run.
 */
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "core/mail/MailServer.h"
#include "frmAccSettingsUnit.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTabBar>
#include <sys/stat.h>

using namespace qv;
using namespace qv::test;

namespace {

// The grid's highlighted row, or -1.
int highlighted(QTableView* grid)
{
    // A current index is not enough: its row must also be selected, so a cursor resting on an
    // unselected row still yields -1.
    const QModelIndex i = grid->selectionModel()->currentIndex();
    return i.isValid() && grid->selectionModel()->isRowSelected(i.row(), {}) ? i.row() : -1;
}

// The list's throttled reset has run (it moves the view, never the current row).
void listReset(TfrmMain* w, int page)
{
    // Polls until the model for that page has no reset pending, so later row comparisons see the
    // refreshed list; models is indexed by page number.
    QTRY_VERIFY(!w->models[size_t(page)]->resetDue());
}

// Grid and dataset agree when the highlighted row equals recNo minus one: recNo counts from 1 and
// grid rows from 0, so recNo 3 must show as row 2.
void expectInStep(TfrmMain* w, int page)
{
    Dataset* t = w->session->pageTable(page);
    // A list read again shows its rows within a tenth of a second (resets are throttled).
    QTRY_COMPARE(highlighted(w->grids[size_t(page)]), t->recNo() - 1);
}

// Builds a multipart/mixed message with a plain body and then one text/plain attachment per name,
// each holding "content of <name> in <subject>", so a saved file shows which message it came from.
// Each name is quoted in both the name and filename parameters, so a comma, as in "Smith,
// John.txt", stays inside one value.
QByteArray withAttachments(const QString& subject, const QStringList& names)
{
    QByteArray raw = "From: a@example.com\r\nTo: test@quorvane.test\r\nSubject: " + subject.toUtf8() +
                     "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
                     "Content-Type: text/plain\r\n\r\nsee attached\r\n";
    for (const QString& n : names)
        raw += "--b\r\nContent-Type: text/plain; name=\"" + n.toUtf8() +
               "\"\r\nContent-Disposition: attachment; filename=\"" + n.toUtf8() + "\"\r\n\r\ncontent of " +
               n.toUtf8() + " in " + subject.toUtf8() + "\r\n";
    // The "--b--" delimiter closes the multipart body after the last part.
    return raw + "--b--\r\n";
}

// Returns the file's UTF-8 text with surrounding whitespace trimmed, so the part's trailing CRLF
// does not count; a missing or unreadable file gives an empty string, which fails the comparison
// instead of stopping the test.
QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

} // namespace

// Each slot is one scenario; the server member lives as long as the test object, so its
// certificate trust set in initTestCase holds for every test.
class TestFirstRun : public QObject
{
    Q_OBJECT
    MailServer server;

    // A window bound to the server's account 2; fill, when given, seeds the store before the
    // window opens.
    std::unique_ptr<Window> receiving(const std::function<void(Tdm&)>& fill = nullptr)
    {
        return windowOn(server.account(2), fill);
    }

  private slots:
    void initTestCase()
    {
        // Stops the whole test case with a hint when the servers are not running, rather than
        // letting every test time out.
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }
    // Runs before each test: mail delivered by one test must not be received by the next.
    void init() { server.clear(); }

    void emptyFolderPanel_leavesTheTabBarClickable();
    void currentRow_isHighlightedAfterEachEvent();
    void accountList_highlightsTheCurrentAccountAndFollowsKeys();
    void mailArriving_refreshesCountAndButtons();
    void attachmentMenu_servesTheMessageItWasBuiltFor();
    void marks_everyWayKeepsTheCount();
    void movingTheLastRow_leavesAnEmptyPage();
    void sendReceive_duringARunIsQueuedOnce();
    void preview_tellsRowsOfEqualNumberApart();
    void receivedParts_getPrivateFoldersOfTheirOwn();
};

void TestFirstRun::emptyFolderPanel_leavesTheTabBarClickable()
{
    // Only Sent gets a row, so the start page is empty and the empty-folder panel covers it.
    Window win([](Tdm& dm) { addMessage(dm.Sent, QStringLiteral("a@x"), QStringLiteral("sent one")); });
    QTabBar* tabs = win.w->opMain->tabBar();
    // Three sizes, one smaller than the others, check that the panel tracks the page's geometry at
    // each size and never overlaps the tab bar.
    for (const QSize size : {QSize(885, 640), QSize(1200, 800), QSize(700, 500)}) {
        win.w->resize(size);
        // It covers the list of the page in view, once the new size has been laid out.
        const QWidget* page = win.w->opMain->currentWidget();
        QTRY_COMPARE(win.w->pnNone_->geometry(), QRect(page->mapTo(win.w->opMain, QPoint()), page->size()));
        QVERIFY(win.w->pnNone_->isVisible());
        // If the panel overlapped the tab bar, it would take the clicks meant for the tabs below.
        QVERIFY(!win.w->pnNone_->geometry().intersects(tabs->geometry()));
    }
    // Sent has a row, so choosing it hides the panel; the empty Trash shows it again, which also
    // proves both clicks reached the tab bar.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(Tdm::pgSent).center());
    QCOMPARE(win.w->opMain->currentIndex(), int(Tdm::pgSent));
    QVERIFY(!win.w->pnNone_->isVisible());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(Tdm::pgTrash).center());
    QCOMPARE(win.w->opMain->currentIndex(), int(Tdm::pgTrash));
    QVERIFY(win.w->pnNone_->isVisible());
}

void TestFirstRun::currentRow_isHighlightedAfterEachEvent()
{
    // One message waits on the server, so after the receive the Inbox grows from its 6 seeded rows
    // to 7.
    server.deliver(MailServer::simpleMessage(QStringLiteral("new@example.com"), QStringLiteral("arrived")));
    auto win = receiving([](Tdm& dm) {
        for (int i = 0; i < 6; ++i)
            addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("m%1").arg(i));
        for (int i = 0; i < 3; ++i)
            addMessage(dm.Trash, QStringLiteral("t@x"), QStringLiteral("t%1").arg(i));
    });
    TfrmMain* w = win->w.get();
    expectInStep(w, Tdm::pgInbox); // start-up
    QCOMPARE(highlighted(w->grids[0]), 0);
    w->ArrowDownClick();
    w->ArrowDownClick();
    expectInStep(w, Tdm::pgInbox);
    // The row id, not the position, is kept: the arriving message can shift positions, yet the
    // same message must stay current.
    const qint64 chosen = w->session->dm().Inbox->currentRowId();
    QVERIFY(receiveNow(w->session)); // a run re-reads the folder
    QCOMPARE(w->session->dm().Inbox->recordCount(), 7);
    listReset(w, Tdm::pgInbox);
    QCOMPARE(w->session->dm().Inbox->currentRowId(), chosen);
    expectInStep(w, Tdm::pgInbox);
    // Select All is pressed twice; the highlight must stay in step with the dataset after each
    // press.
    w->mnuSelectAllClick();
    win->settle();
    listReset(w, Tdm::pgInbox);
    expectInStep(w, Tdm::pgInbox);
    w->mnuSelectAllClick();
    win->settle();
    listReset(w, Tdm::pgInbox);
    // recNo is 1-based and rowValue takes a 0-based row, so using recNo as the row reads the row
    // after the current one: recNo 3 reads model row 3, the fourth row.
    const int position = w->session->dm().Inbox->recNo();
    const QString next = w->models[0]->rowValue(position, QStringLiteral("Subject")).toString();
    w->btnDeleteClick(); // one row into Trash: the next one is current and shown
    win->settle();
    listReset(w, Tdm::pgInbox);
    QCOMPARE(w->session->dm().Inbox->recordCount(), 6);
    // After the deletion recNo is unchanged, and the row at that position is the one that followed
    // the deleted row.
    QCOMPARE(w->session->dm().Inbox->recNo(), position);
    QCOMPARE(w->session->dm().Inbox->value(QStringLiteral("Subject")).toString(), next);
    expectInStep(w, Tdm::pgInbox);
    QVERIFY(highlighted(w->grids[0]) >= 0);
    // Clicking a row makes it current.
    win->click(Tdm::pgTrash, 2);
    // Clicking grid row 2 (0-based) makes the Trash's recNo 3 (1-based).
    QCOMPARE(w->session->dm().Trash->recNo(), 3);
    expectInStep(w, Tdm::pgTrash);
    // The results page too.
    MessageRows::insert(*w->session->dm().Search, {{QStringLiteral("Subject"), QStringLiteral("found")}});
    w->opMain->setTabVisible(Tdm::pgSearch, true);
    w->opMain->setCurrentIndex(Tdm::pgSearch);
    listReset(w, Tdm::pgSearch);
    expectInStep(w, Tdm::pgSearch);
    // The one inserted row is the highlighted row 0 on the results page's grid.
    QCOMPARE(highlighted(w->grids[5]), 0);
}

void TestFirstRun::accountList_highlightsTheCurrentAccountAndFollowsKeys()
{
    // Three accounts, of which only b is of the default type; the dialog must open on it, row 1.
    Window win([](Tdm& dm) {
        addAccount(dm.Account, QStringLiteral("a@x"), kAccountType, QVariant());
        addAccount(dm.Account, QStringLiteral("b@x"), kDefaultAccountType, QVariant());
        addAccount(dm.Account, QStringLiteral("c@x"), kAccountType, QVariant());
    });
    TfrmAccSettings list(win.w->session);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    Dataset* accounts = win.store.dm->Account;
    QCOMPARE(accounts->value(QStringLiteral("EmailAddress")).toString(), QStringLiteral("b@x"));
    QCOMPARE(highlighted(list.dbgAcc), 1);
    // Set As Default is disabled while the default account itself is current.
    QVERIFY(!list.btnSetAsDefault->isEnabled());
    list.dbgAcc->setFocus();
    // The key moves the dataset's cursor as well as the highlight, to c at row 2.
    QTest::keyClick(list.dbgAcc, Qt::Key_Down);
    QCOMPARE(accounts->value(QStringLiteral("EmailAddress")).toString(), QStringLiteral("c@x"));
    QCOMPARE(highlighted(list.dbgAcc), 2);
    QVERIFY(list.btnSetAsDefault->isEnabled());
    // After the press c becomes the default type and stays current.
    list.btnSetAsDefault->click();
    QCOMPARE(accounts->value(QStringLiteral("EmailAddress")).toString(), QStringLiteral("c@x"));
    QCOMPARE(accounts->value(QStringLiteral("Type")).toString(), kDefaultAccountType);
    // Two Up keys from row 2 reach row 0.
    QTest::keyClick(list.dbgAcc, Qt::Key_Up);
    QTest::keyClick(list.dbgAcc, Qt::Key_Up);
    QCOMPARE(accounts->value(QStringLiteral("EmailAddress")).toString(), QStringLiteral("a@x"));
    QCOMPARE(highlighted(list.dbgAcc), 0);
    list.reject();
}

void TestFirstRun::mailArriving_refreshesCountAndButtons()
{
    // Four messages wait on the server; none is received until receiveNow.
    for (int i = 0; i < 4; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("m%1").arg(i)));
    auto win = receiving();
    // Before the run the window shows an empty Inbox: a zero count and no enabled buttons.
    QCOMPARE(win->itemCount(), QStringLiteral("0 Items"));
    QCOMPARE(enabledButtons(win->w.get()), QString());
    QVERIFY(receiveNow(win->w->session));
    QCOMPARE(win->store.dm->Inbox->recordCount(), 4);
    QCOMPARE(win->itemCount(), QStringLiteral("4 Items"));
    // After the run the enabled-button string is the same one a one-row Inbox gives in
    // movingTheLastRow_leavesAnEmptyPage.
    QCOMPARE(enabledButtons(win->w.get()), QStringLiteral("RAFDSBPV"));
    QVERIFY(!win->w->pnNone_->isVisible());
}

void TestFirstRun::attachmentMenu_servesTheMessageItWasBuiltFor()
{
    // Both messages carry an attachment named notes.txt with different contents; only the first
    // has the name with a comma.
    server.deliver(withAttachments(QStringLiteral("first"),
                                   {QStringLiteral("Smith, John.txt"), QStringLiteral("notes.txt")}));
    server.deliver(withAttachments(QStringLiteral("second"), {QStringLiteral("notes.txt")}));
    auto win = receiving();
    QVERIFY(receiveNow(win->w->session));
    QCOMPARE(win->store.dm->Inbox->recordCount(), 2);
    listReset(win->w.get(), Tdm::pgInbox);
    // Newest first: row 1 is "first".
    win->click(Tdm::pgInbox, 1);
    QCOMPARE(win->w->preview->lblSubject->text(), QStringLiteral("first"));
    const QList<QAction*> items = win->w->preview->mnuAtt->actions();
    QCOMPARE(items.size(), 2);
    // The temporary folder stands for the user's chosen folder and is removed when the test ends.
    QTemporaryDir chosen;
    for (QAction* item : items) {
        win->w->preview->saveAttachment(item, chosen.path());
        // Each saved file must hold text naming "first", showing that the menu was built for the
        // clicked message.
        QCOMPARE(read(QDir(chosen.path()).filePath(item->text())),
                 QStringLiteral("content of ") +
                     (item->text() == QLatin1String("notes.txt") ? QStringLiteral("notes.txt")
                                                                 : QStringLiteral("Smith, John.txt")) +
                     QStringLiteral(" in first"));
    }
    // No dialog may appear while the saves succeed.
    QVERIFY(win->dialogs.isEmpty());
    // The current row moves on: the preview and its menu follow, and serve "second".
    win->w->ArrowUpClick();
    QTRY_COMPARE(win->w->preview->lblSubject->text(), QStringLiteral("second"));
    const QList<QAction*> second = win->w->preview->mnuAtt->actions();
    QCOMPARE(second.size(), 1);
    // Saving "second"'s notes.txt into the same folder must not overwrite the first one's file.
    win->w->preview->saveAttachment(second.first(), chosen.path());
    // Saved beside the first one's file, which stays as it was.
    QCOMPARE(read(QDir(chosen.path()).filePath(QStringLiteral("notes (2).txt"))),
             QStringLiteral("content of notes.txt in second"));
    QCOMPARE(read(QDir(chosen.path()).filePath(QStringLiteral("notes.txt"))),
             QStringLiteral("content of notes.txt in first"));
    // A copy that fails says so, naming the file.
    for (const QString& f : QDir(downloadsFolder()).entryList(QDir::Files))
        QFile::remove(QDir(downloadsFolder()).filePath(f));
    win->w->preview->saveAttachment(second.first(), chosen.path());
    QCOMPARE(win->dialogs, QStringList{QStringLiteral("QMessageBox")});
}

void TestFirstRun::marks_everyWayKeepsTheCount()
{
    Window win([](Tdm& dm) {
        // A mark left over (a crash before the marks were cleared) counts from the start.
        for (int i = 0; i < 4; ++i)
            addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("m%1").arg(i), i == 0);
    });
    Session* s = win.w->session;
    // Slot 0 of CheckedCount counts this Inbox's marks; the leftover mark makes it 1 before any
    // click.
    QCOMPARE(s->marks().CheckedCount[0], 1);
    win.w->Select1Click(); // row 0 (the newest) marked
    QCOMPARE(s->marks().CheckedCount[0], 2);
    win.w->Select1Click(); // and unmarked
    QCOMPARE(s->marks().CheckedCount[0], 1);
    // The first Select All marks all four rows (1 to 4) and the second clears them (to 0); settle
    // lets each pass finish before counting.
    win.w->mnuSelectAllClick();
    win.settle();
    QCOMPARE(s->marks().CheckedCount[0], 4);
    win.w->mnuSelectAllClick();
    win.settle();
    QCOMPARE(s->marks().CheckedCount[0], 0);
}

void TestFirstRun::movingTheLastRow_leavesAnEmptyPage()
{
    // A single Inbox row, so moving it away empties the page.
    Window win([](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("only")); });
    QCOMPARE(enabledButtons(win.w.get()), QStringLiteral("RAFDSBPV"));
    // Spam moves the only row, after which the Inbox shows no enabled buttons, the empty panel and
    // a zero count.
    win.w->btnSpamClick();
    QCOMPARE(win.store.dm->Spam->recordCount(), 1);
    QCOMPARE(enabledButtons(win.w.get()), QString());
    QVERIFY(win.w->pnNone_->isVisible());
    QCOMPARE(win.itemCount(), QStringLiteral("0 Items"));
}

// Send/Receive pressed again and again while a run goes: one more run after it, never one inside it.
void TestFirstRun::sendReceive_duringARunIsQueuedOnce()
{
    // Three messages wait, so the run files rows and fires afterInsert at least once while it is
    // still going.
    for (int i = 0; i < 3; ++i)
        server.deliver(
            MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("m%1").arg(i)));
    auto win = receiving();
    Session* s = win->w->session;
    int tries = 0;
    int going = 0;
    int mostAtOnce = 0;
    // going counts runs under way and mostAtOnce keeps the highest value it reached; two runs
    // overlapping would make it 2.
    connect(&s->runs(), &RunQueue::runStarted, this, [&] { mostAtOnce = qMax(mostAtOnce, ++going); });
    connect(&s->runs(), &RunQueue::receiveRunEnded, this, [&] { --going; });
    QSignalSpy started(&s->runs(), &RunQueue::runStarted);
    // Each insert presses Send/Receive in the middle of the run: the press must join the queue
    // rather than start a run or a countdown, and the queue must stay at 1 however often it is
    // pressed.
    const auto during = connect(win->store.dm->Inbox, &Dataset::afterInsert, this, [&] {
        // Between network calls, in the middle of the run.
        ++tries;
        QVERIFY(s->runs().receiving());
        win->w->btnSndRecv->click();
        QVERIFY(!s->check().counting(AutomaticCheck::Countdown::SendReceive));
        QVERIFY(!s->check().sendReceivePrepared());
        QCOMPARE(s->runs().queued(), 1);
    });
    QVERIFY(receiveNow(s));
    // Disconnected before the queued run starts, so that run presses nothing more.
    disconnect(during);
    // Rows filed together are told together: at least once, however the three fell into slices.
    QVERIFY(tries >= 1);
    // Exactly two runs start: the first and the single queued one, each within 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!s->runs().active(), 10000);
    // Counted again after the queue is idle, so no third run started late.
    QCOMPARE(started.size(), 2);
    QCOMPARE(mostAtOnce, 1);
    QCOMPARE(win->store.dm->Inbox->recordCount(), 3);
    // The server holds nothing more, so the first run received all three messages.
    QCOMPARE(server.waiting(), 0);
}

void TestFirstRun::preview_tellsRowsOfEqualNumberApart()
{
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("older"));
        addMessage(dm.Inbox, QStringLiteral("b@x"), QStringLiteral("newer"));
        // After a deletion and a new arrival two rows share a Number.
        dm.Inbox->last();
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Number"), 2);
        dm.Inbox->post();
    });
    // Equal Numbers: the row stored later comes first.
    QCOMPARE(win.w->models[0]->rowValue(0, QStringLiteral("Subject")).toString(), QStringLiteral("newer"));
    // The preview must follow the clicked row although both rows share a Number: row 0 shows
    // "newer" and row 1 "older".
    win.click(Tdm::pgInbox, 0);
    QCOMPARE(win.w->preview->lblSubject->text(), QStringLiteral("newer"));
    win.click(Tdm::pgInbox, 1);
    QCOMPARE(win.w->preview->lblSubject->text(), QStringLiteral("older"));
}

void TestFirstRun::receivedParts_getPrivateFoldersOfTheirOwn()
{
    // A multipart/related message whose HTML refers to an inline PNG part by its Content-ID.
    const QByteArray related = "From: a@example.com\r\nSubject: pic\r\nMIME-Version: 1.0\r\nContent-Type: "
                               "multipart/related; boundary=r\r\n\r\n"
                               "--r\r\nContent-Type: text/html\r\n\r\n<img "
                               "src=\"cid:p@x\">\r\n--r\r\nContent-Type: image/png\r\nContent-ID: <p@x>\r\n"
                               "Content-Disposition: inline; filename=p.png\r\n\r\nPNG\r\n--r--\r\n";
    // The same message is delivered twice, so only the Ran value can tell the two received rows
    // apart.
    server.deliver(related);
    server.deliver(related);
    auto win = receiving();
    QVERIFY(receiveNow(win->w->session));
    Dataset* inbox = win->store.dm->Inbox;
    QCOMPARE(inbox->recordCount(), 2);
    QStringList rans;
    for (inbox->first(); !inbox->eof(); inbox->next())
        rans << inbox->value(QStringLiteral("Ran")).toString();
    // Two equal messages must still get different Ran values.
    QVERIFY(rans[0] != rans[1]);
    for (const QString& ran : rans) {
        struct stat st
        {
        };
        // Each Ran names a folder under the temp folder; stat must find it and its permission bits
        // must be exactly 0700, so only the owner can read, write or enter it.
        QCOMPARE(::stat(QFile::encodeName(QDir(tempFolder()).filePath(ran)).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }
}

// The test class is declared in this .cpp, so its moc output is included below the main macro.
QV_GUI_TEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
