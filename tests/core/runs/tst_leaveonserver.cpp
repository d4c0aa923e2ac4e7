#include "TestMain.h"
#include "core/mail/MailServer.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "runs/ReceiveJob.h"
#include "runs/ServerKeep.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include "store/SqliteDb.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>

using namespace qv;
using namespace qv::test;

namespace {

constexpr qint64 kDay = 86400;

struct Status
{
    std::function<void(ReceiveJob::Stage, int)> onReached;
    std::function<void(int)> onStored;
    int stored = 0;
    void watch(ReceiveJob& job)
    {
        QObject::connect(&job, &ReceiveJob::progress, [this](ReceiveJob::Stage stage, int index) {
            if (onReached) onReached(stage, index);
        });
        QObject::connect(&job, &ReceiveJob::messageStored, [this] {
            ++stored;
            if (onStored) onStored(stored);
        });
    }
};

qint64 rowOf(Dataset* folder, const QString& subject)
{
    folder->requery();
    for (folder->first(); !folder->eof(); folder->next())
        if (folder->value(QStringLiteral("Subject")).toString() == subject) return folder->currentRowId();
    return 0;
}

} // namespace

class TestLeaveOnServer : public QObject
{
    Q_OBJECT
    MailServer server;

    // Receive runs of one account into one store.
    struct Runs
    {
        Store store;
        MailAccount account;
        Status status;
        RunResult result;
        explicit Runs(const MailAccount& a) : account(a) {}
        bool go()
        {
            ReceiveJob job(*store.dm, account);
            status.watch(job);
            result = runToEnd(job);
            if (!result.ok()) qWarning("the run ended with: %s", qPrintable(result.error.text));
            return result.ok();
        }
        // Moves the recorded receive date of the message stored with this subject (every one when empty)
        // back.
        void storedAgo(qint64 seconds, const QString& subject = QString())
        {
            Dataset* inbox = store.dm->Inbox;
            Statement st = inbox->database()->prepare(
                QStringLiteral("UPDATE Received SET StoredAt = ?1 WHERE ?2 IS NULL OR Ran = (SELECT Ran FROM "
                               "Inbox WHERE Subject = ?2)"));
            st.bind(1, QDateTime::currentSecsSinceEpoch() - seconds);
            st.bind(2, subject.isEmpty() ? QVariant() : QVariant(subject));
            st.run();
        }
        int recordedIds()
        {
            Statement st =
                store.dm->Inbox->database()->prepare(QStringLiteral("SELECT count(*) FROM Received"));
            const int n = st.step() ? int(st.columnInt64(0)) : -1;
            st.reset();
            return n;
        }
    };

    MailAccount leaving(int days = 0, bool whenDeleted = false) const
    {
        MailAccount a = server.account(2);
        a.LeaveOnServer = true;
        a.RemoveAfterDays = days;
        a.RemoveWhenDeleted = whenDeleted;
        return a;
    }

    void deliver(const QStringList& subjectList) const
    {
        for (const QString& s : subjectList)
            server.deliver(MailServer::simpleMessage(QStringLiteral("a@example.com"), s));
    }

    // The subjects of the messages on the server.
    QStringList onServer() const
    {
        static const QRegularExpression subject(QStringLiteral("^Subject: ([^\r\n]*)"),
                                                QRegularExpression::MultilineOption);
        QStringList out;
        for (const QString& f : server.messageFiles()) {
            QFile file(f);
            if (file.open(QIODevice::ReadOnly))
                out << subject.match(QString::fromUtf8(file.readAll())).captured(1);
        }
        out.sort();
        return out;
    }

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
    }
    void init()
    {
        server.clear();
        QDir(downloadsFolder()).removeRecursively();
        QDir(tempFolder()).removeRecursively();
    }

    void rule_data();
    void rule();
    void leave_eachMessageOnceOverThreeRuns();
    void leave_removedAfterTheSetDaysAndNotBefore();
    void leave_removedOnceDeletedForGood();
    void leave_serverHangingUpMidRun_losesAndDoublesNothing();
    void leave_killedAnywhere_eachMessageOnce_data();
    void leave_killedAnywhere_eachMessageOnce();
};

// One message with a recorded id, and one the server gives no usable id, under every setting.
void TestLeaveOnServer::rule_data()
{
    QTest::addColumn<bool>("leave");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("whenDeleted");
    QTest::addColumn<qint64>("storedAgo"); // -1: not known
    QTest::addColumn<bool>("rowGone");
    QTest::addColumn<bool>("removed"); // the recorded one, this run
    QTest::newRow("off: a stored message is removed") << false << 0 << false << qint64(0) << false << true;
    QTest::newRow("leave: kept") << true << 0 << false << 100 * kDay << false << false;
    QTest::newRow("leave, 7 days: a moment short of 7 days")
        << true << 7 << false << 7 * kDay - 1 << false << false;
    QTest::newRow("leave, 7 days: 7 days") << true << 7 << false << 7 * kDay << false << true;
    QTest::newRow("leave, 7 days: date not known") << true << 7 << false << qint64(-1) << false << false;
    QTest::newRow("leave, 7 days: stored in the future") << true << 7 << false << -3 * kDay << false << false;
    QTest::newRow("leave: row deleted, not asked to follow") << true << 0 << false << kDay << true << false;
    QTest::newRow("leave, when deleted: row there") << true << 0 << true << 100 * kDay << false << false;
    QTest::newRow("leave, when deleted: row gone") << true << 0 << true << qint64(0) << true << true;
    QTest::newRow("leave, both: row gone") << true << 7 << true << qint64(0) << true << true;
}

void TestLeaveOnServer::rule()
{
    QFETCH(bool, leave);
    QFETCH(int, days);
    QFETCH(bool, whenDeleted);
    QFETCH(qint64, storedAgo);
    QFETCH(bool, rowGone);
    QFETCH(bool, removed);
    MailAccount a;
    a.LeaveOnServer = leave;
    a.RemoveAfterDays = days;
    a.RemoveWhenDeleted = whenDeleted;
    const qint64 now = 2000000000;
    // 1: recorded; 2: new; 3: no usable id (the server gave none, or gave it twice).
    ServerKeep::RecordedIds recorded;
    recorded.insert(QStringLiteral("old"), {storedAgo == -1 ? 0 : now - storedAgo, rowGone});
    const ServerKeep keep(a, {QStringLiteral("old"), QStringLiteral("new"), QString()}, recorded, now);
    QCOMPARE(keep.toFetch(), (QList<int>{2, 3}));
    QCOMPARE(keep.toRemove(), removed ? QList<int>{1} : QList<int>{});
    QCOMPARE(keep.removesOnceStored(2), !leave);
    // Kept as asked: the next run tells it from a new one by its header block.
    QCOMPARE(keep.removesOnceStored(3), !leave);
}

void TestLeaveOnServer::leave_eachMessageOnceOverThreeRuns()
{
    deliver({QStringLiteral("m1"), QStringLiteral("m2")});
    Runs runs(leaving());
    QVERIFY(runs.go());
    QCOMPARE(subjects(runs.store.dm->Inbox), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    deliver({QStringLiteral("m3")});
    // The same mailbox through another port (TLS on its own port).
    runs.account = server.account(1);
    runs.account.LeaveOnServer = true;
    QVERIFY(runs.go());
    QCOMPARE(runs.result.count, 1);
    // Deleted for good by the user: without the setting that follows deletions it stays on the server and is
    // not fetched again either.
    const qint64 m1 = rowOf(runs.store.dm->Inbox, QStringLiteral("m1"));
    MessageRows::remove(*runs.store.dm->Inbox, m1);
    QVERIFY(runs.go());
    QCOMPARE(runs.result.count, 0);
    QCOMPARE(subjects(runs.store.dm->Inbox), (QStringList{QStringLiteral("m2"), QStringLiteral("m3")}));
    QCOMPARE(onServer(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")}));

    // Turned off, the messages left there are removed without being fetched again, as a run cut short leaves
    // them; new ones come and go as before.
    deliver({QStringLiteral("m4")});
    runs.account.LeaveOnServer = false;
    QVERIFY(runs.go());
    QCOMPARE(runs.result.count, 1);
    QCOMPARE(subjects(runs.store.dm->Inbox),
             (QStringList{QStringLiteral("m2"), QStringLiteral("m3"), QStringLiteral("m4")}));
    QCOMPARE(server.waiting(), 0);
    // Once the server has taken the removals (its QUIT answered), their ids name nothing any more.
    QCOMPARE(runs.recordedIds(), 0);
}

void TestLeaveOnServer::leave_removedAfterTheSetDaysAndNotBefore()
{
    deliver({QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")});
    Runs runs(leaving(7));
    QVERIFY(runs.go());
    QCOMPARE(runs.result.count, 3);
    QCOMPARE(server.waiting(), 3);
    // An hour short of seven days: still there.
    runs.storedAgo(7 * kDay - 3600, QStringLiteral("m2"));
    QVERIFY(runs.go());
    QCOMPARE(server.waiting(), 3);
    // Wherever its row is now, its age counts.
    MessageRows::move(*runs.store.dm->Inbox, rowOf(runs.store.dm->Inbox, QStringLiteral("m3")),
                      *runs.store.dm->Trash);
    runs.storedAgo(7 * kDay + 60, QStringLiteral("m2"));
    runs.storedAgo(30 * kDay, QStringLiteral("m1"));
    QVERIFY(runs.go());
    QCOMPARE(onServer(), QStringList{QStringLiteral("m3")});
    QCOMPARE(runs.result.count, 0);
    QCOMPARE(subjects(runs.store.dm->Inbox), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    // Their ids are forgotten once the server no longer lists them; m3's is kept.
    QVERIFY(runs.go());
    QCOMPARE(runs.result.count, 0);
    QCOMPARE(runs.recordedIds(), 1);
}

void TestLeaveOnServer::leave_removedOnceDeletedForGood()
{
    deliver({QStringLiteral("m1"), QStringLiteral("m2")});
    Runs runs(leaving(0, true));
    QVERIFY(runs.go());
    Tdm& dm = *runs.store.dm;
    // Deleted in the Inbox, it waits in Trash: still the user's, still on the server.
    MessageRows::move(*dm.Inbox, rowOf(dm.Inbox, QStringLiteral("m1")), *dm.Trash);
    MessageRows::move(*dm.Inbox, rowOf(dm.Inbox, QStringLiteral("m2")), *dm.Spam);
    QVERIFY(runs.go());
    QCOMPARE(server.waiting(), 2);
    // Deleted from Trash: gone from the server on the next run, and not fetched again before that.
    MessageRows::remove(*dm.Trash, rowOf(dm.Trash, QStringLiteral("m1")));
    QVERIFY(runs.go());
    QCOMPARE(runs.result.count, 0);
    QCOMPARE(onServer(), QStringList{QStringLiteral("m2")});
    QCOMPARE(subjects(dm.Spam), QStringList{QStringLiteral("m2")});
    QCOMPARE(subjects(dm.Inbox), QStringList{});
}

// A hang-up while storing, then while removing: each message stored once, nothing removed before its time.
void TestLeaveOnServer::leave_serverHangingUpMidRun_losesAndDoublesNothing()
{
    QStringList all;
    for (int i = 1; i <= 10; ++i)
        all << QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
    deliver(all);
    Runs runs(leaving(7));
    runs.status.onStored = [this](int n) {
        if (n == 3) server.kickSessions();
    };
    runs.go();
    QVERIFY(runs.store.dm->Inbox->recordCount() >= 3);
    runs.status.onStored = nullptr;
    QVERIFY(runs.go());
    QCOMPARE(subjects(runs.store.dm->Inbox), all);
    QCOMPARE(server.waiting(), 10);

    runs.storedAgo(8 * kDay);
    runs.status.onReached = [this](ReceiveJob::Stage stage, int index) {
        if (stage == ReceiveJob::Stage::Deleted && index == 4) server.kickSessions();
    };
    runs.go();
    // The removals of a session that did not end with its QUIT are undone by the server.
    QCOMPARE(server.waiting(), 10);
    runs.status.onReached = nullptr;
    QVERIFY(runs.go());
    QCOMPARE(runs.result.count, 0);
    QCOMPARE(server.waiting(), 0);
    QCOMPARE(subjects(runs.store.dm->Inbox), all);
}

void TestLeaveOnServer::leave_killedAnywhere_eachMessageOnce_data()
{
    QTest::addColumn<QString>("killAt");
    for (const char* at : {"Retrieving:4", "Filed:3", "Stored:6", "Quitting:0"})
        QTest::newRow(at) << QString::fromLatin1(at);
}

// A run of its own process killed at a step, then run twice more: every message once, every one still on the
// server.
void TestLeaveOnServer::leave_killedAnywhere_eachMessageOnce()
{
    QFETCH(QString, killAt);
    QStringList all;
    for (int i = 1; i <= 12; ++i)
        all << QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
    deliver(all);
    Store store; // the data folder the child uses
    store.dm.reset();
    auto receive = [this](const QString& at) {
        QProcessEnvironment leave;
        leave.insert(QStringLiteral("QV_RECEIVE_LEAVE"), QStringLiteral("1"));
        return receiveInChild(server.pop3, at, leave);
    };
    QVERIFY2(receive(killAt), "the run was not stopped at that step");
    server.settle();
    QVERIFY(!receive(QString()));
    QVERIFY(!receive(QString()));
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    QCOMPARE(subjects(dm.Inbox), all);
    QCOMPARE(onServer(), all);
}

QV_TEST_MAIN(TestLeaveOnServer)
#include "tst_leaveonserver.moc"
