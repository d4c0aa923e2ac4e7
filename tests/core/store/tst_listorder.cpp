#include "TestMain.h"
#include "compose/DraftStore.h"
#include "compose/SentStore.h"
#include "core/store/StoreFixture.h"
#include "mail/TMessage.h"
#include "runs/ReceivedFiler.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include "store/Schema.h"

#include <QDateTime>
#include <sqlite3.h>

using namespace qv;
using namespace qv::test;

namespace {

QByteArray rawMessage(const QString& from, const QString& subject, const QString& date)
{
    QString raw = QStringLiteral("From: %1\r\nTo: me@example.org\r\nSubject: %2\r\n").arg(from, subject);
    if (!date.isEmpty()) raw += QStringLiteral("Date: %1\r\n").arg(date);
    raw += QStringLiteral("Message-ID: <%1@test>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\n"
                          "Text of %1.\r\n")
               .arg(subject);
    return raw.toUtf8();
}

// Files messages as a receive run does, through a filer of its own on the store's main file.
void receive(Tdm& dm, const QList<QByteArray>& messages)
{
    ReceivedFiler filer({dm.mainFilePath(), downloadsFolder(), tempFolder(), QStringLiteral("me@example.org"),
                         QStringLiteral("me@pop.example")},
                        nullptr);
    ReceivedFiler::Batch batch;
    int index = 0;
    for (const QByteArray& raw : messages)
        batch.messages << ReceivedFiler::Incoming{++index, QString(), TMessage::parse(raw)};
    const ReceivedFiler::Filed filed = filer.file(batch);
    QCOMPARE(filed.failures, 0);
    for (Dataset* folder : {dm.Inbox, dm.Spam})
        folder->requery();
}

QStringList subjects(Dataset* folder)
{
    QStringList out;
    for (folder->first(); !folder->eof(); folder->next())
        out << folder->value(QStringLiteral("Subject")).toString();
    return out;
}

ComposedMessage written(const QString& subject)
{
    ComposedMessage m;
    m.sender.EmailAddress = QStringLiteral("me@example.org");
    m.to = QStringLiteral("ann@example.com");
    m.subject = subject;
    m.html = QStringLiteral("<p>%1</p>").arg(subject);
    return m;
}

} // namespace

class TestListOrder : public QObject
{
    Q_OBJECT

  private slots:
    void init()
    {
        QDir(downloadsFolder()).removeRecursively();
        QDir(tempFolder()).removeRecursively();
    }
    void newRow_isNumberedAboveTheFolderHighest_data();
    void newRow_isNumberedAboveTheFolderHighest();
    void dateColumn_sortsByTheDateTheMessageCarries();
    void olderFile_getsTheDatesOfItsRows();
};

void TestListOrder::newRow_isNumberedAboveTheFolderHighest_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("received") << "received";
    QTest::newRow("received from a blocked sender") << "spam";
    QTest::newRow("sent") << "sent";
    QTest::newRow("saved as a draft") << "draft";
    QTest::newRow("an old draft saved again") << "draft again";
}

// After deletions the folder holds fewer rows than its highest Number, and two kept rows share one: the new
// row still comes first, and the kept rows stay as they were.
void TestListOrder::newRow_isNumberedAboveTheFolderHighest()
{
    QFETCH(QString, how);
    Store s;
    Tdm& dm = *s.dm;
    MessageRows::insert(*dm.BlockedSenders, {{QStringLiteral("Adrs"), QStringLiteral("junk.example")}});
    Dataset* folder = how == QLatin1String("spam")   ? dm.Spam
                      : how == QLatin1String("sent") ? dm.Sent
                      : how.startsWith(u'd')         ? dm.Drafts
                                                     : dm.Inbox;
    QList<qint64> kept;
    for (const auto& [number, subject] :
         {std::pair{7, "old a"}, std::pair{7, "old b"}, std::pair{2, "old c"}})
        kept << MessageRows::insert(*folder, {{QStringLiteral("Number"), number},
                                              {QStringLiteral("Subject"), QString::fromLatin1(subject)},
                                              {QStringLiteral("Select"), false}});
    QCOMPARE(folder->recordCount(), 3);
    const QStringList before = subjects(folder);
    QString added = QStringLiteral("new");
    if (how == QLatin1String("received")) {
        receive(dm, {rawMessage(QStringLiteral("ann@example.com"), added, QString())});
    } else if (how == QLatin1String("spam")) {
        receive(dm, {rawMessage(QStringLiteral("ads@junk.example"), added, QString())});
    } else if (how == QLatin1String("sent")) {
        fileSent(dm, written(added));
    } else if (how == QLatin1String("draft")) {
        saveDraft(dm, written(added));
    } else {
        // The oldest draft opened and saved again goes to the top, as a new one would.
        ComposedMessage again = written(QStringLiteral("old c"));
        again.draftRowId = kept.last();
        saveDraft(dm, again);
        added = QStringLiteral("old c");
    }
    folder->requery();
    QStringList expected = before;
    expected.removeAll(added);
    expected.prepend(added);
    QCOMPARE(subjects(folder), expected);
    folder->first();
    QCOMPARE(folder->value(QStringLiteral("Number")).toLongLong(), 8);
    // The rows that share a Number are both there and both reachable by identity.
    for (const qint64 id : kept.mid(0, 2))
        QVERIFY(folder->locateRowId(id));
}

// Received in one order, dated in another: the Date column sorts by the dates, either way round, also after a
// move into Trash; the program's own order stays that of arrival. A message without a date is dated when it
// arrives, as the list shows it.
void TestListOrder::dateColumn_sortsByTheDateTheMessageCarries()
{
    Store s;
    Tdm& dm = *s.dm;
    receive(dm, {rawMessage(QStringLiteral("a@example.com"), QStringLiteral("of 2024"),
                            QStringLiteral("Tue, 02 Jan 2024 09:00:00 +0000")),
                 rawMessage(QStringLiteral("b@example.com"), QStringLiteral("of 2020"),
                            QStringLiteral("Wed, 01 Jan 2020 09:00:00 +0000")),
                 rawMessage(QStringLiteral("c@example.com"), QStringLiteral("undated"), QString()),
                 // Later in the day than 2024's first, in a zone ahead: an hour earlier in UTC.
                 rawMessage(QStringLiteral("d@example.com"), QStringLiteral("of 2024, in Berlin"),
                            QStringLiteral("Tue, 02 Jan 2024 09:30:00 +0100"))});
    Dataset* inbox = dm.Inbox;
    const QStringList arrival{QStringLiteral("of 2024, in Berlin"), QStringLiteral("undated"),
                              QStringLiteral("of 2020"), QStringLiteral("of 2024")};
    QCOMPARE(subjects(inbox), arrival);
    const QStringList newestFirst{QStringLiteral("undated"), QStringLiteral("of 2024"),
                                  QStringLiteral("of 2024, in Berlin"), QStringLiteral("of 2020")};
    inbox->setListOrder({ListOrder::Date, true});
    QCOMPARE(subjects(inbox), newestFirst);
    inbox->setListOrder({ListOrder::Date, false});
    QStringList oldestFirst = newestFirst;
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    QCOMPARE(subjects(inbox), oldestFirst);
    inbox->setListOrder({});
    QCOMPARE(subjects(inbox), arrival);

    // Into Trash, one after another from the newest: the date goes with each.
    Dataset* trash = dm.Trash;
    for (inbox->first(); !inbox->eof(); inbox->first())
        MessageRows::move(*inbox, inbox->currentRowId(), *trash);
    trash->setListOrder({ListOrder::Date, true});
    QCOMPARE(subjects(trash), newestFirst);
    trash->setListOrder({ListOrder::Date, false});
    QCOMPARE(subjects(trash), oldestFirst);
}

// A data file from before the date was kept: every folder's rows get theirs from what they hold, in each
// form it was stored in; text that is no date leaves none.
void TestListOrder::olderFile_getsTheDatesOfItsRows()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quorvane.mdb"));
    createDataFileIfMissing(path, DataFileKind::Main);
    const QLocale local;
    const QDateTime saved(QDate(2025, 3, 4), QTime(5, 6));
    const QString writtenText = local.toString(saved.date(), QLocale::ShortFormat) + QStringLiteral(" at ") +
                                local.toString(saved.time(), QLocale::ShortFormat);
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        QString sql;
        for (const char* t : {"Inbox", "Drafts", "Sent", "Spam", "Trash"})
            sql += QStringLiteral("DROP INDEX %1_MsgDate; ALTER TABLE %1 DROP COLUMN MsgDate; ")
                       .arg(QLatin1String(t));
        sql += QStringLiteral(
                   "INSERT INTO Inbox (Number, Subject, DateTimeStr) VALUES (1, 'read', 'Mon, 7 Dec 2026 "
                   "10:00'), (2, 'none', ''), (3, 'no date', 'yesterday');"
                   "INSERT INTO Spam (Number, Subject, DateTimeStr) VALUES (1, 'raw', 'Mon, 07 Dec 2020 "
                   "10:00:00 +0100');"
                   "INSERT INTO Sent (Number, Subject, DateTimeStr, SentDate, SentTime) VALUES (1, 'sent', "
                   "'whatever', '2024-05-06', '07:08:09');"
                   "INSERT INTO Drafts (Number, Subject, DateTimeStr, CDate, CTime) VALUES (1, 'draft', '', "
                   "'2023-01-02', '03:04:05');"
                   "INSERT INTO Trash (Number, Subject, DateTimeStr) VALUES (1, 'trashed', '%1');"
                   "PRAGMA user_version = 17;")
                   .arg(writtenText);
        QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    Settings::setDbLocation(folder.path());
    Tdm dm;
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.lastError()));
    auto dateOf = [&dm](const char* table, const char* subject) {
        Statement st = dm.Inbox->database()->prepare(
            QStringLiteral("SELECT MsgDate FROM %1 WHERE Subject = ?1").arg(QLatin1String(table)));
        st.bind(1, QString::fromLatin1(subject));
        const QVariant v = st.step() ? st.column(0) : QVariant(QStringLiteral("no row"));
        st.reset();
        return v;
    };
    QCOMPARE(dateOf("Inbox", "read").toLongLong(),
             QDateTime(QDate(2026, 12, 7), QTime(10, 0)).toSecsSinceEpoch());
    QVERIFY(dateOf("Inbox", "none").isNull());
    QVERIFY(dateOf("Inbox", "no date").isNull());
    QCOMPARE(dateOf("Spam", "raw").toLongLong(),
             QDateTime(QDate(2020, 12, 7), QTime(9, 0), Qt::UTC).toSecsSinceEpoch());
    QCOMPARE(dateOf("Sent", "sent").toLongLong(),
             QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)).toSecsSinceEpoch());
    QCOMPARE(dateOf("Drafts", "draft").toLongLong(),
             QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)).toSecsSinceEpoch());
    QCOMPARE(dateOf("Trash", "trashed").toLongLong(), saved.toSecsSinceEpoch());
    // Sorted by date, the rows without one come last, newest first.
    dm.Inbox->setListOrder({ListOrder::Date, true});
    QCOMPARE(subjects(dm.Inbox),
             (QStringList{QStringLiteral("read"), QStringLiteral("no date"), QStringLiteral("none")}));
}

QV_TEST_MAIN(TestListOrder)
#include "tst_listorder.moc"
