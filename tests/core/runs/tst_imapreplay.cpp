/*
 * Tests ImapReplay, which carries a per-account journal of local folder commands (the ImapJournal
 * table) to the IMAP server. Each test makes changes through FolderCommands, saveDraft or
 * fileSent, checks that the rows moved locally and that entries wait in the journal, then runs
 * ImapReplay::run over a TIMAP session. It compares the server's mailboxes, read through the peer
 * helper, and the rows' Mailbox and Uid. Tests on the live server use serverMessage to put a
 * message both there and in a local folder. Tests on scripted servers pin the exact IMAP
 * conversation to check lost connections and NO answers. One test kills a child process mid-replay
 * and checks that the next replay does each command once.
 */
#include "../mail/ImapPeer.h"
#include "../mail/MailServer.h"
#include "../mail/ScriptedServer.h"
#include "../store/StoreFixture.h"
#include "TestMain.h"
#include "compose/DraftStore.h"
#include "compose/SentStore.h"
#include "folders/FolderCommands.h"
#include "mail/TIMAP.h"
#include "runs/ImapReplay.h"
#include "store/MessageRows.h"
#include "store/SqliteDb.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtConcurrent/QtConcurrentRun>

using namespace qv;
using namespace qv::test;

namespace {

// The server mailboxes serverState reads, under the names the server uses; init maps each to a
// local folder role.
const QStringList kMailboxes{QStringLiteral("INBOX"), QStringLiteral("Trash"), QStringLiteral("Junk"),
                             QStringLiteral("Sent"), QStringLiteral("Drafts")};

// Where each message of the account is on the server: "mailbox: subject [seen]" sorted, read by the peer.
QStringList serverState()
{
    QStringList out;
    for (const QString& box : kMailboxes)
        for (const QString& uid : imapPeerLines({QStringLiteral("uids"), box})) {
            QString subject;
            const QStringList fetched =
                imapPeerLines({QStringLiteral("fetch"), box, uid}); // header lines, one a line
            for (const QString& line : fetched)
                if (line.startsWith(QLatin1String("Subject: "))) subject = line.mid(9);
            const bool seen =
                imapPeerLines({QStringLiteral("flags"), box, uid}).contains(QStringLiteral("\\Seen"));
            out << box + QStringLiteral(": ") + subject + (seen ? QStringLiteral(" [seen]") : QString());
        }
    out.sort();
    return out;
}

// What libcurl says and is told before the session is ours, for a scripted server, then script.
QStringList scriptedSession(const QString& capabilities, const QStringList& script)
{
    // Tags A001 and A002 are the connection's own greeting exchange and log-on, and tag 1 is the
    // CAPABILITY after log-on. Scripts passed here therefore start at tag 2. capabilities decides
    // which commands, such as MOVE or UIDPLUS, the replay may use.
    return QStringList{QStringLiteral("S: * OK scripted IMAP ready"),
                       QStringLiteral("C: A001 CAPABILITY"),
                       QStringLiteral("S: * CAPABILITY IMAP4rev1"),
                       QStringLiteral("S: A001 OK done"),
                       QStringLiteral("C: A002 LOGIN"),
                       QStringLiteral("S: A002 OK logged in"),
                       QStringLiteral("C: 1 CAPABILITY"),
                       QStringLiteral("S: * CAPABILITY IMAP4rev1 ") + capabilities,
                       QStringLiteral("S: 1 OK done")} +
           script;
}

// The client lines of a scripted session that give command (tag left out).
int linesGiving(const ScriptedServer& scripted, const QByteArray& command)
{
    int n = 0;
    // For example, the received line "4 UID MOVE 5" counts for "UID MOVE": mid after the first
    // space gives "UID MOVE 5". A line with no space gives indexOf -1, so the whole line is
    // checked.
    for (const QByteArray& line : scripted.received)
        if (line.mid(line.indexOf(' ') + 1).startsWith(command)) ++n;
    return n;
}

} // namespace

// Each test gets a fresh Store holding one IMAP account and five mailbox rows; ran is never reset
// by init, so rows get distinct Ran values across the whole run, starting at 101.
class TestImapReplay : public QObject
{
    Q_OBJECT

    MailServer server;
    int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");
    std::unique_ptr<Store> s;
    qint64 account = 0;
    int ran = 100;

    // The connection behind the Inbox dataset, used for direct SQL on every folder table and on
    // the journal.
    std::shared_ptr<SqliteDb> db() { return s->dm->Inbox->database(); }

    // An Inbox row naming UID 5 of INBOX (UIDVALIDITY 7), deleted by the user: a move to Trash journaled.
    void deleteServerRow(const QString& subject, const QString& messageId)
    {
        // UidValidity 7 and Uid 5 match what the scripted INBOX reports, so a scripted replay
        // finds the message where the row says; nothing is put on a real server.
        Tdm& dm = *s->dm;
        const qint64 id =
            MessageRows::insert(*dm.Inbox, {{QStringLiteral("Number"), MessageRows::nextNumber(*dm.Inbox)},
                                            {QStringLiteral("Subject"), subject},
                                            {QStringLiteral("Msg"), QStringLiteral("<p>x</p>")},
                                            {QStringLiteral("Ran"), ++ran},
                                            {QStringLiteral("MessageId"), messageId},
                                            {QStringLiteral("AccountId"), account},
                                            {QStringLiteral("Mailbox"), QStringLiteral("INBOX")},
                                            {QStringLiteral("UidValidity"), 7},
                                            {QStringLiteral("Uid"), 5},
                                            {QStringLiteral("Select"), false}});
        dm.Inbox->locateRowId(id);
        MarkState marks;
        // Deleting the current Inbox row moves it to Trash locally and leaves one journal entry,
        // which the callers check with journalSize.
        FolderCommands(dm, marks).deleteMessages(Tdm::pgInbox);
    }

    MailAccount sender() const
    {
        MailAccount a;
        a.EmailAddress = server.address;
        a.YourName = QStringLiteral("Replay Test");
        a.IncomingKind = MailAccount::Incoming::IMAP;
        a.AccountId = account;
        return a;
    }

    // A session on the real server; port 0: a port nobody listens on.
    MailResult connect(TIMAP& c, int port)
    {
        c.setTls(TlsMode::StartTls);
        return onMailWorker([&] { return c.Connect(server.host, port, server.user, server.password); });
    }

    // Replays the account's journal over a session of its own, as the sync does first.
    ImapReplay::Outcome replay(int port = 0)
    {
        TIMAP c;
        // 0 is replaced by the live IMAP port; the offline test passes a port nothing listens on.
        const MailResult connected = connect(c, port ? port : imap);
        // A failed connection returns an Outcome holding that result, no dropped lines and 0,
        // without touching the journal.
        if (!connected.ok()) return {connected, {}, 0};
        const QString path = s->dm->mainFilePath();
        const ImapReplay::Outcome out = onMailWorker([&] {
            // The replay runs on the worker with its own database handle opened on the same file,
            // not through this thread's datasets.
            auto worker = SqliteDb::openWorker(path);
            return ImapReplay::run(c, *worker, account);
        });
        c.Logout();
        // requery lets the datasets see rows the replay changed through the other handle, for
        // tests that locate rows afterwards.
        for (Dataset* f : {s->dm->Inbox, s->dm->Drafts, s->dm->Sent, s->dm->Spam, s->dm->Trash})
            f->requery();
        return out;
    }

    // Replays the journal over a session with a scripted server.
    ImapReplay::Outcome replayOn(ScriptedServer& scripted)
    {
        // Unlike replay, no Logout or requery follows; the callers check their results through SQL
        // and the scripted server's records.
        TIMAP c;
        const MailResult connected = onMailWorker([&] {
            return c.Connect(QStringLiteral("127.0.0.1"), scripted.port(), QStringLiteral("u"),
                             QStringLiteral("p"));
        });
        if (!connected.ok()) return {connected, {}, 0};
        const QString path = s->dm->mainFilePath();
        return onMailWorker([&] {
            auto worker = SqliteDb::openWorker(path);
            return ImapReplay::run(c, *worker, account);
        });
    }

    // The server place of the account's row of subject: "Folder: Mailbox/uid".
    QString placeOf(const QString& subject)
    {
        // The first table holding a row with that subject wins, giving for example "Trash:
        // Trash/8"; an empty string means none has one.
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"}) {
            Statement st = db()->prepare(
                QStringLiteral("SELECT Mailbox, Uid FROM %1 WHERE AccountId = ?1 AND Subject = ?2")
                    .arg(QLatin1String(t)));
            st.bind(1, account).bind(2, subject);
            if (st.step())
                return QStringLiteral("%1: %2/%3")
                    .arg(QLatin1String(t), st.column(0).toString(), st.column(1).toString());
        }
        return {};
    }

    int journalSize()
    {
        Statement st = db()->prepare(QStringLiteral("SELECT count(*) FROM ImapJournal"));
        st.step();
        return int(st.columnInt64(0));
    }

    // A message posted through postfix, placed in mailbox by the server and taken in as the sync does: a row
    // of folder with its server place and Message-ID.
    qint64 serverMessage(const QString& subject, const QString& mailbox, Dataset* folder, bool seen = false,
                         const QString& origin = {})
    {
        // Counting INBOX UIDs before sending lets the poll see the new message arrive; the last
        // listed UID is then taken as it.
        const int before = int(imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")}).size());
        imapPeerLines({QStringLiteral("send"), subject});
        QStringList uids;
        // Any failure returns 0, which the callers' QVERIFY treats as false.
        if (!QTest::qWaitFor(
                [&] {
                    uids = imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")});
                    return uids.size() > before;
                },
                30000))
            return 0;
        quint32 uid = uids.last().toUInt();
        TIMAP c;
        if (!connect(c, imap).ok()) return 0;
        // The row records the UIDVALIDITY of INBOX along with the UID, taken from Select.
        quint32 validity = onMailWorker([&] { return c.Select(QStringLiteral("INBOX")); }).value.uidValidity;
        const QByteArray header = onMailWorker([&] { return c.FetchHeader(uid); }).value.bytes;
        // (?im) makes the match case-insensitive with ^ at each line start, so the Message-ID line
        // is found anywhere in the header; the captured id keeps its angle brackets.
        const QString id = QRegularExpression(QStringLiteral("(?im)^Message-ID:\\s*(<[^>]+>)"))
                               .match(QString::fromLatin1(header))
                               .captured(1);
        if (id.isEmpty()) qWarning("no Message-ID in %s", header.constData());
        if (seen) onMailWorker([&] { return c.StoreFlags({uid}, {QStringLiteral("\\Seen")}, true); });
        if (mailbox != QLatin1String("INBOX")) {
            // After a move the message has a new UID in the destination; uidOf maps old to new,
            // and the row takes the destination's UIDVALIDITY.
            const auto moved = onMailWorker([&] { return c.Move({uid}, mailbox); });
            uid = moved.value.uidOf(uid);
            validity = moved.value.uidValidity;
        }
        c.Logout();
        QVariantHash row{{QStringLiteral("Number"), MessageRows::nextNumber(*folder)},
                         {QStringLiteral("Subject"), subject},
                         {QStringLiteral("Msg"), QStringLiteral("<p>x</p>")},
                         {QStringLiteral("FromEmailAddress"), server.address},
                         {QStringLiteral("ImgIndex"), seen ? 5 : 0},
                         {QStringLiteral("Ran"), ++ran},
                         {QStringLiteral("MessageId"), id},
                         {QStringLiteral("AccountId"), account},
                         {QStringLiteral("Mailbox"), mailbox},
                         {QStringLiteral("UidValidity"), qint64(validity)},
                         {QStringLiteral("Uid"), qint64(uid)},
                         {QStringLiteral("Select"), false}};
        // Origin is set only when given; the restore row passes "Spam", so restoring from Trash
        // sends the row to the Spam folder.
        if (!origin.isEmpty()) row.insert(QStringLiteral("Origin"), origin);
        const qint64 id2 = MessageRows::insert(*folder, row);
        folder->locateRowId(id2);
        return id2;
    }

    ComposedMessage draft(const QString& subject)
    {
        ComposedMessage m;
        m.to = server.address;
        m.subject = subject;
        m.html = QStringLiteral("<html><body><p>%1</p></body></html>").arg(subject);
        m.sender = sender();
        return m;
    }

    // The local rows of the account with their server place: "Folder: subject @ Mailbox/uid" (uid "-" when
    // not known), sorted.
    QStringList localPlaces()
    {
        QStringList out;
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"}) {
            Statement st =
                db()->prepare(QStringLiteral("SELECT Subject, Mailbox, Uid FROM %1 WHERE AccountId = ?1")
                                  .arg(QLatin1String(t)));
            st.bind(1, account);
            // The UID column is shown only as the word "uid", or "-" when null, so expectations
            // need no server UIDs; "Sent: m @ /-" is a row with neither Mailbox nor Uid.
            while (st.step())
                out << QStringLiteral("%1: %2 @ %3/%4")
                           .arg(QLatin1String(t), st.column(0).toString(), st.column(1).toString(),
                                st.column(2).isNull() ? QStringLiteral("-") : QStringLiteral("uid"));
        }
        out.sort();
        return out;
    }

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available() && imap > 0, "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }
    void init()
    {
        server.settle();
        imapPeerLines({QStringLiteral("clear")});
        // A fresh Store for each test; cleanup releases it.
        s = std::make_unique<Store>();
        // One IMAP account row, whose id every helper uses through account.
        Statement add = db()->prepare(QStringLiteral(
            "INSERT INTO Accounts (YourName, EmailAddress, Incoming) VALUES ('Replay Test', ?1, 'IMAP')"));
        add.bind(1, server.address);
        add.run();
        account = db()->lastInsertRowId();
        // Each server mailbox gets the role of the local folder it stands for, Junk being Spam;
        // the last test deletes two of these rows so its moves have nowhere to go.
        const QList<QPair<QString, QString>> roles{
            {"INBOX", "Inbox"}, {"Trash", "Trash"}, {"Junk", "Spam"}, {"Sent", "Sent"}, {"Drafts", "Drafts"}};
        for (const auto& [name, role] : roles) {
            Statement box = db()->prepare(
                QStringLiteral("INSERT INTO ImapMailboxes (AccountId, Name, Role) VALUES (?1, ?2, ?3)"));
            box.bind(1, account).bind(2, name).bind(3, role);
            box.run();
        }
    }
    void cleanup() { s.reset(); }

    void command_reachesTheServer_data();
    void command_reachesTheServer();
    void offline_localAtOnceThenReplayedInOrder();
    void goneElsewhere_droppedWithOneLine();
    void killedMidReplay_eachCommandOnce_data();
    void killedMidReplay_eachCommandOnce();
    void connectionLost_commandDoneOnceOnTheNextRun_data();
    void connectionLost_commandDoneOnceOnTheNextRun();
    void refusedMove_whereTheMessageIsCheckedAfter_data();
    void refusedMove_whereTheMessageIsCheckedAfter();
    void manyMovesWithNowhereToGo_laterCommandsStillHold();
};

void TestImapReplay::command_reachesTheServer_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("startMailbox"); // empty: a message written here
    QTest::addColumn<QString>("local");        // the local row after the command, before any replay
    QTest::addColumn<QStringList>("onServer");

    QTest::newRow("delete") << "delete"
                            << "INBOX"
                            << "Trash: m @ INBOX/uid" << QStringList{"Trash: m"};
    // Deleting from Trash removes the message both here and on the server, so no row and no server
    // line remain.
    QTest::newRow("delete from Trash") << "delete"
                                       << "Trash" << QString() << QStringList{};
    QTest::newRow("spam") << "spam"
                          << "INBOX"
                          << "Spam: m @ INBOX/uid" << QStringList{"Junk: m"};
    QTest::newRow("not spam") << "not spam"
                              << "Junk"
                              << "Inbox: m @ Junk/uid" << QStringList{"INBOX: m"};
    // The row's Origin is Spam, so restore sends it to the Spam folder, and the server moves it
    // from Trash to Junk.
    QTest::newRow("restore") << "restore"
                             << "Trash"
                             << "Spam: m @ Trash/uid" << QStringList{"Junk: m"};
    QTest::newRow("read") << "read"
                          << "INBOX"
                          << "Inbox: m @ INBOX/uid" << QStringList{"INBOX: m [seen]"};
    // unread starts from a seen message, so the plain expected line shows the flag removed.
    QTest::newRow("unread") << "unread"
                            << "INBOX"
                            << "Inbox: m @ INBOX/uid" << QStringList{"INBOX: m"};
    // Two saves of the same draft leave only the second version on the server.
    QTest::newRow("draft saved twice")
        << "draft" << QString() << "Drafts: m2 @ Drafts/uid" << QStringList{"Drafts: m2 [seen]"};
    // A sent copy is appended to Sent; its row has no server place until the replay.
    QTest::newRow("sent appended") << "sent" << QString() << "Sent: m @ /-" << QStringList{"Sent: m [seen]"};
    // Saved again to be encrypted: the server keeps none of its text, the draft stays here alone.
    QTest::newRow("draft saved again to be encrypted")
        << "encrypted draft" << QString() << "Drafts: m2 @ /-" << QStringList{};
}

void TestImapReplay::command_reachesTheServer()
{
    QFETCH(QString, command);
    QFETCH(QString, startMailbox);
    QFETCH(QString, local);
    QFETCH(QStringList, onServer);
    Tdm& dm = *s->dm;
    MarkState marks;
    FolderCommands commands(dm, marks);
    const QString subject = QStringLiteral("m");
    if (!startMailbox.isEmpty()) {
        // The local folder the message lands in: the Inbox for INBOX, Spam for Junk, Trash for
        // anything else.
        Dataset* folder = startMailbox == QLatin1String("INBOX")  ? dm.Inbox
                          : startMailbox == QLatin1String("Junk") ? dm.Spam
                                                                  : dm.Trash;
        // The message starts seen only for unread, and only restore gets an Origin.
        QVERIFY(serverMessage(subject, startMailbox, folder, command == QLatin1String("unread"),
                              command == QLatin1String("restore") ? QStringLiteral("Spam") : QString()));
    }
    if (command == QLatin1String("delete"))
        commands.deleteMessages(startMailbox == QLatin1String("Trash") ? Tdm::pgTrash : Tdm::pgInbox);
    else if (command == QLatin1String("spam"))
        commands.moveCurrent(Tdm::pgInbox, *dm.Spam);
    else if (command == QLatin1String("not spam"))
        commands.moveCurrent(Tdm::pgSpam, *dm.Inbox);
    else if (command == QLatin1String("restore"))
        commands.restoreCurrent(Tdm::pgTrash);
    else if (command == QLatin1String("read"))
        commands.markRead(Tdm::pgInbox);
    else if (command == QLatin1String("unread"))
        commands.markUnread(Tdm::pgInbox);
    else if (command.endsWith(QLatin1String("draft"))) {
        ComposedMessage m = draft(QStringLiteral("m1"));
        // The first save is replayed at once, so only the second save's entry is in the journal
        // when it is counted below.
        m.draftRowId = saveDraft(dm, m);
        QCOMPARE(replay().result.kind, MailResult::Kind::None); // the first version is on the server
        QCOMPARE(serverState(), QStringList{QStringLiteral("Drafts: m1 [seen]")});
        m.subject = QStringLiteral("m2");
        m.encrypt = command.startsWith(QLatin1String("encrypted"));
        saveDraft(dm, m);
    } else if (command == QLatin1String("sent")) {
        ComposedMessage m = draft(subject);
        m.messageId = QStringLiteral("<sent-copy@quorvane.test>");
        fileSent(dm, m);
    }
    // The local change is there at once, the server's place still the old one.
    QCOMPARE(localPlaces(), local.isEmpty() ? QStringList() : QStringList{local});
    // One journal entry for the command under test.
    QCOMPARE(journalSize(), 1);

    const ImapReplay::Outcome out = replay();
    QVERIFY2(out.result.ok(), qPrintable(out.result.text));
    QCOMPARE(out.dropped, QStringList());
    QCOMPARE(journalSize(), 0);
    QCOMPARE(serverState(), onServer);
    // The row names its new place on the server (none when it stays here alone).
    for (const QString& place : localPlaces())
        QVERIFY2(place.endsWith(onServer.isEmpty() ? QLatin1String("/-") : QLatin1String("/uid")),
                 qPrintable(place));
}

void TestImapReplay::offline_localAtOnceThenReplayedInOrder()
{
    Tdm& dm = *s->dm;
    MarkState marks;
    FolderCommands commands(dm, marks);
    QVERIFY(serverMessage(QStringLiteral("wanderer"), QStringLiteral("INBOX"), dm.Inbox));
    // Offline: every command works on the local copy; each waits in the journal.
    commands.markRead(Tdm::pgInbox);
    commands.deleteMessages(Tdm::pgInbox);
    dm.Trash->first();
    // Restoring from Trash returns the page the row went to, here the Inbox.
    QCOMPARE(commands.restoreCurrent(Tdm::pgTrash), int(Tdm::pgInbox));
    dm.Inbox->first();
    QVERIFY(commands.moveCurrent(Tdm::pgInbox, *dm.Spam));
    ComposedMessage m = draft(QStringLiteral("plan v1"));
    m.draftRowId = saveDraft(dm, m);
    m.subject = QStringLiteral("plan v2");
    saveDraft(dm, m);
    // Locally the message already sits in Spam while its server place is still INBOX; the draft
    // has no server place yet.
    QCOMPARE(localPlaces(), (QStringList{QStringLiteral("Drafts: plan v2 @ /-"),
                                         QStringLiteral("Spam: wanderer @ INBOX/uid")}));

    // A server nobody answers for: nothing is lost, nothing replayed.
    QTcpServer closed;
    // Listening and then closing yields a port number on which nothing listens any longer.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const int waiting = journalSize();
    // The failed replay keeps every journal entry and leaves the server untouched.
    QVERIFY(!replay(port).result.ok());
    QCOMPARE(journalSize(), waiting);
    QCOMPARE(serverState(), QStringList{QStringLiteral("INBOX: wanderer")});

    // Back online: replayed in the order done, each once.
    const ImapReplay::Outcome out = replay();
    QVERIFY2(out.result.ok(), qPrintable(out.result.text));
    QCOMPARE(out.dropped, QStringList());
    QCOMPARE(journalSize(), 0);
    // The read mark and the moves reach the server, so the message ends in Junk, seen; the draft
    // appears once, as v2.
    QCOMPARE(serverState(), (QStringList{QStringLiteral("Drafts: plan v2 [seen]"),
                                         QStringLiteral("Junk: wanderer [seen]")}));
}

void TestImapReplay::goneElsewhere_droppedWithOneLine()
{
    Tdm& dm = *s->dm;
    MarkState marks;
    FolderCommands commands(dm, marks);
    // The first message is moved to Spam and the second marked read, giving two journal entries.
    QVERIFY(serverMessage(QStringLiteral("gone"), QStringLiteral("INBOX"), dm.Inbox));
    QVERIFY(serverMessage(QStringLiteral("kept"), QStringLiteral("INBOX"), dm.Inbox));
    dm.Inbox->locate(QStringLiteral("Subject"), QStringLiteral("gone"), Dataset::NoOptions);
    commands.moveCurrent(Tdm::pgInbox, *dm.Spam);
    dm.Inbox->locate(QStringLiteral("Subject"), QStringLiteral("kept"), Dataset::NoOptions);
    commands.markRead(Tdm::pgInbox);
    // Another client expunges the first meanwhile.
    const QStringList uids = imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")});
    // uids.first() is taken to be "gone", the first message sent.
    imapPeerLines({QStringLiteral("expunge"), QStringLiteral("INBOX"), uids.first()});

    const ImapReplay::Outcome out = replay();
    QVERIFY2(out.result.ok(), qPrintable(out.result.text));
    // The move of the vanished message is dropped with one reason line while the replay as a whole
    // succeeds.
    QCOMPARE(out.dropped.size(), 1);
    QVERIFY2(out.dropped.first().contains(QLatin1String("no longer in INBOX")),
             qPrintable(out.dropped.first()));
    QCOMPARE(journalSize(), 0);
    // The command after it still ran.
    QCOMPARE(serverState(), QStringList{QStringLiteral("INBOX: kept [seen]")});
}

// Each row names a stage and a command number for the child to crash at, from "sending:1" to
// "recorded:4", twelve in all.
void TestImapReplay::killedMidReplay_eachCommandOnce_data()
{
    QTest::addColumn<QString>("killAt");
    // The journal below: a move, a draft upload, a read mark, a move of the same message again.
    for (const char* stage : {"sending", "answered", "recorded"})
        for (int n = 1; n <= 4; ++n) {
            const QString at = QStringLiteral("%1:%2").arg(QLatin1String(stage)).arg(n);
            QTest::newRow(qPrintable(at)) << at;
        }
}

void TestImapReplay::killedMidReplay_eachCommandOnce()
{
    QFETCH(QString, killAt);
    {
        Tdm& dm = *s->dm;
        MarkState marks;
        FolderCommands commands(dm, marks);
        QVERIFY(serverMessage(QStringLiteral("hopper"), QStringLiteral("INBOX"), dm.Inbox));
        commands.deleteMessages(Tdm::pgInbox);
        saveDraft(dm, draft(QStringLiteral("note")));
        dm.Trash->first();
        commands.restoreCurrent(Tdm::pgTrash);
        dm.Inbox->first();
        commands.markRead(Tdm::pgInbox);
        commands.moveCurrent(Tdm::pgInbox, *dm.Spam);
    }
    // One process at a time on the data file, as in use.
    const QString path = s->dm->mainFilePath();
    // dm.reset closes the data file here before the child opens it.
    s->dm.reset();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_KILL_AT"), killAt);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // qv-crash-child runs from the test binary's directory with the live server's log-on and the
    // account id; QV_KILL_AT names the point at which it must crash.
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qv-crash-child"),
                {QStringLiteral("replay"), server.host, QString::number(imap), server.user, server.password,
                 QString::number(account)});
    QVERIFY(child.waitForFinished(120000));
    // A normal exit would mean the kill point was never reached.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // A new data module reopens the file the child left.
    s->dm = std::make_unique<Tdm>();
    QVERIFY(s->dm->DataModuleCreate());
    // The next replay finishes what the child left with no drops: the message ends in Junk, seen,
    // the draft exists once, and every row has a server place.
    const ImapReplay::Outcome out = replay();
    QVERIFY2(out.result.ok(), qPrintable(out.result.text));
    QVERIFY2(out.dropped.isEmpty(), qPrintable(out.dropped.join(u'|')));
    QCOMPARE(journalSize(), 0);
    QCOMPARE(serverState(),
             (QStringList{QStringLiteral("Drafts: note [seen]"), QStringLiteral("Junk: hopper [seen]")}));
    for (const QString& place : localPlaces())
        QVERIFY2(place.endsWith(QLatin1String("/uid")), qPrintable(place));
}

void TestImapReplay::connectionLost_commandDoneOnceOnTheNextRun_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("capabilities");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second"); // empty: no second run
    QTest::addColumn<QString>("place");
    QTest::addColumn<QByteArray>("sent"); // the command ...
    QTest::addColumn<int>("times");       // ... this often over both runs

    // INBOX selected with UIDVALIDITY 7, matching deleteServerRow's row.
    const QStringList inbox{"C: 2 SELECT", "S: * 1 EXISTS", "S: * OK [UIDVALIDITY 7] ok",
                            "S: 2 OK [READ-WRITE] selected"};
    const QStringList found{"C: 3 UID FETCH 5", "S: * 1 FETCH (UID 5 FLAGS ())", "S: 3 OK done"};
    // The MOVE goes out and the connection closes before any answer.
    const QStringList moveSent{"C: 4 UID MOVE 5", "close"};
    // In the first row the second run finds UID 5 still in INBOX, moves it again and takes Trash/8
    // from COPYUID, so MOVE is sent twice. In the next row, the FETCH of 5 answers only with UID
    // 9, so 5 is gone. Trash, with UIDVALIDITY 11, is then selected and searched, and the UID 8
    // found there becomes the row's place.
    QTest::newRow("MOVE lost before the server did it")
        << "move"
        << "UIDPLUS MOVE" << inbox + found + moveSent
        << inbox + found +
               QStringList{"C: 4 UID MOVE 5", "S: * OK [COPYUID 11 5 8] moved", "S: * 1 EXPUNGE",
                           "S: 4 OK done"}
        << "Trash: Trash/8" << QByteArray("UID MOVE") << 2;
    // The old UID is gone from INBOX for good, a new message there has another: nothing is moved again.
    QTest::newRow("MOVE done, its OK lost") << "move"
                                            << "UIDPLUS MOVE" << inbox + found + moveSent
                                            << inbox + QStringList{"C: 3 UID FETCH 5",
                                                                   "S: * 2 FETCH (UID 9 FLAGS ())",
                                                                   "S: 3 OK done",
                                                                   "C: 4 SELECT",
                                                                   "S: * 1 EXISTS",
                                                                   "S: * OK [UIDVALIDITY 11] ok",
                                                                   "S: 4 OK [READ-WRITE] selected",
                                                                   "C: 5 UID SEARCH",
                                                                   "S: * SEARCH 8",
                                                                   "S: 5 OK done"}
                                            << "Trash: Trash/8" << QByteArray("UID MOVE") << 1;

    // Sent selected with UIDVALIDITY 4; notThere is an empty search, the copy not yet being on the
    // server.
    const QStringList sentBox{"C: 2 SELECT", "S: * 2 EXISTS", "S: * OK [UIDVALIDITY 4] ok",
                              "S: 2 OK [READ-WRITE] selected"};
    const QStringList notThere{"C: 3 UID SEARCH", "S: * SEARCH", "S: 3 OK done"};
    // Without UIDPLUS there is no APPENDUID, so after the APPEND the replay selects Sent again and
    // searches, finding UID 3; one run is enough.
    QTest::newRow("APPEND without APPENDUID: found by its Message-ID")
        << "sent"
        << "MOVE"
        << sentBox + notThere +
               QStringList{"C: 4 APPEND",
                           "S: + go on",
                           "literal",
                           "S: 4 OK appended",
                           "C: 5 SELECT",
                           "S: * 3 EXISTS",
                           "S: * OK [UIDVALIDITY 4] ok",
                           "S: 5 OK [READ-WRITE] selected",
                           "C: 6 UID SEARCH",
                           "S: * SEARCH 3",
                           "S: 6 OK done"}
        << QStringList{} << "Sent: Sent/3" << QByteArray("APPEND") << 1;
    // The APPEND goes out and the connection closes; the next run's search already finds UID 3, so
    // no second APPEND is made.
    QTest::newRow("APPEND done, its OK lost")
        << "sent"
        << "UIDPLUS MOVE" << sentBox + notThere + QStringList{"C: 4 APPEND", "S: + go on", "literal", "close"}
        << sentBox + QStringList{"C: 3 UID SEARCH", "S: * SEARCH 3", "S: 3 OK done"} << "Sent: Sent/3"
        << QByteArray("APPEND") << 1;
}

// The connection drops while a command is under way, before or after the server did it: the next run does
// it, or finds it done, and the row names the message's one place.
void TestImapReplay::connectionLost_commandDoneOnceOnTheNextRun()
{
    QFETCH(QString, command);
    QFETCH(QString, capabilities);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, place);
    QFETCH(QByteArray, sent);
    QFETCH(int, times);
    Tdm& dm = *s->dm;
    const QString subject = QStringLiteral("wire");
    // A move starts as a deleted Inbox row; a sent copy gets a fixed Message-ID the replay can
    // search for.
    if (command == QLatin1String("move")) {
        deleteServerRow(subject, QStringLiteral("<wire@quorvane.test>"));
    } else {
        ComposedMessage m = draft(subject);
        m.messageId = QStringLiteral("<wire@quorvane.test>");
        fileSent(dm, m);
    }
    QCOMPARE(journalSize(), 1);

    ScriptedServer one(scriptedSession(capabilities, first));
    ImapReplay::Outcome out = replayOn(one);
    QVERIFY2(one.unexpected.isEmpty(), one.unexpected.join('|').constData());
    int given = linesGiving(one, sent);
    if (!second.isEmpty()) {
        // The first run reports the lost connection and keeps the entry for the next run.
        QCOMPARE(out.result.kind, MailResult::Kind::LostConnection);
        QCOMPARE(journalSize(), 1);
        ScriptedServer two(scriptedSession(capabilities, second));
        out = replayOn(two);
        QVERIFY2(two.unexpected.isEmpty(), two.unexpected.join('|').constData());
        given += linesGiving(two, sent);
    }
    QVERIFY2(out.result.ok(), qPrintable(out.result.text));
    QCOMPARE(out.dropped, QStringList());
    QCOMPARE(journalSize(), 0);
    QCOMPARE(placeOf(subject), place);
    // times counts the command lines over both runs: two for a MOVE never done, one otherwise.
    QCOMPARE(given, times);
}

void TestImapReplay::refusedMove_whereTheMessageIsCheckedAfter_data()
{
    QTest::addColumn<QString>("capabilities");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("givenUp");
    QTest::addColumn<QByteArray>("undone"); // a command given once to take back what was done (empty: none)

    // In the third row, which lacks MOVE, the replay copies and then marks \Deleted. The STORE is
    // refused, and FETCH still finds 5. So it selects Trash, marks copy 8 and expunges it by UID,
    // once.
    const QStringList inbox{"C: 2 SELECT", "S: * 1 EXISTS", "S: * OK [UIDVALIDITY 7] ok",
                            "S: 2 OK [READ-WRITE] selected"};
    // The message is still at UID 5 before the MOVE.
    const QStringList found{"C: 3 UID FETCH 5", "S: * 1 FETCH (UID 5 FLAGS ())", "S: 3 OK done"};
    // The server's answers to SELECT Trash, tagged 6. In the first row, after the NO, FETCH 5
    // returns nothing, so the message left INBOX: Trash is searched, UID 8 becomes the row's
    // place, and nothing is given up.
    const QStringList trash{"S: * 1 EXISTS", "S: * OK [UIDVALIDITY 11] ok", "S: 6 OK [READ-WRITE] selected"};
    // The server's NO is not the whole truth: the message left INBOX, so it is in Trash, and the row with it.
    QTest::newRow("NO to MOVE, yet moved")
        << "UIDPLUS MOVE"
        << inbox + found +
               QStringList{"C: 4 UID MOVE 5", "S: 4 NO [SERVERBUG] internal error", "C: 5 UID FETCH 5",
                           "S: 5 OK done", "C: 6 SELECT"} +
               trash + QStringList{"C: 7 UID SEARCH", "S: * SEARCH 8", "S: 7 OK done"}
        << "Trash: Trash/8" << false << QByteArray();
    // FETCH 5 still finds the message, so the move is given up: one dropped line, and the row goes
    // back to the Inbox at INBOX/5.
    QTest::newRow("NO to MOVE, not moved")
        << "UIDPLUS MOVE"
        << inbox + found +
               QStringList{"C: 4 UID MOVE 5", "S: 4 NO [OVERQUOTA] full", "C: 5 UID FETCH 5",
                           "S: * 1 FETCH (UID 5 FLAGS ())", "S: 5 OK done"}
        << "Inbox: INBOX/5" << true << QByteArray();
    // Without MOVE the copy made before the refused \Deleted would be a second message on the server.
    QTest::newRow("COPY done, \\Deleted refused") << "UIDPLUS"
                                                  << inbox + found +
                                                         QStringList{"C: 4 UID COPY 5",
                                                                     "S: 4 OK [COPYUID 11 5 8] copied",
                                                                     "C: 5 UID STORE 5",
                                                                     "S: 5 NO [NOPERM] read-only",
                                                                     "C: 6 UID FETCH 5",
                                                                     "S: * 1 FETCH (UID 5 FLAGS ())",
                                                                     "S: 6 OK done",
                                                                     "C: 7 SELECT",
                                                                     "S: * 1 EXISTS",
                                                                     "S: * OK [UIDVALIDITY 11] ok",
                                                                     "S: 7 OK [READ-WRITE] selected",
                                                                     "C: 8 UID STORE 8",
                                                                     "S: 8 OK stored",
                                                                     "C: 9 UID EXPUNGE 8",
                                                                     "S: 9 OK expunged"}
                                                  << "Inbox: INBOX/5" << true << QByteArray("UID EXPUNGE 8");
}

// A move the server answers with NO: where the message is, checked by its UID, decides where the row goes;
// a copy the fallback made is taken back. Each message once on the server, its row naming that place.
void TestImapReplay::refusedMove_whereTheMessageIsCheckedAfter()
{
    QFETCH(QString, capabilities);
    QFETCH(QStringList, script);
    QFETCH(QString, place);
    QFETCH(bool, givenUp);
    QFETCH(QByteArray, undone);
    const QString subject = QStringLiteral("contested");
    // One journaled move of UID 5 from INBOX to Trash.
    deleteServerRow(subject, QStringLiteral("<contested@quorvane.test>"));

    ScriptedServer scripted(scriptedSession(capabilities, script));
    const ImapReplay::Outcome out = replayOn(scripted);
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').constData());
    QVERIFY2(out.result.ok(), qPrintable(out.result.text));
    // givenUp decides whether exactly one dropped line is expected.
    QCOMPARE(out.dropped.size(), givenUp ? 1 : 0);
    QCOMPARE(journalSize(), 0);
    QCOMPARE(placeOf(subject), place);
    // The command that takes back the copy appears exactly once.
    if (!undone.isEmpty()) QCOMPARE(linesGiving(scripted, undone), 1);
}

// Select All, Delete on an account whose server lists no Trash (nor Junk), then more commands on those rows
// before the replay: each move is given up and its row back in the Inbox, unless a later command decided
// otherwise; the later commands reach the message where it stayed.
void TestImapReplay::manyMovesWithNowhereToGo_laterCommandsStillHold()
{
    Tdm& dm = *s->dm;
    MarkState marks;
    FolderCommands commands(dm, marks);
    // Removing the Trash and Spam roles leaves moves to those folders with no server mailbox.
    Statement nowhere =
        db()->prepare(QStringLiteral("DELETE FROM ImapMailboxes WHERE Role IN ('Trash', 'Spam')"));
    nowhere.run();
    for (const char* subject : {"kept", "purged", "back", "read"})
        QVERIFY(serverMessage(QLatin1String(subject), QStringLiteral("INBOX"), dm.Inbox));
    // "read" goes to Spam locally and is marked read there; its move cannot reach the server, its
    // mark can.
    QVERIFY(dm.Inbox->locate(QStringLiteral("Subject"), QStringLiteral("read"), Dataset::NoOptions));
    QVERIFY(commands.moveCurrent(Tdm::pgInbox, *dm.Spam));
    dm.Spam->requery();
    QVERIFY(dm.Spam->locate(QStringLiteral("Subject"), QStringLiteral("read"), Dataset::NoOptions));
    commands.markRead(Tdm::pgSpam);
    bool marked = false;
    // toggleAllMarks finishes asynchronously; its callback sets marked, which qWaitFor polls.
    commands.toggleAllMarks(Tdm::pgInbox, [&marked] { marked = true; });
    QVERIFY(QTest::qWaitFor([&marked] { return marked; }, 60000));
    bool gone = false;
    // With all rows marked, Delete moves the three rows left in the Inbox to Trash and reports 3;
    // gone is set when it finishes.
    QCOMPARE(commands.deleteMessages(Tdm::pgInbox, [&gone] { gone = true; }), 3);
    QVERIFY(QTest::qWaitFor([&gone] { return gone; }, 60000));
    dm.Trash->requery();
    QVERIFY(dm.Trash->locate(QStringLiteral("Subject"), QStringLiteral("purged"), Dataset::NoOptions));
    // With "purged" current, the third argument true deletes it from Trash, counting 1; the
    // expected server state below has no "purged".
    QCOMPARE(commands.deleteMessages(Tdm::pgTrash, {}, true), 1);
    QVERIFY(dm.Trash->locate(QStringLiteral("Subject"), QStringLiteral("back"), Dataset::NoOptions));
    // "back" returns to the Inbox.
    QCOMPARE(commands.restoreCurrent(Tdm::pgTrash), int(Tdm::pgInbox));

    const ImapReplay::Outcome out = replay();
    QVERIFY2(out.result.ok(), qPrintable(out.result.text));
    QCOMPARE(journalSize(), 0);
    // Each given-up move leaves its message in INBOX and its row back in the Inbox; "read" keeps
    // its mark, and "purged" is gone from both sides.
    QCOMPARE(serverState(), (QStringList{QStringLiteral("INBOX: back"), QStringLiteral("INBOX: kept"),
                                         QStringLiteral("INBOX: read [seen]")}));
    QCOMPARE(localPlaces(), (QStringList{QStringLiteral("Inbox: back @ INBOX/uid"),
                                         QStringLiteral("Inbox: kept @ INBOX/uid"),
                                         QStringLiteral("Inbox: read @ INBOX/uid")}));
}

QV_TEST_MAIN(TestImapReplay)
#include "tst_imapreplay.moc"
