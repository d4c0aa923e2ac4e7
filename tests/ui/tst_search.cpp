#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "UnitfrmShwEml.h"
#include "folders/MailExchange.h"
#include "folders/PreviewRules.h"
#include "folders/ResultSource.h"
#include "frmComposMsgUnit.h"
#include "msgSveDraftsUnit.h"
#include "store/MessageRows.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <sys/resource.h>

using namespace qv;
using namespace qv::test;

class TestSearchWindows : public QObject
{
    Q_OBJECT
  private slots:
    void search_showsResultsAndClearReturns();
    void search_noMatchSaysSo();
    void search_enterSearchesAtOnce();
    void search_waitShownRepaintsSeldom();
    void search_runsAtTheWindowsPriority_data();
    void search_runsAtTheWindowsPriority();
    void search_endsWhenAnotherFolderIsChosen();
    void search_fillsTheResultsInPagesWhileTheWindowAnswers();
    void search_aNewKeystrokeLeavesOnlyTheNewTextsRows();
    void import_countsRowsWhileTheWindowAnswers();
    void import_saysWhatItAddedAndWhatWasThere();
    void messageWindow_actsOnItsMessageByIdentity();
    void messageWindow_zoomContinuesFromTheMainWindow();
    void messageWindow_deleteMovesToTrashForGoodOnlyFromTrash_data();
    void messageWindow_deleteMovesToTrashForGoodOnlyFromTrash();
    void messageWindow_altROpensReplyToAll();
    void exchange_cancelledDialogsStartNothing();
    void exchange_handOverWhileTheImportDialogIsOpen();
    void results_commandsActOnTheFolderRow_data();
    void results_commandsActOnTheFolderRow();
    void results_showTheFolderRow();
};

namespace {

// A message with its own Ran, as every stored message has one.
qint64 addWithRan(Dataset* folder, const QString& from, const QString& subject, int ran)
{
    return MessageRows::insert(*folder, {{QStringLiteral("Number"), folder->recordCount() + 1},
                                         {QStringLiteral("FromEmailAddress"), from},
                                         {QStringLiteral("Subject"), subject},
                                         {QStringLiteral("Msg"), QStringLiteral("<p>%1</p>").arg(subject)},
                                         {QStringLiteral("ImgIndex"), 0},
                                         {QStringLiteral("Select"), false},
                                         {QStringLiteral("Ran"), ran}});
}

int rowsWithRan(Dataset* folder, int ran)
{
    Statement st = folder->database()->prepare(
        QStringLiteral("SELECT count(*) FROM %1 WHERE Ran = ?1").arg(folder->tableName()));
    st.bind(1, ran);
    return st.step() ? int(st.columnInt64(0)) : -1;
}

// Types text into the search box of window and waits for its results page.
void searchFor(Window& win, int page, const QString& text)
{
    TfrmMain* w = win.w.get();
    w->timerWt4Search->setInterval(10);
    w->timerSearch->setInterval(10);
    w->opMain->setCurrentIndex(page);
    QTest::keyClicks(w->edtSearch, text);
    QTRY_COMPARE(w->opMain->currentIndex(), int(Tdm::pgSearch));
    win.settle();
}

} // namespace

void TestSearchWindows::search_showsResultsAndClearReturns()
{
    Window win([](Tdm& dm) {
        addMessage(dm.Spam, QStringLiteral("a@x"), QStringLiteral("Invoice March"));
        addMessage(dm.Spam, QStringLiteral("b@x"), QStringLiteral("lunch"));
    });
    TfrmMain* w = win.w.get();
    w->timerWt4Search->setInterval(10);
    w->timerSearch->setInterval(10);
    w->opMain->setCurrentIndex(Tdm::pgSpam);
    QCOMPARE(w->edtSearch->placeholderText(), QStringLiteral("Search Spam"));
    QCOMPARE(w->edtSearch->text(), QString()); // entering shows it empty
    QTest::keyClicks(w->edtSearch, QStringLiteral("invoice"));
    QVERIFY(w->btnCSrch->isVisible());
    QTRY_COMPARE(w->opMain->currentIndex(), int(Tdm::pgSearch));
    QVERIFY(w->opMain->isTabVisible(Tdm::pgSearch));
    QCOMPARE(w->models[Tdm::pgSearch]->rowValue(0, QStringLiteral("Subject")).toString(),
             QStringLiteral("Invoice March"));
    QCOMPARE(w->session->pageBeforeSearch(), int(Tdm::pgSpam));
    QVERIFY(w->edtSearch->placeholderText().isEmpty()); // no placeholder: no second search
    // Nothing due that could search again, and the search done.
    QVERIFY(!w->timerWt4Search->isActive() && !w->timerSearch->isActive());
    win.settle();
    QCOMPARE(w->session->dm().Search->recordCount(), 1);
    w->btnCSrch->trigger();
    QCOMPARE(w->opMain->currentIndex(), int(Tdm::pgSpam));
    QVERIFY(!w->opMain->isTabVisible(Tdm::pgSearch));
    QCOMPARE(w->edtSearch->text(), QString());
    QCOMPARE(w->edtSearch->placeholderText(), QStringLiteral("Search Spam"));
}

// Choosing another folder ends the search: no text left in the box, no results page, and the clear button
// does not take the user back to the folder searched. The placeholder shows only while nobody types in the
// box.
void TestSearchWindows::search_endsWhenAnotherFolderIsChosen()
{
    Window win([](Tdm& dm) { addMessage(dm.Spam, QStringLiteral("a@x"), QStringLiteral("Invoice March")); });
    TfrmMain* w = win.w.get();
    w->timerWt4Search->setInterval(10);
    w->timerSearch->setInterval(10);
    w->opMain->setCurrentIndex(Tdm::pgSpam);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(w->edtSearch, &in);
    QCOMPARE(w->edtSearch->palette().color(QPalette::PlaceholderText).alpha(), 0);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w->edtSearch, &out);
    QVERIFY(w->edtSearch->palette().color(QPalette::PlaceholderText).alpha() > 0);
    QTest::keyClicks(w->edtSearch, QStringLiteral("invoice"));
    QTRY_COMPARE(w->opMain->currentIndex(), int(Tdm::pgSearch));
    win.settle();
    w->opMain->setCurrentIndex(Tdm::pgInbox);
    QCOMPARE(w->opMain->currentIndex(), int(Tdm::pgInbox));
    QCOMPARE(w->edtSearch->text(), QString());
    QVERIFY(!w->btnCSrch->isVisible());
    QVERIFY(!w->opMain->isTabVisible(Tdm::pgSearch));
    QCOMPARE(w->edtSearch->placeholderText(), QStringLiteral("Search Inbox"));
    // No search comes back by itself: none is due, and none is under way.
    QVERIFY(!w->timerWt4Search->isActive() && !w->timerSearch->isActive());
    win.settle();
    QCOMPARE(w->opMain->currentIndex(), int(Tdm::pgInbox));
}

// Enter searches without the waits typing keeps (they stay long here); Enter in an empty box does nothing.
void TestSearchWindows::search_enterSearchesAtOnce()
{
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("Invoice March"));
        addMessage(dm.Inbox, QStringLiteral("b@x"), QStringLiteral("lunch"));
    });
    TfrmMain* w = win.w.get();
    w->opMain->setCurrentIndex(Tdm::pgInbox);
    QTest::keyClick(w->edtSearch, Qt::Key_Return);
    QCOMPARE(w->opMain->currentIndex(), int(Tdm::pgInbox));
    QVERIFY(!w->search->searchJob);
    QTest::keyClicks(w->edtSearch, QStringLiteral("invoice"));
    QVERIFY(w->timerWt4Search->isActive());
    QTest::keyClick(w->edtSearch, Qt::Key_Return);
    // The scan is under way, and neither wait is left to search a second time.
    QVERIFY(w->search->searchJob);
    QVERIFY(!w->timerWt4Search->isActive() && !w->timerSearch->isActive());
    QTRY_COMPARE(w->opMain->currentIndex(), int(Tdm::pgSearch));
    win.settle();
    QCOMPARE(w->session->dm().Search->recordCount(), 1);
    QCOMPARE(w->models[Tdm::pgSearch]->rowValue(0, QStringLiteral("Subject")).toString(),
             QStringLiteral("Invoice March"));
}

// Each frame of the wait repaints the whole window: a few a second, not the style's busy animation, and
// none once the wait has ended.
void TestSearchWindows::search_waitShownRepaintsSeldom()
{
    Window win([](Tdm&) {});
    TfrmMain* w = win.w.get();
    struct Paints : QObject
    {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    } paints;
    w->gifWt_->installEventFilter(&paints);
    w->opMain->showWait();
    QVERIFY(w->gifWt_->isVisible());
    QTest::qWait(1000);
    QVERIFY2(paints.n <= 8, qPrintable(QStringLiteral("%1 paints in a second").arg(paints.n)));
    w->opMain->endWait();
    paints.n = 0;
    QTest::qWait(500);
    QCOMPARE(paints.n, 0);
}

void TestSearchWindows::search_runsAtTheWindowsPriority_data()
{
    QTest::addColumn<bool>("search");
    QTest::addColumn<bool>("behind");
    // The user waits for a search; other bulk work gives way to the window.
    QTest::newRow("search") << true << false;
    QTest::newRow("bulk") << false << true;
}

void TestSearchWindows::search_runsAtTheWindowsPriority()
{
    QFETCH(bool, search);
    QFETCH(bool, behind);
    Window win([](Tdm&) {});
    FolderCommands* folders = win.w->session->folders();
    const int window = ::getpriority(PRIO_PROCESS, 0);
    auto worker = std::make_shared<std::atomic<int>>(window - 100);
    auto work = [worker](BulkJob&) { *worker = ::getpriority(PRIO_PROCESS, 0); };
    // Twice: a worker thread taken again keeps what the first job set.
    for (int round = 0; round < 2; ++round) {
        *worker = window - 100;
        bool ended = false;
        auto done = [&ended](const QString&) { ended = true; };
        if (search)
            folders->startSearch(work, done);
        else
            folders->startBulk(work, done);
        QTRY_VERIFY(ended);
        if (behind)
            QVERIFY2(*worker > window, qPrintable(QString::number(*worker)));
        else
            QCOMPARE(worker->load(), window);
    }
}

void TestSearchWindows::search_noMatchSaysSo()
{
    Window win([](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("lunch")); });
    win.w->timerWt4Search->setInterval(10);
    win.w->timerSearch->setInterval(10);
    QTest::keyClicks(win.w->edtSearch, QStringLiteral("zebra"));
    QTRY_COMPARE(win.w->opMain->currentIndex(), int(Tdm::pgSearch));
    QVERIFY(win.w->pnNone_->isVisible());
    QCOMPARE(win.w->lblMsg_pnNone_->text(), QStringLiteral("No results found."));
    QVERIFY(!win.w->gifWt_->isVisible());
}

void TestSearchWindows::search_fillsTheResultsInPagesWhileTheWindowAnswers()
{
    // Enough rows that the scan lasts a while although rows found by the word index are not read.
    constexpr int kRows = 20000;
    Window win([](Tdm& dm) { fillMany(dm.Inbox, kRows, QStringLiteral("alpha"), 200); });
    TfrmMain* w = win.w.get();
    Dataset* results = win.store.dm->Search;
    w->timerWt4Search->setInterval(10);
    w->timerSearch->setInterval(10);
    Ticks ticks;
    ticks.startWith(w->timerSearch);
    QList<QPair<int, int>> fills; // the window's ticks and the rows on the results page, each time rows came
    QStringList countsShown;      // the status bar's count each time, once the window has taken the rows in
    connect(results, &Dataset::afterInsert, this, [&] {
        fills.append({ticks.count, results->recordCount()});
    });
    connect(results, &Dataset::afterPost, this, [&] {
        if (w->opMain->currentIndex() == Tdm::pgSearch)
            countsShown << win.itemCount() + u'/' + QString::number(results->recordCount());
    });
    QTest::keyClicks(w->edtSearch, QStringLiteral("ALPHA"));
    QTRY_VERIFY_WITH_TIMEOUT(!fills.isEmpty() && fills.last().second == kRows, 60000);
    win.settle();
    QVERIFY(ticks.atStart >= 0);
    QVERIFY2(fills.size() >= 2 && fills.first().second < kRows, "the results came in pages");
    QVERIFY2(fills.last().first > ticks.atStart, "the window's timer fired while the scan ran");
    QCOMPARE(w->opMain->currentIndex(), int(Tdm::pgSearch));
    QCOMPARE(w->models[Tdm::pgSearch]->rowValue(0, QStringLiteral("Subject")).toString(),
             QStringLiteral("alpha %1").arg(kRows)); // newest first
    QVERIFY(!w->pnNone_->isVisible());
    // The count follows the rows as they come, and ends at all of them.
    QVERIFY(!countsShown.isEmpty()); // the first page came before the results page showed
    for (const QString& c : std::as_const(countsShown))
        QCOMPARE(c.section(u' ', 0, 0), c.section(u'/', 1));
    QCOMPARE(win.itemCount(), QStringLiteral("%1 Items").arg(kRows));
}

void TestSearchWindows::search_aNewKeystrokeLeavesOnlyTheNewTextsRows()
{
    Window win([](Tdm& dm) {
        fillMany(dm.Inbox, 3000, QStringLiteral("alpha"), 4000);
        fillMany(dm.Inbox, 5, QStringLiteral("beta"), 100);
    });
    TfrmMain* w = win.w.get();
    Dataset* results = win.store.dm->Search;
    w->timerWt4Search->setInterval(10);
    w->timerSearch->setInterval(10);
    int alphaShown = 0;
    // The first page of the first text is in: the user types on.
    connect(results, &Dataset::afterInsert, this, [&] {
        if (w->edtSearch->text() != QLatin1String("alpha")) return;
        alphaShown = results->recordCount();
        w->edtSearch->setText(QStringLiteral("beta"));
    });
    QTest::keyClicks(w->edtSearch, QStringLiteral("alpha"));
    QTRY_VERIFY_WITH_TIMEOUT(alphaShown > 0 && !w->search->searchJob && !w->timerSearch->isActive() &&
                                 !w->timerWt4Search->isActive(),
                             60000);
    win.settle();
    QVERIFY2(alphaShown < 3000, "the first text's scan was under way when the second came");
    QCOMPARE(results->recordCount(), 5);
    QStringList subjects;
    for (results->first(); !results->eof(); results->next())
        subjects << results->value(QStringLiteral("Subject")).toString();
    QCOMPARE(subjects,
             (QStringList{QStringLiteral("beta 5"), QStringLiteral("beta 4"), QStringLiteral("beta 3"),
                          QStringLiteral("beta 2"), QStringLiteral("beta 1")}));
    // Nothing of the first text stays in the file either.
    Statement st = results->database()->prepare(QStringLiteral("SELECT count(*) FROM Search"));
    QVERIFY(st.step());
    QCOMPARE(st.columnInt64(0), 5);
}

void TestSearchWindows::import_countsRowsWhileTheWindowAnswers()
{
    Window win([](Tdm& dm) { fillMany(dm.Inbox, 2000, QStringLiteral("gamma"), 2000); });
    TfrmMain* w = win.w.get();
    Dataset* inbox = win.store.dm->Inbox;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mail.eml"));
    QVERIFY(exportMail(*win.store.dm, file).ok);
    // The folder's own messages are others than the file's: import skips the ones a folder has.
    inbox->database()->exec(QStringLiteral("UPDATE Inbox SET Subject = 'here ' || Subject"));
    inbox->requery();
    auto* bar = static_cast<QProgressBar*>(w->sbPanels[3]);
    QList<int> counted;
    connect(bar, &QProgressBar::valueChanged, this, [&](int v) { counted << v; });
    Ticks ticks;
    int ticksAtEnd = -1;
    connect(inbox, &Dataset::afterInsert, this, [&] {
        if (ticksAtEnd < 0 && inbox->recordCount() == 4000) ticksAtEnd = ticks.count;
    });
    w->exchange->impExpFile = file;
    w->exchange->timerImpExpTag = 1;
    const int ticksAtStart = ticks.count;
    w->exchange->timerImpExpTimer();
    QCOMPARE(static_cast<QLabel*>(w->sbPanels[2])->text(), QStringLiteral("Import Emails:")); // whole
    win.settle();
    QCOMPARE(inbox->recordCount(), 4000);
    QVERIFY2(ticksAtEnd > ticksAtStart, "the window's timer fired while the rows were copied");
    QVERIFY2(counted.size() >= 2, "the bar moved more than once");
    QCOMPARE(counted.last(), 2000);
    QCOMPARE(bar->maximum(), 2000);
    QVERIFY(!bar->isVisible());
}

// The import ends by telling what it added and what the folders had already.
void TestSearchWindows::import_saysWhatItAddedAndWhatWasThere()
{
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("kept"));
        addMessage(dm.Inbox, QStringLiteral("b@x"), QStringLiteral("changed here"));
    });
    TfrmMain* w = win.w.get();
    w->timerImpExp->setInterval(10);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mail.eml"));
    QVERIFY(exportMail(*win.store.dm, file).ok);
    win.store.dm->Inbox->first();
    win.store.dm->Inbox->edit();
    win.store.dm->Inbox->setValue(QStringLiteral("Subject"), QStringLiteral("changed since"));
    win.store.dm->Inbox->post();
    QStringList told;
    win.watch.answer = [&](QDialog* d) {
        if (auto* f = qobject_cast<QFileDialog*>(d)) {
            QTimer::singleShot(0, f, [&, f] {
                f->selectFile(file);
                static_cast<QDialog*>(f)->accept();
            });
        } else if (auto* box = qobject_cast<QMessageBox*>(d)) {
            told << box->text();
            QTimer::singleShot(0, box, &QDialog::accept);
        } else {
            QTimer::singleShot(0, d, &QDialog::reject);
        }
    };
    w->AdvToolBarButton4->click();
    QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), 15000);
    QCOMPARE(told, QStringList{QStringLiteral("1 message imported, 1 already present")});
    QCOMPARE(win.store.dm->Inbox->recordCount(), 3);
}

void TestSearchWindows::messageWindow_actsOnItsMessageByIdentity()
{
    Window win([](Tdm& dm) {
        for (const char* s : {"older", "shown", "newer"})
            addMessage(dm.Inbox, QStringLiteral("a@x"), QLatin1String(s));
    });
    win.click(Tdm::pgInbox, 1); // "shown"
    bool checked = false;
    win.watch.answer = [&](QDialog* d) {
        auto* m = qobject_cast<TfrmShwEml*>(d);
        if (!m) {
            QTimer::singleShot(0, d, &QDialog::reject);
            return;
        }
        QTimer::singleShot(0, m, [&, m] {
            QCOMPARE(m->lblSubject->text(), QStringLiteral("shown"));
            QCOMPARE(m->windowTitle(), QStringLiteral("Quorvane - shown"));
            QTRY_VERIFY(evaluated(m->wbMain, QStringLiteral("document.body.innerHTML"))
                            .toString()
                            .contains(QStringLiteral("body of shown")));
            m->btnSpam->click(); // moved; the window follows it
            QCOMPARE(m->page(), int(Tdm::pgSpam));
            QVERIFY(m->btnNSpam->isEnabled() && !m->btnSpam->isEnabled());
            m->btnDelete->click(); // into Trash, the message shown
            checked = true;
        });
    };
    win.w->openMessageWindow(Tdm::pgInbox);
    QVERIFY(checked);
    QCOMPARE(win.store.dm->Spam->recordCount(), 0);
    QCOMPARE(win.store.dm->Trash->recordCount(), 1);
    Dataset* inbox = win.store.dm->Inbox;
    QCOMPARE(inbox->recordCount(), 2);
    QStringList left;
    for (inbox->first(); !inbox->eof(); inbox->next())
        left << inbox->value(QStringLiteral("Subject")).toString();
    QCOMPARE(left, (QStringList{QStringLiteral("newer"), QStringLiteral("older")}));
}

void TestSearchWindows::messageWindow_zoomContinuesFromTheMainWindow()
{
    Window win([](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("big")); });
    win.click(Tdm::pgInbox, 0);
    win.w->btnZoomIn->click();
    win.w->btnZoomIn->click();
    QCOMPARE(win.w->session->zoomLevel(), 6);
    TfrmShwEml m(win.w->session, win.w.get(), Tdm::pgInbox, win.store.dm->Inbox->currentRowId());
    QVERIFY(!m.btnZoomIn->isEnabled()); // already at the top
    m.btnZoomOut->click();
    QCOMPARE(win.w->session->zoomLevel(), 5);
    QCOMPARE(m.wbMain->zoomFactor(), zoomFactor(5));
    QVERIFY(m.btnDelete->isEnabled());
}

void TestSearchWindows::messageWindow_deleteMovesToTrashForGoodOnlyFromTrash_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("intoTrash"); // else gone for good
    QTest::newRow("Inbox") << int(Tdm::pgInbox) << true;
    QTest::newRow("Sent") << int(Tdm::pgSent) << true;
    QTest::newRow("Spam") << int(Tdm::pgSpam) << true;
    QTest::newRow("Trash") << int(Tdm::pgTrash) << false;
}

void TestSearchWindows::messageWindow_deleteMovesToTrashForGoodOnlyFromTrash()
{
    QFETCH(int, page);
    QFETCH(bool, intoTrash);
    Window win([page](Tdm& dm) {
        Dataset* folder = page == Tdm::pgSent    ? dm.Sent
                          : page == Tdm::pgSpam  ? dm.Spam
                          : page == Tdm::pgTrash ? dm.Trash
                                                 : dm.Inbox;
        addMessage(folder, QStringLiteral("a@x"), QStringLiteral("the one"));
        addMessage(folder, QStringLiteral("b@x"), QStringLiteral("stays"));
    });
    Dataset* folder = win.w->session->pageTable(page);
    QVERIFY(folder->locate(QStringLiteral("Subject"), QStringLiteral("the one"), Dataset::NoOptions));
    TfrmShwEml m(win.w->session, win.w.get(), page, folder->currentRowId());
    QVERIFY(m.btnDelete->isEnabled());
    m.btnDelete->click();
    QCOMPARE(folder->recordCount(), 1);
    folder->first();
    QCOMPARE(folder->value(QStringLiteral("Subject")).toString(), QStringLiteral("stays"));
    if (intoTrash) {
        Dataset* trash = win.store.dm->Trash;
        QCOMPARE(trash->recordCount(), 1);
        trash->first();
        QCOMPARE(trash->value(QStringLiteral("Subject")).toString(), QStringLiteral("the one"));
    }
}

void TestSearchWindows::messageWindow_altROpensReplyToAll()
{
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("plans"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("MsgCc"), QStringLiteral("carol@example.com"));
        dm.Inbox->post();
    });
    win.click(Tdm::pgInbox, 0);
    QStringList opened; // what each composer was addressed to: Reply to All has Carol in Cc, Reply does not
    win.watch.answer = [&](QDialog* d) {
        auto* c = qobject_cast<TfrmComposMsg*>(d);
        if (!c) {
            QTimer::singleShot(0, d, [d] { d->done(TmsgSveDrafts::DontSave); });
            return;
        }
        opened << c->edtTo->text() + QStringLiteral(" | ") + c->edtCc->text();
        QTimer::singleShot(0, c, [c] { c->close(); });
    };
    const QStringList replyToAll{QStringLiteral("ann@example.com | carol@example.com")};
    // The main window and the message window both take Alt+R, as the button's hint says.
    QTest::keyClick(win.w.get(), Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(opened, replyToAll);
    QTRY_VERIFY(!win.w->composers->frmComposMsg->isVisible());
    opened.clear();
    TfrmShwEml m(win.w->session, win.w.get(), Tdm::pgInbox, win.store.dm->Inbox->currentRowId());
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QTest::keyClick(&m, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(opened, replyToAll);
    QTRY_VERIFY(!win.w->composers->frmComposMsg->isVisible());
}

void TestSearchWindows::exchange_cancelledDialogsStartNothing()
{
    Window win;
    QStringList filters;
    win.watch.answer = [&](QDialog* d) {
        if (auto* f = qobject_cast<QFileDialog*>(d)) filters << f->nameFilters().join(u'|');
        QTimer::singleShot(0, d, &QDialog::reject);
    };
    win.w->AdvToolBarButton1->click();
    win.w->AdvToolBarButton4->click();
    QVERIFY(!win.w->timerImpExp->isActive());
    QCOMPARE(filters, (QStringList{QStringLiteral("Quorvane Emails File (*.eml)"),
                                   QStringLiteral("Quorvane Emails File (*.eml)|All Files (*)")}));
}

// A mailto: hand-over while the Import dialog is open gets its composer at once, and the import chosen
// meanwhile runs while that composer is still open: no dialog holds the other up in a loop of its own.
void TestSearchWindows::exchange_handOverWhileTheImportDialogIsOpen()
{
    Window win([](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("kept")); });
    TfrmMain* w = win.w.get();
    editAccount(w->session, [&](MailAccount& a) { a.SMTP = QStringLiteral("smtp.example.com"); });
    w->timerImpExp->setInterval(10);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mail.eml"));
    QVERIFY(exportMail(*win.store.dm, file).ok);
    // The folder's own row changes, so the imported one is not the same message and is added.
    win.store.dm->Inbox->first();
    win.store.dm->Inbox->edit();
    win.store.dm->Inbox->setValue(QStringLiteral("Subject"), QStringLiteral("kept, then changed"));
    win.store.dm->Inbox->post();
    QPointer<QFileDialog> chooser;
    QPointer<TfrmComposMsg> composer;
    bool openAtEnd = false;
    auto closeComposer = [&] {
        if (!composer) return;
        composer->CloseAllowed = true;
        composer->close();
    };
    connect(w->exchange, &MailExchangeWindow::ended, this, [&] {
        openAtEnd = composer && composer->isVisible();
        QTimer::singleShot(0, this, closeComposer);
    });
    win.watch.answer = [&](QDialog* d) {
        if (auto* f = qobject_cast<QFileDialog*>(d)) {
            chooser = f;
            QTimer::singleShot(0, w, [w] {
                w->openMailto(QStringLiteral("mailto:linked@b.example?subject=From%20the%20link"));
            });
        } else if (auto* c = qobject_cast<TfrmComposMsg*>(d)) {
            composer = c;
            QTimer::singleShot(0, c, [&] {
                QVERIFY(chooser && chooser->isVisible());
                chooser->selectFile(file);
                static_cast<QDialog*>(chooser.data())->accept();
            });
            // Closed later in any case, so a window that waits for it does not wait for ever.
            QTimer::singleShot(10000, c, [c] {
                c->CloseAllowed = true;
                c->close();
            });
        }
    };
    w->AdvToolBarButton4->click();
    QTRY_VERIFY_WITH_TIMEOUT(composer && !composer->isVisible(), 15000);
    QCOMPARE(composer->edtSubject->text(), QStringLiteral("From the link"));
    win.settle();
    QCOMPARE(win.store.dm->Inbox->recordCount(), 2);
    QVERIFY2(openAtEnd, "the import ran while the link's composer was open");
    QVERIFY(chooser && !chooser->isVisible()); // closed, and kept for the next time
}

void TestSearchWindows::results_commandsActOnTheFolderRow_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("target");      // where the result's message goes (-1: nowhere, -2: gone for good)
    QTest::addColumn<int>("resultsLeft"); // rows on the results page afterwards
    QTest::newRow("Spam on an Inbox result") << 0 << "spam" << 3 << 1;
    QTest::newRow("Delete on an Inbox result") << 0 << "delete" << 4 << 1;
    QTest::newRow("Delete with two marks in the folder") << 0 << "delete marked" << 4 << 1;
    QTest::newRow("Not Spam on a Spam result") << 3 << "not spam" << 0 << 1;
    QTest::newRow("Delete on a Trash result") << 4 << "delete" << -2 << 1;
    QTest::newRow("Select on an Inbox result") << 0 << "select" << -1 << 2;
}

// On the results page a command acts on the message the result stands for, in the folder searched: it moves
// from there (no copy stays behind), and the result leaves the page with it.
void TestSearchWindows::results_commandsActOnTheFolderRow()
{
    QFETCH(int, folder);
    QFETCH(QString, command);
    QFETCH(int, target);
    QFETCH(int, resultsLeft);
    Window win([folder](Tdm& dm) {
        Dataset* t = dm.folderOfPage(folder);
        addWithRan(t, QStringLiteral("a@x"), QStringLiteral("lunch"), 13);
        addWithRan(t, QStringLiteral("b@x"), QStringLiteral("invoice one"), 11);
        addWithRan(t, QStringLiteral("c@x"), QStringLiteral("invoice two"), 12);
    });
    TfrmMain* w = win.w.get();
    Tdm& dm = *win.store.dm;
    Dataset* source = dm.folderOfPage(folder);
    if (command == QLatin1String("delete marked")) {
        // Two marks elsewhere in the folder: Delete on a result still takes that one message only.
        for (int row : {1, 2}) {
            source->setRecNo(row + 1);
            w->Select1Click();
            w->CheckBoxClick(folder, row, true);
        }
    }
    win.watch.answer = [](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d))
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
        else
            QTimer::singleShot(0, d, &QDialog::reject);
    };
    searchFor(win, folder, QStringLiteral("invoice"));
    QCOMPARE(dm.Search->recordCount(), 2);
    win.click(Tdm::pgSearch, 0, 0); // "invoice two", the newest
    QCOMPARE(dm.Search->value(QStringLiteral("Subject")).toString(), QStringLiteral("invoice two"));
    if (command == QLatin1String("spam"))
        w->btnSpamClick();
    else if (command == QLatin1String("not spam"))
        w->btnNSpamClick();
    else if (command == QLatin1String("select"))
        w->Select1Click();
    else
        w->btnDeleteClick();
    win.settle();
    QTRY_COMPARE(dm.Search->recordCount(), resultsLeft);
    QCOMPARE(w->opMain->currentIndex(), int(Tdm::pgSearch));
    const bool moved = target != -1;
    QCOMPARE(source->recordCount(), moved ? 2 : 3);
    QCOMPARE(rowsWithRan(source, 12), moved ? 0 : 1);
    QCOMPARE(rowsWithRan(source, 11), 1);
    if (target >= 0) {
        Dataset* to = dm.folderOfPage(target);
        QCOMPARE(to->recordCount(), 1);
        QCOMPARE(rowsWithRan(to, 12), 1);
    }
    for (int page = Tdm::pgInbox; page <= Tdm::pgTrash; ++page)
        if (page != folder && page != target) QCOMPARE(dm.folderOfPage(page)->recordCount(), 0);
    if (command == QLatin1String("select")) {
        QVERIFY(source->locateRowId(resultSource(*dm.Search, *source)));
        QVERIFY(source->value(QStringLiteral("Select")).toBool());
        QCOMPARE(w->session->marks().CheckedCount[size_t(folder)], 1);
    }
}

// A result is shown as its folder shows it (the folder's row, with the pictures its writer put in): a sent
// message with the user's own address as its sender, whatever message was shown before; a click on its
// subject shows it too.
void TestSearchWindows::results_showTheFolderRow()
{
    Window win([](Tdm& dm) {
        addWithRan(dm.Inbox, QStringLiteral("someone@else.example"), QStringLiteral("report from someone"),
                   21);
        const qint64 sent =
            addWithRan(dm.Sent, QStringLiteral("me@home.example"), QStringLiteral("report"), 22);
        MessageRows::update(*dm.Sent, sent,
                            {{QStringLiteral("ToEmailAddress"), QStringLiteral("boss@work.example")},
                             {QStringLiteral("MsgTo"), QStringLiteral("boss@work.example")}});
    });
    TfrmMain* w = win.w.get();
    Tdm& dm = *win.store.dm;
    win.click(Tdm::pgInbox, 0);
    QTRY_COMPARE(w->preview->lblFrom->text(), QStringLiteral("someone@else.example"));
    searchFor(win, Tdm::pgSent, QStringLiteral("report"));
    win.click(Tdm::pgSearch, 0, 0); // on the subject
    QTRY_VERIFY(w->preview->shows(QStringLiteral("Sent"), dm.Sent->currentRowId()));
    QCOMPARE(w->preview->lblFrom->text(), QStringLiteral("me@home.example"));
    QCOMPARE(w->preview->lblTo->text(), QStringLiteral("boss@work.example"));
}

QV_GUI_TEST_MAIN(TestSearchWindows)
#include "tst_search.moc"
