/*
 * Drives the options window, the address book and the contact editor through their widgets against
 * a fixture Window holding a session and its data store, then checks what reached the datasets,
 * the settings and the composer's fields. Dialogs that the code under test opens are answered
 * through win.watch.answer, which each test sets before the click that opens them; most answers
 * queue their work on a zero-delay timer parented to the dialog instead of acting at once.
 * Data-driven tests pair a _data slot adding named rows with a slot that fetches those columns.
 */
#include "MainWindowFixture.h"
#include "TestMain.h"

#include "frmAddAdrsUnit.h"
#include "frmAddNCnUnit.h"
#include "frmAdrsBookUnit.h"
#include "frmComposMsgUnit.h"
#include "frmOptionsUnit.h"
#include "store/MessageRows.h"
#include "store/Settings.h"
#include "store/dmUnit.h"
#include <QMessageBox>

#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace qv;
using namespace qv::test;

namespace {

// Adds one AddressBook row; name is a QVariant so a test can pass a null QString for a nameless
// contact, and ticked fills the Select column.
void addContact(Dataset* book, const QVariant& name, const QString& address, const QString& phone,
                bool ticked)
{
    MessageRows::insert(*book, {{QStringLiteral("ContactName"), name},
                                {QStringLiteral("EmailAddress"), address},
                                {QStringLiteral("PhoneNumber"), phone},
                                {QStringLiteral("Select"), ticked}});
}

} // namespace

class TestOptions : public QObject
{
    Q_OBJECT
  private slots:
    void addressBook_importCountsEntriesWhileTheWindowAnswers();
    void signature_data();
    void signature();
    void senderLists_buttonsFollowTheRules();
    void senderLists_removeTheStoreRefusesIsTold();
    void addressBook_insertFillsOnlyItsField_data();
    void addressBook_insertFillsOnlyItsField();
    void addressBook_enterInserts_data();
    void addressBook_enterInserts();
    void addressBook_typedSearchTextIsPlain();
    void addressBook_searchMovesToNameThenAddressThenPhone_data();
    void addressBook_searchMovesToNameThenAddressThenPhone();
    void contact_editKeepsValuesAndClearsTheTick();
};

void TestOptions::signature_data()
{
    QTest::addColumn<QString>("steps");
    // An empty steps leaves the AddSignature setting absent; "on" ticks the box and types a
    // signature; "off" opens with the setting on and unticks it.
    QTest::newRow("no setting: clear, empty, disabled") << "";
    QTest::newRow("check, type, close") << "on";
    QTest::newRow("uncheck, close") << "off";
}

void TestOptions::signature()
{
    QFETCH(QString, steps);
    // Removing the key makes each row start with no stored choice, whatever an earlier row saved.
    Settings::open()->remove(QStringLiteral("AddSignature"));
    // A signature is already stored, so the empty row proves the memo stays blank and disabled
    // while the setting is absent.
    Window win([](Tdm& dm) {
        dm.AppData->first();
        dm.AppData->edit();
        dm.AppData->setValue(QStringLiteral("Signature"), QStringLiteral("Stored one"));
        dm.AppData->post();
    });
    // Only the off row needs the box to open ticked, so it can be unticked.
    if (steps == QLatin1String("off")) Settings::setAddSignature(true);
    {
        TfrmOptions o(win.w->session);
        o.show();
        if (steps.isEmpty()) {
            QVERIFY(!o.chSign->isChecked());
            QCOMPARE(o.memoSign->toPlainText(), QString());
            QVERIFY(!o.memoSign->isEnabled());
        } else if (steps == QLatin1String("on")) {
            o.chSign->click();
            QVERIFY(o.memoSign->isEnabled());
            o.memoSign->setPlainText(QStringLiteral("Ann Walker\nQuorvane Ltd"));
        } else {
            QCOMPARE(o.memoSign->toPlainText(), QStringLiteral("Stored one"));
            o.chSign->click();
            o.memoSign->setPlainText(QStringLiteral("not kept"));
        }
        o.B2->click();
    }
    // Only the on row replaces the stored signature; unticking keeps the stored text and drops the
    // typed one.
    const bool on = steps == QLatin1String("on");
    QCOMPARE(Settings::addSignature(), on);
    // Rereads the table so the comparison sees the stored row rather than the one the window last
    // loaded.
    win.store.dm->AppData->requery();
    win.store.dm->AppData->first();
    QCOMPARE(win.store.dm->AppData->value(QStringLiteral("Signature")).toString(),
             on ? QStringLiteral("Ann Walker\nQuorvane Ltd") : QStringLiteral("Stored one"));
}

void TestOptions::senderLists_buttonsFollowTheRules()
{
    // One blocked sender and no safe sender: Edit and Delete start enabled only for the list that
    // has a row.
    Window win([](Tdm& dm) {
        MessageRows::insert(*dm.BlockedSenders, {{QStringLiteral("Adrs"), QStringLiteral("spam@x")}});
    });
    TfrmOptions o(win.w->session);
    // The cast result is not checked, so this answer assumes every dialog opened here is a
    // TfrmAddAdrs.
    win.watch.answer = [](QDialog* d) {
        auto* a = qobject_cast<TfrmAddAdrs*>(d);
        QTimer::singleShot(0, d, [a] {
            a->edtAdrs->setText(QStringLiteral("@example.com"));
            a->B1->click();
        });
    };
    o.show();
    QVERIFY(!o.btnEdt->isEnabled() && !o.btnDelete->isEnabled());
    QVERIFY(o.btnEdt_BlockedSenders->isEnabled() && o.btnDelete_BlockedSenders->isEnabled());
    o.AdvGlassButton3->click(); // the first safe entry
    // QTRY waits for the queued answer to run and the new safe entry to be posted.
    QTRY_COMPARE(win.store.dm->SafeSenders->recordCount(), 1);
    QVERIFY(!o.btnEdt->isEnabled() && !o.btnDelete->isEnabled()); // until the window is opened again
    o.btnDelete_BlockedSenders->click();                          // the last blocked entry
    QCOMPARE(win.store.dm->BlockedSenders->recordCount(), 0);
    // Deleting the last row disables both buttons at once, while adding the first needs a new
    // window, checked next.
    QVERIFY(!o.btnEdt_BlockedSenders->isEnabled() && !o.btnDelete_BlockedSenders->isEnabled());
    // A new window over the same session lists the safe entry, enables its buttons and highlights
    // its row 0.
    TfrmOptions again(win.w->session);
    QVERIFY(again.btnEdt->isEnabled() && again.btnDelete->isEnabled());
    QCOMPARE(highlightedRow(again.dbgSafeSenders), 0);
}

void TestOptions::senderLists_removeTheStoreRefusesIsTold()
{
    Window win([](Tdm& dm) {
        MessageRows::insert(*dm.BlockedSenders, {{QStringLiteral("Adrs"), QStringLiteral("spam@x")}});
    });
    TfrmOptions o(win.w->session);
    o.show();
    // Another program holds the data file's write lock past the wait: the entry cannot go.
    sqlite3* other = nullptr;
    // A second SQLite connection to the same data file, outside the application's own.
    QCOMPARE(sqlite3_open(QFile::encodeName(win.store.dm->mainFilePath()).constData(), &other), SQLITE_OK);
    // The scope guard closes that connection even when a QCOMPARE below returns early.
    const auto close = qScopeGuard([other] { sqlite3_close(other); });
    // BEGIN IMMEDIATE takes the write lock without writing anything, so the window's delete cannot
    // get it.
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    o.btnDelete_BlockedSenders->click();
    // Exactly one dialog, a message box, is recorded for the refused delete.
    QCOMPARE(win.dialogs, QStringList{QStringLiteral("QMessageBox")});
    // Rolled back before counting; the row is still there because the delete never went through.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    QCOMPARE(win.store.dm->BlockedSenders->recordCount(), 1);
}

void TestOptions::addressBook_insertFillsOnlyItsField_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<int>>("ticks"); // rows ticked in the window
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");
    // Ann carries a tick stored by an earlier opening; Carl (row 2) is highlighted.
    QTest::newRow("no ticks: the highlighted contact") << 1 << QList<int>{} << ""
                                                       << "Carl <carl@x>"
                                                       << "";
    // Text already in the field is kept, and the new address follows after a comma and a space.
    QTest::newRow("no ticks, To with text") << 1 << QList<int>{} << "old@x"
                                            << "old@x, Carl <carl@x>"
                                            << "";
    // Two ticks go to Cc in row order; Bob has no name, so his part is an empty name, a space and
    // his address: "Ann <ann@x>" + ", " + " <bob@x>" gives the two spaces.
    QTest::newRow("two ticks into Cc, the second nameless") << 2 << QList<int>{0, 1} << ""
                                                            << ""
                                                            << "Ann <ann@x>,  <bob@x>";
}

void TestOptions::addressBook_insertFillsOnlyItsField()
{
    QFETCH(int, target);
    QFETCH(QList<int>, ticks);
    QFETCH(QString, present);
    QFETCH(QString, to);
    QFETCH(QString, cc);
    // Ann is stored ticked here; the window must still open with no tick shown.
    Window win([&](Tdm& dm) {
        addContact(dm.AddressBook, QStringLiteral("Ann"), QStringLiteral("ann@x"), QString(), true);
        addContact(dm.AddressBook, QString(), QStringLiteral("bob@x"), QString(), false);
        addContact(dm.AddressBook, QStringLiteral("Carl"), QStringLiteral("carl@x"), QString(), false);
    });
    TfrmComposMsg c(win.w->session);
    (target == 1 ? c.edtTo : c.edtCc)->setText(present);
    // Stays -1 until the answer runs, so the QTRY below cannot pass before the window has been
    // inspected.
    int shownTicked = -1; // ticks the window opened with
    win.watch.answer = [&](QDialog* d) {
        auto* book = qobject_cast<TfrmAdrsBook*>(d);
        QVERIFY(book);
        QTimer::singleShot(0, book, [&, book] {
            QVERIFY(book->B1->isVisible());
            QAbstractItemModel* m = book->DBG->model();
            shownTicked = 0;
            // Counts rows whose column 1 reports Checked at the moment the window is first seen.
            for (int row = 0; row < m->rowCount(); ++row)
                shownTicked += m->index(row, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked;
            // Ticks are made through the model's setData on column 1; a refused call fails the
            // test.
            for (const int row : ticks)
                QVERIFY(m->setData(m->index(row, 1), Qt::Checked, Qt::CheckStateRole));
            // Row 2 (Carl) is highlighted; the no-tick rows expect exactly him.
            book->DBG->selectRow(2);
            book->B1->click();
        });
    };
    // target 1 picks into To and 2 into Cc, matching the field set above.
    c.pickAddresses(target);
    QTRY_COMPARE(shownTicked, 0);
    QCOMPARE(c.edtTo->text(), to);
    QCOMPARE(c.edtCc->text(), cc);
    // Opened from the main window afterwards: no Insert, and no tick of the last use.
    TfrmAdrsBook plain(win.w->session, nullptr);
    plain.show();
    QVERIFY(!plain.B1->isVisible());
    for (int row = 0; row < 3; ++row)
        QCOMPARE(plain.DBG->model()->index(row, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Set before the composer is destroyed at scope end.
    c.CloseAllowed = true;
}

void TestOptions::addressBook_enterInserts_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("to");
    // Row 1 (Bob) is highlighted before typing, so the list case and the failed search both expect
    // him.
    QTest::newRow("in the list") << "list"
                                 << ""
                                 << "Bob <bob@x>";
    // "car" matches Carl only once the waiting search has run, before the insert.
    QTest::newRow("in the search box, the search not yet run") << "search"
                                                               << "car"
                                                               << "Carl <carl@x>";
    QTest::newRow("in the search box, nothing found") << "search"
                                                      << "zzz"
                                                      << "Bob <bob@x>";
}

// Enter is Insert wherever it is pressed; a search still waiting runs first, so the contact typed goes in.
void TestOptions::addressBook_enterInserts()
{
    QFETCH(QString, focus);
    QFETCH(QString, typed);
    QFETCH(QString, to);
    Window win([&](Tdm& dm) {
        addContact(dm.AddressBook, QStringLiteral("Ann"), QStringLiteral("ann@x"), QString(), false);
        addContact(dm.AddressBook, QStringLiteral("Bob"), QStringLiteral("bob@x"), QString(), false);
        addContact(dm.AddressBook, QStringLiteral("Carl"), QStringLiteral("carl@x"), QString(), false);
    });
    TfrmComposMsg c(win.w->session);
    bool closed = false;
    bool answered = false;
    win.watch.answer = [&](QDialog* d) {
        auto* book = qobject_cast<TfrmAdrsBook*>(d);
        QVERIFY(book);
        QTimer::singleShot(0, book, [&, book] {
            // Highlighting Bob first gives a search that finds nothing a known row to leave in
            // place.
            book->DBG->selectRow(1);
            QWidget* target =
                focus == QLatin1String("list") ? static_cast<QWidget*>(book->DBG) : book->edtSearch;
            target->setFocus();
            QTest::keyClicks(target, typed);
            QTest::keyClick(target, Qt::Key_Return);
            // Read right after the key press, so Enter must already have closed the window.
            closed = !book->isVisible();
            answered = true;
            // Only clicked when Enter left the window open, so the failure shows on the closed
            // check below.
            if (!closed) book->B2->click();
        });
    };
    c.pickAddresses(1);
    QTRY_VERIFY(answered);
    QVERIFY(closed);
    QCOMPARE(c.edtTo->text(), to);
    c.CloseAllowed = true;
}

// Grey italic is the hint's look only: what the user types is drawn as any text.
void TestOptions::addressBook_typedSearchTextIsPlain()
{
    Window win;
    TfrmAdrsBook book(win.w->session, nullptr);
    book.show();
    // Waits for exposure so grab() paints the field as it is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&book));
    auto darkest = [&book] {
        // Inside the frame, left of the clear button.
        const QImage shot = book.edtSearch->grab().toImage();
        // Starts at white; the loop keeps the lowest grey level seen, where qGray gives 0 for
        // black and 255 for white.
        int dark = 255;
        // The 4-pixel margins and the half-width limit keep the scan away from the field's edges
        // and right side.
        for (int y = 4; y < shot.height() - 4; ++y)
            for (int x = 4; x < shot.width() / 2; ++x)
                dark = qMin(dark, qGray(shot.pixel(x, y)));
        return dark;
    };
    QVERIFY(QFontInfo(book.edtSearch->font()).italic());
    // 90 and 60 leave a gap, so a hint grey and typed dark text cannot both pass.
    QVERIFY2(darkest() >= 90, "the hint is grey");
    book.edtSearch->setFocus();
    QTest::keyClicks(book.edtSearch, QStringLiteral("Ann"));
    QVERIFY2(darkest() < 60, "typed text is dark");
    QVERIFY(!QFontInfo(book.edtSearch->font()).italic());
    // Clearing brings the hint back, and its italic with it.
    book.edtSearch->clear();
    QVERIFY(QFontInfo(book.edtSearch->font()).italic());
}

void TestOptions::addressBook_searchMovesToNameThenAddressThenPhone_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    // Lower-case "bo" still finds Bob, so the name match ignores case.
    QTest::newRow("name, lower case") << "bo"
                                      << "bob@x";
    // No name holds "ann@", so the address column is tried and finds ann@x, though Annie comes
    // earlier in the table.
    QTest::newRow("address when no name matches") << "ann@"
                                                  << "ann@x";
    // "+44" is only in Carl's phone number.
    QTest::newRow("phone last") << "+44"
                                << "carl@x";
    // No match leaves the cursor on Zed, where first() put it before typing.
    QTest::newRow("nothing: the row stays") << "zzz"
                                            << "z@x";
}

void TestOptions::addressBook_searchMovesToNameThenAddressThenPhone()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    Window win([](Tdm& dm) {
        addContact(dm.AddressBook, QStringLiteral("Zed"), QStringLiteral("z@x"), QStringLiteral("1"), false);
        addContact(dm.AddressBook, QStringLiteral("Bob"), QStringLiteral("bob@x"), QStringLiteral("2"),
                   false);
        addContact(dm.AddressBook, QStringLiteral("Annie"), QStringLiteral("a.n@x"), QStringLiteral("3"),
                   false);
        addContact(dm.AddressBook, QStringLiteral("Ann"), QStringLiteral("ann@x"), QStringLiteral("4"),
                   false);
        addContact(dm.AddressBook, QStringLiteral("Carl"), QStringLiteral("carl@x"), QStringLiteral("+44 20"),
                   false);
    });
    TfrmAdrsBook book(win.w->session, nullptr);
    // A 20 ms interval keeps the delayed look-up short.
    book.timerSearch->setInterval(20);
    book.show();
    win.store.dm->AddressBook->first();
    QTest::keyClicks(book.edtSearch, typed);
    // Typing alone only starts the timer.
    QVERIFY(book.timerSearch->isActive());
    // The look-up runs when its timer fires.
    QTRY_VERIFY(!book.timerSearch->isActive());
    QCOMPARE(win.store.dm->AddressBook->value(QStringLiteral("EmailAddress")).toString(), found);
    // The grid row is one less than recNo here, so the highlight follows the dataset's cursor.
    QCOMPARE(highlightedRow(book.DBG), win.store.dm->AddressBook->recNo() - 1);
}

void TestOptions::contact_editKeepsValuesAndClearsTheTick()
{
    Window win([](Tdm& dm) {
        // Ann is stored ticked, so the edit can be seen clearing Select.
        addContact(dm.AddressBook, QStringLiteral("Ann"), QStringLiteral("ann@x"), QStringLiteral("555"),
                   true);
    });
    TfrmAdrsBook book(win.w->session, nullptr);
    QVERIFY(book.btnEdt->isEnabled());
    // Checks that the dialog opens with Ann's stored phone and address, then clicks B1 without
    // changing them.
    win.watch.answer = [](QDialog* d) {
        auto* c = qobject_cast<TfrmAddNCn*>(d);
        QTimer::singleShot(0, c, [c] {
            QCOMPARE(c->edtPNo->text(), QStringLiteral("555"));
            QCOMPARE(c->edtEmail->text(), QStringLiteral("ann@x"));
            c->B1->click();
        });
    };
    book.btnEdt->click();
    // No TfrmAddNCn child left under the book means the dialog was answered and destroyed.
    QTRY_VERIFY(!book.findChild<TfrmAddNCn*>()); // answered and gone
    Dataset* t = win.store.dm->AddressBook;
    t->first();
    QCOMPARE(t->value(QStringLiteral("ContactName")).toString(), QStringLiteral("Ann"));
    QCOMPARE(t->value(QStringLiteral("PhoneNumber")).toString(), QStringLiteral("555"));
    // False after the edit, though the row was stored with true.
    QCOMPARE(t->value(QStringLiteral("Select")).toBool(), false);
    win.watch.answer = [](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d))
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
    };
    book.btnDelete->click(); // asked first: Yes
    // With the only contact deleted, Edit, Delete and Export all end disabled.
    QTRY_VERIFY(!book.btnEdt->isEnabled() && !book.btnDelete->isEnabled() && !book.btnExport->isEnabled());
}

void TestOptions::addressBook_importCountsEntriesWhileTheWindowAnswers()
{
    Window win;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("many.adb"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An INI-style file with CRLF lines: a [Contacts] section giving RecCount, then one [C<n>]
        // section per contact.
        f.write("[Contacts]\r\nRecCount=3000\r\n");
        // 3000 entries make the import long enough for several timer ticks to fall inside it.
        for (int i = 0; i < 3000; ++i)
            f.write(QStringLiteral(
                        "[C%1]\r\nContactName=Person %1\r\nContactEmailAddress=person%1@example.com\r\n")
                        .arg(i)
                        .toUtf8());
    }
    Dataset* contacts = win.store.dm->AddressBook;
    TfrmAdrsBook book(win.w->session, nullptr);
    // A 1 ms interval lets timerExeDlg fire as often as the event loop allows.
    book.timerExeDlg->setInterval(1);
    Ticks ticks;
    int ticksAtStart = -1; // the file chosen: the work begins
    win.watch.answer = [&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        QVERIFY(files);
        QTimer::singleShot(0, d, [&, files] {
            files->selectFile(file);
            // Recorded just before accept, so any later tick fell after the import began.
            ticksAtStart = ticks.count;
            static_cast<QDialog*>(files)->accept();
        });
    };
    // pnWt is used as a QProgressBar; each value it shows is collected in counted.
    auto* bar = static_cast<QProgressBar*>(book.pnWt);
    QList<int> counted;
    connect(bar, &QProgressBar::valueChanged, this, [&](int v) { counted << v; });
    int ticksAtEnd = -1;
    // Notes the tick count at the 3000th insert only; the ticksAtEnd < 0 check stops later inserts
    // from overwriting it.
    connect(contacts, &Dataset::afterInsert, this, [&] {
        if (ticksAtEnd < 0 && contacts->recordCount() == 3000) ticksAtEnd = ticks.count;
    });
    book.btnImport->click();
    // Up to 60 s for the whole import.
    QTRY_COMPARE_WITH_TIMEOUT(contacts->recordCount(), 3000, 60000);
    win.settle();
    QVERIFY(ticksAtStart >= 0);
    // More than one tick between choosing the file and the last insert shows the event loop kept
    // running during the import.
    QVERIFY2(ticksAtEnd > ticksAtStart + 1, "the window's timer fired while the contacts were added");
    QVERIFY2(counted.size() >= 2, "the indicator counted the entries");
    // The indicator ends on the entry count, 3000.
    QCOMPARE(counted.last(), 3000);
    // Once the import ends, the indicator is hidden and the buttons that need rows are enabled.
    QVERIFY(!bar->isVisible());
    QVERIFY(book.btnEdt->isEnabled() && book.btnExport->isEnabled());
}

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp.
QV_GUI_TEST_MAIN(TestOptions)
#include "tst_options.moc"
