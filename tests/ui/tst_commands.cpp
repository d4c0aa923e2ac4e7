/*
 * Drives main-window commands against a real store and the test mail server. It checks four
 * things: a receive run that comes due during a long folder command waits for it; injected store
 * failures are reported once and leave every folder as it was; quitting mid-run lets the run end;
 * and the list models keep Qt's model contract. Each case builds a window, acts on it, and then
 * counts rows straight from SQLite. Refuse and RefuseDeletes are scoped guards whose failure lasts
 * until their block ends, so a case acts inside the block, checks after it, and then repeats the
 * command to show the store works again.
 */
#include "MainWindowFixture.h"
#include "TestMain.h"

#include "accounts/DefaultAccount.h"
#include "core/mail/MailServer.h"
#include "frmAccSettingsUnit.h"
#include "store/MessageRows.h"
#include <QMessageBox>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <sqlite3.h>

using namespace qv;
using namespace qv::test;

namespace {

// Fills a folder in one transaction: rows marked or not, subjects "<prefix> <i>".
void fill(Dataset* folder, int rows, bool marked, const QString& prefix)
{
    // One transaction around every insert, committed after the loop, so a fill of 5000 rows is one
    // commit rather than 5000.
    Transaction tx(folder->database());
    // Row i gets the address s<i>@example.com and the subject prefix, a space, then i. With prefix
    // old and 300 rows that gives old 0 to old 299, and the cases' LIKE 'old %' patterns rely on
    // that space.
    for (int i = 0; i < rows; ++i)
        addMessage(folder, QStringLiteral("s%1@example.com").arg(i), prefix + u' ' + QString::number(i),
                   marked);
    tx.commit();
}

// The table name and where are pasted into the SQL as they are, so where must be a whole clause
// such as WHERE "Select" = 1. Left empty, it counts every row.
int count(Dataset* t, const QString& where = QString())
{
    Statement st =
        t->database()->prepare(QStringLiteral("SELECT count(*) FROM %1 %2").arg(t->tableName(), where));
    st.step();
    const int n = int(st.columnInt64(0));
    st.reset();
    return n;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array rather than failing the case.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Refuses one kind of access to one table on a connection, the way a failing disk or a foreign lock would
// make a statement fail.
struct Refuse
{
    // The SQLite authorizer action code to refuse, such as SQLITE_READ or SQLITE_UPDATE.
    int action;
    QString table;
    // Callback in the shape sqlite3_set_authorizer expects; self is the Refuse registered with it.
    static int check(void* self, int action, const char* a, const char*, const char*, const char*)
    {
        auto* r = static_cast<Refuse*>(self);
        // Denies only the matching action on the named table; any other action, table or a null
        // name passes. SQLITE_DENY makes SQLite reject the whole statement with an error.
        if (action == r->action && a && QString::fromUtf8(a) == r->table) return SQLITE_DENY;
        // Reads are asked per column: the table is the first argument there too.
        return SQLITE_OK;
    }
    // Registers this object as the authorizer's user data, so the guard must stay where it is
    // while installed. A connection has only one authorizer, so this one replaces any set before
    // it.
    Refuse(SqliteDb& db, int a, const QString& t) : action(a), table(t), m_db(db)
    {
        sqlite3_set_authorizer(db.handle(), &Refuse::check, this);
    }
    // Clearing the authorizer ends the refusal when the guard leaves scope.
    ~Refuse() { sqlite3_set_authorizer(m_db.handle(), nullptr, nullptr); }
    SqliteDb& m_db;
};

// Makes every removal from a table fail, on every connection (long commands write on one of their own).
struct RefuseDeletes
{
    // The trigger lives in the database schema, so it fires for deletes from any connection,
    // unlike the per-connection authorizer. RAISE(ABORT) fails the statement and backs out its
    // changes. The trigger name is fixed, so only one such guard can exist at a time.
    RefuseDeletes(SqliteDb& db, const QString& table) : m_db(db)
    {
        db.exec(QStringLiteral("CREATE TRIGGER qv_test_refuse BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                               "'disk I/O error'); END")
                    .arg(table));
    }
    ~RefuseDeletes() { m_db.exec(QStringLiteral("DROP TRIGGER qv_test_refuse")); }
    SqliteDb& m_db;
};

} // namespace

// Every case shares one MailServer, and cleanup empties it after each case so no case sees mail
// that another delivered.
class TestCommands : public QObject
{
    Q_OBJECT
    MailServer server;

    // A window on the test server's account, with n messages waiting there.
    std::unique_ptr<Window> windowWithMail(const std::function<void(Tdm&)>& fillStore, int waiting)
    {
        // Emptied first, so server.waiting() starts at exactly the number delivered here.
        server.clear();
        for (int i = 0; i < waiting; ++i)
            server.deliver(MailServer::simpleMessage(QStringLiteral("new@example.com"),
                                                     QStringLiteral("arrived%1").arg(i)));
        // The window opens only after delivery, so the messages are already waiting when any
        // receive run starts.
        return windowOn(server.account(2), fillStore);
    }

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }
    void cleanup() { server.clear(); }

    void runDueDuringSelectAll_startsAfterItAndMarksOnlyWhatWasThere();
    void runDueDuringDeleteOfManyMarked_startsAfterIt();
    void storeError_inAListReadIsReportedOnce();
    void storeError_inAFolderCommandChangesNothing_data();
    void storeError_inAFolderCommandChangesNothing();
    void storeError_inTheAccountListChangesNothing();
    void quitDuringARun_letsItEndAndKeepsWhatItStored();
    void listModels_keepTheirContractThroughArrivalsDeletesAndMarks();
};

void TestCommands::runDueDuringSelectAll_startsAfterItAndMarksOnlyWhatWasThere()
{
    // Inbox holds 300 unmarked rows, old 0 to old 299, and three messages arrived0 to arrived2
    // wait on the server.
    auto win = windowWithMail([](Tdm& dm) { fill(dm.Inbox, 300, false, QStringLiteral("old")); }, 3);
    Session* s = win->w->session;
    // -1 means the hook has not acted yet; it is set inside the first reset seen while the folder
    // is busy.
    int duringCommand = -1;
    bool ctrlAIgnored = false;
    // The run comes due (and Ctrl+A is pressed) while the command holds the folder.
    connect(s->dm().Inbox, &Dataset::rowsReset, this, [&] {
        // Acts only while the command holds the folder, and only once; later resets, including
        // those of the receive run, are ignored.
        if (!s->folders()->busy() || duringCommand >= 0) return;
        // Fires the receive timer by hand, so a run comes due in the middle of select-all.
        s->check().timerRecvMailTimer();
        // Page 0's SelectAllState is read before and after Ctrl+A; an unchanged value means the
        // shortcut did nothing during the command.
        const int before = s->marks().SelectAllState[0];
        win->w->CtrlA1->trigger();
        ctrlAIgnored = s->marks().SelectAllState[0] == before;
        duringCommand = count(s->dm().Inbox);
    });
    win->w->mnuSelectAllClick();
    win->settle();
    QCOMPARE(duringCommand, 300); // nothing was received inside the command
    QVERIFY(ctrlAIgnored);
    // Up to ten seconds for the deferred run to store the three arrivals: 300 + 3 = 303.
    QTRY_COMPARE_WITH_TIMEOUT(count(s->dm().Inbox), 303, 10000);
    QTRY_VERIFY(!s->runs().receiving());
    QCOMPARE(server.waiting(), 0);
    // All old rows are marked and none of the arrivals are, so select-all covered only the rows
    // present when it started.
    QCOMPARE(count(s->dm().Inbox, QStringLiteral("WHERE \"Select\" = 1 AND Subject LIKE 'old %'")), 300);
    QCOMPARE(count(s->dm().Inbox, QStringLiteral("WHERE \"Select\" = 1")), 300); // the new mail is not marked
    QCOMPARE(count(s->dm().Inbox, QStringLiteral("WHERE Subject LIKE 'arrived%'")), 3); // each stored once
    QCOMPARE(s->marks().CheckedCount[0], 300);
}

void TestCommands::runDueDuringDeleteOfManyMarked_startsAfterIt()
{
    auto win = windowWithMail(
        [](Tdm& dm) {
            fill(dm.Inbox, 5000, true, QStringLiteral("marked"));
            fill(dm.Inbox, 20, false, QStringLiteral("kept"));
        },
        4);
    Session* s = win->w->session;
    // fill writes the mark column directly, so the session's marked count for page 0 is set by
    // hand to match it.
    s->setMarkedCount(0, 5000);
    int inboxDuring = -1;
    // Trash resets while the delete moves rows into it. The first such reset during the busy
    // command fires the receive timer and records how many arrivals Inbox already holds.
    connect(s->dm().Trash, &Dataset::rowsReset, this, [&] {
        if (!s->folders()->busy() || inboxDuring >= 0) return;
        s->check().timerRecvMailTimer();
        inboxDuring = count(s->dm().Inbox, QStringLiteral("WHERE Subject LIKE 'arrived%'"));
    });
    win->w->btnDeleteClick();
    win->settle();
    // Zero: nothing was received while the delete ran.
    QCOMPARE(inboxDuring, 0);
    QTRY_COMPARE_WITH_TIMEOUT(count(s->dm().Inbox, QStringLiteral("WHERE Subject LIKE 'arrived%'")), 4,
                              10000);
    QTRY_VERIFY(!s->runs().receiving());
    QCOMPARE(server.waiting(), 0);
    QCOMPARE(count(s->dm().Trash), 5000);
    QCOMPARE(count(s->dm().Trash, QStringLiteral("WHERE Subject LIKE 'marked %'")), 5000);
    QCOMPARE(count(s->dm().Inbox), 24); // the unmarked and the new
    QCOMPARE(count(s->dm().Inbox, QStringLiteral("WHERE Subject LIKE 'marked %'")), 0);
    QCOMPARE(s->marks().CheckedCount[0], 0);
}

void TestCommands::storeError_inAListReadIsReportedOnce()
{
    // Thirty rows in Spam. The main file's bytes are kept to show later that a failed read wrote
    // nothing.
    Window win([](Tdm& dm) { fill(dm.Spam, 30, false, QStringLiteral("junk")); });
    const QByteArray before = fileBytes(win.store.dm->mainFilePath());
    {
        Refuse refuse(*win.store.dm->Spam->database(), SQLITE_READ, QStringLiteral("Spam"));
        // Showing the Spam page and repainting its grid makes the view ask for many cells, and
        // every one of those reads is refused.
        win.w->opMain->setCurrentIndex(Tdm::pgSpam);
        win.w->grids[Tdm::pgSpam]->viewport()->repaint();
        win.w->models[Tdm::pgSpam]->rowValue(5, QStringLiteral("Subject"));
        QTRY_COMPARE(win.dialogs.size(), 1); // one message, not one per cell
        QCOMPARE(win.dialogs.first(), QStringLiteral("QMessageBox"));
        // While refused, a read yields an invalid value rather than stale data.
        QVERIFY(!win.w->models[Tdm::pgSpam]->rowValue(5, QStringLiteral("Subject")).isValid());
        win.delivered(); // a second report, had one been sent, is shown by now
        QCOMPARE(win.dialogs.size(), 1);
    }
    // Readable again: the list shows its rows.
    QCOMPARE(win.w->models[Tdm::pgSpam]->rowValue(0, QStringLiteral("Subject")).toString().left(4),
             QStringLiteral("junk"));
    QCOMPARE(fileBytes(win.store.dm->mainFilePath()), before);
}

void TestCommands::storeError_inAFolderCommandChangesNothing_data()
{
    // page is a Tdm page constant, marked is how many marked rows are added, and command is
    // delete, spam or notspam.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("marked");
    QTest::addColumn<QString>("command");
    // The copy into Trash lands, then removing from the folder fails: the copy must go too.
    QTest::newRow("delete one from Inbox") << int(Tdm::pgInbox) << 0 << "delete";
    QTest::newRow("delete marked from Inbox") << int(Tdm::pgInbox) << 3 << "delete";
    QTest::newRow("delete marked from Sent") << int(Tdm::pgSent) << 3 << "delete";
    QTest::newRow("spam") << int(Tdm::pgInbox) << 0 << "spam";
    QTest::newRow("not spam") << int(Tdm::pgSpam) << 0 << "notspam";
}

void TestCommands::storeError_inAFolderCommandChangesNothing()
{
    QFETCH(int, page);
    QFETCH(int, marked);
    QFETCH(QString, command);
    // Five unmarked rows, m 0 to m 4, then the marked ones; with marked 0 the second fill adds
    // nothing.
    Window win([&](Tdm& dm) {
        Dataset* folder = dm.folderOfPage(page);
        fill(folder, 5, false, QStringLiteral("m"));
        fill(folder, marked, true, QStringLiteral("marked"));
    });
    Dataset* folder = win.store.dm->folderOfPage(page);
    win.w->opMain->setCurrentIndex(page);
    win.w->session->setMarkedCount(page, marked);
    // Row 2 is made current, and its id is kept to check that it is still current after the
    // failure.
    folder->setRecNo(2);
    const qint64 current = folder->currentRowId();
    const int counts[5] = {count(win.store.dm->Inbox), count(win.store.dm->Drafts), count(win.store.dm->Sent),
                           count(win.store.dm->Spam), count(win.store.dm->Trash)};
    // Delete leaves work running after the click, so only delete waits on settle; spam and not
    // spam are checked straight after the click.
    auto run = [&] {
        if (command == QLatin1String("delete")) {
            win.w->btnDeleteClick();
            win.settle();
        }
        if (command == QLatin1String("spam")) win.w->btnSpamClick();
        if (command == QLatin1String("notspam")) win.w->btnNSpamClick();
    };
    {
        // Deletes fail only on the source folder's table, so the copy into the destination lands
        // first and has to be undone.
        RefuseDeletes refuse(*folder->database(), folder->tableName());
        run();
    }
    QCOMPARE(win.dialogs, QStringList{QStringLiteral("QMessageBox")});
    const int after[5] = {count(win.store.dm->Inbox), count(win.store.dm->Drafts), count(win.store.dm->Sent),
                          count(win.store.dm->Spam), count(win.store.dm->Trash)};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(after[i], counts[i]);
    QCOMPARE(folder->currentRowId(), current);
    QCOMPARE(win.w->session->marks().CheckedCount[size_t(page)], marked);
    // The same command works once the store does.
    run();
    // Once the store works, marked >= 2 removes every marked row and anything less removes the
    // current row alone. Marked 3 leaves 5 + 3 - 3 = 5 rows, and marked 0 leaves 5 + 0 - 1 = 4.
    QCOMPARE(count(folder), 5 + marked - (marked >= 2 ? marked : 1));
}

void TestCommands::storeError_inTheAccountListChangesNothing()
{
    // first@x is stored with the default account type, second@x with the plain one.
    Window win([](Tdm& dm) {
        addAccount(dm.Account, QStringLiteral("first@x"), kDefaultAccountType, QVariant());
        addAccount(dm.Account, QStringLiteral("second@x"), kAccountType, QVariant());
    });
    TfrmAccSettings list(win.w->session);
    Dataset* accounts = win.store.dm->Account;
    {
        // Updates to Accounts are refused, so making second@x the default cannot be written.
        Refuse refuse(*accounts->database(), SQLITE_UPDATE, QStringLiteral("Accounts"));
        list.dbgAccClickCell(1);
        list.btnSetAsDefaultClick();
    }
    QCOMPARE(win.dialogs, QStringList{QStringLiteral("QMessageBox")});
    // The types are unchanged: first@x is still the one default and one plain account remains.
    QCOMPARE(
        count(
            accounts,
            QStringLiteral(
                "WHERE Type = 'POP/SMTP (Send from this account by default)' AND EmailAddress = 'first@x'")),
        1);
    QCOMPARE(count(accounts, QStringLiteral("WHERE Type = 'POP/SMTP'")), 1);
    QVERIFY(list.btnSetAsDefault->isEnabled());
    {
        // Now reads fail: clicking row 0 must show a message, not abort the dialog.
        Refuse refuse(*accounts->database(), SQLITE_READ, QStringLiteral("Accounts"));
        list.dbgAccClickCell(0); // reading fails: a message, no abort
    }
    QCOMPARE(win.dialogs.size(), 2);
    list.dbgAccClickCell(1);
    list.btnSetAsDefaultClick();
    QCOMPARE(
        count(
            accounts,
            QStringLiteral(
                "WHERE Type = 'POP/SMTP (Send from this account by default)' AND EmailAddress = 'second@x'")),
        1);
    // Exactly one plain account again, now first@x, so the default moved rather than a second one
    // being added.
    QCOMPARE(count(accounts, QStringLiteral("WHERE Type = 'POP/SMTP'")), 1);
}

void TestCommands::quitDuringARun_letsItEndAndKeepsWhatItStored()
{
    auto win = windowWithMail(nullptr, 6);
    Session* s = win->w->session;
    bool quitAsked = false;
    int storedWhenAsked = -1;
    // afterPost fires as each received message is stored; at the first one, with one row in Inbox,
    // the window is asked to exit.
    connect(s->dm().Inbox, &Dataset::afterPost, this, [&] {
        if (quitAsked) return;
        quitAsked = true;
        storedWhenAsked = count(s->dm().Inbox);
        win->w->Exit();
        QVERIFY(win->w->isVisible()); // not before the run has ended
    });
    QSignalSpy ended(&s->runs(), &RunQueue::receiveRunEnded);
    s->check().timerRecvMailTimer();
    QVERIFY(ended.wait(60000));
    QCOMPARE(ended.size(), 1);
    QVERIFY(!s->runs().receiving());
    QCOMPARE(storedWhenAsked, 1);
    QVERIFY(!win->w->isVisible());
    // What was stored stays and has left the server; the rest is still there.
    const int stored = count(s->dm().Inbox);
    // At least the first message was kept and at least one was left unfetched, and the server
    // holds exactly the rest. For example, 2 stored leaves 6 - 2 = 4 waiting.
    QVERIFY(stored >= 1 && stored < 6);
    QCOMPARE(server.waiting(), 6 - stored);
}

// Every list model checked by Qt's model tester while mail arrives, rows are marked, deleted and moved.
void TestCommands::listModels_keepTheirContractThroughArrivalsDeletesAndMarks()
{
    auto win = windowWithMail([](Tdm& dm) { fill(dm.Inbox, 20, false, QStringLiteral("old")); }, 5);
    // One tester per non-null model, reporting through QtTest so a contract break fails this case
    // at the step that caused it. They live until the case ends.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (DatasetModel* m : win->w->models)
        if (m)
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    Session* s = win->w->session;
    s->check().timerRecvMailTimer();
    QTRY_COMPARE_WITH_TIMEOUT(count(s->dm().Inbox), 25, 10000);
    QTRY_VERIFY(!s->runs().receiving());
    // Row 2 made current and deleted alone: Inbox 24, Trash 1.
    win->click(Tdm::pgInbox, 2);
    win->w->btnDeleteClick(); // one row into Trash
    win->settle();
    win->w->CheckBoxClick(Tdm::pgInbox, 0, true);
    win->w->CheckBoxClick(Tdm::pgInbox, 3, true);
    win->w->btnSpamClick();
    win->w->mnuSelectAllClick();
    win->settle();
    win->w->btnDeleteClick(); // the marked rows
    win->settle();
    win->w->opMain->setCurrentIndex(Tdm::pgTrash);
    win->click(Tdm::pgTrash, 0);
    bool answered = false;
    // The confirmation is answered on the next event-loop turn, once the box's own loop is
    // running.
    win->watch.answer = [&answered](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d))
            QTimer::singleShot(0, box, [box, &answered] {
                box->button(QMessageBox::Yes)->click();
                answered = true;
            });
    };
    win->w->btnDeleteClick(); // for good, once asked
    QTRY_VERIFY(answered);
    win->settle(); // and what Yes started has ended
    QVERIFY(count(s->dm().Trash) > 0);
    // Every row except the one removed from Trash for good: 25 - 1 = 24 across Inbox, Spam and
    // Trash.
    QCOMPARE(count(s->dm().Inbox) + count(s->dm().Spam) + count(s->dm().Trash), 24);
}

QV_GUI_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
