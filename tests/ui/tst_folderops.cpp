#include "MainWindowFixture.h"
#include "TestMain.h"

#include "folders/PreviewRules.h"
#include "html/PrintHeader.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QTabBar>

#include <QDir>

using namespace qv;
using namespace qv::test;

namespace {

QStringList subjects(Dataset* t)
{
    QStringList out;
    t->requery();
    for (t->first(); !t->eof(); t->next())
        out << t->value(QStringLiteral("Subject")).toString();
    return out;
}

void mark(Window& win, int page, int row)
{
    QAbstractItemModel* m = win.w->grids[size_t(page)]->model();
    QVERIFY(m->setData(m->index(row, 0), Qt::Checked, Qt::CheckStateRole));
}

void current(Window& win, int page, int row)
{
    win.w->opMain->setCurrentIndex(page);
    win.w->session->pageTable(page)->setRecNo(row + 1);
}

// A message as a sender wrote it: name (null for none), address, subject; Number = count + 1, unread.
void addFrom(Dataset* folder, const QVariant& name, const QString& address, const QString& subject)
{
    MessageRows::insert(*folder, {{QStringLiteral("Number"), folder->recordCount() + 1},
                                  {QStringLiteral("FromName"), name},
                                  {QStringLiteral("FromEmailAddress"), address},
                                  {QStringLiteral("ToEmailAddress"), address},
                                  {QStringLiteral("Subject"), subject},
                                  {QStringLiteral("Msg"), QStringLiteral("<p>%1</p>").arg(subject)},
                                  {QStringLiteral("ImgIndex"), 0},
                                  {QStringLiteral("Select"), false}});
}

// The subjects a list shows, top to bottom.
QStringList shown(Window& win, int page)
{
    QAbstractItemModel* m = win.w->grids[size_t(page)]->model();
    int column = 0;
    while (m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() != QLatin1String("Subject"))
        ++column;
    QStringList out;
    for (int row = 0; row < m->rowCount(); ++row)
        out << m->index(row, column).data().toString();
    return out;
}

void clickHeader(Window& win, int page, int column)
{
    QHeaderView* header = win.w->grids[size_t(page)]->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Every folder's subjects, and where each Trash row came from.
QString folders(Tdm& dm)
{
    QStringList out;
    for (Dataset* t : {dm.Inbox, dm.Drafts, dm.Sent, dm.Spam, dm.Trash}) {
        QStringList rows;
        t->requery();
        for (t->first(); !t->eof(); t->next())
            rows << t->value(QStringLiteral("Subject")).toString() +
                        (t == dm.Trash ? u'<' + t->value(QStringLiteral("Origin")).toString() : QString());
        out << t->name() + u':' + rows.join(u',');
    }
    return out.join(QStringLiteral("; "));
}

bool locateSubject(Window& win, int page, const QString& subject)
{
    win.w->opMain->setCurrentIndex(page);
    return win.w->session->pageTable(page)->locate(QStringLiteral("Subject"), subject);
}

} // namespace

class TestFolderOps : public QObject
{
    Q_OBJECT
  private slots:
    void copy_carriesItsColumnsKeepsNumberAndRan();
    void delete_inboxWithoutMarksMovesTheCurrentRowToTrash();
    void delete_threeMarkedInboxRowsGoTogether();
    void tick_changesOnlyTheTick();
    void delete_oneMarkDeletesTheCurrentRow();
    void delete_inTrashIsForGood();
    void delete_inTrashTakesTheMessageAskedAbout();
    void delete_keyWorksWhileTheButtonIsOff();
    void spamAddress_blocksAndMovesOnlyFromInbox();
    void trustedAddress_keepsTheMessage();
    void movedMessage_attachmentsStillOpen();
    void sort_headerClicksAndBackToNewestFirst_data();
    void sort_headerClicksAndBackToNewestFirst();
    void from_showsTheNameWithTheAddressOnHover();
    void drop_onATabRunsTheCommandThatMovesThere_data();
    void drop_onATabRunsTheCommandThatMovesThere();
    void restore_returnsToTheFolderItCameFrom_data();
    void restore_returnsToTheFolderItCameFrom();
    void unread_titleAndInboxTabFollowTheCount();
};

void TestFolderOps::copy_carriesItsColumnsKeepsNumberAndRan()
{
    Store s;
    Dataset* inbox = s.dm->Inbox;
    addMessage(inbox, QStringLiteral("a@x"), QStringLiteral("copied"), true);
    inbox->edit();
    for (const auto& [field, value] : {std::pair{"Number", QVariant(41)}, std::pair{"Ran", QVariant(1234)},
                                       std::pair{"MessageId", QVariant(QStringLiteral("id@x"))},
                                       std::pair{"Cc", QVariant(QStringLiteral("cc@x"))},
                                       std::pair{"PureMsg", QVariant(QStringLiteral("plain"))},
                                       std::pair{"AttName", QVariant(QStringLiteral("a.pdf"))}})
        inbox->setValue(QLatin1String(field), value);
    inbox->post();
    MessageRows::copy(*inbox, inbox->currentRowId(), *s.dm->Trash);
    Dataset* trash = s.dm->Trash;
    QCOMPARE(trash->recordCount(), 1);
    QCOMPARE(trash->value(QStringLiteral("Number")).toInt(), 41);
    QCOMPARE(trash->value(QStringLiteral("Ran")).toInt(), 1234);
    QCOMPARE(trash->value(QStringLiteral("Select")), QVariant(false));
    QCOMPARE(trash->value(QStringLiteral("PureMsg")).toString(), QStringLiteral("plain"));
    QCOMPARE(trash->value(QStringLiteral("Msg")).toString(), QStringLiteral("<p>body of copied</p>"));
    QVERIFY(trash->value(QStringLiteral("MessageId")).isNull());
    QVERIFY(trash->value(QStringLiteral("Cc")).isNull());
    QCOMPARE(inbox->recordCount(), 1); // the source is not changed
}

void TestFolderOps::delete_inboxWithoutMarksMovesTheCurrentRowToTrash()
{
    Window win([](Tdm& dm) {
        for (const char* subject : {"one", "two", "three"})
            addMessage(dm.Inbox, QStringLiteral("a@x"), QLatin1String(subject));
    });
    current(win, 0, 1); // "two", Number 2
    win.w->btnDelete->click();
    win.settle();
    QCOMPARE(subjects(win.store.dm->Inbox), (QStringList{QStringLiteral("three"), QStringLiteral("one")}));
    Dataset* trash = win.store.dm->Trash;
    QCOMPARE(subjects(trash), QStringList{QStringLiteral("two")});
    QCOMPARE(trash->value(QStringLiteral("Number")).toInt(), 2);
    QCOMPARE(trash->value(QStringLiteral("Select")), QVariant(false));
    QCOMPARE(win.w->opMain->tabText(0), QStringLiteral("Inbox (2)"));
    QCOMPARE(win.w->opMain->tabText(4), QStringLiteral("Trash (1)"));
    QCOMPARE(win.itemCount(), QStringLiteral("2 Items"));
}

void TestFolderOps::delete_threeMarkedInboxRowsGoTogether()
{
    Window win([](Tdm& dm) {
        for (int i = 1; i <= 5; ++i)
            addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("m%1").arg(i));
    });
    for (int row : {0, 2, 4})
        mark(win, 0, row); // m5, m3, m1
    QCOMPARE(win.w->session->marks().CheckedCount[0], 3);
    current(win, 0, 1);
    win.w->btnDelete->click();
    win.settle();
    QCOMPARE(subjects(win.store.dm->Inbox), (QStringList{QStringLiteral("m4"), QStringLiteral("m2")}));
    QCOMPARE(subjects(win.store.dm->Trash),
             (QStringList{QStringLiteral("m5"), QStringLiteral("m3"), QStringLiteral("m1")}));
    QCOMPARE(win.w->session->marks().CheckedCount[0], 0); // the marks that left are no longer counted
    QVERIFY(!win.w->gifWt_->isVisible());
    QVERIFY(!win.w->pnNone_->isVisible());
}

// Ticking rows with the mouse marks them and nothing else: the current row, the preview and the read state of
// every message stay; a quick second click on a box takes the tick off again and opens nothing.
void TestFolderOps::tick_changesOnlyTheTick()
{
    Window win([](Tdm& dm) {
        for (int i = 1; i <= 7; ++i)
            addFrom(dm.Inbox, QVariant(), QStringLiteral("a@x"), QStringLiteral("m%1").arg(i));
    });
    win.settle();
    Dataset* inbox = win.store.dm->Inbox;
    current(win, 0, 0);
    win.settle();
    QTRY_VERIFY(win.w->preview->shows(inbox->tableName(), inbox->currentRowId()));
    const qint64 shownId = inbox->currentRowId();
    const int unread = MessageRows::unreadCount(*inbox);
    QTableView* grid = win.w->grids[0];
    for (const int row : {2, 4, 5})
        win.click(0, row, 0);
    const QRect box = grid->visualRect(grid->model()->index(6, 0));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    win.settle();
    QCOMPARE(win.w->session->marks().CheckedCount[0], 3);
    QStringList ticked;
    const QStringList listed = shown(win, 0);
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            ticked << listed[row];
    QCOMPARE(ticked, (QStringList{QStringLiteral("m5"), QStringLiteral("m3"), QStringLiteral("m2")}));
    QCOMPARE(inbox->currentRowId(), shownId);
    QCOMPARE(highlightedRow(grid), 0);
    QVERIFY(win.w->preview->shows(inbox->tableName(), shownId));
    QCOMPARE(MessageRows::unreadCount(*inbox), unread);
    QCOMPARE(win.dialogs, QStringList());
}

void TestFolderOps::delete_oneMarkDeletesTheCurrentRow()
{
    Window win([](Tdm& dm) {
        for (int i = 1; i <= 3; ++i)
            addMessage(dm.Sent, QStringLiteral("me@x"), QStringLiteral("s%1").arg(i));
    });
    win.w->opMain->setCurrentIndex(2);
    mark(win, 2, 2);    // s1
    current(win, 2, 0); // s3
    win.w->btnDelete->click();
    win.settle();
    QCOMPARE(subjects(win.store.dm->Sent), (QStringList{QStringLiteral("s2"), QStringLiteral("s1")}));
    QCOMPARE(win.store.dm->Trash->recordCount(), 0); // only Inbox mail goes to Trash
    QCOMPARE(win.w->session->marks().CheckedCount[2], 1);
}

void TestFolderOps::delete_inTrashIsForGood()
{
    Window win([](Tdm& dm) { addMessage(dm.Trash, QStringLiteral("a@x"), QStringLiteral("last")); });
    current(win, 4, 0);
    win.watch.answer = [](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d))
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
    };
    win.w->btnDelete->click(); // asked first: Yes
    win.settle();
    QCOMPARE(win.store.dm->Trash->recordCount(), 0);
    QCOMPARE(win.store.dm->Inbox->recordCount(), 0);
    QCOMPARE(win.w->opMain->tabText(4), QStringLiteral("Trash (0)"));
    QVERIFY(win.w->pnNone_->isVisible());
    QCOMPARE(win.w->lblMsg_pnNone_->text(), QStringLiteral("There are no emails in your Trash folder."));
    // Nothing to delete: nothing happens.
    win.w->Delete1->trigger();
    QCOMPARE(win.w->opMain->tabText(4), QStringLiteral("Trash (0)"));
}

// While the question is open, other events still run (a hand-over, a timer, a run's end) and may move the
// table: Yes deletes the message the question was about, not the one current by then.
void TestFolderOps::delete_inTrashTakesTheMessageAskedAbout()
{
    Window win([](Tdm& dm) {
        addMessage(dm.Trash, QStringLiteral("a@x"), QStringLiteral("asked about"));
        addMessage(dm.Trash, QStringLiteral("b@x"), QStringLiteral("moved to"));
    });
    Dataset* trash = win.store.dm->Trash;
    QVERIFY(trash->locate(QStringLiteral("Subject"), QStringLiteral("asked about")));
    current(win, 4, trash->recNo() - 1);
    win.watch.answer = [trash](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d))
            QTimer::singleShot(0, box, [box, trash] {
                trash->locate(QStringLiteral("Subject"), QStringLiteral("moved to"));
                box->button(QMessageBox::Yes)->click();
            });
    };
    win.w->btnDelete->click();
    QTRY_COMPARE(trash->recordCount(), 1);
    win.settle();
    QCOMPARE(subjects(trash), QStringList{QStringLiteral("moved to")});
}

void TestFolderOps::delete_keyWorksWhileTheButtonIsOff()
{
    Window win([](Tdm& dm) { addMessage(dm.Spam, QStringLiteral("a@x"), QStringLiteral("junk")); });
    current(win, 3, 0);
    win.w->btnDelete->setEnabled(false);
    win.w->Delete1->trigger();
    QCOMPARE(win.store.dm->Spam->recordCount(), 0);
}

void TestFolderOps::spamAddress_blocksAndMovesOnlyFromInbox()
{
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("spammer@junk.example"), QStringLiteral("offer"));
        addMessage(dm.Trash, QStringLiteral("other@junk.example"), QStringLiteral("old offer"));
    });
    current(win, 0, 0);
    win.w->btnSpamAdrs->click();
    QCOMPARE(subjects(win.store.dm->Spam), QStringList{QStringLiteral("offer")});
    QCOMPARE(win.store.dm->Inbox->recordCount(), 0);
    current(win, 4, 0);
    win.w->btnSpamAdrs->click();
    QCOMPARE(win.store.dm->Trash->recordCount(), 1);
    Dataset* blocked = win.store.dm->BlockedSenders;
    blocked->requery();
    QCOMPARE(blocked->recordCount(), 2);
    QVERIFY(blocked->locate(QStringLiteral("Adrs"), QStringLiteral("spammer@junk.example")));
    QVERIFY(blocked->locate(QStringLiteral("Adrs"), QStringLiteral("other@junk.example")));
}

void TestFolderOps::trustedAddress_keepsTheMessage()
{
    Window win([](Tdm& dm) {
        addMessage(dm.Spam, QStringLiteral("friend@example.com"), QStringLiteral("not junk"));
    });
    current(win, 3, 0);
    win.w->btnNSpam->setEnabled(false);
    win.w->btnNoSpamAdrs->click();
    QCOMPARE(win.store.dm->Spam->recordCount(), 1);
    QVERIFY(win.w->btnNSpam->isEnabled());
    win.store.dm->SafeSenders->requery();
    QVERIFY(win.store.dm->SafeSenders->locate(QStringLiteral("Adrs"), QStringLiteral("friend@example.com")));
    // Not Spam then brings it back to the Inbox.
    win.w->btnNSpam->click();
    QCOMPARE(subjects(win.store.dm->Inbox), QStringList{QStringLiteral("not junk")});
    QCOMPARE(win.store.dm->Spam->recordCount(), 0);
}

void TestFolderOps::movedMessage_attachmentsStillOpen()
{
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("a@x"), QStringLiteral("with file"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Ran"), 9090);
        dm.Inbox->setValue(QStringLiteral("AttCount"), 1);
        dm.Inbox->setValue(QStringLiteral("AttName"), QStringLiteral("a.pdf"));
        dm.Inbox->post();
    });
    QDir().mkpath(downloadsFolder());
    QFile f(QDir(downloadsFolder()).filePath(QStringLiteral("9090a.pdf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF");
    f.close();
    current(win, 0, 0);
    win.w->btnSpam->click(); // Inbox -> Spam
    current(win, 3, 0);
    win.w->btnNSpam->click(); // Spam -> Inbox
    current(win, 0, 0);
    win.w->btnDelete->click(); // Inbox -> Trash
    win.settle();
    Dataset* trash = win.store.dm->Trash;
    trash->requery();
    QTemporaryDir chosen;
    QVERIFY(!copyAttachment(downloadsFolder(), trash->value(QStringLiteral("Ran")).toString(),
                            trash->value(QStringLiteral("AttName")).toString(), chosen.path())
                 .isEmpty());
}

void TestFolderOps::sort_headerClicksAndBackToNewestFirst_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("order"); // the subjects, top to bottom
    // And once "aa" from "Ann" <new@x> arrived.
    QTest::addColumn<QString>("arrived");

    // Newest first, the folders' own order: e C a D b.
    QTest::newRow("From: by name, the address where there is none, any case") << 0 << 3 << 1 << "a b D C e"
                                                                              << "a aa b D C e";
    QTest::newRow("From: second click the other way") << 0 << 3 << 2 << "e C D b a"
                                                      << "e C D b aa a";
    QTest::newRow("From: third click back to newest first") << 0 << 3 << 3 << "e C a D b"
                                                            << "aa e C a D b";
    QTest::newRow("Subject, any case") << 0 << 4 << 1 << "a b C D e"
                                       << "a aa b C D e";
    QTest::newRow("Date: oldest first") << 0 << 5 << 1 << "b D a C e"
                                        << "b D a C e aa";
    QTest::newRow("Date: then newest first") << 0 << 5 << 2 << "e C a D b"
                                             << "aa e C a D b";
    QTest::newRow("unread picture: no sort") << 0 << 1 << 1 << "e C a D b"
                                             << "aa e C a D b";
    QTest::newRow("check box: no sort") << 0 << 0 << 2 << "e C a D b"
                                        << "aa e C a D b";
    QTest::newRow("Spam: From") << 3 << 2 << 1 << "a b D C e"
                                << "a aa b D C e";
    QTest::newRow("Sent: To") << 2 << 1 << 1 << "D C e a b"
                              << "D C e aa a b";
    QTest::newRow("Sent: To, back") << 2 << 1 << 3 << "e C a D b"
                                    << "aa e C a D b";
}

void TestFolderOps::sort_headerClicksAndBackToNewestFirst()
{
    QFETCH(int, page);
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QString, order);
    QFETCH(QString, arrived);
    Window win([](Tdm& dm) {
        for (Dataset* t : {dm.Inbox, dm.Sent, dm.Spam}) {
            addFrom(t, QStringLiteral("bob"), QStringLiteral("zed@x"), QStringLiteral("b"));
            addFrom(t, QStringLiteral(""), QStringLiteral("Carol@x"), QStringLiteral("D"));
            addFrom(t, QStringLiteral("Alice"), QStringLiteral("y@x"), QStringLiteral("a"));
            addFrom(t, QVariant(), QStringLiteral("dave@x"), QStringLiteral("C"));
            addFrom(t, QStringLiteral("  "), QStringLiteral("eve@x"), QStringLiteral("e"));
        }
    });
    win.w->opMain->setCurrentIndex(page);
    Dataset* t = win.w->session->pageTable(page);
    QVERIFY(locateSubject(win, page, QStringLiteral("a")));
    for (int i = 0; i < clicks; ++i)
        clickHeader(win, page, column);
    QTRY_COMPARE(shown(win, page).join(u' '), order);
    // The same message stays the one commands act on, and the one highlighted.
    QCOMPARE(t->value(QStringLiteral("Subject")).toString(), QStringLiteral("a"));
    QCOMPARE(highlightedRow(win.w->grids[size_t(page)]), t->recNo() - 1);
    // Mail arriving takes its place in the order shown.
    addFrom(t, QStringLiteral("Ann"), QStringLiteral("new@x"), QStringLiteral("aa"));
    QTRY_COMPARE(shown(win, page).join(u' '), arrived);
}

void TestFolderOps::from_showsTheNameWithTheAddressOnHover()
{
    Window win([](Tdm& dm) {
        addFrom(dm.Inbox, QVariant(), QStringLiteral("plain@x"), QStringLiteral("no name"));
        addFrom(dm.Inbox, QStringLiteral("Ann Example"), QStringLiteral("ann@x"), QStringLiteral("named"));
    });
    QAbstractItemModel* m = win.w->grids[0]->model();
    QCOMPARE(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("From"));
    QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("Ann Example"));
    QCOMPARE(m->index(0, 3).data(Qt::ToolTipRole).toString(), QStringLiteral("ann@x"));
    QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("plain@x"));
    QCOMPARE(m->index(1, 3).data(Qt::ToolTipRole).toString(), QStringLiteral("plain@x"));
    // The results page shows its senders the same way.
    win.w->timerWt4Search->setInterval(10);
    win.w->timerSearch->setInterval(10);
    QTest::keyClicks(win.w->edtSearch, QStringLiteral("name"));
    QTRY_COMPARE(win.w->opMain->currentIndex(), int(Tdm::pgSearch));
    win.settle();
    QAbstractItemModel* r = win.w->grids[Tdm::pgSearch]->model();
    QTRY_COMPARE(r->rowCount(), 2);
    QCOMPARE(r->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("From / To"));
    QCOMPARE(r->index(0, 1).data().toString(), QStringLiteral("Ann Example"));
    QCOMPARE(r->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("ann@x"));
    QCOMPARE(r->index(1, 1).data().toString(), QStringLiteral("plain@x"));
    QCOMPARE(r->index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("plain@x"));
}

void TestFolderOps::drop_onATabRunsTheCommandThatMovesThere_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<int>("to");
    // What the same change takes with the toolbar: its button clicked on each of these rows in turn.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("rows");

    const QStringList none;
    QTest::newRow("Inbox onto Spam: Spam") << 0 << none << "i2" << 3 << "Spam" << QStringList{"i2"};
    QTest::newRow("Trash onto Spam: Spam") << 4 << none << "t1" << 3 << "Spam" << QStringList{"t1"};
    QTest::newRow("Spam onto Inbox: Not Spam") << 3 << none << "s1" << 0 << "Not Spam" << QStringList{"s1"};
    QTest::newRow("Inbox onto Trash: Delete") << 0 << none << "i1" << 4 << "Delete" << QStringList{"i1"};
    QTest::newRow("marked rows go together")
        << 0 << QStringList{"i1", "i3"} << "i3" << 3 << "Spam" << QStringList{"i1", "i3"};
    QTest::newRow("an unmarked row goes alone")
        << 0 << QStringList{"i1", "i3"} << "i2" << 3 << "Spam" << QStringList{"i2"};
    QTest::newRow("marked rows onto Trash")
        << 0 << QStringList{"i1", "i2"} << "i1" << 4 << "Delete" << QStringList{"i1", "i2"};
    QTest::newRow("Inbox onto Sent: refused") << 0 << none << "i1" << 2 << "" << none;
    QTest::newRow("Spam onto Trash: refused (Delete there is for good)")
        << 3 << none << "s1" << 4 << "" << none;
    QTest::newRow("Trash onto Inbox: refused") << 4 << none << "t1" << 0 << "" << none;
}

void TestFolderOps::drop_onATabRunsTheCommandThatMovesThere()
{
    QFETCH(int, from);
    QFETCH(QStringList, marked);
    QFETCH(QString, dragged);
    QFETCH(int, to);
    QFETCH(QString, button);
    QFETCH(QStringList, rows);
    auto fill = [](Tdm& dm) {
        for (const char* s : {"i1", "i2", "i3"})
            addFrom(dm.Inbox, QVariant(), QStringLiteral("a@x"), QLatin1String(s));
        for (const char* s : {"s1", "s2"})
            addFrom(dm.Spam, QVariant(), QStringLiteral("b@x"), QLatin1String(s));
        addFrom(dm.Trash, QVariant(), QStringLiteral("c@x"), QStringLiteral("t1"));
    };

    Window byButton(fill);
    for (const QString& subject : rows) {
        QVERIFY(locateSubject(byButton, from, subject));
        QToolButton* b = button == QLatin1String("Spam")       ? byButton.w->btnSpam
                         : button == QLatin1String("Not Spam") ? byButton.w->btnNSpam
                                                               : byButton.w->btnDelete;
        QVERIFY(b->isEnabled());
        b->click();
        byButton.settle();
    }

    Window win(fill);
    const QString before = folders(*win.store.dm);
    win.w->opMain->setCurrentIndex(from);
    for (const QString& subject : marked) {
        QVERIFY(locateSubject(win, from, subject));
        mark(win, from, win.w->session->pageTable(from)->recNo() - 1);
    }
    QVERIFY(locateSubject(win, from, dragged));
    auto* model = win.w->models[size_t(from)];
    const std::unique_ptr<QMimeData> data(
        model->mimeData({model->index(win.w->session->pageTable(from)->recNo() - 1, 2)}));
    QVERIFY(data);
    QTabBar* tabs = win.w->opMain->tabBar();
    const QPoint at = tabs->tabRect(to).center();
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(tabs, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(tabs, &move);
    QCOMPARE(move.isAccepted(), !button.isEmpty());
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(tabs, &drop);
    win.settle();

    const QString after = folders(*win.store.dm);
    QCOMPARE(after, folders(*byButton.store.dm));
    if (button.isEmpty()) QCOMPARE(after, before);
    // Trash knows where each came from.
    if (button == QLatin1String("Delete"))
        for (const QString& subject : rows)
            QVERIFY2(after.contains(subject + QStringLiteral("<Inbox")), qPrintable(after));
    QVERIFY(!win.w->gifWt_->isVisible());
}

void TestFolderOps::restore_returnsToTheFolderItCameFrom_data()
{
    QTest::addColumn<int>("from");        // the folder it was deleted from (-1: none recorded)
    QTest::addColumn<QVariant>("origin"); // what Trash holds for it when none was recorded by a delete
    QTest::addColumn<int>("back");

    QTest::newRow("deleted from the Inbox") << 0 << QVariant() << 0;
    QTest::newRow("deleted from Spam (its message window)") << 3 << QVariant() << 3;
    QTest::newRow("deleted from Sent (its message window)") << 2 << QVariant() << 2;
    QTest::newRow("put in Trash before its folder was kept: the Inbox") << -1 << QVariant() << 0;
    QTest::newRow("a name of no folder: the Inbox") << -1 << QVariant(QStringLiteral("Accounts")) << 0;
}

void TestFolderOps::restore_returnsToTheFolderItCameFrom()
{
    QFETCH(int, from);
    QFETCH(QVariant, origin);
    QFETCH(int, back);
    Window win([&](Tdm& dm) {
        addFrom(dm.Inbox, QVariant(), QStringLiteral("a@x"), QStringLiteral("other"));
        Dataset* folder = from < 0 ? dm.Trash : dm.folderOfPage(from);
        addFrom(folder, QVariant(), QStringLiteral("a@x"), QStringLiteral("gone"));
        addFrom(folder, QVariant(), QStringLiteral("a@x"), QStringLiteral("newer"));
        if (from < 0) {
            folder->locate(QStringLiteral("Subject"), QStringLiteral("gone"));
            MessageRows::update(*folder, folder->currentRowId(), {{QStringLiteral("Origin"), origin}});
        }
    });
    Dataset* trash = win.store.dm->Trash;
    if (from == 0) {
        QVERIFY(locateSubject(win, 0, QStringLiteral("gone")));
        win.w->btnDelete->click();
        win.settle();
    } else if (from > 0) {
        QVERIFY(locateSubject(win, from, QStringLiteral("gone")));
        Dataset* t = win.w->session->pageTable(from);
        MessageRows::move(*t, t->currentRowId(), *trash);
    }
    QVERIFY(locateSubject(win, 4, QStringLiteral("gone")));
    const int number = trash->value(QStringLiteral("Number")).toInt();
    // From the list's menu, or the button Trash offers.
    if (from > 0) {
        QVERIFY(win.w->btnRestore->isEnabled());
        win.w->btnRestore->click();
    } else {
        win.w->opMain->mnuRestore->trigger();
    }
    win.settle();
    QVERIFY(!subjects(trash).contains(QStringLiteral("gone")));
    Dataset* target = win.store.dm->folderOfPage(back);
    QVERIFY2(subjects(target).contains(QStringLiteral("gone")), qPrintable(folders(*win.store.dm)));
    QVERIFY(target->locate(QStringLiteral("Subject"), QStringLiteral("gone")));
    QCOMPARE(target->value(QStringLiteral("Number")).toInt(), number); // its place in the list
    QCOMPARE(win.w->opMain->currentIndex(), 4);
    win.w->opMain->setCurrentIndex(back);
    QVERIFY(!win.w->btnRestore->isEnabled()); // only Trash has it
}

void TestFolderOps::unread_titleAndInboxTabFollowTheCount()
{
    Window win([](Tdm& dm) {
        for (const char* s : {"u1", "u2", "u3", "read"})
            addFrom(dm.Inbox, QVariant(), QStringLiteral("a@x"), QLatin1String(s));
        dm.Inbox->locate(QStringLiteral("Subject"), QStringLiteral("read"));
        MessageRows::setValue(*dm.Inbox, dm.Inbox->currentRowId(), QStringLiteral("ImgIndex"), 5);
    });
    TfrmMain* w = win.w.get();
    auto unread = [&] {
        return w->opMain->lblUnread->isVisible() ? w->opMain->lblUnread->text() : QString();
    };
    QCOMPARE(w->windowTitle(), QStringLiteral("Inbox (3 unread) \u2013 Quorvane"));
    QCOMPARE(w->opMain->tabText(0), QStringLiteral("Inbox (4)"));
    QCOMPARE(unread(), QStringLiteral("3"));

    win.click(0, 1); // u3: shown, so read
    QTRY_COMPARE(w->windowTitle(), QStringLiteral("Inbox (2 unread) \u2013 Quorvane"));
    QCOMPARE(unread(), QStringLiteral("2"));

    // Mark as Unread: it stays unread while it is still the message shown.
    QTest::keyClick(w, Qt::Key_U, Qt::ControlModifier);
    QTRY_COMPARE(w->windowTitle(), QStringLiteral("Inbox (3 unread) \u2013 Quorvane"));
    // The preview has looked at the row again and the count has been taken after it.
    QTRY_VERIFY(!w->follow->lookDue() && !w->unread->countDue());
    QCOMPARE(w->windowTitle(), QStringLiteral("Inbox (3 unread) \u2013 Quorvane"));
    QCOMPARE(w->session->dm().Inbox->value(QStringLiteral("ImgIndex")).toInt(), 0);
    // Another message shown is read; the one marked unread stays so.
    win.click(0, 2);
    QTRY_COMPARE(w->windowTitle(), QStringLiteral("Inbox (2 unread) \u2013 Quorvane"));

    // Mail arriving.
    addFrom(w->session->dm().Inbox, QVariant(), QStringLiteral("b@x"), QStringLiteral("new"));
    QTRY_COMPARE(w->windowTitle(), QStringLiteral("Inbox (3 unread) \u2013 Quorvane"));
    QCOMPARE(w->opMain->tabText(0), QStringLiteral("Inbox (5)"));

    // Nothing unread: the program's name alone, no count on the tab.
    MessageRows::setAllMarks(*w->session->dm().Inbox, false);
    for (Dataset* t = w->session->dm().Inbox; t->locate(QStringLiteral("ImgIndex"), 0);)
        MessageRows::setValue(*t, t->currentRowId(), QStringLiteral("ImgIndex"), 5);
    QTRY_COMPARE(w->windowTitle(), QStringLiteral("Quorvane"));
    QCOMPARE(unread(), QString());
}

QV_GUI_TEST_MAIN(TestFolderOps)
#include "tst_folderops.moc"
