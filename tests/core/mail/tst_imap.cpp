#include "ImapPeer.h"
#include "MailServer.h"
#include "ScriptedImap.h"
#include "ScriptedServer.h"
#include "TestMain.h"
#include "mail/TIMAP.h"

#include <QFuture>
#include <QProcess>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>

using namespace qv;
using namespace qv::test;

class TestImap : public QObject
{
    Q_OBJECT

    MailServer server;
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number;
    // initTestCase rejects a 0 for either port.
    int imap = qEnvironmentVariableIntValue("QV_IMAP_PORT");
    int imaps = qEnvironmentVariableIntValue("QV_IMAPS_PORT");

    // The TLS mode is set before Connect and also picks the port: DedicatedPort uses imaps, any
    // other mode uses imap. An empty password means the server's real one, so a caller passes a
    // password only to log on with a wrong one.
    MailResult logOn(TIMAP& c, TlsMode tls, const QString& password = {})
    {
        c.setTls(tls);
        return onMailWorker([&] {
            return c.Connect(server.host, tls == TlsMode::DedicatedPort ? imaps : imap, server.user,
                             password.isEmpty() ? server.password : password);
        });
    }

    // Sends a message through postfix and waits (bounded) until dovecot serves it in INBOX; its UID.
    quint32 postAndWait(const QString& subject)
    {
        // Only the count before sending is kept, so the arrival is seen as the list growing and no
        // particular UID has to be known in advance.
        const int before = int(imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")}).size());
        imapPeer({QStringLiteral("send"), subject});
        QStringList uids;
        const bool arrived = QTest::qWaitFor(
            [&] {
                uids = imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")});
                return uids.size() > before;
            },
            30000);
        // The newest UID is taken as the last one listed. The result is 0 when nothing arrived
        // within 30000 ms, and IMAP never gives a message UID 0.
        return arrived ? uids.last().toUInt() : 0;
    }

  private slots:
    // QtTest runs this once before every test function; without both servers and ports the whole
    // run fails here.
    void initTestCase()
    {
        QVERIFY2(server.available() && imap > 0 && imaps > 0,
                 "start the test mail servers first (scripts/test does)");
        // Later tests use the server's certificate as trusted; the refused-log-on test calls this
        // again after it changes SSL_CERT_FILE.
        server.trustItsCertificate();
    }
    void init()
    {
        // QtTest calls init before each test function, so every test starts from a settled server
        // and an empty mailbox.
        server.settle();
        imapPeer({QStringLiteral("clear")});
    }

    void logOn_bothPortsPasswordAndBearer_data();
    void logOn_bothPortsPasswordAndBearer();
    void logOn_refusedInTheServersOrLibrarysWords_data();
    void logOn_refusedInTheServersOrLibrarysWords();
    void folders_specialUseAndSubscribed();
    void fetch_messagePostedThroughPostfixByteExact();
    void flags_bothWaysWithASecondClient();
    void move_toTrashAndExpungeSeenByTheSecondClient();
    void append_givesTheNewUid();
    void idle_wokenByMailThroughPostfixOrByWake();
    void qresync_reportsVanishedAndChangedFlags();
    void scriptedFaults_data();
    void scriptedFaults();
    void fetchMany_wholeMessagesOrNoneUnderFaults_data();
    void fetchMany_wholeMessagesOrNoneUnderFaults();
    void idle_endlessLineEndsTheSession();
};

void TestImap::logOn_bothPortsPasswordAndBearer_data()
{
    // Rows cover both TLS modes, each with a password log-on and with a bearer token.
    QTest::addColumn<TlsMode>("tls");
    QTest::addColumn<QString>("mechanism");
    QTest::newRow("STARTTLS, password") << TlsMode::StartTls << QString();
    QTest::newRow("implicit TLS, password") << TlsMode::DedicatedPort << QString();
    QTest::newRow("STARTTLS, XOAUTH2") << TlsMode::StartTls << QStringLiteral("XOAUTH2");
    QTest::newRow("implicit TLS, OAUTHBEARER") << TlsMode::DedicatedPort << QStringLiteral("OAUTHBEARER");
}

void TestImap::logOn_bothPortsPasswordAndBearer()
{
    QFETCH(TlsMode, tls);
    QFETCH(QString, mechanism);
    TIMAP c;
    // With a token no password is sent: a wrong one shows it is not what logged on.
    if (!mechanism.isEmpty())
        c.setBearer(QString::fromUtf8(imapPeer({QStringLiteral("token")}).trimmed()), mechanism);
    // Bearer rows pass a wrong password, so success can only come from the token; password rows
    // pass an empty one, which logOn turns into the real password.
    const MailResult r = logOn(c, tls, mechanism.isEmpty() ? QString() : QStringLiteral("not-the-password"));
    QVERIFY2(r.ok(), qPrintable(r.text));
    // These are the capabilities that the live tests below use.
    for (const char* cap : {"IDLE", "MOVE", "UIDPLUS", "CONDSTORE", "QRESYNC", "SPECIAL-USE"})
        QVERIFY2(c.HasCapability(QLatin1String(cap)), cap);
    QVERIFY(onMailWorker([&] { return c.Noop(); }).ok());
    QVERIFY(onMailWorker([&] { return c.Logout(); }).ok());
    // After Logout the client reports itself disconnected.
    QVERIFY(!c.Connected());
}

void TestImap::logOn_refusedInTheServersOrLibrarysWords_data()
{
    QTest::addColumn<TlsMode>("tls");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<MailResult::Kind>("kind");
    QTest::addColumn<QString>("words");
    QTest::newRow("bad password") << TlsMode::StartTls << QStringLiteral("wrong") << QString()
                                  << MailResult::Kind::LoginRefused
                                  << QStringLiteral("Authentication failed");
    // The password is empty, so logOn uses the right one and only the certificate check can fail.
    QTest::newRow("certificate from an unknown issuer")
        << TlsMode::DedicatedPort << QString() << qEnvironmentVariable("QV_UNKNOWN_CA_FILE")
        << MailResult::Kind::Tls << QStringLiteral("certificate");
}

void TestImap::logOn_refusedInTheServersOrLibrarysWords()
{
    QFETCH(TlsMode, tls);
    QFETCH(QString, password);
    QFETCH(QString, caFile);
    QFETCH(MailResult::Kind, kind);
    QFETCH(QString, words);
    // SSL_CERT_FILE is set for the whole process and is not unset here.
    if (!caFile.isEmpty()) qputenv("SSL_CERT_FILE", QFile::encodeName(caFile));
    TIMAP c;
    const MailResult r = logOn(c, tls, password);
    // Trust is restored before any check, because a failing QCOMPARE or QVERIFY returns from the
    // function and would skip a call placed after it.
    server.trustItsCertificate();
    QCOMPARE(r.kind, kind);
    // Only a case-insensitive fragment of the server's or the library's words is required, not the
    // full text.
    QVERIFY2(r.text.contains(words, Qt::CaseInsensitive), qPrintable(r.text));
    QVERIFY(!c.Connected());
}

void TestImap::folders_specialUseAndSubscribed()
{
    TIMAP c;
    QVERIFY(logOn(c, TlsMode::StartTls).ok());
    const auto listed = onMailWorker([&] { return c.ListFolders(); });
    QVERIFY2(listed.ok(), qPrintable(listed.result.text));
    // QMap::insert replaces an earlier entry of the same name, so a folder listed twice keeps its
    // last listing.
    QMap<QString, ImapFolder> byName;
    for (const ImapFolder& f : listed.value)
        byName.insert(f.name, f);
    QVERIFY(byName.contains(QStringLiteral("INBOX")));
    // INBOX has no special-use attribute: an empty string, not a guessed role.
    QVERIFY(byName.value(QStringLiteral("INBOX")).specialUse.isEmpty());
    const QMap<QString, QString> uses = {{QStringLiteral("Sent"), QStringLiteral("\\Sent")},
                                         {QStringLiteral("Drafts"), QStringLiteral("\\Drafts")},
                                         {QStringLiteral("Trash"), QStringLiteral("\\Trash")},
                                         {QStringLiteral("Junk"), QStringLiteral("\\Junk")}};
    // Each special-use folder must exist, carry its attribute, be subscribed and use '/' as its
    // hierarchy delimiter.
    for (auto u = uses.begin(); u != uses.end(); ++u) {
        QVERIFY2(byName.contains(u.key()), qPrintable(u.key()));
        QCOMPARE(byName.value(u.key()).specialUse, u.value());
        QVERIFY(byName.value(u.key()).subscribed);
        QCOMPARE(byName.value(u.key()).delimiter, QChar(u'/'));
    }
}

void TestImap::fetch_messagePostedThroughPostfixByteExact()
{
    // A 0 from postAndWait means the message never arrived, and the test stops at the next check.
    const quint32 uid = postAndWait(QStringLiteral("fetched whole"));
    QVERIFY(uid > 0);
    TIMAP c;
    QVERIFY(logOn(c, TlsMode::DedicatedPort).ok());
    const auto box = onMailWorker([&] { return c.Select(QStringLiteral("INBOX")); });
    QVERIFY2(box.ok(), qPrintable(box.result.text));
    QVERIFY(box.value.uidValidity > 0);
    // UIDNEXT is greater than every UID in use, so it must be above the one just posted.
    QVERIFY(box.value.uidNext > uid);
    // Exactly 1, because init emptied INBOX and only this message was posted.
    QCOMPARE(box.value.exists, 1u);
    QVERIFY(box.value.highestModSeq > 0);
    QCOMPARE(onMailWorker([&] { return c.SearchUids(); }).value, QList<quint32>{uid});

    // As the scripted "info" row shows, FetchInfo(1) asks for UID 1:*, so this lists every message
    // in the folder.
    const auto info = onMailWorker([&] { return c.FetchInfo(1); });
    QVERIFY(info.ok());
    QCOMPARE(info.value.size(), 1);
    QCOMPARE(info.value[0].uid, uid);
    QVERIFY(info.value[0].internalDate.isValid());
    QVERIFY(info.value[0].modSeq > 0);

    const auto whole = onMailWorker([&] { return c.FetchMessage(uid); });
    QVERIFY2(whole.ok(), qPrintable(whole.result.text));
    QVERIFY(!whole.value.gone);
    const QByteArray served =
        imapPeer({QStringLiteral("fetch"), QStringLiteral("INBOX"), QString::number(uid)});
    QVERIFY(served.contains("Subject: fetched whole"));
    // The whole message must match byte for byte what the second client fetches, and its length
    // must match the RFC822.SIZE listed.
    QCOMPARE(whole.value.bytes, served);
    QCOMPARE(whole.value.size, info.value[0].size);

    const auto header = onMailWorker([&] { return c.FetchHeader(uid); });
    QVERIFY(header.ok());
    // The header is a prefix of the served message and includes the blank line that ends it.
    QVERIFY(served.startsWith(header.value.bytes));
    QVERIFY(header.value.bytes.endsWith("\r\n\r\n"));
    // PEEK: reading it marked nothing.
    QVERIFY(!imapPeerLines({QStringLiteral("flags"), QStringLiteral("INBOX"), QString::number(uid)})
                 .contains(QStringLiteral("\\Seen")));
    // A UID the server does not have gives an answer marked gone instead of an error.
    QVERIFY(onMailWorker([&] { return c.FetchMessage(uid + 100); }).value.gone);

    // Many in one command: what the server has, whole or the header alone; a UID it lacks is left out.
    const auto many = onMailWorker([&] { return c.FetchMessages({uid + 100, uid}); });
    QVERIFY2(many.ok(), qPrintable(many.result.text));
    // Of the two UIDs asked for only the existing one comes back.
    QCOMPARE(many.value.size(), 1);
    QCOMPARE(many.value[0].uid, uid);
    QCOMPARE(many.value[0].bytes, served);
    QCOMPARE(many.value[0].size, info.value[0].size);
    // With the second argument true only headers come back, the same bytes that FetchHeader gave.
    const auto heads = onMailWorker([&] { return c.FetchMessages({uid}, true); });
    QVERIFY(heads.ok());
    QCOMPARE(heads.value.size(), 1);
    QCOMPARE(heads.value[0].bytes, header.value.bytes);
    // The many-message fetch also peeks: \Seen is still unset.
    QVERIFY(!imapPeerLines({QStringLiteral("flags"), QStringLiteral("INBOX"), QString::number(uid)})
                 .contains(QStringLiteral("\\Seen")));
}

void TestImap::flags_bothWaysWithASecondClient()
{
    const quint32 uid = postAndWait(QStringLiteral("flags"));
    TIMAP c;
    QVERIFY(logOn(c, TlsMode::StartTls).ok());
    QVERIFY(onMailWorker([&] { return c.Select(QStringLiteral("INBOX")); }).ok());
    // The third argument true adds the flags; false, used below, removes them. Each change is
    // checked through the second client.
    QVERIFY(onMailWorker([&] { return c.StoreFlags({uid}, {QStringLiteral("\\Seen")}, true); }).ok());
    QVERIFY(imapPeerLines({QStringLiteral("flags"), QStringLiteral("INBOX"), QString::number(uid)})
                .contains(QStringLiteral("\\Seen")));

    // The second client changes the flags behind this session's back, so the FetchInfo below has
    // to read them from the server.
    imapPeer({QStringLiteral("store"), QStringLiteral("INBOX"), QString::number(uid), QStringLiteral("-"),
              QStringLiteral("\\Seen")});
    imapPeer({QStringLiteral("store"), QStringLiteral("INBOX"), QString::number(uid), QStringLiteral("+"),
              QStringLiteral("\\Flagged")});
    // FetchInfo(uid, uid) limits the range to this one message.
    const auto info = onMailWorker([&] { return c.FetchInfo(uid, uid); });
    QVERIFY(info.ok() && info.value.size() == 1);
    QVERIFY(info.value[0].flags.contains(QStringLiteral("\\Flagged")));
    QVERIFY(!info.value[0].flags.contains(QStringLiteral("\\Seen")));

    QVERIFY(onMailWorker([&] { return c.StoreFlags({uid}, {QStringLiteral("\\Flagged")}, false); }).ok());
    QVERIFY(!imapPeerLines({QStringLiteral("flags"), QStringLiteral("INBOX"), QString::number(uid)})
                 .contains(QStringLiteral("\\Flagged")));
}

void TestImap::move_toTrashAndExpungeSeenByTheSecondClient()
{
    const quint32 first = postAndWait(QStringLiteral("to trash"));
    const quint32 second = postAndWait(QStringLiteral("to expunge"));
    TIMAP c;
    QVERIFY(logOn(c, TlsMode::StartTls).ok());
    QVERIFY(onMailWorker([&] { return c.Select(QStringLiteral("INBOX")); }).ok());
    // ImapCopied maps each moved UID to its UID in the target folder; uidOf(first) gives the new
    // one.
    const MailAnswer<ImapCopied> moved =
        onMailWorker([&] { return c.Move({first}, QStringLiteral("Trash")); });
    QVERIFY2(moved.ok(), qPrintable(moved.result.text));
    // The new UID, from the server's COPYUID, is the one the second client sees there.
    QCOMPARE(imapPeerLines({QStringLiteral("uids"), QStringLiteral("Trash")}),
             QStringList{QString::number(moved.value.uidOf(first))});

    // The message is marked \Deleted first, then Expunge removes it; since the first message was
    // already moved out, INBOX ends up empty.
    QVERIFY(onMailWorker([&] { return c.StoreFlags({second}, {QStringLiteral("\\Deleted")}, true); }).ok());
    QVERIFY(onMailWorker([&] { return c.Expunge({second}); }).ok());
    QVERIFY(imapPeerLines({QStringLiteral("uids"), QStringLiteral("INBOX")}).isEmpty());

    // Either outcome passes for a move to a missing folder; what is checked below is that the
    // session keeps working.
    const MailResult refused =
        onMailWorker([&] { return c.Move({first}, QStringLiteral("No such folder")); }).result;
    QVERIFY(refused.ok() || refused.kind == MailResult::Kind::Refused);
    const MailResult missing =
        onMailWorker([&] { return c.Select(QStringLiteral("No such folder")); }).result;
    // A SELECT of a missing folder is Refused with the server's own text, and the connection stays
    // open.
    QCOMPARE(missing.kind, MailResult::Kind::Refused);
    QVERIFY2(missing.text.contains(QLatin1String("Mailbox doesn't exist")), qPrintable(missing.text));
    QVERIFY(c.Connected());
}

void TestImap::append_givesTheNewUid()
{
    TIMAP c;
    QVERIFY(logOn(c, TlsMode::StartTls).ok());
    const QByteArray draft =
        MailServer::simpleMessage(QStringLiteral("me@quorvane.test"), QStringLiteral("draft"));
    // QTimeZone(3600) is a fixed offset one hour east of UTC. QDateTime equality compares
    // instants, so the check below also passes when the server reports the same moment in another
    // offset.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone(3600));
    const auto appended = onMailWorker([&] {
        return c.Append(QStringLiteral("Drafts"), draft,
                        {QStringLiteral("\\Draft"), QStringLiteral("\\Seen")}, when);
    });
    QVERIFY2(appended.ok(), qPrintable(appended.result.text));
    QVERIFY(appended.value.uid > 0 && appended.value.uidValidity > 0);
    const QString uid = QString::number(appended.value.uid);
    QCOMPARE(imapPeerLines({QStringLiteral("uids"), QStringLiteral("Drafts")}), QStringList{uid});
    // The appended message is stored byte for byte, and both flags were set at append time.
    QCOMPARE(imapPeer({QStringLiteral("fetch"), QStringLiteral("Drafts"), uid}), draft);
    const QStringList flags = imapPeerLines({QStringLiteral("flags"), QStringLiteral("Drafts"), uid});
    QVERIFY(flags.contains(QStringLiteral("\\Draft")) && flags.contains(QStringLiteral("\\Seen")));

    // The second argument true opens the folder read-only, and the folder's UIDVALIDITY equals the
    // one APPEND reported.
    const auto box = onMailWorker([&] { return c.Select(QStringLiteral("Drafts"), true); });
    QCOMPARE(box.value.uidValidity, appended.value.uidValidity);
    QVERIFY(box.value.readOnly);
    const auto info = onMailWorker([&] { return c.FetchInfo(appended.value.uid, appended.value.uid); });
    QCOMPARE(info.value.value(0).internalDate, when);
}

void TestImap::idle_wokenByMailThroughPostfixOrByWake()
{
    TIMAP c;
    QVERIFY(logOn(c, TlsMode::DedicatedPort).ok());
    QVERIFY(onMailWorker([&] { return c.Select(QStringLiteral("INBOX")); }).ok());

    // Idle blocks until the server speaks or Wake is called, so it runs on the mailWorkers()
    // thread pool while this thread sends mail and waits on the future.
    QFuture<MailAnswer<ImapIdleEnd>> idling = QtConcurrent::run(&mailWorkers(), [&c] { return c.Idle(120); });
    imapPeer({QStringLiteral("send"), QStringLiteral("pushed")});
    QVERIFY(QTest::qWaitFor([&] { return idling.isFinished(); }, 60000));
    const auto pushed = idling.result();
    QVERIFY2(pushed.ok(), qPrintable(pushed.result.text));
    // The new mail ends the IDLE as ServerSpoke, with the folder's new EXISTS count of 1.
    QCOMPARE(pushed.value.reason, ImapIdleEnd::Reason::ServerSpoke);
    QCOMPARE(pushed.value.exists, 1u);

    idling = QtConcurrent::run(&mailWorkers(), [&c] { return c.Idle(120); });
    // Wake is called from the test thread while Idle runs on the pool; the IDLE must then end as
    // Woken, not by timeout.
    c.Wake();
    QVERIFY(QTest::qWaitFor([&] { return idling.isFinished(); }, 60000));
    QVERIFY(idling.result().ok());
    QCOMPARE(idling.result().value.reason, ImapIdleEnd::Reason::Woken);
    // The session is in step after DONE.
    QCOMPARE(onMailWorker([&] { return c.SearchUids(); }).value.size(), 1);
}

void TestImap::qresync_reportsVanishedAndChangedFlags()
{
    const quint32 kept = postAndWait(QStringLiteral("kept"));
    const quint32 gone = postAndWait(QStringLiteral("gone"));
    TIMAP c;
    QVERIFY(logOn(c, TlsMode::StartTls).ok());
    // INBOX is selected once to record its HIGHESTMODSEQ, then Trash is selected so that the
    // changes below happen while INBOX is not open.
    const auto before = onMailWorker([&] { return c.Select(QStringLiteral("INBOX")); });
    QVERIFY(before.ok() && before.value.highestModSeq > 0);
    QVERIFY(onMailWorker([&] { return c.Select(QStringLiteral("Trash")); }).ok());

    imapPeer({QStringLiteral("store"), QStringLiteral("INBOX"), QString::number(kept), QStringLiteral("+"),
              QStringLiteral("\\Flagged")});
    imapPeer({QStringLiteral("expunge"), QStringLiteral("INBOX"), QString::number(gone)});

    // With the known state passed in, Select can report what changed since then: UIDs that
    // vanished and messages whose flags changed.
    ImapKnownState known;
    known.uidValidity = before.value.uidValidity;
    known.highestModSeq = before.value.highestModSeq;
    known.knownUids = {kept, gone};
    const auto after = onMailWorker([&] { return c.Select(QStringLiteral("INBOX"), false, &known); });
    QVERIFY2(after.ok(), qPrintable(after.result.text));
    QVERIFY(after.value.highestModSeq > before.value.highestModSeq);
    // vanished holds UID sets; the one set must contain the expunged UID and not the kept one.
    QCOMPARE(after.value.vanished.size(), 1);
    QVERIFY(after.value.vanished[0].contains(gone));
    QVERIFY(!after.value.vanished[0].contains(kept));
    QCOMPARE(after.value.changed.size(), 1);
    QCOMPARE(after.value.changed[0].uid, kept);
    QVERIFY(after.value.changed[0].flags.contains(QStringLiteral("\\Flagged")));

    // Only what changed since then, by CHANGEDSINCE.
    const auto changed = onMailWorker([&] { return c.FetchInfo(1, 0, before.value.highestModSeq); });
    // Only the flagged message has a mod-sequence above the recorded HIGHESTMODSEQ.
    QCOMPARE(changed.value.size(), 1);
    QCOMPARE(changed.value[0].uid, kept);
}

void TestImap::scriptedFaults_data()
{
    QTest::addColumn<QString>("capabilities");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<MailResult::Kind>("kind");
    QTest::addColumn<bool>("stillConnected");
    QTest::addColumn<QStringList>("sent");

    // Without QRESYNC no ENABLE is sent, so log-on uses A001, A002 and 1, SELECT is tag 2, and the
    // operation's first command is tag 3. The VANISHED row adds QRESYNC and so starts at 4.
    const QString all = QStringLiteral("UIDPLUS MOVE IDLE");
    // The literal announces 40 bytes, but only "Subject: cut" and its CRLF (14 bytes) arrive
    // before the close, so the answer is LostConnection with nothing partial kept.
    QTest::newRow("literal cut mid-message")
        << all << "fetch"
        << QStringList{"C: 3 UID FETCH 5", "S: * 1 FETCH (UID 5 RFC822.SIZE 40 BODY[] {40}",
                       "S: Subject: cut", "close"}
        << MailResult::Kind::LostConnection << false << QStringList{};
    // An untagged FETCH for another message, then BYE: the connection is lost, and the check at
    // 899 requires BYE's words in the text.
    QTest::newRow("BYE in the middle of a FETCH")
        << all << "fetch"
        << QStringList{"C: 3 UID FETCH 5", "S: * 2 FETCH (UID 6 FLAGS (\\Seen))", "S: * BYE going away now",
                       "close"}
        << MailResult::Kind::LostConnection << false << QStringList{};
    // BYE arrives while the FETCH's parentheses are still open, so the answer is malformed and
    // gives Protocol rather than LostConnection.
    QTest::newRow("BYE inside an unfinished FETCH")
        << all << "fetch"
        << QStringList{"C: 3 UID FETCH 5", "S: * 1 FETCH (UID 5 RFC822.SIZE 40 FLAGS (\\Seen)",
                       "S: * BYE going away now", "close"}
        << MailResult::Kind::Protocol << false << QStringList{};
    QTest::newRow("BYE instead of the FETCH")
        << all << "fetch" << QStringList{"C: 3 UID FETCH 5", "S: * BYE going away now", "close"}
        << MailResult::Kind::LostConnection << false << QStringList{};
    // The literal {4} is "Hi" plus CRLF, while RFC822.SIZE says 99. The command completes with OK,
    // so the session stays up, but the answer is Protocol.
    QTest::newRow("size that lies") << all << "fetch"
                                    << QStringList{"C: 3 UID FETCH 5",
                                                   "S: * 1 FETCH (UID 5 RFC822.SIZE 99 BODY[] {4}",
                                                   "S: Hi",
                                                   "S: )",
                                                   "S: 3 OK done",
                                                   "hang"}
                                    << MailResult::Kind::Protocol << true << QStringList{};
    // The message is expunged instead of fetched; the result is None and, as the check at 879
    // requires, marked gone.
    QTest::newRow("EXPUNGE of the message being fetched")
        << all << "fetch" << QStringList{"C: 3 UID FETCH 5", "S: * 1 EXPUNGE", "S: 3 OK done", "hang"}
        << MailResult::Kind::None << true << QStringList{};
    // The check at 898 expects exactly "the disk is on fire", so the bracketed response code must
    // not be part of the text.
    QTest::newRow("refused in the server's words")
        << all << "fetch"
        << QStringList{"C: 3 UID FETCH 5", "S: 3 NO [SERVERBUG] the disk is on fire", "hang"}
        << MailResult::Kind::Refused << true << QStringList{};
    // Script lines match by prefix, so the STORE's flag list is not checked there. sent compares
    // whole lines: with UIDPLUS the expunge is UID EXPUNGE limited to UID 5.
    QTest::newRow("no MOVE: COPY, STORE \\Deleted, UID EXPUNGE")
        << "UIDPLUS"
        << "move"
        << QStringList{"C: 3 UID COPY 5 Trash",
                       "S: 3 OK [COPYUID 1 5 8] copied",
                       "C: 4 UID STORE 5 +FLAGS.SILENT",
                       "S: 4 OK stored",
                       "C: 5 UID EXPUNGE 5",
                       "S: * 1 EXPUNGE",
                       "S: 5 OK expunged",
                       "hang"}
        << MailResult::Kind::None << true << QStringList{"3 UID COPY 5 Trash", "5 UID EXPUNGE 5"};
    // Without UIDPLUS the client stops after the STORE; the full STORE line, including (\Deleted),
    // must have been sent.
    QTest::newRow("no MOVE, no UIDPLUS: nothing else expunged")
        << ""
        << "move"
        << QStringList{"C: 3 UID COPY 5 Trash", "S: 3 OK copied", "C: 4 UID STORE 5 +FLAGS.SILENT",
                       "S: 4 OK stored", "hang"}
        << MailResult::Kind::None << true << QStringList{"4 UID STORE 5 +FLAGS.SILENT (\\Deleted)"};
    // Without IDLE, a NOOP stands in; its EXISTS of 4 ends the wait as ServerSpoke (checked at 892
    // and 893).
    QTest::newRow("no IDLE: NOOP") << "UIDPLUS"
                                   << "idle"
                                   << QStringList{"C: 3 NOOP", "S: * 4 EXISTS", "S: 3 OK done", "hang"}
                                   << MailResult::Kind::None << true << QStringList{"3 NOOP"};
    // sent needs the exact line "3 SELECT Trash", so any parameter added to the SELECT would fail
    // the check.
    QTest::newRow("no CONDSTORE: plain SELECT")
        << "UIDPLUS"
        << "select" << QStringList{"C: 3 SELECT Trash", "S: * 0 EXISTS", "S: 3 OK selected", "hang"}
        << MailResult::Kind::None << true << QStringList{"3 SELECT Trash"};
    // A server that lies: nothing of what it says about another message, a size that does not match or a
    // number out of range becomes part of an answer.
    QTest::newRow("FETCH answered with a UID not asked for")
        << all << "fetch"
        << QStringList{"C: 3 UID FETCH 5", "S: * 2 FETCH (UID 6 RFC822.SIZE 2 BODY[] {2}", "S: Hi)",
                       "S: 3 OK done", "hang"}
        << MailResult::Kind::None << true << QStringList{};
    // RFC822.SIZE 1 against a 2-byte literal is Protocol, and the session survives because the
    // command completes.
    QTest::newRow("RFC822.SIZE smaller than the literal")
        << all << "fetch"
        << QStringList{"C: 3 UID FETCH 5", "S: * 1 FETCH (UID 5 RFC822.SIZE 1 BODY[] {2}", "S: Hi)",
                       "S: 3 OK done", "hang"}
        << MailResult::Kind::Protocol << true << QStringList{};
    // A UID of -5 is not taken as UID 5: the result is None and the message is gone.
    QTest::newRow("negative UID") << all << "fetch"
                                  << QStringList{"C: 3 UID FETCH 5",
                                                 "S: * 1 FETCH (UID -5 RFC822.SIZE 2 BODY[] {2}", "S: Hi)",
                                                 "S: 3 OK done", "hang"}
                                  << MailResult::Kind::None << true << QStringList{};
    // A literal of 2^40 bytes is Protocol, and the session is dropped.
    QTest::newRow("literal of 2^40 bytes")
        << all << "fetch"
        << QStringList{"C: 3 UID FETCH 5", "S: * 1 FETCH (UID 5 RFC822.SIZE 2 BODY[] {1099511627776}",
                       "S: Hi)", "S: 3 OK done", "hang"}
        << MailResult::Kind::Protocol << false << QStringList{};
    // 4294967295 is 2^32 - 1, the largest unsigned 32-bit value; it too gives Protocol and a
    // dropped session.
    QTest::newRow("literal of 4 GB announced")
        << all << "fetch"
        << QStringList{"C: 3 UID FETCH 5", "S: * 1 FETCH (UID 5 RFC822.SIZE 2 BODY[] {4294967295}", "S: Hi)",
                       "S: 3 OK done", "hang"}
        << MailResult::Kind::Protocol << false << QStringList{};
    // The entry with UID 0 is left out, so only UID 6 is listed (checked at 886).
    QTest::newRow("UID 0 in the message list")
        << all << "info"
        << QStringList{"C: 3 UID FETCH 1:*", "S: * 1 FETCH (UID 0 FLAGS () RFC822.SIZE 10)",
                       "S: * 2 FETCH (UID 6 FLAGS () RFC822.SIZE 10)", "S: 3 OK done", "hang"}
        << MailResult::Kind::None << true << QStringList{};
    // QRESYNC adds ENABLE as tag 2, so SELECT is 3 and the fetch is 4. VANISHED 5 makes the
    // message gone without an error.
    QTest::newRow("VANISHED of the message being fetched")
        << "UIDPLUS MOVE IDLE QRESYNC"
        << "fetch" << QStringList{"C: 4 UID FETCH 5", "S: * VANISHED 5", "S: 4 OK done", "hang"}
        << MailResult::Kind::None << true << QStringList{};
    // The server closes right after the UID MOVE arrives: LostConnection, with the command shown
    // as sent.
    QTest::newRow("hang-up mid-command")
        << all << "move" << QStringList{"C: 3 UID MOVE 5 Trash", "close"} << MailResult::Kind::LostConnection
        << false << QStringList{"3 UID MOVE 5 Trash"};
}

void TestImap::scriptedFaults()
{
    QFETCH(QString, capabilities);
    QFETCH(QString, operation);
    QFETCH(QStringList, script);
    QFETCH(MailResult::Kind, kind);
    QFETCH(bool, stillConnected);
    QFETCH(QStringList, sent);

    // The server plays scriptedSelected first; Connect and the Select below use up those lines, so
    // the row's first "C:" line meets the operation's first command.
    ScriptedServer scripted(scriptedSelected(capabilities) + script);
    TIMAP c;
    const MailResult connected = onMailWorker([&] {
        return c.Connect(QStringLiteral("127.0.0.1"), scripted.port(), QStringLiteral("u"),
                         QStringLiteral("p"));
    });
    QVERIFY2(connected.ok(), qPrintable(connected.text));
    QVERIFY(onMailWorker([&] { return c.Select(QStringLiteral("INBOX")); }).ok());

    MailResult result;
    if (operation == QLatin1String("fetch")) {
        const auto fetched = onMailWorker([&] { return c.FetchMessage(5); });
        result = fetched.result;
        // Never a part of a message.
        QVERIFY(fetched.value.bytes.isEmpty() || fetched.ok());
        // Among the rows that end OK, none serves UID 5 whole, so an OK fetch must say the message
        // is gone.
        if (fetched.ok()) QVERIFY(fetched.value.gone);
    } else if (operation == QLatin1String("info")) {
        const auto infos = onMailWorker([&] { return c.FetchInfo(1); });
        result = infos.result;
        QList<quint32> uids;
        for (const ImapMessageInfo& i : infos.value)
            uids << i.uid;
        QCOMPARE(uids, QList<quint32>{6});
    } else if (operation == QLatin1String("move")) {
        result = onMailWorker([&] { return c.Move({5}, QStringLiteral("Trash")); }).result;
    } else if (operation == QLatin1String("idle")) {
        const auto idle = onMailWorker([&] { return c.Idle(60); });
        result = idle.result;
        QCOMPARE(idle.value.reason, ImapIdleEnd::Reason::ServerSpoke);
        QCOMPARE(idle.value.exists, 4u);
    } else if (operation == QLatin1String("select")) {
        result = onMailWorker([&] { return c.Select(QStringLiteral("Trash")); }).result;
    }
    QCOMPARE(result.kind, kind);
    if (kind == MailResult::Kind::Refused) QCOMPARE(result.text, QStringLiteral("the disk is on fire"));
    // Only rows whose script has the BYE line require its words in the result text.
    if (kind == MailResult::Kind::LostConnection && script.join(u' ').contains(QLatin1String("BYE going")))
        QVERIFY2(result.text.contains(QLatin1String("going away now")), qPrintable(result.text));
    QCOMPARE(c.Connected(), stillConnected);
    for (const QString& line : sent)
        QVERIFY2(scripted.received.contains(line.toUtf8()), qPrintable(line));
    // Every line the client sent matched the script in turn.
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').constData());
    // The client never opened a second connection, for example to retry after a loss.
    QCOMPARE(scripted.reconnects, 0);
    // After a hang-up nothing is sent again.
    if (!stillConnected)
        QCOMPARE(onMailWorker([&] { return c.Noop(); }).kind, MailResult::Kind::LostConnection);
}

void TestImap::fetchMany_wholeMessagesOrNoneUnderFaults_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<MailResult::Kind>("kind");
    QTest::addColumn<bool>("stillConnected");
    QTest::addColumn<QList<quint32>>("given");

    // Each message in these rows is the 4-byte literal "Hi" plus CRLF, which is also the
    // RFC822.SIZE given.
    const QStringList first{"C: 3 UID FETCH 5:7", "S: * 1 FETCH (UID 5 RFC822.SIZE 4 FLAGS () BODY[] {4}",
                            "S: Hi", "S: )"};
    // The client asks for 7, 5 and 6 but sends the range 5:7, and the answers come back in the
    // server's order, 5, 6, 7.
    QTest::newRow("all there") << first + QStringList{"S: * 2 FETCH (UID 6 RFC822.SIZE 4 FLAGS () BODY[] {4}",
                                                      "S: Ho",
                                                      "S: )",
                                                      "S: * 3 FETCH (UID 7 RFC822.SIZE 4 FLAGS () BODY[] {4}",
                                                      "S: Ha",
                                                      "S: )",
                                                      "S: 3 OK done",
                                                      "hang"}
                               << MailResult::Kind::None << true << QList<quint32>{5, 6, 7};
    // UID 6 is simply missing from the answer: the other two are given and the result is still
    // None.
    QTest::newRow("one expunged meanwhile")
        << first + QStringList{"S: * 2 FETCH (UID 7 RFC822.SIZE 4 FLAGS () BODY[] {4}", "S: Ha", "S: )",
                               "S: 3 OK done", "hang"}
        << MailResult::Kind::None << true << QList<quint32>{5, 7};
    // A literal cut off in the second message drops the complete first one as well: LostConnection
    // and an empty list.
    QTest::newRow("literal cut in the second")
        << first + QStringList{"S: * 2 FETCH (UID 6 RFC822.SIZE 40 FLAGS () BODY[] {40}", "S: Subject: cut",
                               "close"}
        << MailResult::Kind::LostConnection << false << QList<quint32>{};
    QTest::newRow("BYE after the first") << first + QStringList{"S: * BYE going away now", "close"}
                                         << MailResult::Kind::LostConnection << false << QList<quint32>{};
    // The second's size does not match, so the list ends before it: only UID 5 is given, UID 7 is
    // dropped even though it is whole, and the session stays up since the command completed.
    QTest::newRow("the second's size lies")
        << first + QStringList{"S: * 2 FETCH (UID 6 RFC822.SIZE 99 FLAGS () BODY[] {4}",
                               "S: Ho",
                               "S: )",
                               "S: * 3 FETCH (UID 7 RFC822.SIZE 4 FLAGS () BODY[] {4}",
                               "S: Ha",
                               "S: )",
                               "S: 3 OK done",
                               "hang"}
        << MailResult::Kind::Protocol << true << QList<quint32>{5};
}

// Many messages in one UID FETCH: never a part of one; a broken answer gives none, a short message ends the
// list before it.
void TestImap::fetchMany_wholeMessagesOrNoneUnderFaults()
{
    QFETCH(QStringList, script);
    QFETCH(MailResult::Kind, kind);
    QFETCH(bool, stillConnected);
    QFETCH(QList<quint32>, given);

    ScriptedServer scripted(scriptedSelected(QStringLiteral("UIDPLUS")) + script);
    TIMAP c;
    const MailResult connected = onMailWorker([&] {
        return c.Connect(QStringLiteral("127.0.0.1"), scripted.port(), QStringLiteral("u"),
                         QStringLiteral("p"));
    });
    QVERIFY2(connected.ok(), qPrintable(connected.text));
    QVERIFY(onMailWorker([&] { return c.Select(QStringLiteral("INBOX")); }).ok());
    const auto fetched = onMailWorker([&] { return c.FetchMessages({7, 5, 6}); });
    QCOMPARE(fetched.result.kind, kind);
    QCOMPARE(c.Connected(), stillConnected);
    QList<quint32> uids;
    for (const ImapFetched& f : fetched.value) {
        uids << f.uid;
        // Each one whole, never a part.
        QCOMPARE(f.bytes.size(), 4);
        QCOMPARE(f.size, 4);
    }
    QCOMPARE(uids, given);
    QVERIFY2(scripted.unexpected.isEmpty(), scripted.unexpected.join('|').constData());
}

// A server that talks on and on during IDLE without saying anything of news: the session ends, instead of the
// client keeping, and reading again and again, all of it.
void TestImap::idle_endlessLineEndsTheSession()
{
    // Only IDLE is announced, no QRESYNC, so IDLE is tag 3.
    QStringList script = scriptedSelected(QStringLiteral("IDLE"));
    // One untagged OK of 100 * 1024 * 1024 = 104857600 bytes, then the server goes silent without
    // ending the IDLE.
    script << QStringLiteral("C: 3 IDLE") << QStringLiteral("S: + idling")
           << QStringLiteral("S: * OK ") + QString(100 * 1024 * 1024, u'x') << QStringLiteral("hang");
    ScriptedServer scripted(std::move(script));
    TIMAP c;
    const MailResult connected = onMailWorker([&] {
        return c.Connect(QStringLiteral("127.0.0.1"), scripted.port(), QStringLiteral("u"),
                         QStringLiteral("p"));
    });
    QVERIFY2(connected.ok(), qPrintable(connected.text));
    QVERIFY(onMailWorker([&] { return c.Select(QStringLiteral("INBOX")); }).ok());
    // With a 600-second IDLE and a silent server, the call can only end in time if the client
    // gives up on the line: Protocol, and the session is closed.
    const auto idle = onMailWorker([&] { return c.Idle(600); });
    QCOMPARE(idle.result.kind, MailResult::Kind::Protocol);
    QVERIFY(!c.Connected());
}

// The Q_OBJECT class is declared in this .cpp file, so the moc output for it is included right
// after.
QV_TEST_MAIN(TestImap)
#include "tst_imap.moc"
