/*
 * Drives the IMAP sync job against a live test mail server and against scripted servers, then
 * checks what it left on both sides. Each test puts messages on the server through put or
 * imapPeerLines, runs an ImapSync over the data module of a fresh store with sync or syncScripted,
 * and reads the result back with rowsOf for local tables and serverHas for the server. The during
 * callback of sync writes journal rows at the Listing stage, after the run's own replay, so these
 * tests see how the sync treats commands it finds still pending. init settles the server, sends
 * the peer a clear and empties the downloads and temp folders, so file counts and server contents
 * start from what each test puts. A few tests start qv-imapsync as separate processes to cover a
 * killed run and two runs at once.
 */
#include "TestMain.h"
#include "compose/SentStore.h"
#include "core/mail/ImapPeer.h"
#include "core/mail/MailServer.h"
#include "core/mail/ScriptedImap.h"
#include "core/mail/ScriptedServer.h"
#include "core/runs/RunJob.h"
#include "core/runs/SmallDisk.h"
#include "core/store/StoreFixture.h"
#include "folders/FolderCommands.h"
#include "mail/TIMAP.h"
#include "runs/ImapSync.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include "store/OpenedMailboxes.h"
#include "store/Settings.h"
#include "store/SqliteDb.h"

#include <QDirIterator>
#include <QFuture>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QtConcurrent/QtConcurrentRun>

using namespace qv;
using namespace qv::test;

namespace {

// The account every sync here runs for and every query filters on; kAccount + 1 stands for another
// account whose folders a sync of this one must leave alone.
constexpr qint64 kAccount = 1;

// A message with a Message-ID of its subject, a body of bodySize bytes, and with attachment a small file.
QByteArray message(const QString& subject, int bodySize = 20, bool attachment = false)
{
    // The subject fills both the Subject header and the Message-ID, so two messages put with the
    // same subject carry the same Message-ID; the UIDVALIDITY test relies on that to match kept
    // across a recreated mailbox.
    const QByteArray s = subject.toUtf8();
    // bodySize bytes of x pad the body: with the default 20 a message stays small, while 3000 puts
    // it over a limit of 2 KB (2048 bytes), so sync(dm, 2) files it by its header alone.
    QByteArray body(bodySize, 'x');
    QByteArray head = "From: a@example.com\r\nTo: test@quorvane.test\r\nSubject: " + s + "\r\nMessage-ID: <" +
                      s + "@sync>\r\nDate: Tue, 3 Mar 2026 10:00:00 +0000\r\nMIME-Version: 1.0\r\n";
    // Plain text: the body line is "body of", the subject and the padding, which tests look for
    // with "body of" and with a run of x.
    if (!attachment) return head + "Content-Type: text/plain\r\n\r\nbody of " + s + " " + body + "\r\n";
    // Multipart: a text part without padding, so bodySize has no effect here, and one base64 part
    // named file.bin holding the eight bytes "attached", which the killed-run test reads back from
    // each saved file.
    return head +
           "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: text/plain\r\n\r\nbody "
           "of " +
           s +
           "\r\n--B\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
           "filename=\"file.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           QByteArray("attached").toBase64() + "\r\n--B--\r\n";
}

// What a mailbox holds on the server: "subject" or "subject [seen]", sorted.
QStringList serverHas(const QString& mailbox)
{
    // Builds each entry from three peer queries: the UIDs of the mailbox, then for each UID the
    // fetched lines of its message and its flags.
    QStringList out;
    for (const QString& uid : imapPeerLines({QStringLiteral("uids"), mailbox})) {
        QString subject;
        // mid(9) drops the nine characters of "Subject: "; a message with no such line yields an
        // empty subject.
        for (const QString& line : imapPeerLines({QStringLiteral("fetch"), mailbox, uid}))
            if (line.startsWith(QLatin1String("Subject: "))) subject = line.mid(9);
        // Only the \Seen flag shows in the entry; any other flag, such as \Flagged, leaves the
        // bare subject.
        const bool seen =
            imapPeerLines({QStringLiteral("flags"), mailbox, uid}).contains(QStringLiteral("\\Seen"));
        out << subject + (seen ? QStringLiteral(" [seen]") : QString());
    }
    // Sorted so a comparison does not depend on the order the peer lists UIDs in.
    out.sort();
    return out;
}

// One row of a folder as the sync left it.
struct Row
{
    // The row's rowid; uid and uidValidity stay QVariant so a row not yet on the server shows as
    // null rather than as 0.
    qint64 rowId = 0;
    QVariant uid;
    QVariant uidValidity;
    // Nonzero means read here; every read row these tests check holds 5.
    int imgIndex = 0;
    // 1 when only the header block is stored; read through coalesce, so a NULL column counts as 0.
    int partial = 0;
    QString msg;
    // ran followed by attName names the row's attachment file in the downloads folder.
    QString ran;
    QString attName;
    // Compares rowid, UID, UIDVALIDITY, read state and partial, not msg, ran or attName, so the
    // convergence checks look at where each row is and what state it has.
    bool operator==(const Row& o) const
    {
        return rowId == o.rowId && uid == o.uid && uidValidity == o.uidValidity && imgIndex == o.imgIndex &&
               partial == o.partial;
    }
};

// The account's rows of a table by subject; a subject twice is a failure.
QMap<QString, Row> rowsOf(Tdm& dm, const QString& table)
{
    QMap<QString, Row> out;
    // The table name is pasted in by arg and is always one of the fixed names the tests pass; the
    // account goes in as a bound value.
    Statement st = dm.Inbox->database()->prepare(
        QStringLiteral(
            "SELECT Subject, rowid, Uid, UidValidity, ImgIndex, coalesce(Partial, 0), Msg, Ran, AttName "
            "FROM %1 WHERE AccountId = ?1")
            .arg(table));
    st.bind(1, kAccount);
    while (st.step()) {
        const QString subject = st.column(0).toString();
        // qFail records the failure and the loop goes on, so the later row replaces the earlier
        // one in the map; this is how each test checks that a message was filed once.
        if (out.contains(subject))
            QTest::qFail(qPrintable(subject + QStringLiteral(" twice")), __FILE__, __LINE__);
        out.insert(subject, Row{st.columnInt64(1), st.column(2), st.column(3), int(st.columnInt64(4)),
                                int(st.columnInt64(5)), st.column(6).toString(), st.column(7).toString(),
                                st.column(8).toString()});
    }
    // Resets the statement after its last step, as every query in this file does before the
    // statement goes out of scope.
    st.reset();
    return out;
}

// Counts what the client sent to a scripted server, by prefix and ignoring case; with "5 SELECT"
// it tells whether a fifth command selected a second mailbox.
int linesStartingWith(const ScriptedServer& scripted, const QByteArray& prefix)
{
    int n = 0;
    for (const QByteArray& line : scripted.received)
        if (line.toUpper().startsWith(prefix.toUpper())) ++n;
    return n;
}

// Runs one statement with the values bound in order, values[0] to ?1, values[1] to ?2; an empty
// list runs it with nothing bound.
void exec(Tdm& dm, const QString& sql, const QVariantList& values = {})
{
    Statement st = dm.Inbox->database()->prepare(sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        st.bind(int(i) + 1, values[i]);
    st.run();
}

// The lines a scripted server sends for one message in a UID FETCH of its BODY[] (or BODY[HEADER]), with the
// size it claims for it.
QStringList fetchedLines(int seq, quint32 uid, const QByteArray& bytes, qint64 claimed,
                         const QByteArray& section = "BODY[]", const QString& flags = {})
{
    // %4 and %5 are filled by one arg call with flags and section; the literal length in braces is
    // the real byte count while RFC822.SIZE says claimed, so a test can make the two disagree with
    // a whole literal. The message goes on one line without its last CRLF (chopped(2)), and the
    // closing parenthesis is a line of its own.
    return {QStringLiteral("S: * %1 FETCH (UID %2 RFC822.SIZE %3 FLAGS (%4) %5 {%6}")
                .arg(seq)
                .arg(uid)
                .arg(claimed)
                .arg(flags, QString::fromLatin1(section))
                .arg(bytes.size()),
            QStringLiteral("S: ") + QString::fromLatin1(bytes.chopped(2)), QStringLiteral("S: )")};
}

// The line a server sends for one message in the listing fetch: UID, FLAGS, RFC822.SIZE and
// INTERNALDATE, no body; size is whatever the caller claims.
QString infoLine(int seq, quint32 uid, qint64 size, const QString& flags)
{
    return QStringLiteral("S: * %1 FETCH (UID %2 FLAGS (%3) RFC822.SIZE %4 INTERNALDATE \"03-Mar-2026 "
                          "10:00:00 +0000\")")
        .arg(seq)
        .arg(uid)
        .arg(flags)
        .arg(size);
}

} // namespace

// The IMAP sync tests; each private slot is a Qt Test case, and a slot ending in _data supplies
// rows to the slot of the same name without it.
class TestImapSync : public QObject
{
    Q_OBJECT

    MailServer server;
    // The test server's IMAP port from QV_IMAP_PORT; 0 when the variable is unset, which
    // initTestCase refuses.
    int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");

    // The test server's account 2 made an IMAP account on the IMAP port, which goes into the
    // POP3Port field; wholeUpToKB is the size up to which messages are fetched whole, 2048 KB by
    // default.
    MailAccount account(int wholeUpToKB = 2048) const
    {
        MailAccount a = server.account(2);
        a.POP3Port = QString::number(imap);
        a.IncomingKind = MailAccount::Incoming::IMAP;
        a.WholeUpToKB = wholeUpToKB;
        return a;
    }

    // Puts messages into a mailbox through a session of our own; their UIDs.
    QList<quint32> put(const QString& mailbox, const QList<QByteArray>& messages,
                       const QStringList& flags = {})
    {
        // The session runs on the mail worker; a failed Connect or Append ends the lambda with
        // false before Logout, and the UIDs appended so far are still returned after qFail. flags
        // apply to every message of one call.
        TIMAP c;
        c.setTls(TlsMode::StartTls);
        QList<quint32> uids;
        const bool ok = onMailWorker([&] {
            if (!c.Connect(server.host, imap, server.user, server.password).ok()) return false;
            for (const QByteArray& m : messages) {
                const auto a = c.Append(mailbox, m, flags);
                if (!a.ok()) return false;
                // Each UID comes from its Append result, in the order of messages.
                uids << a.value.uid;
            }
            c.Logout();
            return true;
        });
        if (!ok) QTest::qFail("the messages could not be put on the server", __FILE__, __LINE__);
        return uids;
    }

    // during: what the user does while the run goes, once the journal is replayed (on a connection of its
    // own).
    RunResult sync(Tdm& dm, int wholeUpToKB = 2048, const std::function<void(SqliteDb&)>& during = {})
    {
        // A fresh job on each call, so each call is one whole run: replay, listing and the
        // mailboxes.
        ImapSync job(dm, account(wholeUpToKB), kAccount);
        const QString path = dm.mainFilePath();
        // DirectConnection runs the lambda in the thread that emits progress, at the moment it
        // emits, so during has written its rows before the run goes past the Listing stage.
        // openWorker gives the lambda a database connection of its own on the same data file,
        // whose path is taken before the run starts.
        if (during)
            connect(
                &job, &ImapSync::progress, &job,
                [&](ImapSync::Stage stage) {
                    if (stage == ImapSync::Stage::Listing) during(*SqliteDb::openWorker(path));
                },
                Qt::DirectConnection);
        // The lambda captures path and during by reference; both live until runToEnd returns.
        return runToEnd(job);
    }

    // One run against a scripted server that must see every line it expects.
    RunResult syncScripted(Tdm& dm, const QStringList& script)
    {
        ScriptedServer scripted(script);
        MailAccount a = account();
        a.POP3 = QStringLiteral("127.0.0.1");
        a.POP3Port = QString::number(scripted.port());
        a.SSLMode = 0;
        ImapSync job(dm, a, kAccount);
        const RunResult r = runToEnd(job);
        // Any line the server did not expect fails the test, joined by | and cut to 300
        // characters; the result is returned either way so the caller can check it too.
        if (!scripted.unexpected.isEmpty())
            QTest::qFail(scripted.unexpected.join('|').left(300).constData(), __FILE__, __LINE__);
        return r;
    }

  private slots:
    void initTestCase()
    {
        // Fails the whole run at once when the test mail server is absent or no IMAP port is set,
        // before any test tries to connect.
        QVERIFY2(server.available() && imap > 0, "start the test mail servers first (scripts/test does)");
        // Done once, before any test connects to the live server.
        server.trustItsCertificate();
    }
    // Runs before every test: settles the server, sends the peer a clear and removes the downloads
    // and temp folders, so counts of files and of server messages start from what each test puts.
    void init()
    {
        server.settle();
        imapPeerLines({QStringLiteral("clear")});
        QDir(downloadsFolder()).removeRecursively();
        QDir(tempFolder()).removeRecursively();
    }

    // Most cases make a store of their own for the local data; the server side is reset by init
    // before each.
    void sync_firstSync_foldersByRoleAndLargeMessagesHeaderOnly();
    void sync_convergesWithChangesOnBothSides_data();
    void sync_convergesWithChangesOnBothSides();
    void sync_uidValidityChange_matchesByMessageIdAndKeepsLocalRows();
    void sync_killedAnywhere_thenSyncedAgain_eachMessageOnce_data();
    void sync_killedAnywhere_thenSyncedAgain_eachMessageOnce();
    void sync_cutLiteral_storesNothingPartial();
    void sync_offlineCommandsReplayedFirst();
    void sync_fullDisk_saidThenConvergesWithRoom();
    void sync_twoProcessesAtOnce_eachMessageOnce();
    void sync_appendWithoutAppendUid_matchedNotDoubled();
    void sync_beyondTheLargestLiteral_headerOnly();
    void sync_hostileMailboxNames_keptAsData_data();
    void sync_hostileMailboxNames_keptAsData();
    void sync_thousandsOfMailboxes_unlistedOnesForgotten();
    void sync_junkRuleMovesBlockedSendersMailToJunk_data();
    void sync_junkRuleMovesBlockedSendersMailToJunk();
    void sync_openedServerFolder_followsTheServer();
    void sync_restore_backToTheMailboxItCameFrom_data();
    void sync_restore_backToTheMailboxItCameFrom();
    void sync_sizeMisstatedByTheServer_headerOnlyAndTheRunGoesOn();
    void sync_changeWithoutFlags_keepsTheReadState_data();
    void sync_changeWithoutFlags_keepsTheReadState();
};

void TestImapSync::sync_firstSync_foldersByRoleAndLargeMessagesHeaderOnly()
{
    // small keeps the default 20 bytes of padding, large has 3000; the message put after them
    // carries \Seen.
    put(QStringLiteral("INBOX"), {message(QStringLiteral("small")), message(QStringLiteral("large"), 3000)});
    put(QStringLiteral("INBOX"), {message(QStringLiteral("read"))}, {QStringLiteral("\\Seen")});
    put(QStringLiteral("Sent"), {message(QStringLiteral("sent one"))}, {QStringLiteral("\\Seen")});
    put(QStringLiteral("Junk"), {message(QStringLiteral("junk one"))});
    Store store;
    Tdm& dm = *store.dm;
    // A limit of 2 KB: large's 3000 bytes of padding exceed 2048, small's whole message does not.
    const RunResult r = sync(dm, 2);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    // Five messages filed: three from INBOX and one each from Sent and Junk.
    QCOMPARE(r.count, 5);

    const auto inbox = rowsOf(dm, QStringLiteral("Inbox"));
    QCOMPARE(inbox.keys(), (QStringList{"large", "read", "small"}));
    QCOMPARE(inbox["small"].partial, 0);
    QVERIFY(inbox["small"].msg.contains(QLatin1String("body of small")));
    // Over the account's limit: its header block alone, the rest when opened.
    QCOMPARE(inbox["large"].partial, 1);
    QVERIFY(!inbox["large"].msg.contains(QLatin1String("xxxx")));
    QCOMPARE(inbox["small"].imgIndex, 0);
    // read was put with \Seen, so its row is read; small was put without flags, so 0.
    QCOMPARE(inbox["read"].imgIndex, 5);
    QCOMPARE(rowsOf(dm, QStringLiteral("Sent")).keys(), QStringList{"sent one"});
    // The server's Junk mailbox is filed into the local Spam table.
    QCOMPARE(rowsOf(dm, QStringLiteral("Spam")).keys(), QStringList{"junk one"});

    // Only mailboxes given a role; the two comparisons come back as 1 or 0, so columns 2 and 4
    // must both be true, meaning the server reported a UIDVALIDITY and a mod-sequence.
    Statement boxes = dm.Inbox->database()->prepare(QStringLiteral(
        "SELECT Name, Role, UidValidity > 0, UidNext, HighestModSeq > 0 FROM ImapMailboxes WHERE "
        "AccountId = ?1 AND Role IS NOT NULL ORDER BY Role"));
    boxes.bind(1, kAccount);
    QStringList roles;
    while (boxes.step()) {
        roles << boxes.column(0).toString() + u'=' + boxes.column(1).toString();
        QVERIFY(boxes.columnInt64(2) && boxes.columnInt64(4));
        // UidNext must be one past the highest UID in INBOX, which is read's, since it was
        // appended last.
        if (boxes.column(1).toString() == QLatin1String("Inbox"))
            QCOMPARE(boxes.columnInt64(3), inbox["read"].uid.toLongLong() + 1);
    }
    boxes.reset();
    // Ordered by Role, so Junk=Spam sorts between Sent and Trash; Drafts and Trash get roles
    // though nothing was put in them.
    QCOMPARE(roles, (QStringList{"Drafts=Drafts", "INBOX=Inbox", "Sent=Sent", "Junk=Spam", "Trash=Trash"}));
}

void TestImapSync::sync_convergesWithChangesOnBothSides_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("compareUidLists"); // as with a server without QRESYNC
    // What INBOX holds after: subject and read state; and what Trash holds.
    QTest::addColumn<QStringList>("inbox");
    QTest::addColumn<QStringList>("trash");
    // Each change with what INBOX holds after the run, as subject and read state, and what Trash
    // holds.
    const QList<std::tuple<const char*, QStringList, QStringList>> changes{
        {"new message elsewhere", {"a unread", "b read", "c unread"}, {}},
        {"read elsewhere", {"a read", "b read"}, {}},
        {"unread elsewhere", {"a unread", "b unread"}, {}},
        {"expunged elsewhere", {"b read"}, {}},
        {"moved elsewhere", {"b read"}, {"a unread"}},
        {"read here, not yet on the server", {"a read", "b read"}, {}},
        {"expunged elsewhere, moved here not yet on the server", {"a unread", "b read"}, {}},
    };
    for (const bool compare : {false, true})
        for (const auto& [change, inbox, trash] : changes)
            QTest::addRow("%s, %s", change, compare ? "UID lists" : "QRESYNC")
                << QString::fromLatin1(change) << compare << inbox << trash;
}

void TestImapSync::sync_convergesWithChangesOnBothSides()
{
    QFETCH(QString, change);
    QFETCH(bool, compareUidLists);
    QFETCH(QStringList, inbox);
    QFETCH(QStringList, trash);
    // a carries an attachment, so its file in downloads can show whether its row went; b is put
    // read.
    const quint32 a = put(QStringLiteral("INBOX"), {message(QStringLiteral("a"), 20, true)}).value(0);
    put(QStringLiteral("INBOX"), {message(QStringLiteral("b"))}, {QStringLiteral("\\Seen")});
    Store store;
    Tdm& dm = *store.dm;
    QVERIFY(sync(dm).ok());
    // Row a as the first run filed it; its UIDVALIDITY, UID and Ran go into the journal row
    // written during the next run.
    const Row before = rowsOf(dm, QStringLiteral("Inbox")).value(QStringLiteral("a"));
    // The attachment file's name is the row's Ran followed by its attachment name.
    const QString attachment = QDir(downloadsFolder()).filePath(before.ran + before.attName);
    QVERIFY2(QFile::exists(attachment), qPrintable(attachment));

    const QString uid = QString::number(a);
    // Done here while the run goes: the journal is replayed already, so the sync finds the entry.
    QString journaled;
    // Only the two changes made here set journaled; for the others during writes nothing.
    auto journal = [&](const QString& op) { journaled = op; };
    auto during = [&](SqliteDb& db) {
        if (journaled.isEmpty()) return;
        // The journal row names a by its UIDVALIDITY and UID in INBOX, with +\Seen as its flags
        // and the row's Ran.
        Statement st = db.prepare(QStringLiteral(
            "INSERT INTO ImapJournal (AccountId, Op, Mailbox, UidValidity, Uid, Flags, Ran) VALUES "
            "(?1, ?2, 'INBOX', ?3, ?4, '+\\Seen', ?5)"));
        st.bind(1, kAccount).bind(2, journaled).bind(3, before.uidValidity).bind(4, before.uid);
        st.bind(5, before.ran);
        st.run();
    };
    // Each branch makes its change on the server through the peer, or in the local table and the
    // journal. The unread branch clears \Seen on the last UID listed, b's, since b was put after
    // a.
    if (change.startsWith(QLatin1String("new")))
        put(QStringLiteral("INBOX"), {message(QStringLiteral("c"))});
    else if (change == QLatin1String("read elsewhere"))
        imapPeerLines({QStringLiteral("store"), QStringLiteral("INBOX"), uid, QStringLiteral("+"),
                       QStringLiteral("\\Seen")});
    else if (change == QLatin1String("unread elsewhere"))
        imapPeerLines({QStringLiteral("store"), QStringLiteral("INBOX"),
                       imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")}).last(),
                       QStringLiteral("-"), QStringLiteral("\\Seen")});
    else if (change == QLatin1String("expunged elsewhere"))
        imapPeerLines({QStringLiteral("expunge"), QStringLiteral("INBOX"), uid});
    else if (change == QLatin1String("moved elsewhere"))
        imapPeerLines({QStringLiteral("move"), QStringLiteral("INBOX"), uid, QStringLiteral("Trash")});
    else if (change.startsWith(QLatin1String("read here"))) {
        // Read here while the server was out of reach; meanwhile another client flagged it, so the server
        // reports it changed, still unread.
        exec(dm, QStringLiteral("UPDATE Inbox SET ImgIndex = 5 WHERE rowid = ?1"), {before.rowId});
        // journal only records the op here; during writes the row once the run reaches Listing,
        // after its replay, so the sync meets it still pending.
        journal(QStringLiteral("flags"));
        // Another client's \Flagged changes the message on the server while it stays unread there,
        // so the sync sees a change that disagrees with the local read state; the expected "a
        // read" shows the local state is kept.
        imapPeerLines({QStringLiteral("store"), QStringLiteral("INBOX"), uid, QStringLiteral("+"),
                       QStringLiteral("\\Flagged")});
    } else if (change.startsWith(QLatin1String("expunged elsewhere, moved here"))) {
        // A move journaled for a while the server expunges it: this run keeps a's row, unread, and
        // the next run gives the move up.
        journal(QStringLiteral("move"));
        imapPeerLines({QStringLiteral("expunge"), QStringLiteral("INBOX"), uid});
    }
    // Clears the stored HighestModSeq of every mailbox of every account before the run, for the
    // UID lists rows.
    if (compareUidLists) exec(dm, QStringLiteral("UPDATE ImapMailboxes SET HighestModSeq = NULL"));

    const RunResult r = sync(dm, 2048, during);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    // Renders each row as its subject plus read or unread by imgIndex, in key order, to compare
    // with the expected lists.
    auto shown = [&dm](const QString& table) {
        QStringList out;
        const auto rows = rowsOf(dm, table);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            out << it.key() + (it->imgIndex ? QStringLiteral(" read") : QStringLiteral(" unread"));
        return out;
    };
    QCOMPARE(shown(QStringLiteral("Inbox")), inbox);
    QCOMPARE(shown(QStringLiteral("Trash")), trash);
    // A row that went took its files along (a message moved elsewhere is a row of its own in Trash).
    QCOMPARE(QFile::exists(attachment),
             inbox.contains(QLatin1String("a unread")) || inbox.contains(QLatin1String("a read")));

    // Converged: another sync changes nothing. A move journaled of a message gone meanwhile is given up
    // then, with one line, and its row goes.
    auto inboxRows = rowsOf(dm, QStringLiteral("Inbox"));
    // Snapshots of both tables, compared after one more run through Row equality.
    const auto trashRows = rowsOf(dm, QStringLiteral("Trash"));
    // Only the move case leaves a journal entry the next run must give up.
    const bool givenUp = journaled == QLatin1String("move");
    const RunResult again = sync(dm);
    if (givenUp) {
        // Exactly one line: the error text holds no line break.
        QCOMPARE(again.error.text.count(u'\n'), 0);
        QVERIFY2(again.error.text.contains(QLatin1String("given up")), qPrintable(again.error.text));
        // The given-up move takes a's row with it, so a leaves the expected snapshot.
        inboxRows.remove(QStringLiteral("a"));
    } else {
        QVERIFY2(again.ok(), qPrintable(again.error.text));
    }
    // QMap equality compares keys and Rows, so rowids, UIDs, UIDVALIDITYs and read states must all
    // be unchanged.
    QVERIFY(rowsOf(dm, QStringLiteral("Inbox")) == inboxRows);
    QVERIFY(rowsOf(dm, QStringLiteral("Trash")) == trashRows);
}

void TestImapSync::sync_uidValidityChange_matchesByMessageIdAndKeepsLocalRows()
{
    // Three messages in Trash; after the recreate only kept is put again, journaled and gone are
    // not.
    put(QStringLiteral("Trash"), {message(QStringLiteral("kept")), message(QStringLiteral("journaled")),
                                  message(QStringLiteral("gone"))});
    Store store;
    Tdm& dm = *store.dm;
    QVERIFY(sync(dm).ok());
    const auto before = rowsOf(dm, QStringLiteral("Trash"));
    // The local row inserted next has a Message-ID but no Uid or UidValidity, so it stands for a
    // message not yet on the server.
    QCOMPARE(before.size(), 3);
    // A row not yet on the server, and one with a change not yet replayed.
    exec(dm,
         QStringLiteral("INSERT INTO Trash (Number, Subject, MessageId, AccountId, Ran) VALUES (99, 'local', "
                        "'<local@here>', ?1, 123456)"),
         {kAccount});
    // (done while the run goes, after its replay)
    auto during = [&before](SqliteDb& db) {
        // A pending expunge of journaled under its old UIDVALIDITY and UID, written after the
        // run's replay so the run meets it pending.
        Statement st = db.prepare(QStringLiteral(
            "INSERT INTO ImapJournal (AccountId, Op, Mailbox, UidValidity, Uid, Ran) VALUES (?1, "
            "'expunge', 'Trash', ?2, ?3, ?4)"));
        st.bind(1, kAccount).bind(2, before["journaled"].uidValidity).bind(3, before["journaled"].uid);
        st.bind(4, before["journaled"].ran);
        st.run();
    };

    // A new UIDVALIDITY: the same message under a new UID, and a new one.
    imapPeerLines({QStringLiteral("recreate"), QStringLiteral("Trash")});
    // In the recreated Trash new gets UID 1 and kept UID 2, which the checks below expect.
    put(QStringLiteral("Trash"), {message(QStringLiteral("new")), message(QStringLiteral("kept"))});
    const RunResult r = sync(dm, 2048, during);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    const auto after = rowsOf(dm, QStringLiteral("Trash"));
    // gone is dropped, neither on the server nor pending; journaled stays because its expunge
    // waits; local stays because it has no UID; new is fetched.
    QCOMPARE(after.keys(), (QStringList{"journaled", "kept", "local", "new"}));
    // kept now carries the new UIDVALIDITY.
    QVERIFY(after["kept"].uidValidity != before["kept"].uidValidity);
    // Matched, not fetched again: the same row under its new UID.
    QCOMPARE(after["kept"].rowId, before["kept"].rowId);
    QCOMPARE(after["kept"].uid.toLongLong(), 2);
    QCOMPARE(after["new"].uid.toLongLong(), 1);
    // local never had a UID; journaled's old one is cleared rather than carried into the new
    // UIDVALIDITY.
    QVERIFY(after["local"].uid.isNull());
    QVERIFY(after["journaled"].uid.isNull());
    // The next run gives the expunge up (its message was in the old Trash) and the row goes; the rest stays.
    const RunResult again = sync(dm);
    // The given-up expunge is told in one line naming UIDVALIDITY.
    QVERIFY2(again.error.text.contains(QLatin1String("UIDVALIDITY")), qPrintable(again.error.text));
    QCOMPARE(again.error.text.count(u'\n'), 0);
    // Everything else must match what the run before left, Row by Row.
    auto kept = after;
    kept.remove(QStringLiteral("journaled"));
    QVERIFY(rowsOf(dm, QStringLiteral("Trash")) == kept);
}

void TestImapSync::sync_killedAnywhere_thenSyncedAgain_eachMessageOnce_data()
{
    // Each row names a point at which the child process is killed; the value reaches it in
    // QV_KILL_AT.
    QTest::addColumn<QString>("killAt");
    QTest::newRow("first batch written, not committed") << "Filing:32";
    QTest::newRow("first batch committed") << "Filed:32";
    QTest::newRow("INBOX's state saved") << "Saved:40";
}

void TestImapSync::sync_killedAnywhere_thenSyncedAgain_eachMessageOnce()
{
    QFETCH(QString, killAt);
    // 40 messages with attachments, so both rows and attachment files can be counted.
    const int total = 40;
    QList<QByteArray> messages;
    for (int i = 1; i <= total; ++i)
        messages << message(QStringLiteral("m%1").arg(i), 20, true);
    put(QStringLiteral("INBOX"), messages);
    // The store stays alive and with it the data folder, while its data module is closed so only
    // the child process has the data file open during its run.
    std::optional<Store> store(std::in_place);
    store->dm.reset();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child is given the live server's IMAP port, SSL mode 2 and the kill point through its
    // environment.
    env.insert(QStringLiteral("QV_RECEIVE_PORT"), QString::number(imap));
    env.insert(QStringLiteral("QV_RECEIVE_SSLMODE"), QStringLiteral("2"));
    env.insert(QStringLiteral("QV_KILL_AT"), killAt);
    child.setProcessEnvironment(env);
    // Its standard error goes to this process's, so its messages show in the test log.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // qv-imapsync is taken from two folders above the test binary's.
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../qv-imapsync"));
    // Up to 120 seconds; a CrashExit means the child died at its kill point instead of finishing.
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // A fresh data module on the same data folder, after the killed run.
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    const RunResult r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    const auto rows = rowsOf(dm, QStringLiteral("Inbox"));
    // 40 rows, and rowsOf fails on any duplicate, so each message is there once.
    QCOMPARE(rows.size(), total);
    for (const Row& row : rows) {
        QFile att(QDir(downloadsFolder()).filePath(row.ran + row.attName));
        // Each row's attachment file opens and holds exactly the bytes "attached".
        QVERIFY2(att.open(QIODevice::ReadOnly) && att.readAll() == "attached", qPrintable(att.fileName()));
    }
    // Exactly 40 files, one per row and none beyond.
    QCOMPARE(QDir(downloadsFolder()).entryList(QDir::Files).size(), total);
}

void TestImapSync::sync_cutLiteral_storesNothingPartial()
{
    // The first message is sent whole; the second's literal claims 400 bytes, but only one line of
    // it comes before the script closes the connection.
    const QByteArray first = message(QStringLiteral("whole"));
    // UIDs 5 and 6 are asked for in one command, 6 UID FETCH 5:6, which the cut breaks.
    ScriptedServer scripted({
        "S: * OK scripted IMAP ready",
        "C: A001 CAPABILITY",
        "S: * CAPABILITY IMAP4rev1",
        "S: A001 OK done",
        "C: A002 LOGIN",
        "S: A002 OK logged in",
        "C: 1 CAPABILITY",
        "S: * CAPABILITY IMAP4rev1 UIDPLUS",
        "S: 1 OK done",
        "C: 2 LIST",
        "S: * LIST () \"/\" INBOX",
        "S: 2 OK listed",
        "C: 3 LSUB",
        "S: 3 OK listed",
        "C: 4 SELECT",
        "S: * 2 EXISTS",
        "S: * OK [UIDVALIDITY 7] ok",
        "S: * OK [UIDNEXT 9] ok",
        "S: 4 OK [READ-WRITE] selected",
        "C: 5 UID FETCH 1:*",
        QStringLiteral(
            "S: * 1 FETCH (UID 5 FLAGS () RFC822.SIZE %1 INTERNALDATE \"03-Mar-2026 10:00:00 +0000\")")
            .arg(first.size()),
        "S: * 2 FETCH (UID 6 FLAGS () RFC822.SIZE 400 INTERNALDATE \"03-Mar-2026 10:00:00 +0000\")",
        "S: 5 OK fetched",
        "C: 6 UID FETCH 5:6",
        QStringLiteral("S: * 1 FETCH (UID 5 RFC822.SIZE %1 FLAGS () BODY[] {%1}").arg(first.size()),
        QStringLiteral("S: ") + QString::fromLatin1(first.chopped(2)),
        "S: )",
        "S: * 2 FETCH (UID 6 RFC822.SIZE 400 FLAGS () BODY[] {400}",
        "S: Subject: cut",
        "close",
    });
    Store store;
    Tdm& dm = *store.dm;
    MailAccount a = account();
    a.POP3 = QStringLiteral("127.0.0.1");
    a.POP3Port = QString::number(scripted.port());
    a.SSLMode = 0;
    ImapSync job(dm, a, kAccount);
    const RunResult r = runToEnd(job);
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').constData());
    // The cut ends the run as a lost connection.
    QCOMPARE(r.error.kind, MailResult::Kind::LostConnection);
    // Both came in one command the cut broke: nothing of either is stored, and the mailbox's state is not
    // saved, so the next run asks for both again.
    QVERIFY(rowsOf(dm, QStringLiteral("Inbox")).isEmpty());
    // No attachment files either.
    QVERIFY(QDir(downloadsFolder()).entryList(QDir::Files).isEmpty());
    Statement st = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT UidValidity FROM ImapMailboxes WHERE AccountId = ?1 AND Name = 'INBOX'"));
    st.bind(1, kAccount);
    QVERIFY(st.step());
    // UIDVALIDITY 7 came with the SELECT, yet the mailbox's row keeps a NULL UidValidity.
    QVERIFY(st.column(0).isNull());
    st.reset();
}

void TestImapSync::sync_offlineCommandsReplayedFirst()
{
    put(QStringLiteral("INBOX"),
        {message(QStringLiteral("read here")), message(QStringLiteral("deleted here")),
         message(QStringLiteral("gone elsewhere"))});
    Store store;
    Tdm& dm = *store.dm;
    QVERIFY(sync(dm).ok());
    // requery loads the rows the run filed so locate can find them.
    dm.Inbox->requery();
    MarkState marks;
    FolderCommands commands(dm, marks);
    // Marked read here: read here, and gone elsewhere, which another client expunges later.
    for (const char* subject : {"read here", "gone elsewhere"}) {
        QVERIFY(dm.Inbox->locate(QStringLiteral("Subject"), QLatin1String(subject), Dataset::NoOptions));
        commands.markRead(Tdm::pgInbox);
    }
    QVERIFY(dm.Inbox->locate(QStringLiteral("Subject"), QStringLiteral("deleted here"), Dataset::NoOptions));
    // Deleted into Trash; one message.
    QCOMPARE(commands.deleteMessages(Tdm::pgInbox, {}, true), 1);

    // The server out of reach: the run fails and every command waits.
    QTcpServer closed;
    // Listening and closing again gives a local port nothing listens on, so the run cannot
    // connect.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    MailAccount offline = account();
    offline.POP3Port = QString::number(port);
    ImapSync unreachable(dm, offline, kAccount);
    QVERIFY(!runToEnd(unreachable).ok());
    // Nothing reached the server: all three are still in INBOX, unread.
    QCOMPARE(serverHas(QStringLiteral("INBOX")),
             (QStringList{"deleted here", "gone elsewhere", "read here"}));

    // Meanwhile another client expunges one of them: its command is given up with one line.
    const QStringList uids = imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")});
    // The last UID listed is gone elsewhere's, the message put last.
    imapPeerLines({QStringLiteral("expunge"), QStringLiteral("INBOX"), uids.last()});

    const RunResult r = sync(dm);
    const QStringList lines = r.error.text.split(u'\n');
    // One line: the flags command for the expunged message is given up, naming INBOX.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QLatin1String("no longer in INBOX")), qPrintable(r.error.text));
    // The replay set \Seen on read here and moved deleted here into Trash.
    QCOMPARE(serverHas(QStringLiteral("INBOX")), QStringList{"read here [seen]"});
    QCOMPARE(serverHas(QStringLiteral("Trash")), QStringList{"deleted here"});
    // The comparison after the replay keeps what was done here.
    const auto inbox = rowsOf(dm, QStringLiteral("Inbox"));
    QCOMPARE(inbox.keys(), QStringList{"read here"});
    // The comparison after the replay keeps the read state set here.
    QCOMPARE(inbox["read here"].imgIndex, 5);
    const auto trash = rowsOf(dm, QStringLiteral("Trash"));
    QCOMPARE(trash.keys(), QStringList{"deleted here"});
    // The Trash row carries the UID of the server's copy.
    QVERIFY(!trash["deleted here"].uid.isNull());
    Statement left = dm.Inbox->database()->prepare(QStringLiteral("SELECT 1 FROM ImapJournal"));
    // No journal row is left, for any account.
    QVERIFY(!left.step());
    left.reset();
}

// The data folder's disk fills during the replay and during the sync: the run says so, the journal keeps
// what it has not recorded, no row is half there, the mailbox's state is not saved past its rows; with room
// again the next run converges, each message once.
void TestImapSync::sync_fullDisk_saidThenConvergesWithRoom()
{
    // A small disk of 24m; why is non-empty when it cannot be made, and the test is skipped then.
    SmallDisk disk("24m");
    if (!disk.why.isEmpty()) QSKIP(qPrintable(disk.why));
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    // Restores XDG_DATA_HOME and the database location on any exit, including a failed check that
    // returns early.
    const auto restore = qScopeGuard([home] {
        qputenv("XDG_DATA_HOME", home);
        Settings::clearDbLocation();
    });
    // The data folder and the database go onto the small disk.
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk.path()));
    Settings::setDbLocation(disk.path());
    // Counts every journal row, all accounts.
    auto journal = [](Tdm& dm) {
        Statement st = dm.Inbox->database()->prepare(QStringLiteral("SELECT count(*) FROM ImapJournal"));
        st.step();
        const qint64 n = st.columnInt64(0);
        st.reset();
        return n;
    };
    // A run that fails and says the disk is full, in one line.
    auto saidFull = [](const RunResult& r) {
        return !r.ok() && r.error.text.contains(QLatin1String("The disk holding the data folder is full")) &&
               !r.error.text.contains(u'\n');
    };

    put(QStringLiteral("INBOX"), {message(QStringLiteral("mover"))});
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    QVERIFY(sync(dm).ok());
    dm.Inbox->requery();
    MarkState marks;
    FolderCommands commands(dm, marks);
    QVERIFY(dm.Inbox->locate(QStringLiteral("Subject"), QStringLiteral("mover"), Dataset::NoOptions));
    QCOMPARE(commands.deleteMessages(Tdm::pgInbox, {}, true), 1);
    // Deleting mover journals one move.
    QCOMPARE(journal(dm), 1);

    // Replay: the server does the move, its record does not fit.
    disk.fill();
    // With the disk full the replay's move reaches the server but its record cannot be written,
    // and the run says so.
    RunResult r = sync(dm);
    QVERIFY2(saidFull(r), qPrintable(r.error.text));
    QVERIFY(disk.unfill());
    // The journal entry stays.
    QCOMPARE(journal(dm), 1);
    // With room again the entry is replayed and removed; the checks below show the move was done
    // once: mover in Trash on the server and here with a UID, INBOX empty.
    r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QCOMPARE(journal(dm), 0);
    QCOMPARE(serverHas(QStringLiteral("Trash")), QStringList{"mover"});
    QCOMPARE(serverHas(QStringLiteral("INBOX")), QStringList());
    QCOMPARE(rowsOf(dm, QStringLiteral("Trash")).keys(), QStringList{"mover"});
    QVERIFY(!rowsOf(dm, QStringLiteral("Trash"))["mover"].uid.isNull());

    // Sync: more than the disk holds.
    auto uidNext = [&dm] {
        // INBOX's stored UidNext, which shows how far its state was saved.
        Statement st = dm.Inbox->database()->prepare(
            QStringLiteral("SELECT UidNext FROM ImapMailboxes WHERE AccountId = ?1 AND Name = 'INBOX'"));
        st.bind(1, kAccount);
        st.step();
        const qint64 n = st.columnInt64(0);
        st.reset();
        return n;
    };
    // Taken before the big messages arrive.
    const qint64 nextBefore = uidNext();
    // Subjects big01 to big12, two digits zero-filled so they sort in order; each has 3 MiB of
    // padding, about 36 MiB in all against a 24m disk.
    const int total = 12;
    QList<QByteArray> big;
    for (int i = 1; i <= total; ++i)
        big << message(QStringLiteral("big%1").arg(i, 2, 10, QChar(u'0')), 3 * 1024 * 1024);
    put(QStringLiteral("INBOX"), big);
    // A limit of 8192 KB fetches each 3 MiB message whole.
    r = sync(dm, 8192);
    QVERIFY2(saidFull(r), qPrintable(r.error.text));
    const auto inbox = rowsOf(dm, QStringLiteral("Inbox"));
    // Some but not all were filed before the disk filled.
    QVERIFY2(inbox.size() < total, qPrintable(QString::number(inbox.size())));
    // Every row filed is whole: its body is there and partial is 0.
    for (auto it = inbox.cbegin(); it != inbox.cend(); ++it)
        QVERIFY2(it->msg.contains(QLatin1String("body of ") + it.key()) && it->partial == 0,
                 qPrintable(it.key()));
    // The mailbox's state still says where the rows stop being whole.
    QCOMPARE(uidNext(), nextBefore);

    // Grown to 200m, room for all twelve.
    QVERIFY(disk.resize("200m"));
    r = sync(dm, 8192);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    // All twelve, each once, after the run that stopped part way.
    QCOMPARE(rowsOf(dm, QStringLiteral("Inbox")).size(), total);
    QCOMPARE(journal(dm), 0);
}

// Two syncs of the same data folder at once (two qv-imapsync, or the tool beside the window): one runs, the
// other says why it did not; each message is there once, the journal is replayed once.
void TestImapSync::sync_twoProcessesAtOnce_eachMessageOnce()
{
    const int total = 40;
    QList<QByteArray> messages;
    for (int i = 1; i <= total; ++i)
        messages << message(QStringLiteral("m%1").arg(i), 20, true);
    // mover is synced and deleted first, so a journaled move waits for the processes to replay.
    put(QStringLiteral("INBOX"), {message(QStringLiteral("mover"))});
    std::optional<Store> store(std::in_place);
    QVERIFY(sync(*store->dm).ok());
    store->dm->Inbox->requery();
    MarkState marks;
    FolderCommands commands(*store->dm, marks);
    QVERIFY(store->dm->Inbox->locate(QStringLiteral("Subject"), QStringLiteral("mover"), Dataset::NoOptions));
    QCOMPARE(commands.deleteMessages(Tdm::pgInbox, {}, true), 1);
    // The 40 messages arrive after that first sync, for the processes to fetch.
    put(QStringLiteral("INBOX"), messages);
    // Closes the data module so only the two processes open the data file; the store stays.
    store->dm.reset();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_RECEIVE_PORT"), QString::number(imap));
    env.insert(QStringLiteral("QV_RECEIVE_SSLMODE"), QStringLiteral("2"));
    QProcess a;
    QProcess b;
    // Both start before either is waited for, so they run at once.
    for (QProcess* p : {&a, &b}) {
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../qv-imapsync"));
    }
    QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
    int ran = 0;
    for (QProcess* p : {&a, &b}) {
        const QString said = QString::fromLocal8Bit(p->readAllStandardError());
        // Exit code 0 counts as a run; any other exit must say that another instance uses the data
        // folder.
        if (p->exitCode() == 0)
            ++ran;
        else
            QVERIFY2(said.contains(QLatin1String("Another Quorvane uses the data folder")), qPrintable(said));
    }
    // At least one ran; both may have, one after the other.
    QVERIFY(ran >= 1);

    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    // Each message once here and on the server, the move replayed once, and one attachment file
    // per message.
    QCOMPARE(rowsOf(dm, QStringLiteral("Inbox")).size(), total);
    QCOMPARE(rowsOf(dm, QStringLiteral("Trash")).keys(), QStringList{"mover"});
    QCOMPARE(serverHas(QStringLiteral("Trash")), QStringList{"mover"});
    QCOMPARE(serverHas(QStringLiteral("INBOX")).size(), total);
    QCOMPARE(QDir(downloadsFolder()).entryList(QDir::Files).size(), total);
    Statement left = dm.Inbox->database()->prepare(QStringLiteral("SELECT 1 FROM ImapJournal"));
    QVERIFY(!left.step());
    left.reset();
}

// A server without UIDPLUS, whose search does not find the appended copy yet: the sent message's row gets
// no UID from the replay, and the sync after it matches the server's copy by its Message-ID instead of
// taking it in a second time.
void TestImapSync::sync_appendWithoutAppendUid_matchedNotDoubled()
{
    // The header the script returns for UID 3; its Message-ID is the one given to the composed
    // message below.
    const QByteArray header = "Message-ID: <plain@quorvane.test>\r\nSubject: plain\r\n\r\n";
    // What a SELECT of Sent answers, used for both SELECTs before the listing.
    const QStringList sentBox{"S: * 0 EXISTS", "S: * OK [UIDVALIDITY 4] ok"};
    // CAPABILITY lists no UIDPLUS; the UID SEARCH before the APPEND and the one after it both find
    // nothing, and after the listing Sent holds one message, UID 3, whose header is asked for.
    ScriptedServer scripted(
        QStringList{"S: * OK scripted IMAP ready", "C: A001 CAPABILITY", "S: * CAPABILITY IMAP4rev1",
                    "S: A001 OK done", "C: A002 LOGIN", "S: A002 OK logged in", "C: 1 CAPABILITY",
                    "S: * CAPABILITY IMAP4rev1", "S: 1 OK done", "C: 2 SELECT Sent"} +
        sentBox +
        QStringList{"S: 2 OK [READ-WRITE] selected", "C: 3 UID SEARCH", "S: * SEARCH", "S: 3 OK done",
                    "C: 4 APPEND", "S: + go on", "literal", "S: 4 OK appended", "C: 5 SELECT Sent"} +
        sentBox +
        QStringList{"S: 5 OK [READ-WRITE] selected",
                    "C: 6 UID SEARCH",
                    "S: * SEARCH",
                    "S: 6 OK done",
                    "C: 7 LIST",
                    R"(S: * LIST () "/" INBOX)",
                    R"(S: * LIST (\Sent) "/" Sent)",
                    "S: 7 OK listed",
                    "C: 8 LSUB",
                    "S: 8 OK listed",
                    "C: 9 SELECT INBOX",
                    "S: * 0 EXISTS",
                    "S: * OK [UIDVALIDITY 7] ok",
                    "S: 9 OK [READ-WRITE] selected",
                    "C: 10 SELECT Sent",
                    "S: * 1 EXISTS",
                    "S: * OK [UIDVALIDITY 4] ok",
                    "S: 10 OK [READ-WRITE] selected",
                    "C: 11 UID FETCH 1:*",
                    QStringLiteral("S: * 1 FETCH (UID 3 FLAGS (\\Seen) RFC822.SIZE 900 "
                                   "INTERNALDATE \"03-Mar-2026 10:00:00 +0000\")"),
                    "S: 11 OK fetched",
                    "C: 12 UID FETCH 3",
                    QStringLiteral("S: * 1 FETCH (UID 3 RFC822.SIZE 900 FLAGS (\\Seen) "
                                   "BODY[HEADER] {%1}")
                        .arg(header.size()),
                    "S: " + QString::fromLatin1(header.chopped(2)),
                    "S: )",
                    "S: 12 OK fetched",
                    "C: ",
                    "S: * BYE",
                    "close"});
    Store store;
    Tdm& dm = *store.dm;
    // An account row and a Sent mailbox with the Sent role, so the message filed below belongs to
    // an IMAP account whose Sent mailbox is known.
    exec(dm,
         QStringLiteral("INSERT INTO Accounts (Id, YourName, EmailAddress, Incoming) VALUES (?1, 'Plain', "
                        "'test@quorvane.test', 'IMAP')"),
         {kAccount});
    exec(dm, QStringLiteral("INSERT INTO ImapMailboxes (AccountId, Name, Role) VALUES (?1, 'Sent', 'Sent')"),
         {kAccount});
    ComposedMessage m;
    m.to = QStringLiteral("someone@quorvane.test");
    m.subject = QStringLiteral("plain");
    m.html = QStringLiteral("<html><body><p>plain</p></body></html>");
    m.sender.EmailAddress = QStringLiteral("test@quorvane.test");
    m.sender.IncomingKind = MailAccount::Incoming::IMAP;
    m.sender.AccountId = kAccount;
    m.messageId = QStringLiteral("<plain@quorvane.test>");
    // Files the sent message into the local Sent table before any run.
    fileSent(dm, m);

    MailAccount a = account();
    a.POP3 = QStringLiteral("127.0.0.1");
    a.POP3Port = QString::number(scripted.port());
    a.SSLMode = 0;
    ImapSync job(dm, a, kAccount);
    const RunResult r = runToEnd(job);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').constData());
    const auto sent = rowsOf(dm, QStringLiteral("Sent"));
    QCOMPARE(sent.keys(), QStringList{"plain"});
    // One row only, now carrying UID 3 from the server's copy.
    QCOMPARE(sent["plain"].uid.toLongLong(), 3);
}

// A message larger than a session takes in one piece comes by its header alone, whatever the account's
// limit: fetched whole it would end the session at the same message on every run.
void TestImapSync::sync_beyondTheLargestLiteral_headerOnly()
{
    const QByteArray header = "Message-ID: <huge@quorvane.test>\r\nSubject: huge\r\n\r\n";
    // One byte over TIMAP::MaxLiteral.
    const QString size = QString::number(TIMAP::MaxLiteral + 1);
    // The script expects a header-only fetch, BODY.PEEK[HEADER], for UID 5 right after the
    // listing; a fetch of the whole message would be unexpected.
    ScriptedServer scripted(
        {"S: * OK scripted IMAP ready",
         "C: A001 CAPABILITY",
         "S: * CAPABILITY IMAP4rev1",
         "S: A001 OK done",
         "C: A002 LOGIN",
         "S: A002 OK logged in",
         "C: 1 CAPABILITY",
         "S: * CAPABILITY IMAP4rev1 UIDPLUS",
         "S: 1 OK done",
         "C: 2 LIST",
         R"(S: * LIST () "/" INBOX)",
         "S: 2 OK listed",
         "C: 3 LSUB",
         "S: 3 OK listed",
         "C: 4 SELECT",
         "S: * 1 EXISTS",
         "S: * OK [UIDVALIDITY 7] ok",
         "S: 4 OK [READ-WRITE] selected",
         "C: 5 UID FETCH 1:*",
         QStringLiteral(
             "S: * 1 FETCH (UID 5 FLAGS () RFC822.SIZE %1 INTERNALDATE \"03-Mar-2026 10:00:00 +0000\")")
             .arg(size),
         "S: 5 OK fetched",
         "C: 6 UID FETCH 5 (UID FLAGS RFC822.SIZE BODY.PEEK[HEADER])",
         QStringLiteral("S: * 1 FETCH (UID 5 RFC822.SIZE %1 FLAGS () BODY[HEADER] {%2}")
             .arg(size)
             .arg(header.size()),
         "S: " + QString::fromLatin1(header.chopped(2)),
         "S: )",
         "S: 6 OK fetched",
         "C: ",
         "S: * BYE",
         "close"});
    Store store;
    Tdm& dm = *store.dm;
    // 4*1024*1024 KB, a 4 GiB limit: by the account's limit alone the message would be fetched
    // whole.
    MailAccount a = account(4 * 1024 * 1024);
    a.POP3 = QStringLiteral("127.0.0.1");
    a.POP3Port = QString::number(scripted.port());
    a.SSLMode = 0;
    ImapSync job(dm, a, kAccount);
    const RunResult r = runToEnd(job);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').constData());
    const auto inbox = rowsOf(dm, QStringLiteral("Inbox"));
    QCOMPARE(inbox.keys(), QStringList{"huge"});
    QCOMPARE(inbox["huge"].partial, 1);
}

void TestImapSync::sync_hostileMailboxNames_keptAsData_data()
{
    QTest::addColumn<QStringList>("listed"); // the server's LIST lines beside INBOX's
    QTest::addColumn<QStringList>("names");  // what the data file must hold of them
    QTest::addColumn<bool>("selected");      // the one with \Trash is synced

    // The quoted name is unescaped once: stored with one quote and one backslash.
    QTest::newRow("quote and backslash")
        << QStringList{R"(S: * LIST (\Trash) "/" "Tr\"a\\sh")"} << QStringList{R"(Tr"a\sh)"} << true;
    // The LIST wildcards % and * stay plain characters of a name.
    QTest::newRow("list wildcards") << QStringList{R"(S: * LIST (\Trash) "/" "%*")"} << QStringList{"%*"}
                                    << true;
    // A name holding SQL is stored as text; the test then checks that Trash still answers a query.
    QTest::newRow("SQL in the name") << QStringList{R"(S: * LIST (\Trash) "/" "x'); DROP TABLE Trash;--")"}
                                     << QStringList{"x'); DROP TABLE Trash;--"} << true;
    // A name shaped like a path makes no file; the file listing before and after must match.
    QTest::newRow("a path for a name")
        << QStringList{R"(S: * LIST (\Trash) "/" "../../../x/../quorvane.mdb")"}
        << QStringList{"../../../x/../quorvane.mdb"} << true;
    // No \Trash flag, so no mailbox beyond INBOX is selected.
    QTest::newRow("delimiter at the end")
        << QStringList{R"(S: * LIST () "/" "Archive/")"} << QStringList{"Archive/"} << false;
    // A line break in a name would end the command it is sent in and start another: never sent.
    QTest::newRow("control characters")
        << QStringList{R"(S: * LIST (\Trash) "/" {13})", "S: Bin", "S: 9 DELETE"}
        << QStringList{"Bin\r\n9 DELETE"} << false;
    // A 10240-byte name sent as a literal, flagged \Trash and selected; the name with a line break
    // in the row above is flagged \Trash too yet only stored: its 13-byte literal is Bin (3), CR
    // LF (2) and 9 DELETE (8).
    QTest::newRow("10 KB name") << QStringList{R"(S: * LIST (\Trash) "/" {10240})",
                                               "S: " + QString(10240, u'n')}
                                << QStringList{QString(10240, u'n')} << true;
    // A thousand plain names with no flags; all stored, none selected.
    QStringList many;
    QStringList manyNames;
    for (int i = 0; i < 1000; ++i) {
        many << QStringLiteral("S: * LIST () \"/\" \"Folder %1\"").arg(i);
        manyNames << QStringLiteral("Folder %1").arg(i);
    }
    QTest::newRow("1,000 names") << many << manyNames << false;
}

// The names a server lists are data: stored as they are, never part of a statement or a path, and a name
// that cannot be sent back whole is never sent.
void TestImapSync::sync_hostileMailboxNames_keptAsData()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, names);
    QFETCH(bool, selected);
    // INBOX is always listed and then selected as 4 SELECT; listed adds the row's lines between.
    QStringList script{"S: * OK scripted IMAP ready",
                       "C: A001 CAPABILITY",
                       "S: * CAPABILITY IMAP4rev1",
                       "S: A001 OK done",
                       "C: A002 LOGIN",
                       "S: A002 OK logged in",
                       "C: 1 CAPABILITY",
                       "S: * CAPABILITY IMAP4rev1 UIDPLUS",
                       "S: 1 OK done",
                       "C: 2 LIST",
                       R"(S: * LIST () "/" INBOX)"};
    script << listed
           << QStringList{"S: 2 OK listed",
                          "C: 3 LSUB",
                          "S: 3 OK listed",
                          "C: 4 SELECT",
                          "S: * 0 EXISTS",
                          "S: * OK [UIDVALIDITY 7] ok",
                          "S: 4 OK [READ-WRITE] selected"};
    // Only a row whose \Trash mailbox should be synced expects a second SELECT.
    if (selected)
        script << QStringList{"C: 5 SELECT", "S: * 0 EXISTS", "S: * OK [UIDVALIDITY 9] ok",
                              "S: 5 OK [READ-WRITE] selected"};
    script << QStringList{"C: ", "S: * BYE", "close"};
    ScriptedServer scripted(script);
    Store store;
    Tdm& dm = *store.dm;
    // Every file and folder under the data, downloads and temp folders, hidden ones included; the
    // -wal and -shm files SQLite keeps beside the database are left out, as they appear and go on
    // their own.
    auto files = [&dm] {
        QStringList out;
        for (const QString& root : {dm.DataFolder, downloadsFolder(), tempFolder()}) {
            QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                if (!f.endsWith(QLatin1String("-wal")) && !f.endsWith(QLatin1String("-shm"))) out << f;
            }
        }
        out.sort();
        return out;
    };
    const QStringList before = files();
    MailAccount a = account();
    a.POP3 = QStringLiteral("127.0.0.1");
    a.POP3Port = QString::number(scripted.port());
    a.SSLMode = 0;
    ImapSync job(dm, a, kAccount);
    const RunResult r = runToEnd(job);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').left(200).constData());
    // 5 SELECT is seen once when the row expects the \Trash mailbox synced, else never.
    QCOMPARE(linesStartingWith(scripted, "5 SELECT"), selected ? 1 : 0);

    Statement st = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT Name FROM ImapMailboxes WHERE AccountId = ?1 AND Name <> 'INBOX'"));
    st.bind(1, kAccount);
    QStringList stored;
    while (st.step())
        stored << st.column(0).toString();
    st.reset();
    stored.sort();
    names.sort();
    // Every name stored exactly as listed, compared sorted.
    QCOMPARE(stored, names);
    Statement trash = dm.Inbox->database()->prepare(QStringLiteral("SELECT count(*) FROM Trash"));
    // Trash still exists and answers a query.
    QVERIFY(trash.step());
    trash.reset();
    // No file was made, moved or removed for any name.
    QCOMPARE(files(), before);
}

// An account with thousands of folders: those the server no longer lists are forgotten, those it lists keep
// what the sync knows of them, and another account's folders are left alone.
void TestImapSync::sync_thousandsOfMailboxes_unlistedOnesForgotten()
{
    // 5000 folders known beforehand; the server lists only those whose number is not a multiple of
    // 3.
    const int total = 5000;
    QStringList script = scriptedLogOn(QStringLiteral("UIDPLUS"));
    script << "C: 2 LIST"
           << R"(S: * LIST () "/" INBOX)";
    QStringList listed{QStringLiteral("INBOX")};
    // i % 3 != 0 lists 3333 of the 5000; the 1667 multiples of 3, Folder 0 to Folder 4998, go
    // unlisted.
    for (int i = 0; i < total; ++i)
        if (i % 3 != 0) {
            listed << QStringLiteral("Folder %1").arg(i);
            script << QStringLiteral("S: * LIST () \"/\" \"Folder %1\"").arg(i);
        }
    script << QStringList{"S: 2 OK listed",
                          "C: 3 LSUB",
                          "S: 3 OK listed",
                          "C: 4 SELECT",
                          "S: * 0 EXISTS",
                          "S: * OK [UIDVALIDITY 7] ok",
                          "S: 4 OK [READ-WRITE] selected",
                          "C: ",
                          "S: * BYE",
                          "close"};
    ScriptedServer scripted(script);
    Store store;
    Tdm& dm = *store.dm;
    SqliteDb& db = *dm.Inbox->database();
    {
        // What an earlier sync knew: every folder, each with its own state.
        Transaction tx(db.shared_from_this());
        // One transaction and one prepared statement for all inserts; UidNext is set to the
        // folder's number so each can be checked afterwards.
        Statement put = db.prepare(
            QStringLiteral("INSERT INTO ImapMailboxes (AccountId, Name, UidNext) VALUES (?1, ?2, ?3)"));
        for (int i = 0; i < total; ++i) {
            put.bind(1, kAccount).bind(2, QStringLiteral("Folder %1").arg(i)).bind(3, i);
            put.run();
        }
        // The other account holds Folder 3, a name this account's folder loses, and one more;
        // neither may be touched.
        for (const QString& other : {QStringLiteral("Folder 3"), QStringLiteral("Not listed")}) {
            put.bind(1, kAccount + 1).bind(2, other).bind(3, 1);
            put.run();
        }
        tx.commit();
    }
    MailAccount a = account();
    a.POP3 = QStringLiteral("127.0.0.1");
    a.POP3Port = QString::number(scripted.port());
    a.SSLMode = 0;
    ImapSync job(dm, a, kAccount);
    const RunResult r = runToEnd(job);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').left(200).constData());

    const auto stored = [&db](qint64 account) {
        QMap<QString, QVariant> out;
        Statement st =
            db.prepare(QStringLiteral("SELECT Name, UidNext FROM ImapMailboxes WHERE AccountId = ?1"));
        st.bind(1, account);
        while (st.step())
            out.insert(st.column(0).toString(), st.column(1));
        st.reset();
        return out;
    };
    const auto mine = stored(kAccount);
    QStringList names = mine.keys();
    names.sort();
    listed.sort();
    // This account keeps exactly INBOX and the 3333 listed folders.
    QCOMPARE(names, listed);
    // mid(7) drops "Folder " and leaves the number: Folder 7 must still have UidNext 7.
    for (const QString& n : std::as_const(listed))
        if (n != QLatin1String("INBOX")) QCOMPARE(mine.value(n).toInt(), n.mid(7).toInt());
    QCOMPARE(stored(kAccount + 1).keys(), (QStringList{"Folder 3", "Not listed"}));
}

void TestImapSync::sync_junkRuleMovesBlockedSendersMailToJunk_data()
{
    QTest::addColumn<QString>("putInto");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("safe");
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("endsIn"); // the server's mailbox; the local table is its role's
    // A blocked domain catches an address in it.
    QTest::addRow("blocked domain") << "INBOX"
                                    << "x@spam.test"
                                    << ""
                                    << "spam.test"
                                    << "Junk";
    // Addresses are matched regardless of case.
    QTest::addRow("blocked address in capitals") << "INBOX"
                                                 << "X@SPAM.TEST"
                                                 << ""
                                                 << "x@spam.test"
                                                 << "Junk";
    // Safe outweighs blocked: the message stays in INBOX.
    QTest::addRow("safe and blocked") << "INBOX"
                                      << "x@spam.test"
                                      << "spam.test"
                                      << "spam.test"
                                      << "INBOX";
    // A blocked entry that matches nothing moves nothing.
    QTest::addRow("unlisted") << "INBOX"
                              << "x@spam.test"
                              << ""
                              << "other.test"
                              << "INBOX";
    // A safe sender's message put into Junk on the server stays there.
    QTest::addRow("safe sender in the server's Junk") << "Junk"
                                                      << "x@spam.test"
                                                      << "spam.test"
                                                      << ""
                                                      << "Junk";
}

void TestImapSync::sync_junkRuleMovesBlockedSendersMailToJunk()
{
    QFETCH(QString, putInto);
    QFETCH(QString, sender);
    QFETCH(QString, safe);
    QFETCH(QString, blocked);
    QFETCH(QString, endsIn);
    QByteArray m = message(QStringLiteral("screened"));
    // Only the screened message gets the chosen sender; plain keeps the default and stays where it
    // was put.
    m.replace("From: a@example.com", "From: " + sender.toUtf8());
    put(putInto, {m, message(QStringLiteral("plain"))});
    Store store;
    Tdm& dm = *store.dm;
    if (!safe.isEmpty()) exec(dm, QStringLiteral("INSERT INTO SafeSenders (Adrs) VALUES (?1)"), {safe});
    if (!blocked.isEmpty())
        exec(dm, QStringLiteral("INSERT INTO BlockedSenders (Adrs) VALUES (?1)"), {blocked});
    // Junk is filed locally in Spam; other is the table the message must not be in.
    const QString table = endsIn == QLatin1String("Junk") ? QStringLiteral("Spam") : QStringLiteral("Inbox");
    const QString other = table == QLatin1String("Spam") ? QStringLiteral("Inbox") : QStringLiteral("Spam");
    // A second run finds everything where the first left it: nothing filed twice, nothing moved back.
    for (int run = 1; run <= 2; ++run) {
        // Two runs; the checks below hold after each.
        const RunResult r = sync(dm);
        QVERIFY2(r.ok(), qPrintable(r.error.text));
        // What the second client sees.
        QVERIFY2(serverHas(endsIn).contains(QStringLiteral("screened")),
                 qPrintable(serverHas(endsIn).join(',')));
        const QString elsewhere =
            endsIn == QLatin1String("Junk") ? QStringLiteral("INBOX") : QStringLiteral("Junk");
        QVERIFY(!serverHas(elsewhere).contains(QStringLiteral("screened")));
        const auto rows = rowsOf(dm, table);
        QVERIFY2(rows.contains(QStringLiteral("screened")), qPrintable(rows.keys().join(',')));
        QVERIFY(!rowsOf(dm, other).contains(QStringLiteral("screened")));
        // The row names the message's place on the server now, and no command waits for it.
        QVERIFY(rows[QStringLiteral("screened")].uid.isValid() &&
                !rows[QStringLiteral("screened")].uid.isNull());
        // No journal row waits for this account.
        Statement st = dm.Inbox->database()->prepare(
            QStringLiteral("SELECT count(*) FROM ImapJournal WHERE AccountId = ?1"));
        st.bind(1, kAccount);
        QVERIFY(st.step());
        QCOMPARE(st.columnInt64(0), 0);
        st.reset();
        Statement where = dm.Inbox->database()->prepare(
            QStringLiteral("SELECT Mailbox FROM %1 WHERE Subject = 'screened'").arg(table));
        QVERIFY(where.step());
        // The row's Mailbox holds the server's mailbox name, not the local table's.
        QCOMPARE(where.column(0).toString(), endsIn);
        where.reset();
        // Mail of other senders is where the server has it.
        QVERIFY(
            rowsOf(dm, putInto == QLatin1String("Junk") ? QStringLiteral("Spam") : QStringLiteral("Inbox"))
                .contains(QStringLiteral("plain")));
    }
}

// A mailbox beyond the five folders: listed by every sync, its messages brought in once the user opened it,
// into the table of server folders alone; what a second client expunges there goes here too.
void TestImapSync::sync_openedServerFolder_followsTheServer()
{
    // Projects has no role, so it is a server folder beyond the five.
    imapPeerLines({QStringLiteral("create"), QStringLiteral("Projects")});
    put(QStringLiteral("Projects"), {message(QStringLiteral("plan")), message(QStringLiteral("budget"))});
    put(QStringLiteral("INBOX"), {message(QStringLiteral("inbox one"))});
    Store store;
    Tdm& dm = *store.dm;
    RunResult r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    // Listed but not opened: no rows and nothing opened.
    QCOMPARE(rowsOf(dm, QStringLiteral("ServerFolders")).keys(), QStringList{});
    QCOMPARE(openedMailboxes(*dm.Inbox->database(), kAccount), QStringList{});

    // Opening returns an id; opening the same mailbox again returns the same id.
    const qint64 id = openMailbox(*dm.Inbox->database(), kAccount, QStringLiteral("Projects"));
    QVERIFY(id > 0);
    QCOMPARE(openMailbox(*dm.Inbox->database(), kAccount, QStringLiteral("Projects")), id);
    r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    // Only Projects' two messages are new; inbox one came in the first run.
    QCOMPARE(r.count, 2);
    const auto rows = rowsOf(dm, QStringLiteral("ServerFolders"));
    QCOMPARE(rows.keys(), (QStringList{"budget", "plan"}));
    QVERIFY(rows["plan"].msg.contains(QLatin1String("body of plan")));
    QCOMPARE(rowsOf(dm, QStringLiteral("Inbox")).keys(), QStringList{"inbox one"});
    Statement where = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT DISTINCT Mailbox FROM ServerFolders WHERE AccountId = ?1"));
    where.bind(1, kAccount);
    // One distinct mailbox name among the rows.
    QVERIFY(where.step());
    QCOMPARE(where.column(0).toString(), QStringLiteral("Projects"));
    QVERIFY(!where.step());
    where.reset();

    const QStringList uids = imapPeerLines({QStringLiteral("uids"), QStringLiteral("Projects")});
    QCOMPARE(uids.size(), 2);
    // The first UID listed is plan's, put first; budget remains.
    imapPeerLines({QStringLiteral("expunge"), QStringLiteral("Projects"), uids.first()});
    r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QCOMPARE(rowsOf(dm, QStringLiteral("ServerFolders")).keys(), QStringList{"budget"});
}

void TestImapSync::sync_restore_backToTheMailboxItCameFrom_data()
{
    QTest::addColumn<QString>("mailbox");
    QTest::addColumn<QString>("table"); // where its row is kept here
    QTest::addColumn<QString>("gone");  // when another client deletes the mailbox, if it does
    // INBOX and Sent have tables of their own; an opened mailbox's rows live in ServerFolders.
    QTest::newRow("INBOX") << "INBOX"
                           << "Inbox" << QString();
    QTest::newRow("Sent") << "Sent"
                          << "Sent" << QString();
    QTest::newRow("opened mailbox") << "Projects/2026"
                                    << "ServerFolders" << QString();
    // Deleted on the server after the move into Trash and before the restore.
    QTest::newRow("opened mailbox, gone before the restore") << "Projects/2026"
                                                             << "ServerFolders"
                                                             << "before the restore";
    // Deleted after the restore, before the run that replays the move back.
    QTest::newRow("opened mailbox, gone before the replay") << "Projects/2026"
                                                            << "ServerFolders"
                                                            << "before the replay";
}

// Deleted into Trash, synced, restored, synced: the message is back in its mailbox on the server once, and
// its row in the folder of that mailbox. A mailbox gone before the restore: the Inbox, said in one line. Gone
// after it, before the server was told: the server refuses the move, so the message stays in Trash there and
// its row comes back to Trash here (a row elsewhere naming Trash's copy would show twice or vanish).
void TestImapSync::sync_restore_backToTheMailboxItCameFrom()
{
    QFETCH(QString, mailbox);
    QFETCH(QString, table);
    QFETCH(QString, gone);
    const bool goneBeforeRestore = gone == QLatin1String("before the restore");
    const bool goneBeforeReplay = gone == QLatin1String("before the replay");
    const QString subject = QStringLiteral("wanderer");
    // Only the opened mailbox must be made and opened; INBOX and Sent are there already.
    if (table == QLatin1String("ServerFolders")) imapPeerLines({QStringLiteral("create"), mailbox});
    put(mailbox, {message(subject)});
    Store store;
    Tdm& dm = *store.dm;
    SqliteDb& db = *dm.Inbox->database();
    if (table == QLatin1String("ServerFolders")) openMailbox(db, kAccount, mailbox);
    RunResult r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    const qint64 row = rowsOf(dm, table).value(subject).rowId;
    QVERIFY(row);

    MarkState marks;
    FolderCommands commands(dm, marks);
    QStringList told;
    connect(&commands, &FolderCommands::told, this, [&told](const QString& text) { told << text; });
    // Each table goes into Trash its own way: FolderCommands for Inbox, MessageRows::move for
    // Sent, moveOpenedRow for ServerFolders.
    if (table == QLatin1String("Inbox")) {
        dm.Inbox->requery();
        QVERIFY(dm.Inbox->locateRowId(row));
        QCOMPARE(commands.deleteMessages(Tdm::pgInbox, {}, true), 1);
    } else if (table == QLatin1String("Sent")) {
        dm.Sent->requery();
        MessageRows::move(*dm.Sent, row, *dm.Trash);
    } else {
        QVERIFY(moveOpenedRow(db, row, QStringLiteral("Trash")));
    }
    r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    // After that run the server holds the message in Trash.
    QCOMPARE(serverHas(QStringLiteral("Trash")), QStringList{subject});
    if (goneBeforeRestore) {
        imapPeerLines({QStringLiteral("delete"), mailbox});
        // This run learns the mailbox is gone before the restore.
        r = sync(dm);
        QVERIFY2(r.ok(), qPrintable(r.error.text));
    }

    dm.Trash->requery();
    QVERIFY(dm.Trash->locate(QStringLiteral("Subject"), subject, Dataset::NoOptions));
    // Where message and row end: gone before the restore, INBOX and Inbox; gone before the replay,
    // Trash on both sides; else where they came from.
    const QString endsIn = goneBeforeRestore  ? QStringLiteral("INBOX")
                           : goneBeforeReplay ? QStringLiteral("Trash")
                                              : mailbox;
    const QString endsInTable = goneBeforeRestore  ? QStringLiteral("Inbox")
                                : goneBeforeReplay ? QStringLiteral("Trash")
                                                   : table;
    // The value compared is pgInbox for Inbox, pgSent for Sent and pgSearch otherwise; in the
    // gone-before-the-replay row endsInTable is Trash yet pgSearch is expected, since the mailbox
    // is deleted only after the restore.
    QCOMPARE(commands.restoreCurrent(Tdm::pgTrash), endsInTable == QLatin1String("Inbox") ? int(Tdm::pgInbox)
                                                    : endsInTable == QLatin1String("Sent")
                                                        ? int(Tdm::pgSent)
                                                        : int(Tdm::pgSearch));
    // One told line only when the mailbox was gone at the restore.
    QCOMPARE(told.size(), goneBeforeRestore ? 1 : 0);
    if (goneBeforeReplay) imapPeerLines({QStringLiteral("delete"), mailbox});
    r = sync(dm);
    // The refused move is given up, in one line.
    if (goneBeforeReplay)
        QVERIFY2(r.error.text.contains(QLatin1String("was given up")) && !r.error.text.contains(u'\n'),
                 qPrintable(r.error.text));
    else
        QVERIFY2(r.ok(), qPrintable(r.error.text));
    // What the first run left holds in the next.
    r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    // Exactly one copy on the server, in endsIn.
    QCOMPARE(serverHas(endsIn), QStringList{subject});
    if (!goneBeforeReplay) QCOMPARE(serverHas(QStringLiteral("Trash")), QStringList{});
    // The row is in endsInTable and in none of the other three.
    for (const QString& t : {QStringLiteral("Inbox"), QStringLiteral("Sent"), QStringLiteral("Trash"),
                             QStringLiteral("ServerFolders")})
        QCOMPARE(rowsOf(dm, t).keys(), t == endsInTable ? QStringList{subject} : QStringList{});
    // Its row names where the message is now.
    Statement place = db.prepare(
        QStringLiteral("SELECT Mailbox, Uid FROM %1 WHERE AccountId = ?1").arg(quoteIdentifier(endsInTable)));
    place.bind(1, kAccount);
    QVERIFY(place.step());
    // The row's Mailbox is endsIn and its Uid the first UID the server lists there, the only one.
    QCOMPARE(place.column(0).toString(), endsIn);
    QCOMPARE(place.column(1).toString(), imapPeerLines({QStringLiteral("uids"), endsIn}).value(0));
    place.reset();
}

// A server whose RFC822.SIZE for a message disagrees with the message it sends (the literal itself is whole):
// that message comes by its header alone, and the rest of the mailbox and the other mailboxes still sync.
// Treated as a failure it would stop every run at the same message.
void TestImapSync::sync_sizeMisstatedByTheServer_headerOnlyAndTheRunGoesOn()
{
    const QByteArray first = message(QStringLiteral("first"));
    const QByteArray liar = message(QStringLiteral("liar"));
    // The header block: up to and including the blank line, the index of CR LF CR LF plus 4.
    const QByteArray header = liar.left(liar.indexOf("\r\n\r\n") + 4);
    const QByteArray third = message(QStringLiteral("third"));
    // RFC822.SIZE for liar claims 10 bytes more than its literal holds.
    const qint64 claimed = liar.size() + 10;
    QStringList script = scriptedLogOn(QStringLiteral("UIDPLUS"));
    script << "C: 2 LIST"
           << R"(S: * LIST () "/" INBOX)"
           << R"(S: * LIST (\Drafts) "/" Drafts)"
           << "S: 2 OK listed"
           << "C: 3 LSUB"
           << "S: 3 OK listed"
           << "C: 4 SELECT"
           << "S: * 3 EXISTS"
           << "S: * OK [UIDVALIDITY 7] ok"
           << "S: 4 OK [READ-WRITE] selected"
           << "C: 5 UID FETCH 1:*" << infoLine(1, 5, first.size(), {}) << infoLine(2, 6, claimed, {})
           << infoLine(3, 7, third.size(), {}) << "S: 5 OK fetched"
           << "C: 6 UID FETCH 5:7";
    // The batch 5:7 brings liar with a size that disagrees; the script then expects each message
    // asked for alone, 5, 6, 6 again by its header, then 7, and finally Drafts selected, so the
    // run goes on past liar.
    script << fetchedLines(1, 5, first, first.size()) << fetchedLines(2, 6, liar, claimed)
           << fetchedLines(3, 7, third, third.size()) << "S: 6 OK fetched"
           << "C: 7 UID FETCH 5 (UID FLAGS RFC822.SIZE BODY.PEEK[])"
           << fetchedLines(1, 5, first, first.size()) << "S: 7 OK fetched"
           << "C: 8 UID FETCH 6 (UID FLAGS RFC822.SIZE BODY.PEEK[])" << fetchedLines(2, 6, liar, claimed)
           << "S: 8 OK fetched"
           << "C: 9 UID FETCH 6 (UID FLAGS RFC822.SIZE BODY.PEEK[HEADER])"
           << fetchedLines(2, 6, header, claimed, "BODY[HEADER]") << "S: 9 OK fetched"
           << "C: 10 UID FETCH 7 (UID FLAGS RFC822.SIZE BODY.PEEK[])"
           << fetchedLines(3, 7, third, third.size()) << "S: 10 OK fetched"
           << "C: 11 SELECT"
           << "S: * 0 EXISTS"
           << "S: * OK [UIDVALIDITY 3] ok"
           << "S: 11 OK [READ-WRITE] selected"
           << "C: "
           << "S: * BYE"
           << "close";
    Store store;
    Tdm& dm = *store.dm;
    const RunResult r = syncScripted(dm, script);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    const auto inbox = rowsOf(dm, QStringLiteral("Inbox"));
    QCOMPARE(inbox.keys(), (QStringList{"first", "liar", "third"}));
    QCOMPARE(inbox["first"].partial, 0);
    // liar is kept by its header alone, under its own UID 6.
    QCOMPARE(inbox["liar"].partial, 1);
    QCOMPARE(inbox["liar"].uid.toLongLong(), 6);
    QCOMPARE(inbox["third"].partial, 0);
}

void TestImapSync::sync_changeWithoutFlags_keepsTheReadState_data()
{
    QTest::addColumn<bool>("qresync");
    QTest::newRow("flags left out of the asked FETCH") << false;
    QTest::newRow("QRESYNC names a change without its flags") << true;
}

// A FETCH that does not name the flags tells nothing of them: the read state the row has stays.
void TestImapSync::sync_changeWithoutFlags_keepsTheReadState()
{
    QFETCH(bool, qresync);
    const QByteArray read = message(QStringLiteral("read"));
    QStringList first = scriptedLogOn(QStringLiteral("UIDPLUS"));
    first << "C: 2 LIST"
          << R"(S: * LIST () "/" INBOX)"
          << "S: 2 OK listed"
          << "C: 3 LSUB"
          << "S: 3 OK listed"
          << "C: 4 SELECT"
          << "S: * 1 EXISTS"
          << "S: * OK [UIDVALIDITY 7] ok"
          << "S: 4 OK [READ-WRITE] selected"
          << "C: 5 UID FETCH 1:*" << infoLine(1, 5, read.size(), QStringLiteral("\\Seen"))
          << "S: 5 OK fetched"
          << "C: 6 UID FETCH 5";
    // The first run files read with \Seen, which the check below sees as imgIndex 5.
    first << fetchedLines(1, 5, read, read.size(), "BODY[]", QStringLiteral("\\Seen")) << "S: 6 OK fetched"
          << "C: "
          << "S: * BYE"
          << "close";
    Store store;
    Tdm& dm = *store.dm;
    RunResult r = syncScripted(dm, first);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QCOMPARE(rowsOf(dm, QStringLiteral("Inbox"))["read"].imgIndex, 5);

    QStringList second;
    if (qresync) {
        // With HighestModSeq 10 stored the second run selects INBOX with QRESYNC (7 10:
        // UIDVALIDITY 7 from the first run and that mod-sequence.
        exec(dm, QStringLiteral("UPDATE ImapMailboxes SET HighestModSeq = 10 WHERE Name = 'INBOX'"));
        second = scriptedLogOn(QStringLiteral("UIDPLUS QRESYNC"));
        // The server reports UID 5 changed at MODSEQ 12 without any FLAGS, in the SELECT and in
        // the fetch of UIDs from 6 on.
        second << "C: 2 ENABLE QRESYNC"
               << "S: * ENABLED QRESYNC"
               << "S: 2 OK enabled"
               << "C: 3 LIST"
               << R"(S: * LIST () "/" INBOX)"
               << "S: 3 OK listed"
               << "C: 4 LSUB"
               << "S: 4 OK listed"
               << "C: 5 SELECT \"INBOX\" (QRESYNC (7 10"
               << "S: * 1 EXISTS"
               << "S: * OK [UIDVALIDITY 7] ok"
               << "S: * OK [HIGHESTMODSEQ 12] ok"
               << "S: * 1 FETCH (UID 5 MODSEQ (12))"
               << "S: 5 OK [READ-WRITE] selected"
               << "C: 6 UID FETCH 6:*"
               << "S: * 1 FETCH (UID 5 MODSEQ (12))"
               << "S: 6 OK fetched";
    } else {
        // Without QRESYNC the listing fetch answers UID 5 with size and date only, no FLAGS.
        second = scriptedLogOn(QStringLiteral("UIDPLUS"));
        second << "C: 2 LIST"
               << R"(S: * LIST () "/" INBOX)"
               << "S: 2 OK listed"
               << "C: 3 LSUB"
               << "S: 3 OK listed"
               << "C: 4 SELECT"
               << "S: * 1 EXISTS"
               << "S: * OK [UIDVALIDITY 7] ok"
               << "S: 4 OK [READ-WRITE] selected"
               << "C: 5 UID FETCH 1:*"
               << QStringLiteral("S: * 1 FETCH (UID 5 RFC822.SIZE %1 INTERNALDATE \"03-Mar-2026 10:00:00 "
                                 "+0000\")")
                      .arg(read.size())
               << "S: 5 OK fetched";
    }
    second << "C: "
           << "S: * BYE"
           << "close";
    r = syncScripted(dm, second);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    const auto inbox = rowsOf(dm, QStringLiteral("Inbox"));
    QCOMPARE(inbox.keys(), QStringList{"read"});
    // Still 5: a FETCH naming no flags left the read state as it was.
    QCOMPARE(inbox["read"].imgIndex, 5);
}

QV_TEST_MAIN(TestImapSync)
#include "tst_imapsync.moc"
