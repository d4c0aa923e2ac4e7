/*
 * Checks how folder lists choose rows by account, how stored IMAP mailbox names are shown, how the
 * folder tree is built from accounts and server mailboxes, and how an opened server mailbox is
 * read through its index. The helpers fill a fresh Store the way each real path does: receive
 * files POP3 mail through ReceivedFiler, sendFrom goes through fileSent, and serverRow writes rows
 * as an IMAP sync would, told apart only by AccountId. Each test builds its own Store and Session,
 * so no rows or scopes carry over between tests.
 */
#include "TestMain.h"
#include "compose/SentStore.h"
#include "core/store/StoreFixture.h"
#include "folders/FolderList.h"
#include "mail/MailboxName.h"
#include "mail/TMessage.h"
#include "runs/ReceivedFiler.h"
#include "runs/Session.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include "store/OpenedMailboxes.h"

#include <QSignalSpy>
#include <sqlite3.h>

using namespace qv;
using namespace qv::test;

namespace {

// These two addresses serve as POP3 accounts and also as the To and From of every IMAP row, so
// address alone can never pick out an account.
const QString kPopA = QStringLiteral("ann@pop.example");
const QString kPopB = QStringLiteral("bob@pop.example");

// The subject doubles as the Message-ID's local part, so each message has its own identifier:
// subject "a in" gives "<a in@test>".
QByteArray rawMessage(const QString& to, const QString& subject)
{
    return QStringLiteral("From: friend@example.com\r\nTo: %1\r\nSubject: %2\r\nMessage-ID: <%2@test>\r\n"
                          "MIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\nText.\r\n")
        .arg(to, subject)
        .toUtf8();
}

// Files a message into the Inbox as a POP3 receive run for the account at address does, and tells the list.
void receive(Tdm& dm, const QString& address, const QString& subject)
{
    // The filer writes the row itself; calling rowInserted for each stored row id is what lets the
    // open Inbox list show it without a requery.
    ReceivedFiler filer({dm.mainFilePath(), downloadsFolder(), tempFolder(), address, address}, nullptr);
    ReceivedFiler::Batch batch;
    batch.messages << ReceivedFiler::Incoming{1, QString(), TMessage::parse(rawMessage(address, subject))};
    const ReceivedFiler::Filed filed = filer.file(batch);
    // A failing QCOMPARE returns only from this helper; the test goes on, already marked failed.
    QCOMPARE(filed.failures, 0);
    for (const auto& stored : filed.stored)
        dm.Inbox->rowInserted(stored.rowId);
}

// The message carries only the sender's address, so the account it belongs to must be found from
// that address.
void sendFrom(Tdm& dm, const QString& address, const QString& to, const QString& subject)
{
    ComposedMessage m;
    m.sender.EmailAddress = address;
    m.to = to;
    m.subject = subject;
    m.html = QStringLiteral("<p>%1</p>").arg(subject);
    fileSent(dm, m);
}

// A row of an IMAP account, as its sync stores it.
qint64 serverRow(Dataset& folder, qint64 account, const QString& subject, int uid)
{
    // Uid and Number both take uid and UidValidity is fixed at 1; Select false leaves the row
    // unmarked and Mailbox holds the folder's table name.
    return MessageRows::insert(folder, {{QStringLiteral("Number"), uid},
                                        {QStringLiteral("Subject"), subject},
                                        {QStringLiteral("ToEmailAddress"), kPopA},
                                        {QStringLiteral("FromEmailAddress"), kPopB},
                                        {QStringLiteral("Select"), false},
                                        {QStringLiteral("AccountId"), account},
                                        {QStringLiteral("Mailbox"), folder.tableName()},
                                        {QStringLiteral("UidValidity"), 1},
                                        {QStringLiteral("Uid"), uid}});
}

// Walks the dataset from its first row, leaving it at its end, and sorts the subjects so the
// comparison ignores the list's order.
QStringList subjects(Dataset* folder)
{
    QStringList out;
    for (folder->first(); !folder->eof(); folder->next())
        out << folder->value(QStringLiteral("Subject")).toString();
    out.sort();
    return out;
}

// Returns the new row's id, which the scopes below use as the account id.
qint64 addAccount(Tdm& dm, const QString& address, const QString& incoming)
{
    return MessageRows::insert(
        *dm.Account, {{QStringLiteral("EmailAddress"), address}, {QStringLiteral("Incoming"), incoming}});
}

} // namespace

class TestFolderScope : public QObject
{
    Q_OBJECT
  private slots:
    void scope_listsOnlyTheAccountsRows_data();
    void scope_listsOnlyTheAccountsRows();
    void mailboxName_decodesModifiedUtf7_data();
    void mailboxName_decodesModifiedUtf7();
    void folderList_namesAccountsAndNestsServerFolders();
    void serverFolder_readsOneMailboxThroughItsIndex();
};

// Two POP3 and two IMAP accounts with mail in every folder; the Trash holds a sent message of one POP3
// account addressed to the other, which belongs to its sender alone.
void TestFolderScope::scope_listsOnlyTheAccountsRows_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QStringList>("inbox");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("trash");
    // "a to b" is listed once and only under a, though it is addressed to b; d has no sent or
    // trash rows, so its lists are empty.
    QTest::newRow("every account") << QString() << QStringList{"a in", "b in", "c in", "d in"}
                                   << QStringList{"a to b", "b out", "c out"}
                                   << QStringList{"a gone", "b in gone", "c gone"};
    QTest::newRow("pop3 a") << "a" << QStringList{"a in"} << QStringList{"a to b"} << QStringList{"a gone"};
    QTest::newRow("pop3 b") << "b" << QStringList{"b in"} << QStringList{"b out"} << QStringList{"b in gone"};
    QTest::newRow("imap c") << "c" << QStringList{"c in"} << QStringList{"c out"} << QStringList{"c gone"};
    QTest::newRow("imap d") << "d" << QStringList{"d in"} << QStringList{} << QStringList{};
}

void TestFolderScope::scope_listsOnlyTheAccountsRows()
{
    QFETCH(QString, who);
    QFETCH(QStringList, inbox);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, trash);
    Store s;
    Tdm& dm = *s.dm;
    const qint64 a = addAccount(dm, kPopA, QStringLiteral("POP3"));
    const qint64 b = addAccount(dm, kPopB, QStringLiteral("POP3"));
    const qint64 c = addAccount(dm, QStringLiteral("cat@imap.example"), QStringLiteral("IMAP"));
    const qint64 d = addAccount(dm, QStringLiteral("dan@imap.example"), QStringLiteral("IMAP"));
    receive(dm, kPopA, QStringLiteral("a in"));
    receive(dm, kPopB, QStringLiteral("b in"));
    receive(dm, kPopB, QStringLiteral("b in gone"));
    sendFrom(dm, kPopA, kPopB, QStringLiteral("a to b"));
    sendFrom(dm, kPopA, kPopB, QStringLiteral("a gone"));
    sendFrom(dm, kPopB, QStringLiteral("x@example.com"), QStringLiteral("b out"));
    // The sent rows were filed outside these datasets, so a requery is needed before locate can
    // find them.
    for (Dataset* f : {dm.Inbox, dm.Sent})
        f->requery();
    // Their own Delete: each keeps where it came from.
    QVERIFY(dm.Sent->locate(QStringLiteral("Subject"), QStringLiteral("a gone")));
    // Moved rows keep their origin: "a gone" must show in Trash only for a, and "b in gone" only
    // for b.
    MessageRows::move(*dm.Sent, dm.Sent->currentRowId(), *dm.Trash);
    QVERIFY(dm.Inbox->locate(QStringLiteral("Subject"), QStringLiteral("b in gone")));
    MessageRows::move(*dm.Inbox, dm.Inbox->currentRowId(), *dm.Trash);
    // The IMAP rows carry the POP3 accounts' addresses: only their AccountId tells them apart.
    serverRow(*dm.Inbox, c, QStringLiteral("c in"), 1);
    serverRow(*dm.Inbox, d, QStringLiteral("d in"), 1);
    serverRow(*dm.Sent, c, QStringLiteral("c out"), 1);
    serverRow(*dm.Trash, c, QStringLiteral("c gone"), 1);

    Session session(dm);
    // An empty who maps to every account; the flag passed with each account is true for the IMAP
    // ones here.
    const QHash<QString, FolderScope> scopes{{QString(), FolderScope::everyAccount()},
                                             {"a", FolderScope::account(a, false)},
                                             {"b", FolderScope::account(b, false)},
                                             {"c", FolderScope::account(c, true)},
                                             {"d", FolderScope::account(d, true)}};
    session.setFolderScope(scopes.value(who));
    QCOMPARE(subjects(dm.Inbox), inbox);
    QCOMPARE(subjects(dm.Sent), sent);
    QCOMPARE(subjects(dm.Trash), trash);
    // The count must match too, so the scope limits recordCount and not only what iterating
    // returns.
    QCOMPARE(dm.Inbox->recordCount(), inbox.size());

    // Mail stored meanwhile joins the list it belongs to and no other.
    receive(dm, kPopB, QStringLiteral("b later"));
    serverRow(*dm.Inbox, c, QStringLiteral("c later"), 2);
    // For who "a" neither new row joins and the Inbox stays at 1 row; with every account it grows
    // from 4 to 6.
    const bool joinsB = who.isEmpty() || who == QLatin1String("b");
    const bool joinsC = who.isEmpty() || who == QLatin1String("c");
    QCOMPARE(dm.Inbox->recordCount(), inbox.size() + int(joinsB) + int(joinsC));
    QCOMPARE(subjects(dm.Inbox).contains(QStringLiteral("b later")), joinsB);
    QCOMPARE(subjects(dm.Inbox).contains(QStringLiteral("c later")), joinsC);

    // Select All marks what the list shows; the other accounts' rows are left unmarked, so a command on the
    // marked rows never reaches them.
    QSignalSpy ended(session.folders(), &FolderCommands::finished);
    session.folders()->toggleAllMarks(Tdm::pgInbox);
    QVERIFY(ended.wait());
    // Marked rows equal shown rows: under scope a, 1 row is marked though the Inbox table holds 6.
    QCOMPARE(MessageRows::markedCount(*dm.Inbox), dm.Inbox->recordCount());
    // Another scope starts with no marks.
    session.setFolderScope(who.isEmpty() ? FolderScope::account(a, false) : FolderScope::everyAccount());
    QCOMPARE(MessageRows::markedCount(*dm.Inbox), 0);
}

void TestFolderScope::mailboxName_decodesModifiedUtf7_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "INBOX.Work"
                           << "INBOX.Work";
    QTest::newRow("ampersand") << "Tom &- Jerry"
                               << "Tom & Jerry";
    QTest::newRow("latin") << "&AOQ-rger" << QString::fromUtf8("ärger");
    QTest::newRow("cjk, rfc example")
        << "~peter/mail/&U,BTFw-/&ZeVnLIqe-" << QString::fromUtf8("~peter/mail/台北/日本語");
    QTest::newRow("outside the bmp") << "&2D3eAA-" << QString::fromUcs4(U"\U0001F600");
    // These rows and the three below have no valid decoding and expect the stored text back
    // unchanged.
    QTest::newRow("unterminated run") << "Caf&AOk"
                                      << "Caf&AOk";
    QTest::newRow("not base64") << "a&*!-b"
                                << "a&*!-b";
    QTest::newRow("lone surrogate") << "&2D0-"
                                    << "&2D0-";
    QTest::newRow("encoded ascii") << "&AGE-"
                                   << "&AGE-";
    QTest::newRow("bits left over") << "&AOR-"
                                    << "&AOR-";
    // What a name shows must not hide or turn round what follows it: kept as the server spells it.
    QTest::newRow("encoded NUL") << "a&AAA-b"
                                 << "a&AAA-b";
    QTest::newRow("encoded line break") << "Bin&AA0ACg-x"
                                        << "Bin&AA0ACg-x";
    QTest::newRow("encoded right-to-left override") << "&IC4-txt.exe"
                                                    << "&IC4-txt.exe";
}

void TestFolderScope::mailboxName_decodesModifiedUtf7()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(decodeMailboxName(stored), shown);
}

void TestFolderScope::folderList_namesAccountsAndNestsServerFolders()
{
    Store s;
    Tdm& dm = *s.dm;
    addAccount(dm, kPopA, QStringLiteral("POP3"));
    const qint64 c = addAccount(dm, QStringLiteral("cat@imap.example"), QStringLiteral("IMAP"));
    // The mailboxes are inserted directly with '/' as delimiter, which is what nests
    // "Archive/2024" under "Archive".
    auto db = dm.Inbox->database();
    Statement add = db->prepare(QStringLiteral("INSERT INTO ImapMailboxes (AccountId, Name, Role, Delimiter, "
                                               "Subscribed) VALUES (?1, ?2, ?3, '/', ?4)"));
    for (const auto& [name, role, subscribed] :
         {std::tuple{"INBOX", "Inbox", 1}, std::tuple{"Sent Messages", "Sent", 1}, std::tuple{"Zeta", "", 1},
          std::tuple{"Archive", "", 0}, std::tuple{"Archive/2024", "", 1},
          std::tuple{"INBOX/&AOQ-rger", "", 0}}) {
        add.bind(1, c).bind(2, QString::fromLatin1(name)).bind(4, subscribed);
        // An empty role is stored as NULL, not as empty text.
        add.bind(3, *role ? QVariant(QString::fromLatin1(role)) : QVariant());
        add.run();
        // Reset after each run so the statement can be bound and run again for the next tuple.
        add.reset();
    }
    const QVector<FolderEntry> list = readFolderList(*db);
    QStringList shown;
    for (const FolderEntry& e : list) {
        QString path = e.text;
        for (int p = e.parent; p >= 0; p = list[p].parent)
            path = list[p].text + u'>' + path;
        shown << path;
    }
    const QString popNode = kPopA + QStringLiteral(" (POP3)");
    const QString imapNode = QStringLiteral("cat@imap.example (IMAP)");
    // A POP3 account gets the fixed five folders; the IMAP account shows its server INBOX and
    // "Sent Messages" in place of Inbox and Sent, then its other mailboxes, subscribed or not,
    // with Zeta before Archive and the child of INBOX shown decoded.
    QCOMPARE(shown,
             (QStringList{"All Accounts", popNode, popNode + ">Inbox", popNode + ">Drafts", popNode + ">Sent",
                          popNode + ">Spam", popNode + ">Trash", imapNode, imapNode + ">INBOX",
                          imapNode + ">Drafts", imapNode + ">Sent Messages", imapNode + ">Spam",
                          imapNode + ">Trash", imapNode + ">Zeta", imapNode + ">Archive",
                          imapNode + ">Archive>2024", imapNode + QString::fromUtf8(">INBOX>ärger")}));
    // The entries carry what opening them needs: the server's own name and the account's scope.
    const FolderEntry& umlaut = list.last();
    QCOMPARE(umlaut.kind, FolderEntry::Kind::ServerFolder);
    QCOMPARE(umlaut.mailbox, QStringLiteral("INBOX/&AOQ-rger"));
    QCOMPARE(umlaut.scope, FolderScope::account(c, true));
    // Entry 10 is the IMAP account's "Sent Messages": it opens the Sent page while keeping the
    // server's name.
    QCOMPARE(list[10].page, int(Tdm::pgSent));
    QCOMPARE(list[10].mailbox, QStringLiteral("Sent Messages"));
}

// An opened server mailbox is read as a folder is: its own rows alone, newest first, through the index on
// account, mailbox and number; every statement the list runs searches that index (none reads the whole table
// or sorts it), and a mailbox's name is never part of the SQL.
void TestFolderScope::serverFolder_readsOneMailboxThroughItsIndex()
{
    Store s;
    Tdm& dm = *s.dm;
    const qint64 c = addAccount(dm, QStringLiteral("cat@imap.example"), QStringLiteral("IMAP"));
    const qint64 d = addAccount(dm, QStringLiteral("dan@imap.example"), QStringLiteral("IMAP"));
    auto db = dm.ServerFolder->database();
    // A name with a quote and an SQL fragment: spliced into a statement it would change its
    // meaning, and the trace check below requires that its text appear in no statement.
    const QString quoted = QStringLiteral("Dan's') OR 1=1 --");
    {
        // One transaction around all 9000 inserts; ?3 fills both Uid and Number.
        Transaction tx(db);
        Statement add = db->prepare(QStringLiteral(
            "INSERT INTO ServerFolders (AccountId, Mailbox, UidValidity, Uid, Number, Subject, "
            "\"Select\") VALUES (?1, ?2, 1, ?3, ?3, ?4, 0)"));
        // Three mailboxes of 3000 rows each, two of them with the same name under different
        // accounts.
        const std::pair<qint64, QString> boxes[] = {{c, quoted}, {c, QStringLiteral("Other")}, {d, quoted}};
        for (const auto& [account, box] : boxes)
            for (int uid = 1; uid <= 3000; ++uid) {
                add.bind(1, account)
                    .bind(2, box)
                    .bind(3, uid)
                    .bind(4, QStringLiteral("%1 %2").arg(box).arg(uid));
                add.run();
                add.reset();
            }
        tx.commit();
    }
    // Without a mailbox the list holds nothing, never every server folder's rows.
    dm.ServerFolder->requery();
    QCOMPARE(dm.ServerFolder->recordCount(), 0);

    QStringList statements;
    // Records each distinct SQL text run on this connection while tracing is on; the callback
    // returns 0 as SQLite requires.
    sqlite3_trace_v2(
        db->handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* out, void* st, void*) {
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(st)));
            if (!static_cast<QStringList*>(out)->contains(sql)) static_cast<QStringList*>(out)->append(sql);
            return 0;
        },
        &statements);
    // The scope takes the id openMailbox returns, never the mailbox's name.
    const qint64 opened = openMailbox(*db, c, quoted);
    dm.ServerFolder->setScope(FolderScope::mailbox(c, opened));
    QCOMPARE(dm.ServerFolder->recordCount(), 3000);
    QStringList firstScreen;
    // Newest first means the highest Number leads: 3000, 2999, 2998.
    for (dm.ServerFolder->first(); firstScreen.size() < 3; dm.ServerFolder->next())
        firstScreen << dm.ServerFolder->value(QStringLiteral("Subject")).toString();
    QCOMPARE(firstScreen, (QStringList{quoted + QStringLiteral(" 3000"), quoted + QStringLiteral(" 2999"),
                                       quoted + QStringLiteral(" 2998")}));
    // With newest first, record 1 is number 3000, so record 2500 is 3000 - 2500 + 1 = 501.
    dm.ServerFolder->setRecNo(2500);
    QCOMPARE(dm.ServerFolder->value(QStringLiteral("Subject")).toString(), quoted + QStringLiteral(" 501"));
    sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);

    int lists = 0;
    for (const QString& sql : std::as_const(statements)) {
        // The lists' own statements; a row read by its rowid needs no index of ours.
        if (!sql.contains(QStringLiteral("FROM \"ServerFolders\"")) ||
            sql.contains(QStringLiteral("rowid = ?")))
            continue;
        QVERIFY2(!sql.contains(QStringLiteral("Dan's")), qPrintable(sql));
        ++lists;
        // Column 3 of SQLite's query plan is each step's detail text.
        Statement plan = db->prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QStringList steps;
        while (plan.step())
            steps << plan.column(3).toString();
        const QString shown = sql + QStringLiteral(": ") + steps.join(QStringLiteral("; "));
        // SQLite reports a TEMP B-TREE when it must sort or group rows without an index.
        QVERIFY2(!shown.contains(QStringLiteral("TEMP B-TREE")), qPrintable(shown));
        // Every step that touches the table must SEARCH through ServerFolders_Mailbox; a SCAN
        // would read the whole table.
        for (const QString& step : std::as_const(steps))
            if (step.contains(QStringLiteral("ServerFolders")))
                QVERIFY2(step.startsWith(QStringLiteral("SEARCH")) &&
                             step.contains(QStringLiteral("ServerFolders_Mailbox")),
                         qPrintable(shown));
    }
    // Ensures at least one list statement was checked, so an empty trace cannot pass.
    QVERIFY(lists > 0);

    // Another account's mailbox of the same name is another list.
    dm.ServerFolder->setScope(FolderScope::mailbox(d, openMailbox(*db, d, quoted)));
    QCOMPARE(dm.ServerFolder->recordCount(), 3000);
    // A mailbox number of another account names nothing.
    dm.ServerFolder->setScope(FolderScope::mailbox(d, opened));
    QCOMPARE(dm.ServerFolder->recordCount(), 0);
}

QV_TEST_MAIN(TestFolderScope)
#include "tst_folderscope.moc"
