#include "MainWindowFixture.h"
#include "TestMain.h"

#include "folders/PreviewRules.h"
#include "html/PrintHeader.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include <QMessageBox>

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
    win.w->session->PageTables[size_t(page)]->setRecNo(row + 1);
}

} // namespace

class TestFolderOps : public QObject
{
    Q_OBJECT
  private slots:
    void copy_carriesItsColumnsKeepsNumberAndRan();
    void delete_inboxWithoutMarksMovesTheCurrentRowToTrash();
    void delete_threeMarkedInboxRowsGoTogether();
    void delete_oneMarkDeletesTheCurrentRow();
    void delete_inTrashIsForGood();
    void delete_inTrashTakesTheMessageAskedAbout();
    void delete_keyWorksWhileTheButtonIsOff();
    void spamAddress_blocksAndMovesOnlyFromInbox();
    void trustedAddress_keepsTheMessage();
    void movedMessage_attachmentsStillOpen();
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
    QCOMPARE(win.w->session->marks.CheckedCount[0], 3);
    current(win, 0, 1);
    win.w->btnDelete->click();
    win.settle();
    QCOMPARE(subjects(win.store.dm->Inbox), (QStringList{QStringLiteral("m4"), QStringLiteral("m2")}));
    QCOMPARE(subjects(win.store.dm->Trash),
             (QStringList{QStringLiteral("m5"), QStringLiteral("m3"), QStringLiteral("m1")}));
    QCOMPARE(win.w->session->marks.CheckedCount[0], 0); // the marks that left are no longer counted
    QVERIFY(!win.w->gifWt_->isVisible());
    QVERIFY(!win.w->pnNone_->isVisible());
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
    QCOMPARE(win.w->session->marks.CheckedCount[2], 1);
}

void TestFolderOps::delete_inTrashIsForGood()
{
    Window win([](Tdm& dm) { addMessage(dm.Trash, QStringLiteral("a@x"), QStringLiteral("last")); });
    current(win, 4, 0);
    win.w->dialogHook = [](QDialog* d) {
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
    win.w->dialogHook = [trash](QDialog* d) {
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

QV_GUI_TEST_MAIN(TestFolderOps)
#include "tst_folderops.moc"
