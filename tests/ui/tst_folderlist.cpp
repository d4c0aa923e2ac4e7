/*
 * Tests the folder tree beside the main window with a POP3 account and an IMAP account on the test
 * server. Each test seeds account rows, points the session at the IMAP server through the port in
 * QV_IMAP_PORT and the seeded row's id, stops the automatic receive countdown and syncs with
 * receiveNow. A second client, a TIMAP connection run on the mail worker or the imapPeer helper,
 * adds mailboxes and messages and later lists what the server holds. Choosing tree items switches
 * the page, the scope label, the search box and the preview, and commands on a server folder's
 * rows reach the server with the next sync.
 */
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "TrayIcon.h"
#include "UnreadCount.h"
#include "core/mail/ImapPeer.h"
#include "core/mail/MailServer.h"
#include "frmComposMsgUnit.h"
#include "mail/TIMAP.h"
#include "mail/TMessage.h"
#include "runs/ReceivedFiler.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"

using namespace qv;
using namespace qv::test;

namespace {

// Serves as the POP3 account's address and as the To address of the message filed as if by POP3.
const QString kPopAddress = QStringLiteral("pop.user@pop.example");

// Walks the dataset from first to eof collecting subjects, which leaves the dataset's cursor at
// its end.
QStringList listed(Dataset* folder)
{
    QStringList out;
    for (folder->first(); !folder->eof(); folder->next())
        out << folder->value(QStringLiteral("Subject")).toString();
    return out;
}

// Searches the whole tree for an exact text; with under given, only a direct child of under
// counts. Returns the first match, or nullptr when none fits.
QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& text, QTreeWidgetItem* under = nullptr)
{
    for (QTreeWidgetItem* item : tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive))
        if (!under || item->parent() == under) return item;
    return nullptr;
}

} // namespace

class TestFolderList : public QObject
{
    Q_OBJECT
  private slots:
    // The certificate must be trusted before any TLS connection to the test server.
    void initTestCase() { server.trustItsCertificate(); }
    // Runs before each test so that mailboxes and messages left by the last test are gone.
    void init() { imapPeer({QStringLiteral("clear")}); }
    void popAndImapAccounts_eachAccountsMailSeenAlone();
    void openedServerFolder_fetchedAndCommandsReachServer_data();
    void openedServerFolder_fetchedAndCommandsReachServer();
    void scopedToOneAccount_unreadCountIsThatAccounts_data();
    void scopedToOneAccount_unreadCountIsThatAccounts();
    void openedServerFolder_keepsSearchRepliesAndDeletesMarked();
    void openedServerFolder_searchBoxEmptyThenSearchBroughtBack();

  private:
    // Supplies host, user, password and address for the IMAP account the tests build.
    MailServer server;
};

// A POP3 account with mail filed earlier and an IMAP account on the test server: the list names both, the
// IMAP account's Inbox shows its rows alone, and a folder another client made on the server is listed after a
// sync.
void TestFolderList::popAndImapAccounts_eachAccountsMailSeenAlone()
{
    // An unset variable reads as 0, so the test stops with a hint instead of connecting to port 0.
    const int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");
    QVERIFY2(imap > 0, "start the test mail servers first (scripts/test does)");
    // The Projects mailbox is made on the server by another client, never by the window.
    imapPeer({QStringLiteral("create"), QStringLiteral("Projects")});
    // A message another client filed there.
    const bool put = onMailWorker([&] {
        TIMAP c;
        c.setTls(TlsMode::StartTls);
        if (!c.Connect(server.host, imap, server.user, server.password).ok()) return false;
        const bool ok = c.Append(QStringLiteral("Projects"),
                                 "From: c@example.com\r\nTo: x@example.com\r\nSubject: project plan\r\n"
                                 "Message-ID: <plan@test>\r\n\r\nWords of the plan.\r\n",
                                 {})
                            .ok();
        c.Logout();
        return ok;
    });
    QVERIFY(put);
    server.deliver(
        MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("on the server")));
    qint64 imapId = 0;
    // The fill stores a POP3 account row and an IMAP account row, keeping the IMAP row's id for
    // the session's account.
    Window win([&](Tdm& dm) {
        MessageRows::insert(*dm.Account, {{QStringLiteral("EmailAddress"), kPopAddress},
                                          {QStringLiteral("Incoming"), QStringLiteral("POP3")}});
        imapId = MessageRows::insert(*dm.Account, {{QStringLiteral("EmailAddress"), server.address},
                                                   {QStringLiteral("Incoming"), QStringLiteral("IMAP")}});
        // Files one message straight into the store as received for the POP3 address, without any
        // network run.
        ReceivedFiler filer({dm.mainFilePath(), downloadsFolder(), tempFolder(), kPopAddress, kPopAddress},
                            nullptr);
        ReceivedFiler::Batch batch;
        batch.messages << ReceivedFiler::Incoming{
            1, QString(),
            TMessage::parse("From: b@example.com\r\nTo: pop.user@pop.example\r\nSubject: by pop3\r\n"
                            "Message-ID: <pop3@test>\r\n\r\nText.\r\n")};
        // Zero failures means the POP3 row exists before the window opens.
        QCOMPARE(filer.file(batch).failures, 0);
    });
    TfrmMain& w = *win.w;
    // Stopping the automatic countdown leaves receiveNow as the only thing that starts a run, so
    // each sync happens where the test calls for it.
    w.session->check().stop(AutomaticCheck::Countdown::Receive);
    MailAccount account = server.account(2);
    // Account 2 is turned into the IMAP account: the POP3Port field carries the IMAP port, and
    // AccountId ties received rows to the seeded account row.
    account.IncomingKind = MailAccount::Incoming::IMAP;
    account.POP3Port = QString::number(imap);
    account.AccountId = imapId;
    w.session->setAccount(account);
    QVERIFY(receiveNow(w.session));
    // An empty failure text means the run completed.
    QCOMPARE(w.session->runs().lastReceiveFailure(), QString());

    // Every account's mail, as before the list existed.
    QTreeWidget* tree = w.folders->tvFolders;
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("All Accounts"));
    Dataset* inbox = win.store.dm->Inbox;
    // Sorted because the order of the two rows is not what is checked here.
    QStringList both = listed(inbox);
    both.sort();
    QCOMPARE(both, (QStringList{QStringLiteral("by pop3"), QStringLiteral("on the server")}));

    // Account nodes are titled with the address followed by the account kind in parentheses.
    QTreeWidgetItem* popNode = itemNamed(tree, kPopAddress + QStringLiteral(" (POP3)"));
    QTreeWidgetItem* imapNode = itemNamed(tree, server.address + QStringLiteral(" (IMAP)"));
    QVERIFY(popNode);
    QVERIFY(imapNode);
    // The server's own names for its folders, and the one the other client made.
    QVERIFY(itemNamed(tree, QStringLiteral("INBOX"), imapNode));
    QVERIFY(itemNamed(tree, QStringLiteral("Projects"), imapNode));

    // The Sent page is shown first, so the switch to the Inbox page must come from choosing INBOX.
    w.opMain->setCurrentIndex(FolderPager::Sent);
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("INBOX"), imapNode));
    QCOMPARE(w.opMain->currentIndex(), int(FolderPager::Inbox));
    // Scoped to the IMAP account, the Inbox dataset holds only the server's row.
    QCOMPARE(listed(inbox), QStringList{QStringLiteral("on the server")});
    // The model refreshes after the dataset, so its row count is polled.
    QTRY_COMPARE(w.models[FolderPager::Inbox]->rowCount(), 1);
    QCOMPARE(w.folders->lblScope->text(), QStringLiteral("Inbox - ") + server.address);
    QTRY_COMPARE(w.preview->lblSubject->text(), QStringLiteral("on the server"));

    // The POP3 account's folder is titled "Inbox", unlike the server's own "INBOX".
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("Inbox"), popNode));
    QCOMPARE(listed(inbox), QStringList{QStringLiteral("by pop3")});
    QCOMPARE(w.folders->lblScope->text(), QStringLiteral("Inbox - ") + kPopAddress);

    // All Accounts brings back both rows.
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("All Accounts")));
    QCOMPARE(inbox->recordCount(), 2);

    // The server folder, once opened, comes with the next sync and shows on the results page.
    QTreeWidgetItem* projects = itemNamed(tree, QStringLiteral("Projects"), imapNode);
    // A server folder other than the inbox opens on the results page, whose tab takes the folder's
    // name.
    tree->setCurrentItem(projects);
    QCOMPARE(w.opMain->currentIndex(), int(FolderPager::Search));
    QCOMPARE(w.opMain->tabText(FolderPager::Search), QStringLiteral("Projects"));
    QVERIFY(receiveNow(w.session));
    QCOMPARE(w.session->runs().lastReceiveFailure(), QString());
    // The list was read again after the run.
    imapNode = itemNamed(tree, server.address + QStringLiteral(" (IMAP)"));
    // The rebuilt tree keeps Projects as the current item.
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Projects"));
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("INBOX"), imapNode));
    // Choosing INBOX hides the results page the folder was using.
    QVERIFY(!w.opMain->isTabVisible(FolderPager::Search));
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("Projects"), imapNode));
    // Reopened after the sync, the folder shows its one message.
    QTRY_COMPARE(w.models[FolderPager::Search]->rowCount(), 1);
    QCOMPARE(w.folders->lblScope->text(), QStringLiteral("Projects - ") + server.address);
    QTRY_COMPARE(w.preview->lblSubject->text(), QStringLiteral("project plan"));
    // The preview's HTML holds the message's body text, so the body was fetched too.
    QTRY_VERIFY(documentHtml(w.preview->wbMain).contains(QStringLiteral("Words of the plan.")));
}

// Each row gives the flags the message is appended with, the command run on it, the mailbox it
// must end in, and whether the server must show it as \Seen.
void TestFolderList::openedServerFolder_fetchedAndCommandsReachServer_data()
{
    QTest::addColumn<QStringList>("flagsBefore");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("mailboxAfter");
    QTest::addColumn<bool>("seenAfter");
    // Shown in the preview, it is read; Mark as Unread undoes that.
    QTest::newRow("read") << QStringList() << QString() << QStringLiteral("Projects") << true;
    QTest::newRow("unread") << QStringList{QStringLiteral("\\Seen")} << QStringLiteral("unread")
                            << QStringLiteral("Projects") << false;
    // Delete moves to Trash and spam to Junk; their seenAfter values go unchecked, since the flag
    // check skips both commands.
    QTest::newRow("delete") << QStringList() << QStringLiteral("delete") << QStringLiteral("Trash") << true;
    QTest::newRow("spam") << QStringList() << QStringLiteral("spam") << QStringLiteral("Junk") << true;
}

// A server folder never synced is fetched once chosen, without another click or Send/Receive; a command on
// its message reaches the server (the second client sees it) with the next sync.
void TestFolderList::openedServerFolder_fetchedAndCommandsReachServer()
{
    QFETCH(QStringList, flagsBefore);
    QFETCH(QString, command);
    QFETCH(QString, mailboxAfter);
    QFETCH(bool, seenAfter);
    const int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");
    QVERIFY2(imap > 0, "start the test mail servers first (scripts/test does)");
    imapPeer({QStringLiteral("create"), QStringLiteral("Projects")});
    qint64 imapId = 0;
    Window win([&](Tdm& dm) {
        imapId = MessageRows::insert(*dm.Account, {{QStringLiteral("EmailAddress"), server.address},
                                                   {QStringLiteral("Incoming"), QStringLiteral("IMAP")}});
    });
    TfrmMain& w = *win.w;
    w.session->check().stop(AutomaticCheck::Countdown::Receive);
    MailAccount account = server.account(2);
    account.IncomingKind = MailAccount::Incoming::IMAP;
    account.POP3Port = QString::number(imap);
    account.AccountId = imapId;
    w.session->setAccount(account);
    // The folders are listed; only then does a message arrive in one.
    QVERIFY(receiveNow(w.session));
    QCOMPARE(w.session->runs().lastReceiveFailure(), QString());
    // Appended after that sync, so the folder is known but its message has not yet been fetched.
    const bool put = onMailWorker([&] {
        TIMAP c;
        c.setTls(TlsMode::StartTls);
        if (!c.Connect(server.host, imap, server.user, server.password).ok()) return false;
        const bool ok = c.Append(QStringLiteral("Projects"),
                                 "From: c@example.com\r\nTo: x@example.com\r\nSubject: project plan\r\n"
                                 "Message-ID: <plan@test>\r\n\r\nWords of the plan.\r\n",
                                 flagsBefore)
                            .ok();
        c.Logout();
        return ok;
    });
    QVERIFY(put);

    QTreeWidget* tree = w.folders->tvFolders;
    QTreeWidgetItem* imapNode = itemNamed(tree, server.address + QStringLiteral(" (IMAP)"));
    QVERIFY(imapNode);
    // The spy exists before the folder is chosen, so a run that starts and ends at once is still
    // counted.
    QSignalSpy ended(&w.session->runs(), &RunQueue::receiveRunEnded);
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("Projects"), imapNode));
    QCOMPARE(w.opMain->currentIndex(), int(FolderPager::Search));
    // A count above zero means the run already ended; otherwise the test waits up to 60 seconds
    // for it.
    QVERIFY(ended.count() > 0 || ended.wait(60000));
    QCOMPARE(w.session->runs().lastReceiveFailure(), QString());
    QCOMPARE(w.opMain->currentIndex(), int(FolderPager::Search));
    QTRY_COMPARE(w.models[FolderPager::Search]->rowCount(), 1);
    QTRY_COMPARE(w.preview->lblSubject->text(), QStringLiteral("project plan"));
    // Delete and Spam are enabled on a server folder's row.
    QVERIFY(w.btnDelete->isEnabled());
    QVERIFY(w.btnSpam->isEnabled());

    // The "read" row runs no command: showing the message in the preview is what marks it read.
    if (command == QLatin1String("unread"))
        w.mnuMarkUnreadClick();
    else if (command == QLatin1String("delete"))
        w.btnDelete->click();
    else if (command == QLatin1String("spam"))
        w.btnSpam->click();
    // Delete and spam take the row off the page at once, before any sync.
    if (command == QLatin1String("delete") || command == QLatin1String("spam"))
        QTRY_COMPARE(w.models[FolderPager::Search]->rowCount(), 0);
    // The next sync carries the change to the server.
    QVERIFY(receiveNow(w.session));
    QCOMPARE(w.session->runs().lastReceiveFailure(), QString());

    // Where the other client finds it, and whether it is read there.
    for (const QString& box : {QStringLiteral("Projects"), QStringLiteral("Trash"), QStringLiteral("Junk")}) {
        const QStringList rows = imapPeerLines({QStringLiteral("list"), box});
        if (box != mailboxAfter) {
            QVERIFY2(rows.isEmpty(), qPrintable(box + QStringLiteral(": ") + rows.join(u';')));
            continue;
        }
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().startsWith(QStringLiteral("project plan")));
        // Flags are checked only for messages left in Projects.
        if (command == QLatin1String("delete") || command == QLatin1String("spam")) continue;
        QCOMPARE(rows.first().contains(QStringLiteral("\\Seen")), seenAfter);
    }
    // The page shows what the folder holds now.
    QTRY_COMPARE(w.models[FolderPager::Search]->rowCount(),
                 mailboxAfter == QLatin1String("Projects") ? 1 : 0);
}

void TestFolderList::scopedToOneAccount_unreadCountIsThatAccounts_data()
{
    // Row counts follow from the fill: POP3 rows are read, unread, unread, read, giving 2 unread;
    // IMAP rows are read, unread, unread, unread, read, giving 3; All Accounts gives 5.
    QTest::addColumn<QString>("account"); // the list entry whose Inbox is chosen; empty: All Accounts
    QTest::addColumn<int>("unread");
    QTest::newRow("All Accounts") << QString() << 5;
    QTest::newRow("POP3 account") << kPopAddress + QStringLiteral(" (POP3)") << 2;
    QTest::newRow("IMAP account") << QStringLiteral("imap.user@imap.example (IMAP)") << 3;
}

// The unread count on the Inbox tab, in the title and in the tray's tip is that of the Inbox rows the window
// shows.
void TestFolderList::scopedToOneAccount_unreadCountIsThatAccounts()
{
    QFETCH(QString, account);
    QFETCH(int, unread);
    const QString imapAddress = QStringLiteral("imap.user@imap.example");
    // The IMAP address is used only in stored rows; no server is contacted in this test.
    Window win([&](Tdm& dm) {
        MessageRows::insert(*dm.Account, {{QStringLiteral("EmailAddress"), kPopAddress},
                                          {QStringLiteral("Incoming"), QStringLiteral("POP3")}});
        const qint64 imapId =
            MessageRows::insert(*dm.Account, {{QStringLiteral("EmailAddress"), imapAddress},
                                              {QStringLiteral("Incoming"), QStringLiteral("IMAP")}});
        // n rises with every row, giving each one its own Number, Subject, Ran and, for IMAP rows,
        // Uid.
        int n = 0;
        auto add = [&](bool imapRow, bool read) {
            ++n;
            QVariantHash row{{QStringLiteral("Number"), n},
                             {QStringLiteral("Subject"), QStringLiteral("m%1").arg(n)},
                             {QStringLiteral("FromEmailAddress"), QStringLiteral("a@example.com")},
                             {QStringLiteral("ToEmailAddress"), imapRow ? imapAddress : kPopAddress},
                             {QStringLiteral("ImgIndex"), read ? 5 : 0},
                             {QStringLiteral("Ran"), n}};
            // IMAP rows also carry their account id, the INBOX mailbox, a UidValidity and a Uid.
            if (imapRow) {
                row.insert(QStringLiteral("AccountId"), imapId);
                row.insert(QStringLiteral("Mailbox"), QStringLiteral("INBOX"));
                row.insert(QStringLiteral("UidValidity"), 1);
                row.insert(QStringLiteral("Uid"), n);
            }
            MessageRows::insert(*dm.Inbox, row);
        };
        // Each account's first and last rows are read: the one the list opens on is shown, and so read.
        for (const bool imapRow : {false, true}) {
            add(imapRow, true);
            add(imapRow, false);
            add(imapRow, false);
            // The extra unread IMAP row makes that account's count 3 against the POP3 account's 2.
            if (imapRow) add(imapRow, false);
            add(imapRow, true);
        }
    });
    TfrmMain& w = *win.w;
    QTreeWidget* tree = w.folders->tvFolders;
    // An empty entry picks All Accounts; otherwise the Inbox child of the named account node is
    // chosen.
    if (account.isEmpty())
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("All Accounts")));
    else
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Inbox"), itemNamed(tree, account)));
    QVERIFY(tree->currentItem());
    // The tab label updates after the scope changes, so it is polled; the title and the tray tip
    // must then give the same number.
    QTRY_COMPARE(w.opMain->lblUnread->text(), QString::number(unread));
    QCOMPARE(w.windowTitle(), UnreadCount::titleFor(unread));
    QCOMPARE(w.SysTray->toolTip(), QStringLiteral("Quorvane: %1 unread in the Inbox").arg(unread));
}

// A search the user ran stays while a server folder takes the results page's place; on that folder's rows
// Reply quotes the message, and Select All + Delete takes every row to the server's Trash.
void TestFolderList::openedServerFolder_keepsSearchRepliesAndDeletesMarked()
{
    const int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");
    QVERIFY2(imap > 0, "start the test mail servers first (scripts/test does)");
    imapPeer({QStringLiteral("create"), QStringLiteral("Projects")});
    const bool put = onMailWorker([&] {
        TIMAP c;
        c.setTls(TlsMode::StartTls);
        if (!c.Connect(server.host, imap, server.user, server.password).ok()) return false;
        bool ok = true;
        // && stops at the first failed append, so put is false if either message is missing.
        for (const char* subject : {"plan one", "plan two"})
            ok =
                ok && c.Append(QStringLiteral("Projects"),
                               QByteArray("From: c@example.com\r\nTo: x@example.com\r\nSubject: ") + subject +
                                   "\r\nMessage-ID: <" + subject + "@test>\r\n\r\nWords of the plan.\r\n",
                               {})
                          .ok();
        c.Logout();
        return ok;
    });
    QVERIFY(put);
    // This INBOX message is the only one the search for "invoice" finds.
    server.deliver(MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("invoice due")));
    qint64 imapId = 0;
    Window win([&](Tdm& dm) {
        imapId = MessageRows::insert(*dm.Account, {{QStringLiteral("EmailAddress"), server.address},
                                                   {QStringLiteral("Incoming"), QStringLiteral("IMAP")}});
    });
    TfrmMain& w = *win.w;
    w.session->check().stop(AutomaticCheck::Countdown::Receive);
    MailAccount account = server.account(2);
    account.IncomingKind = MailAccount::Incoming::IMAP;
    account.POP3Port = QString::number(imap);
    account.AccountId = imapId;
    w.session->setAccount(account);
    QVERIFY(receiveNow(w.session));

    // Both search timers are cut to 10 ms so the typed text starts its search without the usual
    // wait.
    w.timerWt4Search->setInterval(10);
    w.timerSearch->setInterval(10);
    w.opMain->setCurrentIndex(FolderPager::Inbox);
    QTest::keyClicks(w.edtSearch, QStringLiteral("invoice"));
    QTRY_COMPARE(w.opMain->currentIndex(), int(FolderPager::Search));
    QTRY_COMPARE(win.store.dm->Search->recordCount(), 1);
    win.settle();

    QTreeWidget* tree = w.folders->tvFolders;
    QTreeWidgetItem* imapNode = itemNamed(tree, server.address + QStringLiteral(" (IMAP)"));
    QVERIFY(imapNode);
    QSignalSpy ended(&w.session->runs(), &RunQueue::receiveRunEnded);
    // Choosing Projects starts a receive run that fetches the folder.
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("Projects"), imapNode));
    QVERIFY(ended.count() > 0 || ended.wait(60000));
    // The page shows the folder's two rows while the Search dataset still holds the one search
    // result, so the search was kept.
    QTRY_COMPARE(w.models[FolderPager::Search]->rowCount(), 2);
    QTRY_COMPARE(w.preview->lblSubject->text(), QStringLiteral("plan two"));
    QCOMPARE(win.store.dm->Search->recordCount(), 1);
    QVERIFY(w.btnR->isEnabled());

    bool quoted = false;
    // Called for each dialog the window opens; anything other than the compose window is left
    // alone.
    win.watch.answer = [&](QDialog* d) {
        auto* c = qobject_cast<TfrmComposMsg*>(d);
        if (!c) return;
        // The checks run on the next event loop pass, once the compose window is up.
        QTimer::singleShot(0, c, [&, c] {
            // The guard closes the window on every path, including a failed check that returns
            // early; CloseAllowed is set first so the close goes through.
            const auto closing = qScopeGuard([c] {
                c->CloseAllowed = true;
                c->close();
            });
            QCOMPARE(c->edtSubject->text(), QStringLiteral("Re: plan two"));
            QTRY_VERIFY_WITH_TIMEOUT(evaluated(c->wbEdt, QStringLiteral("document.body.innerHTML"))
                                         .toString()
                                         .contains(QStringLiteral("Words of the plan.")),
                                     10000);
            // Reached only when both checks pass, so a failed check leaves quoted false and the
            // wait below times out.
            quoted = true;
        });
    };
    w.btnRClick();
    QTRY_VERIFY_WITH_TIMEOUT(quoted, 15000);

    // Select All and then Delete take both folder rows off the page.
    w.opMain->mnuSelectAll->trigger();
    w.btnDelete->click();
    QTRY_COMPARE(w.models[FolderPager::Search]->rowCount(), 0);
    QVERIFY(receiveNow(w.session));
    QCOMPARE(w.session->runs().lastReceiveFailure(), QString());
    // After the sync Projects is empty and Trash holds both messages.
    QCOMPARE(imapPeerLines({QStringLiteral("list"), QStringLiteral("Projects")}), QStringList{});
    QCOMPARE(imapPeerLines({QStringLiteral("list"), QStringLiteral("Trash")}).size(), 2);

    // Back to the Inbox: the search's results page is still there to go back to.
    imapNode = itemNamed(tree, server.address + QStringLiteral(" (IMAP)"));
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("INBOX"), imapNode));
    // The results page is still available and, shown again, holds the search's "invoice due" row.
    QVERIFY(w.opMain->isTabVisible(FolderPager::Search));
    w.opMain->setCurrentIndex(FolderPager::Search);
    QTRY_COMPARE(w.models[FolderPager::Search]->rowCount(), 1);
    QCOMPARE(w.models[FolderPager::Search]->rowValue(0, QStringLiteral("Subject")).toString(),
             QStringLiteral("invoice due"));
}

// Over a server folder the search box holds no search, for none filters that folder; the user's search comes
// back with its results page, and a search typed over the folder shows its results.
void TestFolderList::openedServerFolder_searchBoxEmptyThenSearchBroughtBack()
{
    const int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");
    QVERIFY2(imap > 0, "start the test mail servers first (scripts/test does)");
    imapPeer({QStringLiteral("create"), QStringLiteral("Projects")});
    const bool put = onMailWorker([&] {
        TIMAP c;
        c.setTls(TlsMode::StartTls);
        if (!c.Connect(server.host, imap, server.user, server.password).ok()) return false;
        // The body mentions "invoice" while the subject does not, so the folder holds a message a
        // search could match.
        const bool ok = c.Append(QStringLiteral("Projects"),
                                 "From: c@example.com\r\nTo: x@example.com\r\nSubject: plan\r\nMessage-ID: "
                                 "<plan@test>\r\n\r\nThe invoice plan.\r\n",
                                 {})
                            .ok();
        c.Logout();
        return ok;
    });
    QVERIFY(put);
    // Two INBOX messages: "invoice" finds the first and "lunch" the second.
    server.deliver(MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("invoice due")));
    server.deliver(MailServer::simpleMessage(QStringLiteral("b@example.com"), QStringLiteral("lunch")));
    qint64 imapId = 0;
    Window win([&](Tdm& dm) {
        imapId = MessageRows::insert(*dm.Account, {{QStringLiteral("EmailAddress"), server.address},
                                                   {QStringLiteral("Incoming"), QStringLiteral("IMAP")}});
    });
    TfrmMain& w = *win.w;
    w.session->check().stop(AutomaticCheck::Countdown::Receive);
    MailAccount account = server.account(2);
    account.IncomingKind = MailAccount::Incoming::IMAP;
    account.POP3Port = QString::number(imap);
    account.AccountId = imapId;
    w.session->setAccount(account);
    QVERIFY(receiveNow(w.session));

    w.timerWt4Search->setInterval(10);
    w.timerSearch->setInterval(10);
    w.opMain->setCurrentIndex(FolderPager::Inbox);
    QTest::keyClicks(w.edtSearch, QStringLiteral("invoice"));
    QTRY_COMPARE(w.opMain->currentIndex(), int(FolderPager::Search));
    QTRY_COMPARE(win.store.dm->Search->recordCount(), 1);
    win.settle();

    QTreeWidget* tree = w.folders->tvFolders;
    QTreeWidgetItem* imapNode = itemNamed(tree, server.address + QStringLiteral(" (IMAP)"));
    QVERIFY(imapNode);
    // Opening Projects shows its one row in place of the search result.
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("Projects"), imapNode));
    QTRY_COMPARE(w.models[FolderPager::Search]->rowCount(), 1);
    // The folder is shown whole: the box is empty, its hint names the folder a search would scan.
    QCOMPARE(w.edtSearch->text(), QString());
    QVERIFY(!w.btnCSrch->isVisible());
    // The hint names the Inbox even while Projects is shown.
    QCOMPARE(w.edtSearch->placeholderText(), QStringLiteral("Search Inbox"));
    QCOMPARE(w.opMain->tabText(FolderPager::Search), QStringLiteral("Projects"));

    // Another folder, then the results page again: the search is back with its results.
    imapNode = itemNamed(tree, server.address + QStringLiteral(" (IMAP)"));
    // Over INBOX the box stays empty, yet the results page stays available.
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("INBOX"), imapNode));
    QCOMPARE(w.opMain->currentIndex(), int(FolderPager::Inbox));
    QCOMPARE(w.edtSearch->text(), QString());
    QVERIFY(w.opMain->isTabVisible(FolderPager::Search));
    w.opMain->setCurrentIndex(FolderPager::Search);
    // Showing the results page again restores the search text, its clear button and its result.
    QCOMPARE(w.edtSearch->text(), QStringLiteral("invoice"));
    QVERIFY(w.btnCSrch->isVisible());
    QCOMPARE(w.models[FolderPager::Search]->rowCount(), 1);
    QCOMPARE(w.models[FolderPager::Search]->rowValue(0, QStringLiteral("Subject")).toString(),
             QStringLiteral("invoice due"));

    // A search typed over the server folder shows its results in the folder's place.
    imapNode = itemNamed(tree, server.address + QStringLiteral(" (IMAP)"));
    // Over Projects the box is empty again before new text is typed.
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("Projects"), imapNode));
    QTRY_COMPARE(w.opMain->tabText(FolderPager::Search), QStringLiteral("Projects"));
    QCOMPARE(w.edtSearch->text(), QString());
    QTest::keyClicks(w.edtSearch, QStringLiteral("lunch"));
    // Typing a search over the folder retitles the results page from the folder's name to Search.
    QTRY_COMPARE(w.opMain->tabText(FolderPager::Search), QStringLiteral("Search"));
    // The old search's row shows until the new scan starts.
    QTRY_COMPARE(listed(win.store.dm->Search), QStringList{QStringLiteral("lunch")});
    QCOMPARE(w.models[FolderPager::Search]->rowCount(), 1);
    QCOMPARE(w.opMain->currentIndex(), int(FolderPager::Search));
    // Cleared, the box leaves for the folder searched.
    w.btnCSrch->trigger();
    QCOMPARE(w.opMain->currentIndex(), int(FolderPager::Inbox));
    QVERIFY(!w.opMain->isTabVisible(FolderPager::Search));

    // A scan under way when the server folder opens: its end (nothing found) does not cover the folder.
    imapNode = itemNamed(tree, server.address + QStringLiteral(" (IMAP)"));
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("INBOX"), imapNode));
    // Return starts the scan at once; searchJob being set proves it is still running when the
    // folder opens.
    QTest::keyClicks(w.edtSearch, QStringLiteral("nowhere-to-be-found"));
    QTest::keyClick(w.edtSearch, Qt::Key_Return);
    QVERIFY(w.search->searchJob);
    imapNode = itemNamed(tree, server.address + QStringLiteral(" (IMAP)"));
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("Projects"), imapNode));
    // Waits for the scan to finish; its empty result must not replace the folder's page.
    QTRY_VERIFY(!w.search->searchJob);
    win.settle();
    QCOMPARE(w.opMain->currentIndex(), int(FolderPager::Search));
    QCOMPARE(w.opMain->tabText(FolderPager::Search), QStringLiteral("Projects"));
    QCOMPARE(w.models[FolderPager::Search]->rowCount(), 1);
    // The page still shows the folder's row and the empty-folder panel stays hidden.
    QVERIFY(w.opMain->pnNone->isHidden());
}

// The test class is declared in this .cpp, so its moc output is included below the main macro.
QV_GUI_TEST_MAIN(TestFolderList)
#include "tst_folderlist.moc"
