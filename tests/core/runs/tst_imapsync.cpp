#include "TestMain.h"
#include "core/mail/ImapPeer.h"
#include "core/mail/MailServer.h"
#include "core/mail/ScriptedServer.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "folders/FolderCommands.h"
#include "mail/TIMAP.h"
#include "runs/ImapSync.h"
#include "store/DataFolder.h"
#include "store/OpenedMailboxes.h"
#include "store/SqliteDb.h"

#include <QFuture>
#include <QProcess>
#include <QTcpServer>
#include <QtConcurrent/QtConcurrentRun>

using namespace qv;
using namespace qv::test;

namespace {

constexpr qint64 kAccount = 1;

// A message with a Message-ID of its subject, a body of bodySize bytes, and with attachment a small file.
QByteArray message(const QString& subject, int bodySize = 20, bool attachment = false)
{
    const QByteArray s = subject.toUtf8();
    QByteArray body(bodySize, 'x');
    QByteArray head = "From: a@example.com\r\nTo: test@quorvane.test\r\nSubject: " + s + "\r\nMessage-ID: <" +
                      s + "@sync>\r\nDate: Tue, 3 Mar 2026 10:00:00 +0000\r\nMIME-Version: 1.0\r\n";
    if (!attachment) return head + "Content-Type: text/plain\r\n\r\nbody of " + s + " " + body + "\r\n";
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
    QStringList out;
    for (const QString& uid : imapPeerLines({QStringLiteral("uids"), mailbox})) {
        QString subject;
        for (const QString& line : imapPeerLines({QStringLiteral("fetch"), mailbox, uid}))
            if (line.startsWith(QLatin1String("Subject: "))) subject = line.mid(9);
        const bool seen =
            imapPeerLines({QStringLiteral("flags"), mailbox, uid}).contains(QStringLiteral("\\Seen"));
        out << subject + (seen ? QStringLiteral(" [seen]") : QString());
    }
    out.sort();
    return out;
}

// One row of a folder as the sync left it.
struct Row
{
    qint64 rowId = 0;
    QVariant uid;
    QVariant uidValidity;
    int imgIndex = 0;
    int partial = 0;
    QString msg;
    QString ran;
    QString attName;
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
    Statement st = dm.Inbox->database()->prepare(
        QStringLiteral(
            "SELECT Subject, rowid, Uid, UidValidity, ImgIndex, coalesce(Partial, 0), Msg, Ran, AttName "
            "FROM %1 WHERE AccountId = ?1")
            .arg(table));
    st.bind(1, kAccount);
    while (st.step()) {
        const QString subject = st.column(0).toString();
        if (out.contains(subject))
            QTest::qFail(qPrintable(subject + QStringLiteral(" twice")), __FILE__, __LINE__);
        out.insert(subject, Row{st.columnInt64(1), st.column(2), st.column(3), int(st.columnInt64(4)),
                                int(st.columnInt64(5)), st.column(6).toString(), st.column(7).toString(),
                                st.column(8).toString()});
    }
    st.reset();
    return out;
}

void exec(Tdm& dm, const QString& sql, const QVariantList& values = {})
{
    Statement st = dm.Inbox->database()->prepare(sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        st.bind(int(i) + 1, values[i]);
    st.run();
}

} // namespace

class TestImapSync : public QObject
{
    Q_OBJECT

    MailServer server;
    int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");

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
        TIMAP c;
        c.setTls(TlsMode::StartTls);
        QList<quint32> uids;
        const bool ok = onMailWorker([&] {
            if (!c.Connect(server.host, imap, server.user, server.password).ok()) return false;
            for (const QByteArray& m : messages) {
                const auto a = c.Append(mailbox, m, flags);
                if (!a.ok()) return false;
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
        ImapSync job(dm, account(wholeUpToKB), kAccount);
        const QString path = dm.mainFilePath();
        if (during)
            connect(
                &job, &ImapSync::progress, &job,
                [&](ImapSync::Stage stage) {
                    if (stage == ImapSync::Stage::Listing) during(*SqliteDb::openWorker(path));
                },
                Qt::DirectConnection);
        return runToEnd(job);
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
        QDir(downloadsFolder()).removeRecursively();
        QDir(tempFolder()).removeRecursively();
    }

    void sync_firstSync_foldersByRoleAndLargeMessagesHeaderOnly();
    void sync_convergesWithChangesOnBothSides_data();
    void sync_convergesWithChangesOnBothSides();
    void sync_uidValidityChange_matchesByMessageIdAndKeepsLocalRows();
    void sync_killedAnywhere_thenSyncedAgain_eachMessageOnce_data();
    void sync_killedAnywhere_thenSyncedAgain_eachMessageOnce();
    void sync_cutLiteral_storesNothingPartial();
    void sync_offlineCommandsReplayedFirst();
    void sync_openedServerFolder_followsTheServer();
};

void TestImapSync::sync_firstSync_foldersByRoleAndLargeMessagesHeaderOnly()
{
    put(QStringLiteral("INBOX"), {message(QStringLiteral("small")), message(QStringLiteral("large"), 3000)});
    put(QStringLiteral("INBOX"), {message(QStringLiteral("read"))}, {QStringLiteral("\\Seen")});
    put(QStringLiteral("Sent"), {message(QStringLiteral("sent one"))}, {QStringLiteral("\\Seen")});
    put(QStringLiteral("Junk"), {message(QStringLiteral("junk one"))});
    Store store;
    Tdm& dm = *store.dm;
    const RunResult r = sync(dm, 2);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QCOMPARE(r.count, 5);

    const auto inbox = rowsOf(dm, QStringLiteral("Inbox"));
    QCOMPARE(inbox.keys(), (QStringList{"large", "read", "small"}));
    QCOMPARE(inbox["small"].partial, 0);
    QVERIFY(inbox["small"].msg.contains(QLatin1String("body of small")));
    // Over the account's limit: its header block alone, the rest when opened.
    QCOMPARE(inbox["large"].partial, 1);
    QVERIFY(!inbox["large"].msg.contains(QLatin1String("xxxx")));
    QCOMPARE(inbox["small"].imgIndex, 0);
    QCOMPARE(inbox["read"].imgIndex, 5);
    QCOMPARE(rowsOf(dm, QStringLiteral("Sent")).keys(), QStringList{"sent one"});
    QCOMPARE(rowsOf(dm, QStringLiteral("Spam")).keys(), QStringList{"junk one"});

    Statement boxes = dm.Inbox->database()->prepare(QStringLiteral(
        "SELECT Name, Role, UidValidity > 0, UidNext, HighestModSeq > 0 FROM ImapMailboxes WHERE "
        "AccountId = ?1 AND Role IS NOT NULL ORDER BY Role"));
    boxes.bind(1, kAccount);
    QStringList roles;
    while (boxes.step()) {
        roles << boxes.column(0).toString() + u'=' + boxes.column(1).toString();
        QVERIFY(boxes.columnInt64(2) && boxes.columnInt64(4));
        if (boxes.column(1).toString() == QLatin1String("Inbox"))
            QCOMPARE(boxes.columnInt64(3), inbox["read"].uid.toLongLong() + 1);
    }
    boxes.reset();
    QCOMPARE(roles, (QStringList{"Drafts=Drafts", "INBOX=Inbox", "Sent=Sent", "Junk=Spam", "Trash=Trash"}));
}

void TestImapSync::sync_convergesWithChangesOnBothSides_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("compareUidLists"); // as with a server without QRESYNC
    // What INBOX holds after: subject and read state; and what Trash holds.
    QTest::addColumn<QStringList>("inbox");
    QTest::addColumn<QStringList>("trash");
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
    const quint32 a = put(QStringLiteral("INBOX"), {message(QStringLiteral("a"), 20, true)}).value(0);
    put(QStringLiteral("INBOX"), {message(QStringLiteral("b"))}, {QStringLiteral("\\Seen")});
    Store store;
    Tdm& dm = *store.dm;
    QVERIFY(sync(dm).ok());
    const Row before = rowsOf(dm, QStringLiteral("Inbox")).value(QStringLiteral("a"));
    const QString attachment = QDir(downloadsFolder()).filePath(before.ran + before.attName);
    QVERIFY2(QFile::exists(attachment), qPrintable(attachment));

    const QString uid = QString::number(a);
    // Done here while the run goes: the journal is replayed already, so the sync finds the entry.
    QString journaled;
    auto journal = [&](const QString& op) { journaled = op; };
    auto during = [&](SqliteDb& db) {
        if (journaled.isEmpty()) return;
        Statement st = db.prepare(QStringLiteral(
            "INSERT INTO ImapJournal (AccountId, Op, Mailbox, UidValidity, Uid, Flags, Ran) VALUES "
            "(?1, ?2, 'INBOX', ?3, ?4, '+\\Seen', ?5)"));
        st.bind(1, kAccount).bind(2, journaled).bind(3, before.uidValidity).bind(4, before.uid);
        st.bind(5, before.ran);
        st.run();
    };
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
        journal(QStringLiteral("flags"));
        imapPeerLines({QStringLiteral("store"), QStringLiteral("INBOX"), uid, QStringLiteral("+"),
                       QStringLiteral("\\Flagged")});
    } else if (change.startsWith(QLatin1String("expunged elsewhere, moved here"))) {
        journal(QStringLiteral("move"));
        imapPeerLines({QStringLiteral("expunge"), QStringLiteral("INBOX"), uid});
    }
    if (compareUidLists) exec(dm, QStringLiteral("UPDATE ImapMailboxes SET HighestModSeq = NULL"));

    const RunResult r = sync(dm, 2048, during);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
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
    const auto trashRows = rowsOf(dm, QStringLiteral("Trash"));
    const bool givenUp = journaled == QLatin1String("move");
    const RunResult again = sync(dm);
    if (givenUp) {
        QCOMPARE(again.error.text.count(u'\n'), 0);
        QVERIFY2(again.error.text.contains(QLatin1String("given up")), qPrintable(again.error.text));
        inboxRows.remove(QStringLiteral("a"));
    } else {
        QVERIFY2(again.ok(), qPrintable(again.error.text));
    }
    QVERIFY(rowsOf(dm, QStringLiteral("Inbox")) == inboxRows);
    QVERIFY(rowsOf(dm, QStringLiteral("Trash")) == trashRows);
}

void TestImapSync::sync_uidValidityChange_matchesByMessageIdAndKeepsLocalRows()
{
    put(QStringLiteral("Trash"), {message(QStringLiteral("kept")), message(QStringLiteral("journaled")),
                                  message(QStringLiteral("gone"))});
    Store store;
    Tdm& dm = *store.dm;
    QVERIFY(sync(dm).ok());
    const auto before = rowsOf(dm, QStringLiteral("Trash"));
    QCOMPARE(before.size(), 3);
    // A row not yet on the server, and one with a change not yet replayed.
    exec(dm,
         QStringLiteral("INSERT INTO Trash (Number, Subject, MessageId, AccountId, Ran) VALUES (99, 'local', "
                        "'<local@here>', ?1, 123456)"),
         {kAccount});
    // (done while the run goes, after its replay)
    auto during = [&before](SqliteDb& db) {
        Statement st = db.prepare(QStringLiteral(
            "INSERT INTO ImapJournal (AccountId, Op, Mailbox, UidValidity, Uid, Ran) VALUES (?1, "
            "'expunge', 'Trash', ?2, ?3, ?4)"));
        st.bind(1, kAccount).bind(2, before["journaled"].uidValidity).bind(3, before["journaled"].uid);
        st.bind(4, before["journaled"].ran);
        st.run();
    };

    // A new UIDVALIDITY: the same message under a new UID, and a new one.
    imapPeerLines({QStringLiteral("recreate"), QStringLiteral("Trash")});
    put(QStringLiteral("Trash"), {message(QStringLiteral("new")), message(QStringLiteral("kept"))});
    const RunResult r = sync(dm, 2048, during);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    const auto after = rowsOf(dm, QStringLiteral("Trash"));
    QCOMPARE(after.keys(), (QStringList{"journaled", "kept", "local", "new"}));
    QVERIFY(after["kept"].uidValidity != before["kept"].uidValidity);
    // Matched, not fetched again: the same row under its new UID.
    QCOMPARE(after["kept"].rowId, before["kept"].rowId);
    QCOMPARE(after["kept"].uid.toLongLong(), 2);
    QCOMPARE(after["new"].uid.toLongLong(), 1);
    QVERIFY(after["local"].uid.isNull());
    QVERIFY(after["journaled"].uid.isNull());
    // The next run gives the expunge up (its message was in the old Trash) and the row goes; the rest stays.
    const RunResult again = sync(dm);
    QVERIFY2(again.error.text.contains(QLatin1String("UIDVALIDITY")), qPrintable(again.error.text));
    QCOMPARE(again.error.text.count(u'\n'), 0);
    auto kept = after;
    kept.remove(QStringLiteral("journaled"));
    QVERIFY(rowsOf(dm, QStringLiteral("Trash")) == kept);
}

void TestImapSync::sync_killedAnywhere_thenSyncedAgain_eachMessageOnce_data()
{
    QTest::addColumn<QString>("killAt");
    QTest::newRow("first batch written, not committed") << "Filing:32";
    QTest::newRow("first batch committed") << "Filed:32";
    QTest::newRow("INBOX's state saved") << "Saved:40";
}

void TestImapSync::sync_killedAnywhere_thenSyncedAgain_eachMessageOnce()
{
    QFETCH(QString, killAt);
    const int total = 40;
    QList<QByteArray> messages;
    for (int i = 1; i <= total; ++i)
        messages << message(QStringLiteral("m%1").arg(i), 20, true);
    put(QStringLiteral("INBOX"), messages);
    std::optional<Store> store(std::in_place);
    store->dm.reset();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_RECEIVE_PORT"), QString::number(imap));
    env.insert(QStringLiteral("QV_RECEIVE_SSLMODE"), QStringLiteral("2"));
    env.insert(QStringLiteral("QV_KILL_AT"), killAt);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../qv-imapsync"));
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    const RunResult r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    const auto rows = rowsOf(dm, QStringLiteral("Inbox"));
    QCOMPARE(rows.size(), total);
    for (const Row& row : rows) {
        QFile att(QDir(downloadsFolder()).filePath(row.ran + row.attName));
        QVERIFY2(att.open(QIODevice::ReadOnly) && att.readAll() == "attached", qPrintable(att.fileName()));
    }
    QCOMPARE(QDir(downloadsFolder()).entryList(QDir::Files).size(), total);
}

void TestImapSync::sync_cutLiteral_storesNothingPartial()
{
    const QByteArray first = message(QStringLiteral("whole"));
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
        "C: 6 UID FETCH 5",
        QStringLiteral("S: * 1 FETCH (UID 5 RFC822.SIZE %1 FLAGS () BODY[] {%1}").arg(first.size()),
        QStringLiteral("S: ") + QString::fromLatin1(first.chopped(2)),
        "S: )",
        "S: 6 OK fetched",
        "C: 7 UID FETCH 6",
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
    QCOMPARE(r.error.kind, MailResult::Kind::LostConnection);
    // The whole one is kept; of the cut one nothing, and the mailbox's state is not saved, so the next run
    // asks for it again.
    const auto rows = rowsOf(dm, QStringLiteral("Inbox"));
    QCOMPARE(rows.keys(), QStringList{"whole"});
    QCOMPARE(rows["whole"].uid.toLongLong(), 5);
    Statement st = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT UidValidity FROM ImapMailboxes WHERE AccountId = ?1 AND Name = 'INBOX'"));
    st.bind(1, kAccount);
    QVERIFY(st.step());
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
    dm.Inbox->requery();
    MarkState marks;
    FolderCommands commands(dm, marks);
    for (const char* subject : {"read here", "gone elsewhere"}) {
        QVERIFY(dm.Inbox->locate(QStringLiteral("Subject"), QLatin1String(subject), Dataset::NoOptions));
        commands.markRead(Tdm::pgInbox);
    }
    QVERIFY(dm.Inbox->locate(QStringLiteral("Subject"), QStringLiteral("deleted here"), Dataset::NoOptions));
    QCOMPARE(commands.deleteMessages(Tdm::pgInbox, {}, true), 1);

    // The server out of reach: the run fails and every command waits.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    MailAccount offline = account();
    offline.POP3Port = QString::number(port);
    ImapSync unreachable(dm, offline, kAccount);
    QVERIFY(!runToEnd(unreachable).ok());
    QCOMPARE(serverHas(QStringLiteral("INBOX")),
             (QStringList{"deleted here", "gone elsewhere", "read here"}));

    // Meanwhile another client expunges one of them: its command is given up with one line.
    const QStringList uids = imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")});
    imapPeerLines({QStringLiteral("expunge"), QStringLiteral("INBOX"), uids.last()});

    const RunResult r = sync(dm);
    const QStringList lines = r.error.text.split(u'\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QLatin1String("no longer in INBOX")), qPrintable(r.error.text));
    QCOMPARE(serverHas(QStringLiteral("INBOX")), QStringList{"read here [seen]"});
    QCOMPARE(serverHas(QStringLiteral("Trash")), QStringList{"deleted here"});
    // The comparison after the replay keeps what was done here.
    const auto inbox = rowsOf(dm, QStringLiteral("Inbox"));
    QCOMPARE(inbox.keys(), QStringList{"read here"});
    QCOMPARE(inbox["read here"].imgIndex, 5);
    const auto trash = rowsOf(dm, QStringLiteral("Trash"));
    QCOMPARE(trash.keys(), QStringList{"deleted here"});
    QVERIFY(!trash["deleted here"].uid.isNull());
    Statement left = dm.Inbox->database()->prepare(QStringLiteral("SELECT 1 FROM ImapJournal"));
    QVERIFY(!left.step());
    left.reset();
}

// A mailbox beyond the five folders: listed by every sync, its messages brought in once the user opened it,
// into the table of server folders alone; what a second client expunges there goes here too.
void TestImapSync::sync_openedServerFolder_followsTheServer()
{
    imapPeerLines({QStringLiteral("create"), QStringLiteral("Projects")});
    put(QStringLiteral("Projects"), {message(QStringLiteral("plan")), message(QStringLiteral("budget"))});
    put(QStringLiteral("INBOX"), {message(QStringLiteral("inbox one"))});
    Store store;
    Tdm& dm = *store.dm;
    RunResult r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QCOMPARE(rowsOf(dm, QStringLiteral("ServerFolders")).keys(), QStringList{});
    QCOMPARE(openedMailboxes(*dm.Inbox->database(), kAccount), QStringList{});

    const qint64 id = openMailbox(*dm.Inbox->database(), kAccount, QStringLiteral("Projects"));
    QVERIFY(id > 0);
    QCOMPARE(openMailbox(*dm.Inbox->database(), kAccount, QStringLiteral("Projects")), id);
    r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QCOMPARE(r.count, 2);
    const auto rows = rowsOf(dm, QStringLiteral("ServerFolders"));
    QCOMPARE(rows.keys(), (QStringList{"budget", "plan"}));
    QVERIFY(rows["plan"].msg.contains(QLatin1String("body of plan")));
    QCOMPARE(rowsOf(dm, QStringLiteral("Inbox")).keys(), QStringList{"inbox one"});
    Statement where = dm.Inbox->database()->prepare(
        QStringLiteral("SELECT DISTINCT Mailbox FROM ServerFolders WHERE AccountId = ?1"));
    where.bind(1, kAccount);
    QVERIFY(where.step());
    QCOMPARE(where.column(0).toString(), QStringLiteral("Projects"));
    QVERIFY(!where.step());
    where.reset();

    const QStringList uids = imapPeerLines({QStringLiteral("uids"), QStringLiteral("Projects")});
    QCOMPARE(uids.size(), 2);
    imapPeerLines({QStringLiteral("expunge"), QStringLiteral("Projects"), uids.first()});
    r = sync(dm);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QCOMPARE(rowsOf(dm, QStringLiteral("ServerFolders")).keys(), QStringList{"budget"});
}

QV_TEST_MAIN(TestImapSync)
#include "tst_imapsync.moc"
