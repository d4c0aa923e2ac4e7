#include "TestMain.h"
#include "compose/DraftStore.h"
#include "core/mail/ScriptedMailbox.h"
#include "core/mail/ScriptedServer.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "mail/CurlSupport.h"
#include "mail/MimeSupport.h"
#include "mail/TPOP3.h"
#include "runs/MailView.h"
#include "runs/ReceiveJob.h"
#include "runs/SendJob.h"
#include "store/DataFolder.h"
#include "store/SqliteDb.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

struct Recorder
{
    QStringList errors;
    // How the run ended, as the window would show it.
    void ended(const RunResult& result)
    {
        if (MailView::howToShow(result) == MailView::Shown::ErrorDisplay) errors << result.error.text;
    }
};

QStringList messageLines(int n, const QStringList& body = {QStringLiteral("Hello.")})
{
    QStringList s{QStringLiteral("S: From: a@example.com"), QStringLiteral("S: Subject: m%1").arg(n),
                  QStringLiteral("S: Content-Type: text/plain; charset=utf-8"), QStringLiteral("S: ")};
    for (const QString& l : body)
        s << QStringLiteral("S: ") + l;
    s << QStringLiteral("S: .");
    return s;
}

// A message with an attachment, long enough to be cut in its headers, in the attachment or at its very end.
QStringList attachmentMessageLines(int n)
{
    QStringList s{QStringLiteral("S: From: a@example.com"),
                  QStringLiteral("S: Subject: m%1").arg(n),
                  QStringLiteral("S: MIME-Version: 1.0"),
                  QStringLiteral("S: Content-Type: multipart/mixed; boundary=\"B\""),
                  QStringLiteral("S: "),
                  QStringLiteral("S: --B"),
                  QStringLiteral("S: Content-Type: text/plain"),
                  QStringLiteral("S: "),
                  QStringLiteral("S: See the attachment."),
                  QStringLiteral("S: --B"),
                  QStringLiteral("S: Content-Type: application/octet-stream"),
                  QStringLiteral("S: Content-Disposition: attachment; filename=\"data.bin\""),
                  QStringLiteral("S: Content-Transfer-Encoding: base64"),
                  QStringLiteral("S: ")};
    const QByteArray b64 = QByteArray(3000, char('a' + n)).toBase64();
    for (qsizetype at = 0; at < b64.size(); at += 76)
        s << QStringLiteral("S: ") + QString::fromLatin1(b64.mid(at, 76));
    s << QStringLiteral("S: --B--") << QStringLiteral("S: .");
    return s;
}

// The octets a server announces in LIST for a message sent as these script lines: CRLF line ends, before
// dot-stuffing, without the end line.
int octets(const QStringList& lines)
{
    int size = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QByteArray text = lines[i].mid(3).toUtf8();
        if (text.startsWith('.')) text.remove(0, 1);
        size += int(text.size()) + 2;
    }
    return size;
}

// The POP3 conversation up to the list of waiting messages: greeting, capabilities, login, STAT, LIST with
// the messages' sizes, and UIDL (answered by uidl when given: e.g. a refusal).
QStringList pop3StartSized(const QList<int>& sizes, const QStringList& uidl = {}, bool pipelining = false)
{
    QStringList capabilities{QStringLiteral("USER"), QStringLiteral("UIDL")};
    if (pipelining) capabilities << QStringLiteral("PIPELINING");
    QStringList s{QStringLiteral("S: +OK scripted"), QStringLiteral("C: CAPA"), QStringLiteral("S: +OK")};
    for (const QString& c : capabilities)
        s << QStringLiteral("S: ") + c;
    s << QStringLiteral("S: .") << QStringLiteral("C: USER") << QStringLiteral("S: +OK")
      << QStringLiteral("C: PASS") << QStringLiteral("S: +OK logged in");
    const int count = int(sizes.size());
    int total = 0;
    for (const int size : sizes)
        total += size;
    s << QStringLiteral("C: STAT") << QStringLiteral("S: +OK %1 %2").arg(count).arg(total);
    if (count == 0) return s;
    s << QStringLiteral("C: LIST") << QStringLiteral("S: +OK");
    for (int i = 1; i <= count; ++i)
        s << QStringLiteral("S: %1 %2").arg(i).arg(sizes[i - 1]);
    s << QStringLiteral("S: .") << QStringLiteral("C: UIDL");
    if (!uidl.isEmpty()) return s + uidl;
    s << QStringLiteral("S: +OK");
    for (int i = 1; i <= count; ++i)
        s << QStringLiteral("S: %1 id%1").arg(i);
    s << QStringLiteral("S: .");
    return s;
}

QList<int> messageSizes(int count)
{
    QList<int> sizes;
    for (int i = 1; i <= count; ++i)
        sizes << octets(messageLines(i));
    return sizes;
}

QStringList pop3Start(int count, const QStringList& uidl = {})
{
    return pop3StartSized(messageSizes(count), uidl);
}

// A server that announces PIPELINING.
QStringList pop3StartPipelined(const QList<int>& sizes)
{
    return pop3StartSized(sizes, {}, true);
}

QStringList retr(int n)
{
    return QStringList{QStringLiteral("C: RETR %1").arg(n), QStringLiteral("S: +OK")} + messageLines(n);
}

MailAccount accountOn(int port, int sslMode = 0)
{
    MailAccount a;
    a.EmailAddress = QStringLiteral("test@quorvane.test");
    a.POP3 = a.SMTP = QStringLiteral("127.0.0.1");
    a.POP3Port = a.SMTPPort = QString::number(port);
    a.Username = QStringLiteral("test");
    a.Password = QStringLiteral("secret-password");
    a.SSLMode = sslMode;
    return a;
}

// In the order they were stored (the list shows the newest first).
QStringList storedSubjects(Dataset* folder)
{
    QStringList out;
    folder->requery();
    for (folder->first(); !folder->eof(); folder->next())
        out.prepend(folder->value(QStringLiteral("Subject")).toString());
    return out;
}

// One receive run against a scripted server, into a fresh store.
struct Pop3Run
{
    ScriptedServer server;
    Store store;
    MailAccount account;
    Recorder status;
    ReceiveJob receiver{*store.dm, account};
    RunResult result;
    Pop3Run(const QStringList& script, int sslMode = 0)
        : server(script), account(accountOn(server.port(), sslMode))
    {
    }
    void go()
    {
        result = runToEnd(receiver);
        status.ended(result);
    }
};

} // namespace

class TestProtocolFaults : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        initMime();
        setServerTimeout(2);
    }
    void init()
    {
        QDir(downloadsFolder()).removeRecursively();
        QDir(tempFolder()).removeRecursively();
    }
    // A server gone while we still write (libcurl sends its own QUIT and TLS close_notify after ours was
    // answered): the write fails, the program goes on. Before, SIGPIPE ended the whole program, now and then
    // right after a run that had stored and deleted everything.
    void writeToAPeerThatHungUp_failsWithoutEndingTheProgram()
    {
        TPOP3 pop3; // any mail client sets the process up for sockets
        int fds[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ::close(fds[1]);
        errno = 0;
        QCOMPARE(::write(fds[0], "QUIT\r\n", 6), ssize_t(-1));
        QCOMPARE(errno, EPIPE);
        ::close(fds[0]);
    }
    void pop3_scriptedFault_losesNothing_data();
    void pop3_scriptedFault_losesNothing();
    void pop3_partlyUnusableServer_eachMessageJudgedAlone_data();
    void pop3_partlyUnusableServer_eachMessageJudgedAlone();
    void pop3_duplicateIds_neverRemoveAnUnstoredMessage();
    void pop3_idGivenAgainAfterRemoval_isANewMessage();
    void pop3_droppedRun_storedMailSyncedBeforeItEnds();
    void pop3_silentServer_endsAfterTheTimeout();
    void pop3_serverSilentMidRun_theCallersLoopRunsMeanwhile();
    void pop3_startTlsMeansTls_data();
    void pop3_startTlsMeansTls();
    void smtp_refusal_leavesTheDraft_data();
    void smtp_refusal_leavesTheDraft();
    void smtp_startTlsMeansTls_data();
    void smtp_startTlsMeansTls();
};

void TestProtocolFaults::pop3_scriptedFault_losesNothing_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("stored");  // subjects filed, in order
    QTest::addColumn<QString>("error");       // part of the error shown; empty for none, "*" for any
    QTest::addColumn<QStringList>("deleted"); // DELE commands the server got
    QTest::addColumn<QString>("body");        // what the first stored body holds

    const QStringList quit{QStringLiteral("C: QUIT"), QStringLiteral("S: +OK bye")};
    const QStringList dele1{QStringLiteral("C: DELE 1"), QStringLiteral("S: +OK")};
    const QStringList dele2{QStringLiteral("C: DELE 2"), QStringLiteral("S: +OK")};
    const QStringList both{QStringLiteral("m1"), QStringLiteral("m2")};
    const QStringList first{QStringLiteral("m1")};
    QTest::newRow("two messages") << pop3Start(2) + retr(1) + retr(2) + dele1 + dele2 + quit << both
                                  << QString()
                                  << QStringList{QStringLiteral("DELE 1"), QStringLiteral("DELE 2")}
                                  << QStringLiteral("Hello.");
    // A refusal is that message's alone: the run goes on with the next, and what was stored is removed, on
    // the same connection.
    QTest::newRow("-ERR on RETR")
        << pop3Start(3) + retr(1) +
               QStringList{QStringLiteral("C: RETR 2"), QStringLiteral("S: -ERR message is locked")} +
               retr(3) + dele1 + QStringList{QStringLiteral("C: DELE 3"), QStringLiteral("S: +OK")} + quit
        << QStringList{QStringLiteral("m1"), QStringLiteral("m3")} << QStringLiteral("message is locked")
        << QStringList{QStringLiteral("DELE 1"), QStringLiteral("DELE 3")} << QStringLiteral("Hello.");
    QTest::newRow("-ERR on DELE") << pop3Start(2) + retr(1) + retr(2) +
                                         QStringList{QStringLiteral("C: DELE 1"),
                                                     QStringLiteral("S: -ERR cannot delete")} +
                                         dele2 + quit
                                  << both << QStringLiteral("cannot delete")
                                  << QStringList{QStringLiteral("DELE 1"), QStringLiteral("DELE 2")}
                                  << QStringLiteral("Hello.");
    QStringList badStat = pop3Start(0);
    badStat.last() = QStringLiteral("S: +OK some messages");
    QTest::newRow("malformed STAT") << badStat + quit << QStringList()
                                    << QStringLiteral("Unexpected reply to STAT") << QStringList()
                                    << QString();
    QTest::newRow("dropped after RETR")
        << pop3Start(2) + retr(1) + QStringList{QStringLiteral("C: RETR 2"), QStringLiteral("close")} << first
        << QStringLiteral("*") << QStringList() << QStringLiteral("Hello.");
    // The stored message stays on the server: its DELE must not travel on a second connection.
    QTest::newRow("dropped before DELE")
        << pop3Start(1) + retr(1) + QStringList{QStringLiteral("close")} << first << QStringLiteral("*")
        << QStringList() << QStringLiteral("Hello.");
    QTest::newRow("UIDL refused") << pop3Start(2, {QStringLiteral("S: -ERR no such command")}) + retr(1) +
                                         retr(2) + dele1 + dele2 + quit
                                  << both << QString()
                                  << QStringList{QStringLiteral("DELE 1"), QStringLiteral("DELE 2")}
                                  << QStringLiteral("Hello.");
    // A message cut off leaves nothing behind, wherever the cut falls.
    const QStringList whole = attachmentMessageLines(1);
    const QStringList retr1{QStringLiteral("C: RETR 1"), QStringLiteral("S: +OK")};
    const QList<int> wholeSize{octets(whole)};
    QTest::newRow("cut in the headers")
        << pop3StartSized(wholeSize) + retr1 + whole.mid(0, 2) + QStringList{QStringLiteral("close")}
        << QStringList() << QStringLiteral("cut off") << QStringList() << QString();
    QTest::newRow("cut in the attachment")
        << pop3StartSized(wholeSize) + retr1 + whole.mid(0, whole.size() / 2) +
               QStringList{QStringLiteral("close")}
        << QStringList() << QStringLiteral("cut off") << QStringList() << QString();
    QTest::newRow("cut just before the end line")
        << pop3StartSized(wholeSize) + retr1 + whole.mid(0, whole.size() - 1) +
               QStringList{QStringLiteral("close")}
        << QStringList() << QStringLiteral("cut off") << QStringList() << QString();
    // The end line came early: shorter than the server said, and the server does not answer the NOOP that
    // would show it is in step.
    QTest::newRow("end line before the announced size")
        << pop3StartSized(wholeSize) + retr1 + whole.mid(0, whole.size() / 2) +
               QStringList{QStringLiteral("S: .")} +
               QStringList{QStringLiteral("C: NOOP"), QStringLiteral("close")}
        << QStringList() << QStringLiteral("announced") << QStringList() << QString();
    QTest::newRow("more than the announced size")
        << pop3StartSized({octets(whole) / 2}) + retr1 + whole +
               QStringList{QStringLiteral("C: NOOP"), QStringLiteral("S: -ERR")}
        << QStringList() << QStringLiteral("more than") << QStringList() << QString();
    // A server that only estimates sizes, in step: its message is taken.
    QTest::newRow("size an estimate, the server in step")
        << pop3StartSized({octets(whole) / 2}) + retr1 + whole +
               QStringList{QStringLiteral("C: NOOP"), QStringLiteral("S: +OK")} + dele1 + quit
        << first << QString() << QStringList{QStringLiteral("DELE 1")} << QString();
    // Some servers count bare line ends in LIST: a whole message that ends with its end line is still taken.
    QTest::newRow("size counted with bare line ends")
        << pop3StartSized({octets(whole) - int(whole.size() - 1)}) + retr1 + whole + dele1 + quit << first
        << QString() << QStringList{QStringLiteral("DELE 1")} << QString();
    // Message 1 arrives whole, the cut one does not; neither is removed, as the connection is gone.
    QTest::newRow("second message cut")
        << pop3StartSized({octets(messageLines(1)), octets(whole)}) + retr(1) +
               QStringList{QStringLiteral("C: RETR 2"), QStringLiteral("S: +OK")} +
               whole.mid(0, whole.size() - 3) + QStringList{QStringLiteral("close")}
        << first << QStringLiteral("cut off") << QStringList() << QStringLiteral("Hello.");
    // A line "." and a line beginning with a dot inside the body travel dot-stuffed.
    const QStringList stuffed = messageLines(1, {QStringLiteral("before"), QStringLiteral(".."),
                                                 QStringLiteral("..leading dot"), QStringLiteral("after")});
    QTest::newRow("dot-stuffed lines")
        << pop3StartSized({octets(stuffed)}) + retr1 + stuffed + dele1 + quit << first << QString()
        << QStringList{QStringLiteral("DELE 1")} << QStringLiteral("before\r\n.\r\n.leading dot\r\nafter");
    // A server that does not double a lone dot in the body: its end line comes early and the tail of the
    // message would be lost. With the tail in the same packet, and with the tail held back until the next
    // command.
    QStringList loneDot = messageLines(1, {QStringLiteral("one"), QStringLiteral(".."), QStringLiteral("x")});
    const int loneDotSize = octets(loneDot);
    loneDot.replace(loneDot.indexOf(QStringLiteral("S: ..")), QStringLiteral("S: ."));
    QTest::newRow("lone dot not doubled") << pop3StartSized({loneDotSize}) + retr1 + loneDot << QStringList()
                                          << QStringLiteral("*") << QStringList() << QString();
    const qsizetype dot = loneDot.indexOf(QStringLiteral("S: ."));
    QTest::newRow("lone dot not doubled, the rest held back")
        << pop3StartSized({loneDotSize}) + retr1 + loneDot.mid(0, dot + 1) +
               QStringList{QStringLiteral("C: ")} + loneDot.mid(dot + 1)
        << QStringList() << QStringLiteral("fewer") << QStringList() << QString();
    // A stray line after a whole reply: the next reply would be read one line late, message 2 with "+OK" on
    // top.
    QTest::newRow("bytes after the end line")
        << pop3Start(2) + retr(1) + QStringList{QStringLiteral("S: +OK")} + retr(2) + dele1 + dele2 + quit
        << QStringList() << QStringLiteral("more than its reply") << QStringList() << QString();

    // A server that announced PIPELINING gets the next commands before it answered the last: this one
    // answers only once it holds two of them.
    QStringList retrMessage2{QStringLiteral("S: +OK")};
    retrMessage2 << messageLines(2);
    QTest::newRow("pipelined") << pop3StartPipelined(messageSizes(2)) +
                                      QStringList{QStringLiteral("C: RETR 1"), QStringLiteral("C: RETR 2"),
                                                  QStringLiteral("S: +OK")} +
                                      messageLines(1) + retrMessage2 +
                                      QStringList{QStringLiteral("C: DELE 1"), QStringLiteral("C: DELE 2"),
                                                  QStringLiteral("S: +OK"), QStringLiteral("S: +OK")} +
                                      quit
                               << both << QString()
                               << QStringList{QStringLiteral("DELE 1"), QStringLiteral("DELE 2")}
                               << QStringLiteral("Hello.");
    // The commands sent ahead change nothing of what a hang-up in a message leaves: nothing of the cut
    // message and of those after it, nothing removed.
    QTest::newRow("pipelined, second message cut")
        << pop3StartPipelined({octets(messageLines(1)), octets(whole), octets(messageLines(3))}) + retr(1) +
               QStringList{QStringLiteral("C: RETR 2"), QStringLiteral("S: +OK")} +
               whole.mid(0, whole.size() - 3) + QStringList{QStringLiteral("close")}
        << first << QStringLiteral("cut off") << QStringList() << QStringLiteral("Hello.");
    // A refused DELE among those sent together: the others are still answered and the session stays in
    // step for its QUIT.
    QTest::newRow("pipelined, -ERR on DELE")
        << pop3StartPipelined(messageSizes(2)) + retr(1) + retr(2) +
               QStringList{QStringLiteral("C: DELE 1"), QStringLiteral("S: -ERR cannot delete"),
                           QStringLiteral("C: DELE 2"), QStringLiteral("S: +OK")} +
               quit
        << both << QStringLiteral("cannot delete")
        << QStringList{QStringLiteral("DELE 1"), QStringLiteral("DELE 2")} << QStringLiteral("Hello.");
    // A message off its listed size waits for the NOOP, which goes out once the replies sent ahead are read.
    const QList<int> estimated{octets(whole) / 2, octets(messageLines(2))};
    QTest::newRow("pipelined, size an estimate, the server in step")
        << pop3StartPipelined(estimated) + retr1 + whole + retr(2) +
               QStringList{QStringLiteral("C: NOOP"), QStringLiteral("S: +OK")} + dele1 + dele2 + quit
        << both << QString() << QStringList{QStringLiteral("DELE 1"), QStringLiteral("DELE 2")} << QString();
    QTest::newRow("pipelined, end line before the announced size")
        << pop3StartPipelined({octets(whole), octets(messageLines(2))}) + retr1 +
               whole.mid(0, whole.size() / 2) + QStringList{QStringLiteral("S: .")} + retr(2) +
               QStringList{QStringLiteral("C: NOOP"), QStringLiteral("close")}
        << QStringList() << QStringLiteral("announced") << QStringList() << QString();
}

void TestProtocolFaults::pop3_scriptedFault_losesNothing()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, stored);
    QFETCH(QString, error);
    QFETCH(QStringList, deleted);
    QFETCH(QString, body);
    Pop3Run run(script);
    run.go();
    QCOMPARE(run.server.unexpected, QList<QByteArray>());
    QCOMPARE(storedSubjects(run.store.dm->Inbox), stored);
    if (error.isEmpty())
        QCOMPARE(run.status.errors, QStringList());
    else
        QVERIFY2(run.status.errors.size() == 1 &&
                     (error == u'*' || run.status.errors.first().contains(error)),
                 qPrintable(run.status.errors.join(u'\n')));
    QStringList dele;
    for (const QByteArray& l : run.server.received)
        if (l.startsWith("DELE")) dele << QString::fromLatin1(l);
    QCOMPARE(dele, deleted);
    QVERIFY(!run.receiver.running());
    QCOMPARE(run.server.reconnects, 0);
    // Every file in downloads belongs to a stored row; nothing of a message that was not stored.
    int attachments = 0;
    Dataset* inbox = run.store.dm->Inbox;
    for (inbox->first(); !inbox->eof(); inbox->next())
        attachments += inbox->value(QStringLiteral("AttCount")).toInt();
    QCOMPARE(int(QDir(downloadsFolder()).entryList(QDir::Files | QDir::Hidden).size()), attachments);
    QCOMPARE(int(QDir(tempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size()),
             0);
    if (!body.isEmpty()) {
        run.store.dm->Inbox->last();
        const QString text = run.store.dm->Inbox->value(QStringLiteral("PureMsg")).toString();
        QVERIFY2(text.contains(body) ||
                     text.contains(QString(body).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))),
                 qPrintable(text));
    }
}

// Two runs of one account against a mailbox whose ids, sizes or answers are partly wrong. "uidl": ok,
// refused, shared (messages 1 and 2 under one id), short (the second run's list leaves message 3 out), reused
// (before the second run message 1 is gone and a new one, n1, has its id); "twins" after it: message 2 has
// message 1's header block over another body. "listed", "retr", "dele":
// "n:value,..."; "quit" and "kill" (a step of qv-receive) hold for the first run only. leave: -1 off, 0 kept
// for good, n days (the first run's messages are n + 1 days old by the second).
void TestProtocolFaults::pop3_partlyUnusableServer_eachMessageJudgedAlone_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("leave");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("uidl");
    QTest::addColumn<QString>("retr");
    QTest::addColumn<QString>("dele");
    QTest::addColumn<QString>("quit");
    QTest::addColumn<QString>("kill");
    QTest::addColumn<QStringList>("stored");  // after both runs, sorted, each copy
    QTest::addColumn<QStringList>("deleted"); // from the server, sorted
    QTest::addColumn<QStringList>("ids");     // remembered after both runs
    QTest::addColumn<QStringList>("said");    // found in what the runs said; none: nothing said
    const QString ok = QStringLiteral("+OK bye");
    const QStringList none;
    auto list = [](const char* text) { return QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts); };
    QTest::newRow("sound server") << 3 << -1 << QString() << "ok" << QString() << QString() << ok << QString()
                                  << list("m1,m2,m3") << list("m1,m2,m3") << none << none;
    QTest::newRow("UIDL refused, killed once durable")
        << 3 << -1 << QString() << "refused" << QString() << QString() << ok << "Durable:0"
        << list("m1,m2,m3") << list("m1,m2,m3") << none << none;
    QTest::newRow("one id shared, killed at the QUIT")
        << 3 << -1 << QString() << "shared" << QString() << QString() << ok << "Quitting:0"
        << list("m1,m2,m3") << list("m1,m2,m3") << none << none;
    QTest::newRow("leave, UIDL list short by one")
        << 4 << 0 << QString() << "short" << QString() << QString() << ok << QString() << list("m1,m2,m3,m4")
        << none << list("id1,id2,id3,id4") << list("message 3,as asked");
    QTest::newRow("leave, UIDL refused") << 3 << 0 << QString() << "refused" << QString() << QString() << ok
                                         << QString() << list("m1,m2,m3") << none << none << list("as asked");
    QTest::newRow("leave, an id given to a new message")
        << 2 << 0 << QString() << "reused" << QString() << QString() << ok << QString() << list("m1,m2,n1")
        << none << list("id1,id2") << none;
    QTest::newRow("leave 5 days, an id given to a new message")
        << 2 << 5 << QString() << "reused" << QString() << QString() << ok << QString() << list("m1,m2,n1")
        << list("m2") << list("id1") << none;
    QTest::newRow("RETR refused for one message")
        << 3 << -1 << QString() << "ok"
        << "2:-ERR message is locked" << QString() << ok << QString() << list("m1,m3") << list("m1,m3")
        << none << list("Message 2,message is locked");
    QTest::newRow("two messages listed far too small")
        << 4 << -1 << "2:100,3:100"
        << "ok" << QString() << QString() << ok << QString() << list("m1,m4") << list("m1,m4") << none
        << list("Message 2,m2@example.com,Message 3,m3@example.com");
    QTest::newRow("QUIT refused") << 3 << -1 << QString() << "ok" << QString() << QString()
                                  << "-ERR cannot commit" << QString() << list("m1,m2,m3") << list("m1,m2,m3")
                                  << none << list("cannot commit,not committed");
    QTest::newRow("DELE refused for one message")
        << 3 << -1 << QString() << "ok" << QString() << "2:-ERR cannot delete" << ok << QString()
        << list("m1,m2,m3") << list("m1,m3") << list("id2") << list("Message 2,cannot delete");
    QTest::newRow("UIDL refused, two messages with one header block")
        << 3 << -1 << QString() << "refused twins" << QString() << QString() << ok << QString()
        << list("m1,m1,m3") << list("m1,m2,m3") << none << none;
    QTest::newRow("UIDL refused, two messages with one header block, killed once durable")
        << 3 << -1 << QString() << "refused twins" << QString() << QString() << ok << "Durable:0"
        << list("m1,m1,m3") << list("m1,m2,m3") << none << none;
    QTest::newRow("one message listed absurdly large")
        << 3 << -1 << "2:4611686018427387904"
        << "ok" << QString() << QString() << ok << QString() << list("m1,m2,m3") << list("m1,m2,m3") << none
        << none;
}

void TestProtocolFaults::pop3_partlyUnusableServer_eachMessageJudgedAlone()
{
    QFETCH(int, count);
    QFETCH(int, leave);
    QFETCH(QString, listed);
    QFETCH(QString, uidl);
    QFETCH(QString, retr);
    QFETCH(QString, dele);
    QFETCH(QString, quit);
    QFETCH(QString, kill);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, deleted);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, said);
    auto perMessage = [](const QString& column) {
        QHash<int, QByteArray> out;
        for (const QString& part : column.split(u',', Qt::SkipEmptyParts))
            out.insert(part.section(u':', 0, 0).toInt(), part.section(u':', 1).toUtf8());
        return out;
    };
    const auto sizes = perMessage(listed);
    const auto retrs = perMessage(retr);
    const auto deles = perMessage(dele);
    ScriptedMailbox box;
    for (int n = 1; n <= count; ++n) {
        ScriptedMailbox::Message m;
        m.subject = "m" + QByteArray::number(n);
        // A message listed too small is far bigger than the server says.
        m.text = ScriptedMailbox::messageText(m.subject, sizes.contains(n) ? 200000 : 0);
        m.uidl = "id" + QByteArray::number(n);
        if (uidl == QLatin1String("shared") && n <= 2) m.uidl = "same";
        if (sizes.contains(n)) m.listed = sizes.value(n).toLongLong();
        if (retrs.contains(n)) m.retr = retrs.value(n);
        if (deles.contains(n)) m.dele = deles.value(n);
        if (n == 2 && uidl.endsWith(QLatin1String("twins"))) {
            m.text = box.messages[0].text;
            m.text.replace("Hello.", "Another body, not the same message.");
        }
        box.messages << m;
    }
    box.uidlRefused = uidl.startsWith(QLatin1String("refused"));
    box.quit = quit.toUtf8();

    Store store;
    MailAccount account = accountOn(box.port());
    account.LeaveOnServer = leave >= 0;
    account.RemoveAfterDays = qMax(leave, 0);
    Recorder status;
    if (kill.isEmpty()) {
        ReceiveJob job(*store.dm, account);
        status.ended(runToEnd(job));
    } else {
        // Killed in another process: what a crash leaves behind, with the server never told QUIT.
        store.dm.reset();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_POP3_HOST"), account.POP3);
        env.insert(QStringLiteral("QV_RECEIVE_PORT"), account.POP3Port);
        env.insert(QStringLiteral("QV_RECEIVE_SSLMODE"), QStringLiteral("0"));
        env.insert(QStringLiteral("QV_MAIL_USER"), account.Username);
        env.insert(QStringLiteral("QV_MAIL_PASSWORD"), account.Password);
        env.insert(QStringLiteral("QV_MAIL_ADDRESS"), account.EmailAddress);
        env.insert(QStringLiteral("QV_KILL_AT"), kill);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../qv-receive"));
        QVERIFY(child.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        store.dm = std::make_unique<Tdm>();
        QVERIFY2(store.dm->DataModuleCreate(), qPrintable(store.dm->lastError()));
    }
    if (!kill.isEmpty()) QCOMPARE(box.deleted, QList<QByteArray>());

    box.quit = "+OK bye";
    if (uidl == QLatin1String("short")) box.messages[2].uidl.clear();
    if (uidl == QLatin1String("reused")) {
        ScriptedMailbox::Message fresh = box.messages.takeFirst();
        fresh.subject = "n1";
        fresh.text = ScriptedMailbox::messageText(fresh.subject, 500);
        box.messages.prepend(fresh);
    }
    if (leave > 0) {
        Statement age =
            store.dm->Inbox->database()->prepare(QStringLiteral("UPDATE Received SET StoredAt = ?1"));
        age.bind(1, QDateTime::currentSecsSinceEpoch() - (leave + 1) * 86400);
        age.run();
    }
    {
        ReceiveJob job(*store.dm, account);
        status.ended(runToEnd(job));
    }

    QCOMPARE(box.unknown, QList<QByteArray>());
    QCOMPARE(subjects(store.dm->Inbox), stored);
    QStringList gone;
    for (const QByteArray& s : std::as_const(box.deleted))
        gone << QString::fromLatin1(s);
    gone.sort();
    QCOMPARE(gone, deleted);
    QStringList remembered;
    Statement read =
        store.dm->Inbox->database()->prepare(QStringLiteral("SELECT Uidl FROM Received ORDER BY Uidl"));
    while (read.step())
        remembered << read.column(0).toString();
    read.reset();
    QCOMPARE(remembered, ids);
    const QString text = status.errors.join(u'\n');
    if (said.isEmpty()) QVERIFY2(text.isEmpty(), qPrintable(text));
    for (const QString& s : said)
        QVERIFY2(text.contains(s, Qt::CaseInsensitive), qPrintable(s + QStringLiteral(" not in: ") + text));
}

// A server that stops answering: the run gives up after the timeout while the window's thread goes on. A
// connection that cannot be made is not reported (as for a wrong password).
// Two messages under one id: the id recorded for the one stored must not have a later run remove the other
// unread, when the first run ended before storing it.
void TestProtocolFaults::pop3_duplicateIds_neverRemoveAnUnstoredMessage()
{
    const QStringList dupIds{QStringLiteral("S: +OK"), QStringLiteral("S: 1 same"),
                             QStringLiteral("S: 2 same"), QStringLiteral("S: .")};
    Store store;
    Recorder status;
    quint16 port = 0;
    {
        ScriptedServer server(pop3Start(2, dupIds) + retr(1) +
                              QStringList{QStringLiteral("C: RETR 2"), QStringLiteral("close")});
        port = quint16(server.port());
        MailAccount account = accountOn(server.port());
        ReceiveJob job(*store.dm, account);
        status.ended(runToEnd(job));
        QCOMPARE(storedSubjects(store.dm->Inbox), QStringList{QStringLiteral("m1")});
    }
    const QStringList quit{QStringLiteral("C: QUIT"), QStringLiteral("S: +OK bye")};
    ScriptedServer server(pop3Start(2, dupIds) + retr(1) + retr(2) +
                              QStringList{QStringLiteral("C: DELE 1"), QStringLiteral("S: +OK"),
                                          QStringLiteral("C: DELE 2"), QStringLiteral("S: +OK")} +
                              quit,
                          port);
    QCOMPARE(server.port(), int(port));
    MailAccount account = accountOn(server.port());
    ReceiveJob job(*store.dm, account);
    status.ended(runToEnd(job));
    QCOMPARE(server.unexpected, QList<QByteArray>());
    QVERIFY2(storedSubjects(store.dm->Inbox).contains(QStringLiteral("m2")),
             qPrintable(storedSubjects(store.dm->Inbox).join(u',')));
}

// A server may give a removed message's id to a later one (an id need only be unique while its message
// lives). Once the server confirmed a removal with its QUIT, a message with that id is new: recognized as
// stored, it would be removed unread.
void TestProtocolFaults::pop3_idGivenAgainAfterRemoval_isANewMessage()
{
    const QStringList sameId{QStringLiteral("S: +OK"), QStringLiteral("S: 1 reused"), QStringLiteral("S: .")};
    const QStringList removeAndQuit{QStringLiteral("C: DELE 1"), QStringLiteral("S: +OK"),
                                    QStringLiteral("C: QUIT"), QStringLiteral("S: +OK bye")};
    Store store;
    Recorder status;
    quint16 port = 0;
    {
        ScriptedServer server(pop3Start(1, sameId) + retr(1) + removeAndQuit);
        port = quint16(server.port());
        MailAccount account = accountOn(server.port());
        ReceiveJob job(*store.dm, account);
        QVERIFY(runToEnd(job).ok());
        QCOMPARE(server.unexpected, QList<QByteArray>());
    }
    ScriptedServer server(pop3StartSized({octets(messageLines(2))}, sameId) +
                              QStringList{QStringLiteral("C: RETR 1"), QStringLiteral("S: +OK")} +
                              messageLines(2) + removeAndQuit,
                          port);
    QCOMPARE(server.port(), int(port));
    MailAccount account = accountOn(server.port());
    ReceiveJob job(*store.dm, account);
    QVERIFY(runToEnd(job).ok());
    QCOMPARE(server.unexpected, QList<QByteArray>());
    QCOMPARE(storedSubjects(store.dm->Inbox), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
}

// A run that lost its connection still makes what it stored safe on disk before it ends (a qv-receive exits
// then): the next run, which only removes that message, owes nothing of it, even once its files are gone.
void TestProtocolFaults::pop3_droppedRun_storedMailSyncedBeforeItEnds()
{
    const QStringList whole = attachmentMessageLines(1);
    const QStringList start = pop3StartSized({octets(whole), octets(messageLines(2))});
    Store store;
    Recorder status;
    // The drop comes with the next message, after the first was stored.
    auto server = std::make_unique<ScriptedServer>(
        start + QStringList{QStringLiteral("C: RETR 1"), QStringLiteral("S: +OK")} + whole +
        QStringList{QStringLiteral("C: RETR 2"), QStringLiteral("close")});
    const quint16 port = quint16(server->port());
    MailAccount account = accountOn(port);
    ReceiveJob receiver(*store.dm, account);
    status.ended(runToEnd(receiver));
    QCOMPARE(storedSubjects(store.dm->Inbox), QStringList{QStringLiteral("m1")});
    server.reset();
    // The user empties the message's attachment away before the next run.
    for (const QString& f : QDir(downloadsFolder()).entryList(QDir::Files))
        QVERIFY(QFile::remove(QDir(downloadsFolder()).filePath(f)));
    status.errors.clear();
    ScriptedServer again(start + retr(2) +
                             QStringList{QStringLiteral("C: DELE 1"), QStringLiteral("S: +OK"),
                                         QStringLiteral("C: DELE 2"), QStringLiteral("S: +OK"),
                                         QStringLiteral("C: QUIT"), QStringLiteral("S: +OK bye")},
                         port);
    QCOMPARE(again.port(), int(port));
    status.ended(runToEnd(receiver));
    QCOMPARE(status.errors, QStringList());
    QCOMPARE(again.unexpected, QList<QByteArray>());
    QVERIFY(again.receivedLineStartingWith("DELE 1"));
    QCOMPARE(storedSubjects(store.dm->Inbox), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
}

void TestProtocolFaults::pop3_silentServer_endsAfterTheTimeout()
{
    Pop3Run run({QStringLiteral("S: +OK scripted"), QStringLiteral("C: CAPA"), QStringLiteral("hang")});
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(50);
    QElapsedTimer took;
    took.start();
    run.go();
    QVERIFY2(took.elapsed() < 20000, "the run waited far beyond the timeout");
    QCOMPARE(run.status.errors, QStringList());
    QVERIFY(!run.receiver.running());
    QCOMPARE(run.store.dm->Inbox->recordCount(), 0);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks))); // events went on during the wait
}

// A server that stops answering in the middle of a message: start() comes back at once, and the caller's own
// event loop (not one inside the run) serves a timer while the job waits; then the job ends by the timeout,
// with nothing stored and nothing deleted.
void TestProtocolFaults::pop3_serverSilentMidRun_theCallersLoopRunsMeanwhile()
{
    Pop3Run run(pop3Start(2) + QStringList{QStringLiteral("C: RETR 1"), QStringLiteral("S: +OK"),
                                           QStringLiteral("S: From: a@example.com"), QStringLiteral("hang")});
    QSignalSpy finished(&run.receiver, &ReceiveJob::finished);
    const int level = QThread::currentThread()->loopLevel();
    int ticks = 0;
    int deepest = level;
    bool runningAtTick = false;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        deepest = qMax(deepest, QThread::currentThread()->loopLevel());
        runningAtTick = runningAtTick || run.receiver.running();
    });
    tick.start(20);
    run.receiver.start();
    QVERIFY(run.receiver.running()); // start() did not wait for the server
    // qWaitFor serves events without a loop of its own: a tick one level deeper came from a loop inside the
    // run.
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000));
    tick.stop();
    QVERIFY(runningAtTick);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QCOMPARE(deepest, level);
    const RunResult r = finished.first().first().value<RunResult>();
    QCOMPARE(r.error.kind, MailResult::Kind::LostConnection);
    QCOMPARE(run.store.dm->Inbox->recordCount(), 0);
    QVERIFY(!run.server.receivedLineStartingWith("DELE"));
    QCOMPARE(finished.size(), 1);
}

// STARTTLS asked for: a server that offers none, or answers STLS with more than its one line (plaintext
// slipped in before the handshake), gets no login and no password.
void TestProtocolFaults::pop3_startTlsMeansTls_data()
{
    QTest::addColumn<QStringList>("script");
    const QStringList greeting{QStringLiteral("S: +OK scripted"), QStringLiteral("C: CAPA"),
                               QStringLiteral("S: +OK")};
    QTest::newRow("no STLS offered") << greeting + QStringList{QStringLiteral("S: USER"),
                                                               QStringLiteral("S: ."),
                                                               QStringLiteral("hang")};
    QTest::newRow("STLS answered twice in one packet")
        << greeting + QStringList{QStringLiteral("S: STLS"),
                                  QStringLiteral("S: USER"),
                                  QStringLiteral("S: ."),
                                  QStringLiteral("C: STLS"),
                                  QStringLiteral("S: +OK begin TLS"),
                                  QStringLiteral("S: +OK logged in"),
                                  QStringLiteral("hang")};
}

void TestProtocolFaults::pop3_startTlsMeansTls()
{
    QFETCH(QStringList, script);
    Pop3Run run(script, 2);
    run.go();
    QVERIFY(!run.result.ok());
    QCOMPARE(run.store.dm->Inbox->recordCount(), 0);
    for (const char* secret : {"USER", "PASS", "AUTH", "APOP"})
        QVERIFY2(!run.server.receivedLineStartingWith(secret), secret);
    for (const QByteArray& l : run.server.received)
        QVERIFY(!l.contains("secret-password"));
}

namespace {

// The SMTP conversation up to the message's envelope: greeting, EHLO, login and the connect's NOOP.
QStringList smtpStart(const QStringList& ehlo = {QStringLiteral("AUTH PLAIN")})
{
    QStringList s{QStringLiteral("S: 220 scripted ESMTP"), QStringLiteral("C: EHLO")};
    for (int i = 0; i < ehlo.size(); ++i)
        s << QStringLiteral("S: 250%1%2").arg(QChar(i + 1 < ehlo.size() ? u'-' : u' '), ehlo[i]);
    if (ehlo.isEmpty()) s << QStringLiteral("S: 250 scripted");
    s << QStringLiteral("C: AUTH PLAIN") << QStringLiteral("S: 334 ") << QStringLiteral("C: ")
      << QStringLiteral("S: 235 ok") << QStringLiteral("C: NOOP") << QStringLiteral("S: 250 ok");
    return s;
}

struct SmtpRun
{
    ScriptedServer server;
    Store store;
    ComposedMessage message;
    QString error;
    SmtpRun(const QStringList& script, int sslMode = 0) : server(script)
    {
        message.sender = accountOn(server.port(), sslMode);
        message.to = QStringLiteral("bob@example.com");
        message.subject = QStringLiteral("Hello");
        message.html = QStringLiteral("<p>Body</p>");
        message.draftRowId = saveDraft(*store.dm, message);
    }
    bool go()
    {
        SendJob job(*store.dm, message);
        const RunResult r = runToEnd(job);
        message = job.message();
        error = r.count > 0 ? QString() : r.error.text;
        return r.count > 0;
    }
};

} // namespace

void TestProtocolFaults::smtp_refusal_leavesTheDraft_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("error");
    const QStringList from{QStringLiteral("C: MAIL FROM"), QStringLiteral("S: 250 ok")};
    const QStringList to{QStringLiteral("C: RCPT TO"), QStringLiteral("S: 250 ok")};
    const QStringList data{QStringLiteral("C: DATA"), QStringLiteral("S: 354 go ahead"),
                           QStringLiteral("data")};
    QTest::newRow("4xx on MAIL") << smtpStart() + QStringList{QStringLiteral("C: MAIL FROM"),
                                                              QStringLiteral("S: 451 try again later")}
                                 << QStringLiteral("try again later");
    QTest::newRow("5xx on MAIL") << smtpStart() + QStringList{QStringLiteral("C: MAIL FROM"),
                                                              QStringLiteral("S: 553 sender refused")}
                                 << QStringLiteral("sender refused");
    QTest::newRow("4xx on RCPT") << smtpStart() + from +
                                        QStringList{QStringLiteral("C: RCPT TO"),
                                                    QStringLiteral("S: 452 mailbox full")}
                                 << QStringLiteral("mailbox full");
    QTest::newRow("5xx on RCPT") << smtpStart() + from +
                                        QStringList{QStringLiteral("C: RCPT TO"),
                                                    QStringLiteral("S: 550 no such user")}
                                 << QStringLiteral("no such user");
    QTest::newRow("4xx on DATA") << smtpStart() + from + to +
                                        QStringList{QStringLiteral("C: DATA"),
                                                    QStringLiteral("S: 451 local error")}
                                 << QStringLiteral("local error");
    QTest::newRow("5xx after the message")
        << smtpStart() + from + to + data + QStringList{QStringLiteral("S: 554 message refused")}
        << QStringLiteral("message refused");
}

// The server's refusal, in its own words; nothing filed in Sent, the draft kept.
void TestProtocolFaults::smtp_refusal_leavesTheDraft()
{
    QFETCH(QStringList, script);
    QFETCH(QString, error);
    SmtpRun run(script);
    QVERIFY(!run.go());
    QVERIFY2(run.error.contains(error), qPrintable(run.error));
    QCOMPARE(run.server.unexpected, QList<QByteArray>());
    QCOMPARE(run.store.dm->Sent->recordCount(), 0);
    QCOMPARE(run.store.dm->Drafts->recordCount(), 1);
}

void TestProtocolFaults::smtp_startTlsMeansTls_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::newRow("no STARTTLS offered") << QStringList{
        QStringLiteral("S: 220 scripted ESMTP"), QStringLiteral("C: EHLO"), QStringLiteral("S: 250-scripted"),
        QStringLiteral("S: 250 AUTH PLAIN"), QStringLiteral("hang")};
    QTest::newRow("STARTTLS answered twice in one packet")
        << QStringList{QStringLiteral("S: 220 scripted ESMTP"), QStringLiteral("C: EHLO"),
                       QStringLiteral("S: 250-STARTTLS"),       QStringLiteral("S: 250 AUTH PLAIN"),
                       QStringLiteral("C: STARTTLS"),           QStringLiteral("S: 220 go ahead"),
                       QStringLiteral("S: 235 authenticated"),  QStringLiteral("hang")};
}

void TestProtocolFaults::smtp_startTlsMeansTls()
{
    QFETCH(QStringList, script);
    SmtpRun run(script, 2);
    QVERIFY(!run.go());
    QVERIFY(!run.server.receivedLineStartingWith("AUTH"));
    QVERIFY(!run.server.receivedLineStartingWith("MAIL"));
    QCOMPARE(run.store.dm->Sent->recordCount(), 0);
}

QV_TEST_MAIN(TestProtocolFaults)
#include "tst_protocolfaults.moc"
