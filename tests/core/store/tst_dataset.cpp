#include "TestMain.h"
#include "core/store/StoreFixture.h"
#include "runs/ReceivedFiler.h"
#include "store/KeptCounts.h"
#include "store/ListOrder.h"
#include "store/MessageRows.h"

#include <QSignalSpy>
#include <functional>
#include <sqlite3.h>

using namespace qv;
using namespace qv::test;

class TestDataset : public QObject
{
    Q_OBJECT
  private slots:
    void folders_readNewestFirst();
    void locate_data();
    void locate();
    void locate_searchesOnlyTheSnapshotInQueryOrder();
    void locatePrefix_sameRowWithOrWithoutTheSenderIndex_data();
    void locatePrefix_sameRowWithOrWithoutTheSenderIndex();
    void nullAndEmptyStayDifferent();
    void hostileTextIsStoredAsWritten();
    void selectFilter_showsOnlyMarkedRows();
    void events_fireAfterInsertPostAndDelete();
    void delete_makesTheNextRowCurrent();
    void clearing_emptiesSearchOnly();
    void setTable_readsTheOtherImpExpTable();
    void closedQuery_refusesWork();
    void longSortedList_rowArrivingInTheMiddleTakesItsPlace_data();
    void longSortedList_rowArrivingInTheMiddleTakesItsPlace();
    void longList_readInPagesKeepsTheWholeOrder_data();
    void longList_readInPagesKeepsTheWholeOrder();
    void longList_followsChangesOutsideTheRowsRead();
    void longList_locateLandsOnTheRowAfterChanges_data();
    void longList_locateLandsOnTheRowAfterChanges();
    void longFolder_opensWithoutWalkingAnIndex();
    void longList_placesRowsByTheKeptBlocks_data();
    void longList_placesRowsByTheKeptBlocks();
    void longFolder_locatesAndSortsWithoutWalkingAnIndex_data();
    void longFolder_locatesAndSortsWithoutWalkingAnIndex();
    void newMail_numbersAboveTheHighestNumber_data();
    void newMail_numbersAboveTheHighestNumber();
    void keptCounts_rebuiltAfterAnotherProgramReplacesRows();
};

void TestDataset::folders_readNewestFirst()
{
    Store s;
    for (int i = 0; i < 5; ++i)
        addMessage(s.dm->Inbox, QStringLiteral("a%1@x.org").arg(i), QStringLiteral("s%1").arg(i));
    s.dm->Inbox->requery();
    QCOMPARE(s.dm->Inbox->recordCount(), 5);
    QList<int> numbers;
    for (s.dm->Inbox->first(); !s.dm->Inbox->eof(); s.dm->Inbox->next())
        numbers << s.dm->Inbox->value(QStringLiteral("Number")).toInt();
    QCOMPARE(numbers, (QList<int>{5, 4, 3, 2, 1}));
    QCOMPARE(s.dm->Inbox->recNo(), 5);
    s.dm->Inbox->prior();
    QCOMPARE(s.dm->Inbox->value(QStringLiteral("Number")).toInt(), 2);
    // Column names are matched without regard to case, as the old engine did.
    QCOMPARE(s.dm->Inbox->value(QStringLiteral("subject")).toString(), QStringLiteral("s1"));
}

void TestDataset::locate_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected"); // the Adrs found, "-" for none, "<null>" for the null row

    const int ci = Dataset::CaseInsensitive;
    const int both = Dataset::CaseInsensitive | Dataset::PartialKey;
    QTest::newRow("exact") << QVariant(QStringLiteral("Ann@Example.com")) << 0 << "Ann@Example.com";
    QTest::newRow("exact, other case, case counts")
        << QVariant(QStringLiteral("ann@example.com")) << 0 << "-";
    QTest::newRow("exact, other case, ignoring case")
        << QVariant(QStringLiteral("ann@example.com")) << ci << "Ann@Example.com";
    QTest::newRow("prefix needs the partial option") << QVariant(QStringLiteral("ann@")) << ci << "-";
    QTest::newRow("prefix ignoring case") << QVariant(QStringLiteral("ANN@")) << both << "Ann@Example.com";
    QTest::newRow("stored value shorter than key")
        << QVariant(QStringLiteral("example.community")) << both << "-";
    QTest::newRow("non-ASCII case") << QVariant(QStringLiteral("ÉLODIE")) << both << "élodie@exemple.fr";
    QTest::newRow("empty key matches the first non-null")
        << QVariant(QString(QLatin1String(""))) << both << "";
    QTest::newRow("null key finds the null row") << QVariant() << both << "<null>";
    QTest::newRow("like wildcards are plain text") << QVariant(QStringLiteral("%")) << both << "-";
}

void TestDataset::locate()
{
    QFETCH(QVariant, key);
    QFETCH(int, options);
    QFETCH(QString, expected);
    Store s;
    Dataset* list = s.dm->SafeSenders;
    // Stored in this order; the query reads table order, so the empty entry comes first.
    for (const QVariant& v :
         {QVariant(QString(QLatin1String(""))), QVariant(QStringLiteral("Ann@Example.com")), QVariant(),
          QVariant(QStringLiteral("élodie@exemple.fr")), QVariant(QStringLiteral("example.com"))}) {
        list->insert();
        list->setValue(QStringLiteral("Adrs"), v);
        list->post();
    }
    list->first();
    const bool found = list->locate(QStringLiteral("Adrs"), key, Dataset::LocateOptions(options));
    QCOMPARE(found, expected != QLatin1String("-"));
    if (!found) {
        QCOMPARE(list->recNo(), 1); // a failed locate keeps the position
        return;
    }
    const QVariant v = list->value(QStringLiteral("Adrs"));
    QCOMPARE(v.isNull() ? QStringLiteral("<null>") : v.toString(), expected);
}

void TestDataset::locate_searchesOnlyTheSnapshotInQueryOrder()
{
    Store s;
    addMessage(s.dm->Inbox, QStringLiteral("old@x.org"), QStringLiteral("older"));
    addMessage(s.dm->Inbox, QStringLiteral("new@x.org"), QStringLiteral("newer"));
    s.dm->Inbox->requery();
    // Prefix and case are ignored together; the first match in query order (newest first) wins.
    QVERIFY(s.dm->Inbox->locate(QStringLiteral("Subject"), QStringLiteral("NEW"),
                                Dataset::CaseInsensitive | Dataset::PartialKey));
    QCOMPARE(s.dm->Inbox->recNo(), 1);
    QVERIFY(s.dm->Inbox->locate(QStringLiteral("FromEmailAddress"), QStringLiteral("O"),
                                Dataset::CaseInsensitive | Dataset::PartialKey));
    QCOMPARE(s.dm->Inbox->value(QStringLiteral("Subject")).toString(), QStringLiteral("older"));

    // A row written through another query is not in this snapshot until it is read again.
    Dataset other(QStringLiteral("Inbox"), QStringLiteral("Select * from Inbox"));
    other.setConnectionString(s.dm->mainFilePath());
    other.open();
    addMessage(&other, QStringLiteral("late@x.org"), QStringLiteral("late"));
    QVERIFY(!s.dm->Inbox->locate(QStringLiteral("Subject"), QStringLiteral("late")));
    QCOMPARE(s.dm->Inbox->recordCount(), 2);
    s.dm->Inbox->requery();
    QVERIFY(s.dm->Inbox->locate(QStringLiteral("Subject"), QStringLiteral("late")));
    QCOMPARE(s.dm->Inbox->recNo(), 1);
}

void TestDataset::nullAndEmptyStayDifferent()
{
    Store s;
    Dataset* inbox = s.dm->Inbox;
    inbox->insert();
    inbox->setValue(QStringLiteral("Number"), 1);
    inbox->setValue(QStringLiteral("Subject"), QString(QLatin1String("")));
    inbox->setValue(QStringLiteral("Cc"), QVariant());
    inbox->post();
    inbox->requery();
    QVERIFY(!inbox->value(QStringLiteral("Subject")).isNull());
    QCOMPARE(inbox->value(QStringLiteral("Subject")).toString(), QString());
    QVERIFY(inbox->value(QStringLiteral("Cc")).isNull());
    QVERIFY(inbox->value(QStringLiteral("FromName")).isNull()); // never written
    QVERIFY(!inbox->locate(QStringLiteral("Subject"), QVariant()));
    QVERIFY(inbox->locate(QStringLiteral("Cc"), QVariant()));
}

void TestDataset::hostileTextIsStoredAsWritten()
{
    Store s;
    const QString evil = QStringLiteral("x'); DROP TABLE Inbox; --\" \\ %_ \u202Eevil\u0000tail");
    Dataset* inbox = s.dm->Inbox;
    inbox->insert();
    inbox->setValue(QStringLiteral("Number"), 1);
    inbox->setValue(QStringLiteral("Subject"), evil);
    inbox->post();
    inbox->requery();
    QCOMPARE(inbox->recordCount(), 1);
    QCOMPARE(inbox->value(QStringLiteral("Subject")).toString(), evil);
    QVERIFY(inbox->locate(QStringLiteral("Subject"), evil));
    QVERIFY(inbox->locate(QStringLiteral("Subject"), evil.left(12),
                          Dataset::CaseInsensitive | Dataset::PartialKey));
}

void TestDataset::selectFilter_showsOnlyMarkedRows()
{
    Store s;
    Dataset* inbox = s.dm->Inbox;
    addMessage(inbox, QStringLiteral("a@x"), QStringLiteral("a"), true);
    addMessage(inbox, QStringLiteral("b@x"), QStringLiteral("b"), false);
    addMessage(inbox, QStringLiteral("c@x"), QStringLiteral("c"), true);
    inbox->requery();
    inbox->setFilterSelected(true);
    QCOMPARE(inbox->recordCount(), 2);
    QCOMPARE(inbox->value(QStringLiteral("Subject")).toString(), QStringLiteral("c"));
    // Clearing a mark through the filtered query keeps the snapshot until it is read again.
    inbox->edit();
    inbox->setValue(QStringLiteral("Select"), false);
    inbox->post();
    QCOMPARE(inbox->recordCount(), 2);
    inbox->setFilterSelected(false);
    inbox->setFilterSelected(true);
    QCOMPARE(inbox->recordCount(), 1);
    QCOMPARE(inbox->value(QStringLiteral("Subject")).toString(), QStringLiteral("a"));
    QCOMPARE(inbox->value(QStringLiteral("Select")), QVariant(true));
    inbox->setFilterSelected(false);
    QCOMPARE(inbox->recordCount(), 3);
}

void TestDataset::events_fireAfterInsertPostAndDelete()
{
    Store s;
    Dataset* sent = s.dm->Sent;
    QSignalSpy inserted(sent, &Dataset::afterInsert);
    QSignalSpy posted(sent, &Dataset::afterPost);
    QSignalSpy deleted(sent, &Dataset::afterDelete);
    sent->insert();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(posted.count(), 0);
    sent->setValue(QStringLiteral("Number"), 1);
    sent->post();
    QCOMPARE(posted.count(), 1);
    QCOMPARE(sent->recordCount(), 1);
    sent->edit();
    sent->setValue(QStringLiteral("Subject"), QStringLiteral("changed"));
    sent->post();
    QCOMPARE(posted.count(), 2);
    sent->deleteRecord();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(sent->recordCount(), 0);
    QCOMPARE(inserted.count(), 1);
}

void TestDataset::delete_makesTheNextRowCurrent()
{
    Store s;
    for (int i = 1; i <= 3; ++i)
        addMessage(s.dm->Trash, QStringLiteral("t@x"), QStringLiteral("m%1").arg(i));
    Dataset* trash = s.dm->Trash;
    trash->requery(); // m3, m2, m1
    trash->next();
    trash->deleteRecord(); // m2
    QCOMPARE(trash->value(QStringLiteral("Subject")).toString(), QStringLiteral("m1"));
    trash->deleteRecord(); // m1, the last: the row before it becomes current
    QCOMPARE(trash->value(QStringLiteral("Subject")).toString(), QStringLiteral("m3"));
    trash->requery();
    QCOMPARE(trash->recordCount(), 1);
}

void TestDataset::clearing_emptiesSearchOnly()
{
    Store s;
    addMessage(s.dm->Search, QStringLiteral("a@x"), QStringLiteral("found"));
    addMessage(s.dm->Inbox, QStringLiteral("a@x"), QStringLiteral("kept"));
    Dataset* search = s.dm->Search;
    MessageRows::clear(*search);
    QCOMPARE(search->recordCount(), 0);
    s.dm->Inbox->requery();
    QCOMPARE(s.dm->Inbox->recordCount(), 1);
}

void TestDataset::setTable_readsTheOtherImpExpTable()
{
    Store s;
    Dataset* impexp = s.dm->ImpExp;
    QCOMPARE(impexp->connectionString(), s.dm->impExpFilePath());
    addMessage(impexp, QStringLiteral("in@x"), QStringLiteral("inbox row"));
    impexp->setTable(QStringLiteral("Spam"));
    impexp->open();
    QCOMPARE(impexp->recordCount(), 0);
    addMessage(impexp, QStringLiteral("spam@x"), QStringLiteral("spam row"));
    impexp->setTable(QStringLiteral("Inbox"));
    impexp->open();
    QCOMPARE(impexp->recordCount(), 1);
    QCOMPARE(impexp->value(QStringLiteral("Subject")).toString(), QStringLiteral("inbox row"));
    // Only a table name is taken.
    QVERIFY_THROWS_EXCEPTION(StoreError, impexp->setTable(QStringLiteral("Inbox; DROP TABLE Spam")));
    // The main file's Inbox is a different table.
    QCOMPARE(s.dm->Inbox->recordCount(), 0);
}

void TestDataset::closedQuery_refusesWork()
{
    Dataset q(QStringLiteral("Inbox"), QStringLiteral("Select * from Inbox"));
    QVERIFY_THROWS_EXCEPTION(StoreError, q.recordCount());
    QVERIFY_THROWS_EXCEPTION(StoreError, q.insert());
    QVERIFY_THROWS_EXCEPTION(StoreError, q.first());
}

void TestDataset::locatePrefix_sameRowWithOrWithoutTheSenderIndex_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("found"); // the subject of the row found first in query order, empty for none
    QTest::newRow("lower case, two rows: the newer") << "ann@"
                                                     << "ann new";
    QTest::newRow("upper case") << "ANN@EXAMPLE"
                                << "ann new";
    QTest::newRow("Kelvin sign folds to k") << "kelly"
                                            << "kelvin";
    QTest::newRow("long s folds to s") << "sam@"
                                       << "long s";
    QTest::newRow("non-ASCII key") << QString::fromUtf8("zoë") << "zoe";
    QTest::newRow("many rows begin so") << "bulk"
                                        << "bulk 2499";
    QTest::newRow("nothing") << "nobody"
                             << "";
}

// The sender index only makes the prefix locate faster: the row found is the one the scan finds.
void TestDataset::locatePrefix_sameRowWithOrWithoutTheSenderIndex()
{
    QFETCH(QString, key);
    QFETCH(QString, found);
    Store s;
    QList<QVariantHash> rows;
    auto row = [&rows](int number, const QString& from, const QString& subject) {
        rows << QVariantHash{{QStringLiteral("Number"), number},
                             {QStringLiteral("FromEmailAddress"), from},
                             {QStringLiteral("Subject"), subject}};
    };
    for (int i = 0; i < 2500; ++i)
        row(i + 10, QStringLiteral("bulk%1@example.com").arg(i), QStringLiteral("bulk %1").arg(i));
    row(5000, QStringLiteral("Ann@Example.com"), QStringLiteral("ann new"));
    row(3, QStringLiteral("ann@example.com"), QStringLiteral("ann old"));
    row(4, QString::fromUtf8("\u212Aelly@example.com"), QStringLiteral("kelvin"));
    row(2, QStringLiteral("kelly@example.com"), QStringLiteral("kelly"));
    row(6, QString::fromUtf8("\u017Fam@example.com"), QStringLiteral("long s"));
    row(7, QString::fromUtf8("Zoë@example.com"), QStringLiteral("zoe"));
    MessageRows::insertMany(*s.dm->Inbox, rows);
    auto locate = [&] {
        Dataset* inbox = s.dm->Inbox;
        inbox->requery();
        inbox->last();
        return inbox->locate(QStringLiteral("FromEmailAddress"), key,
                             Dataset::CaseInsensitive | Dataset::PartialKey)
                   ? inbox->value(QStringLiteral("Subject")).toString()
                   : QString();
    };
    QCOMPARE(locate(), found);
    s.dm->Inbox->database()->exec(
        QStringLiteral("DROP INDEX Inbox_FromEmailAddress_nocase; DROP INDEX Inbox_FromEmailAddress_folds;"));
    QCOMPARE(locate(), found);
}

QV_TEST_MAIN(TestDataset)
namespace {

// A folder longer than a few pages of the list: Numbers in pairs (ties go by rowid), a few rows without one,
// every third row marked.
void fillLongInbox(Tdm& dm, int rows)
{
    auto db = dm.Inbox->database();
    Transaction tx(db);
    Statement st = db->prepare(
        QStringLiteral("INSERT INTO Inbox (Number, FromEmailAddress, Subject, \"Select\", FromName, MsgDate) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    for (int i = 1; i <= rows; ++i)
        st.bind(1, i % 700 == 0 ? QVariant() : QVariant(i / 2))
            .bind(2, QStringLiteral("sender%1@long.example").arg(i))
            .bind(3, QStringLiteral("row %1").arg(i))
            .bind(4, i % 3 == 0)
            // Some senders named (a blank name sorts by the address), dates in no order and a few missing.
            .bind(5, i % 5 == 0   ? QVariant(QStringLiteral("Name %1").arg(i % 97))
                     : i % 7 == 0 ? QVariant(QStringLiteral("  "))
                                  : QVariant())
            .bind(6, i % 500 == 0 ? QVariant() : QVariant((qint64(i) * 7919) % 5003))
            .run();
    tx.commit();
}

QVector<qint64> listedRowIds(Tdm& dm, const QString& where, const QString& order)
{
    Statement st = dm.Inbox->database()->prepare(QStringLiteral("SELECT rowid FROM Inbox ") + where +
                                                 QStringLiteral(" ORDER BY ") + order);
    QVector<qint64> ids;
    while (st.step())
        ids << st.columnInt64(0);
    return ids;
}

// The pages work reads from the file rather than the connection's cache (emptied first).
int pagesRead(SqliteDb& db, const std::function<void()>& work)
{
    db.exec(QStringLiteral("PRAGMA shrink_memory"));
    int now = 0, high = 0;
    sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_MISS, &now, &high, 1);
    work();
    sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_MISS, &now, &high, 1);
    return now;
}

} // namespace

void TestDataset::longList_readInPagesKeepsTheWholeOrder_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("visits");
    QTest::addColumn<int>("sortKey");
    QTest::addColumn<bool>("sortDown");
    // Written over the filled rows first (as another program may): sort keys that are no valid UTF-8.
    QTest::addColumn<QString>("foreign");
    const QString newest = QStringLiteral("Select * from Inbox\nOrder by Number DESC");
    const QString newestOrder = QStringLiteral("Number DESC, rowid DESC");
    // Stray bytes in many rows, a few values shared by hundreds of rows, beside the blanks and NULLs.
    const QString strayNames = QStringLiteral(
        "UPDATE Inbox SET FromName = CAST('Name ' || (rowid % 3) || X'FF' AS TEXT) WHERE rowid % 4 = 1; "
        "UPDATE Inbox SET FromName = CAST(X'C3' || (rowid % 5) AS TEXT) WHERE rowid % 4 = 3");
    const QString straySubjects = QStringLiteral(
        "UPDATE Inbox SET Subject = CAST('row ' || X'FEFF' || (rowid % 7) AS TEXT) WHERE rowid % 3 = 1");
    // Sorted by a column, as the window's header sorts.
    QTest::newRow("by sender") << newest << false
                               << sortExpression(ListOrder::Sender) + QStringLiteral(", rowid")
                               << QList<int>{2600, 4999, 0} << int(ListOrder::Sender) << false << QString();
    QTest::newRow("by sender, stray bytes")
        << newest << false << sortExpression(ListOrder::Sender) + QStringLiteral(", rowid")
        << QList<int>{2600, 4999, 0, 1500} << int(ListOrder::Sender) << false << strayNames;
    QTest::newRow("by sender, down, stray bytes")
        << newest << false << sortExpression(ListOrder::Sender) + QStringLiteral(" DESC, rowid DESC")
        << QList<int>{0, 4999, 2600} << int(ListOrder::Sender) << true << strayNames;
    QTest::newRow("by subject, stray bytes")
        << newest << false << QStringLiteral("Subject COLLATE NOCASE, rowid") << QList<int>{4999, 1200, 0}
        << int(ListOrder::Subject) << false << straySubjects;
    QTest::newRow("by subject, down")
        << newest << false << QStringLiteral("Subject COLLATE NOCASE DESC, rowid DESC")
        << QList<int>{4999, 2500, 0} << int(ListOrder::Subject) << true << QString();
    QTest::newRow("by date, down, marked only")
        << newest << true << QStringLiteral("MsgDate DESC, rowid DESC") << QList<int>{1000, 1666, 3}
        << int(ListOrder::Date) << true << QString();
    QTest::newRow("newest first, top down")
        << newest << false << newestOrder << QList<int>{0, 1500, 2999, 4999} << 0 << false << QString();
    QTest::newRow("newest first, from the bottom")
        << newest << false << newestOrder << QList<int>{4999, 4000, 2500, 12, 0} << 0 << false << QString();
    QTest::newRow("newest first, the middle first")
        << newest << false << newestOrder << QList<int>{2600, 2599, 2601, 100, 4900} << 0 << false
        << QString();
    QTest::newRow("oldest first") << QStringLiteral("Select * from Inbox\nOrder by Number") << false
                                  << QStringLiteral("Number, rowid") << QList<int>{4999, 2500, 0} << 0
                                  << false << QString();
    QTest::newRow("by rowid") << QStringLiteral("Select * from Inbox") << false << QStringLiteral("rowid")
                              << QList<int>{2500, 4999, 0} << 0 << false << QString();
    QTest::newRow("marked only") << newest << true << newestOrder << QList<int>{1666, 800, 0} << 0 << false
                                 << QString();
}

void TestDataset::longList_readInPagesKeepsTheWholeOrder()
{
    QFETCH(QString, design);
    QFETCH(bool, marked);
    QFETCH(QString, order);
    QFETCH(QList<int>, visits);
    QFETCH(int, sortKey);
    QFETCH(bool, sortDown);
    QFETCH(QString, foreign);
    const ListOrder sorted{ListOrder::Key(sortKey), sortDown};
    Store s;
    fillLongInbox(*s.dm, 5000);
    if (!foreign.isEmpty()) s.dm->Inbox->database()->exec(foreign);
    const QVector<qint64> expected =
        listedRowIds(*s.dm, marked ? QStringLiteral("WHERE \"Select\" = 1") : QString(), order);

    // Where a row stands, asked before any of its neighbours were read.
    for (int at : {int(expected.size()) - 1, int(expected.size()) / 2, 1, 0}) {
        Dataset q(QStringLiteral("Inbox"), design);
        q.setConnectionString(s.dm->mainFilePath());
        q.setFilterSelected(marked);
        q.setListOrder(sorted);
        q.open();
        QCOMPARE(q.recordCount(), int(expected.size()));
        QCOMPARE(q.indexOfRowId(expected.at(at)), at);
        QVERIFY(q.locateRowId(expected.at(at)));
        QCOMPARE(q.recNo(), at + 1);
        if (foreign.isEmpty())
            QCOMPARE(q.value(QStringLiteral("Subject")).toString(),
                     QStringLiteral("row %1").arg(expected.at(at)));
    }

    // Positions visited in any order give the rows the whole order has there.
    Dataset q(QStringLiteral("Inbox"), design);
    q.setConnectionString(s.dm->mainFilePath());
    q.setFilterSelected(marked);
    q.open();
    q.setRecNo(1);
    q.setListOrder(sorted);
    for (int v : visits) {
        const int at = qMin(v, int(expected.size()) - 1);
        q.setRecNo(at + 1);
        QCOMPARE(q.currentRowId(), expected.at(at));
    }
    QVector<qint64> got;
    for (int i = 0; i < q.recordCount(); ++i)
        got << q.rowIdAt(i);
    QCOMPARE(got, expected);
    q.last();
    QCOMPARE(q.currentRowId(), expected.last());
    QCOMPARE(q.indexOfRowId(expected.at(expected.size() / 3)), int(expected.size()) / 3);
}

void TestDataset::longSortedList_rowArrivingInTheMiddleTakesItsPlace_data()
{
    QTest::addColumn<int>("sortKey");
    QTest::addColumn<bool>("sortDown");
    QTest::addColumn<QString>("order");
    QTest::newRow("by sender") << int(ListOrder::Sender) << false
                               << sortExpression(ListOrder::Sender) + QStringLiteral(", rowid");
    QTest::newRow("by subject, down")
        << int(ListOrder::Subject) << true << QStringLiteral("Subject COLLATE NOCASE DESC, rowid DESC");
    QTest::newRow("by date, down") << int(ListOrder::Date) << true
                                   << QStringLiteral("MsgDate DESC, rowid DESC");
}

// New mail in a long list sorted by a column, landing far from both ends while the user has a row in the
// middle selected: it takes its place in the list, which is not read again (that reset the view under the
// user's hands for every arriving row).
void TestDataset::longSortedList_rowArrivingInTheMiddleTakesItsPlace()
{
    QFETCH(int, sortKey);
    QFETCH(bool, sortDown);
    QFETCH(QString, order);
    Store s;
    fillLongInbox(*s.dm, 5000);
    Dataset* inbox = s.dm->Inbox;
    inbox->requery();
    inbox->setListOrder(ListOrder{ListOrder::Key(sortKey), sortDown});
    inbox->setRecNo(2501);
    const qint64 selected = inbox->currentRowId();
    // Keys copied from the row selected: the new row sorts right beside it.
    auto db = inbox->database();
    db->exec(QStringLiteral("INSERT INTO Inbox (Number, FromEmailAddress, FromName, Subject, MsgDate) SELECT "
                            "9000, FromEmailAddress, FromName, Subject, MsgDate FROM Inbox WHERE rowid = %1")
                 .arg(selected));
    const qint64 added = db->lastInsertRowId();
    const QVector<qint64> expected = listedRowIds(*s.dm, QString(), order);
    QSignalSpy reset(inbox, &Dataset::rowsReset);
    QSignalSpy inserted(inbox, &Dataset::rowInsertedAt);
    inbox->rowInserted(added);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().first().toInt(), int(expected.indexOf(added)));
    QCOMPARE(inbox->recordCount(), 5001);
    QCOMPARE(inbox->currentRowId(), selected);
    QVector<qint64> got;
    for (int i = 0; i < inbox->recordCount(); ++i)
        got << inbox->rowIdAt(i);
    QCOMPARE(got, expected);
}

void TestDataset::longList_followsChangesOutsideTheRowsRead()
{
    Store s;
    fillLongInbox(*s.dm, 5000);
    Dataset* inbox = s.dm->Inbox;
    inbox->requery();
    const QString order = QStringLiteral("Number DESC, rowid DESC");
    // The user is on a row far down the list; only the pages around it and the top were read.
    const qint64 deep = listedRowIds(*s.dm, QString(), order).at(4200);
    QVERIFY(inbox->locateRowId(deep));
    QCOMPARE(inbox->recNo(), 4201);
    auto db = inbox->database();

    // New mail takes the top and the current row moves down with it; pages read before the list is told of
    // it still hold the rows the list has.
    const QVector<qint64> listed = listedRowIds(*s.dm, QString(), order);
    db->exec(QStringLiteral("INSERT INTO Inbox (Number, Subject) VALUES (9000, 'new mail')"));
    const qint64 arrived = db->lastInsertRowId();
    for (int at : {2000, 1100, 3500})
        QCOMPARE(inbox->rowIdAt(at), listed.at(at));
    QSignalSpy inserted(inbox, &Dataset::rowInsertedAt);
    inbox->rowInserted(arrived);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(0).toInt(), 0);
    inbox->rowInserted(arrived); // told twice: still one row
    QCOMPARE(inbox->recordCount(), 5001);
    QCOMPARE(inbox->currentRowId(), deep);
    QCOMPARE(inbox->recNo(), 4202);

    // A row removed elsewhere from the part not read yet, and one from the rows read.
    const QVector<qint64> before = listedRowIds(*s.dm, QString(), order);
    for (const qint64 gone : {before.at(2500), before.at(4210)}) {
        Statement del = db->prepare(QStringLiteral("DELETE FROM Inbox WHERE rowid = ?1"));
        del.bind(1, gone).run();
        inbox->forgetRow(gone);
    }
    const QVector<qint64> after = listedRowIds(*s.dm, QString(), order);
    QCOMPARE(inbox->recordCount(), int(after.size()));
    QCOMPARE(inbox->currentRowId(), deep);
    QCOMPARE(inbox->recNo(), int(after.indexOf(deep)) + 1);
    for (int i = 0; i < after.size(); i += 37)
        QCOMPARE(inbox->rowIdAt(i), after.at(i));
    QCOMPARE(inbox->rowIdAt(int(after.size()) - 1), after.last());

    // Marking every row through the store and reading again: the marked count is the whole folder.
    db->exec(QStringLiteral("UPDATE Inbox SET \"Select\" = 1"));
    inbox->reloadAfter(Dataset::Change::Updated, deep, 0);
    inbox->setFilterSelected(true);
    QCOMPARE(inbox->recordCount(), int(after.size()));
    inbox->setFilterSelected(false);
}

void TestDataset::longList_locateLandsOnTheRowAfterChanges_data()
{
    // The sought row by its fill number (Number = i / 2, tied with a neighbour; every 700th has none), and
    // what happens to the folder between opening the list and the locate.
    QTest::addColumn<QString>("design");
    QTest::addColumn<int>("sought");
    QTest::addColumn<QString>("change");
    const QString newest = QStringLiteral("Select * from Inbox\nOrder by Number DESC");
    const QString oldest = QStringLiteral("Select * from Inbox\nOrder by Number");
    QTest::newRow("middle, tied key") << newest << 2501 << QString();
    QTest::newRow("middle, its tie first") << newest << 2500 << QString();
    QTest::newRow("a quarter down") << newest << 3801 << QString();
    QTest::newRow("three quarters down") << newest << 1203 << QString();
    QTest::newRow("no key, at the bottom") << newest << 2100 << QString();
    QTest::newRow("oldest first, no key, at the top") << oldest << 2100 << QString();
    QTest::newRow("oldest first, middle") << oldest << 2601 << QString();
    QTest::newRow("after new mail at the top") << newest << 2401 << QStringLiteral("receive");
    QTest::newRow("after a row moved in beside it") << newest << 2401 << QStringLiteral("move in");
    QTest::newRow("after a row above it was deleted") << newest << 2401 << QStringLiteral("delete above");
    QTest::newRow("after a row below it was deleted") << newest << 2401 << QStringLiteral("delete below");
    QTest::newRow("oldest first, after new mail") << oldest << 3001 << QStringLiteral("receive");
    QTest::newRow("new mail told after the locate") << newest << 2401 << QStringLiteral("late");
    QTest::newRow("oldest first, new mail told after the locate") << oldest << 1999 << QStringLiteral("late");
}

void TestDataset::longList_locateLandsOnTheRowAfterChanges()
{
    QFETCH(QString, design);
    QFETCH(int, sought);
    QFETCH(QString, change);
    Store s;
    fillLongInbox(*s.dm, 5000);
    const QString order = design.endsWith(QLatin1String("DESC")) ? QStringLiteral("Number DESC, rowid DESC")
                                                                 : QStringLiteral("Number, rowid");
    Dataset q(QStringLiteral("Inbox"), design);
    q.setConnectionString(s.dm->mainFilePath());
    q.open();
    QVERIFY(q.recordCount() > 0);
    auto db = q.database();
    auto store = [&](const QString& sql, const QVariant& number) {
        Statement st = db->prepare(sql);
        st.bind(1, number).run();
        return db->lastInsertRowId();
    };
    if (change == QLatin1String("receive")) {
        q.rowInserted(store(QStringLiteral("INSERT INTO Inbox (Number, Subject) VALUES (?1, 'new')"), 9000));
    } else if (change == QLatin1String("move in")) {
        // Its key ties the sought row's: it lands right beside it.
        q.rowInserted(
            store(QStringLiteral("INSERT INTO Inbox (Number, Subject) VALUES (?1, 'moved')"), 1200));
    } else if (!change.isEmpty()) {
        const QVector<qint64> listed = listedRowIds(*s.dm, QString(), order);
        const qint64 target = listed.at(listed.indexOf(qint64(sought)) +
                                        (change == QLatin1String("delete above") ? -700 : 900));
        store(QStringLiteral("DELETE FROM Inbox WHERE rowid = ?1"), target);
        q.forgetRow(target);
    }
    qint64 late = 0;
    if (change == QLatin1String("late"))
        late = store(QStringLiteral("INSERT INTO Inbox (Number, Subject) VALUES (?1, 'late')"), 9000);
    QVERIFY(q.locate(QStringLiteral("FromEmailAddress"), QStringLiteral("SENDER%1@LONG.EXAMPLE").arg(sought),
                     Dataset::CaseInsensitive | Dataset::PartialKey));
    if (late) q.rowInserted(late);
    const QVector<qint64> expected = listedRowIds(*s.dm, QString(), order);
    QCOMPARE(q.recordCount(), int(expected.size()));
    QCOMPARE(q.currentRowId(), qint64(sought));
    QCOMPARE(q.recNo(), int(expected.indexOf(qint64(sought))) + 1);
    // The rows read around it, and the whole list after, are the rows the order has there.
    for (int i = qMax(0, q.recNo() - 600); i < qMin(q.recordCount(), q.recNo() + 600); ++i)
        QCOMPARE(q.rowIdAt(i), expected.at(i));
    QVector<qint64> got;
    for (int i = 0; i < q.recordCount(); ++i)
        got << q.rowIdAt(i);
    QCOMPARE(got, expected);
}

// Opening a long folder to its first screen reads its two ends and that screen, never a whole index: cold,
// at a million rows, counting through one took most of the open. Pages read by the connection, fewer than a
// count of the folder alone reads.
void TestDataset::longFolder_opensWithoutWalkingAnIndex()
{
    Store s;
    auto db = s.dm->Inbox->database();
    // Left for the search indexer, as received mail is: the fill stays quick.
    db->exec(QStringLiteral("INSERT INTO SearchIndexed (Folder, Upto) VALUES ('Inbox', 0)"));
    fillLongInbox(*s.dm, 100000);
    int rows = 0;
    const int opening = pagesRead(*db, [&] {
        Dataset q(QStringLiteral("Inbox"), QStringLiteral("Select * from Inbox\nOrder by Number DESC"));
        q.setConnectionString(s.dm->mainFilePath());
        q.open();
        rows = q.recordCount();
        for (int i = 0; i < 60; ++i)
            q.readRows({QStringLiteral("Subject")}, i, 1);
    });
    const int counting = pagesRead(*db, [&] {
        Statement st = db->prepare(QStringLiteral("SELECT count(*) FROM Inbox"));
        QVERIFY(st.step());
        QCOMPARE(st.columnInt64(0), qint64(rows));
    });
    QVERIFY2(opening < counting / 2,
             qPrintable(QStringLiteral("open read %1 pages, a count %2").arg(opening).arg(counting)));
}

void TestDataset::longList_placesRowsByTheKeptBlocks_data()
{
    // Numbers of the rows by fill index i, and what is done to the folder before the list is opened.
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("change");
    QTest::newRow("ties over several blocks") << QStringLiteral("(?1 / 2) * 5") << QString();
    QTest::newRow("below zero") << QStringLiteral("?1 * 7 - 20000") << QString();
    QTest::newRow("one block") << QStringLiteral("?1 % 1000") << QString();
    QTest::newRow("rows renumbered into other blocks")
        << QStringLiteral("?1 * 3") << QStringLiteral("renumber");
    QTest::newRow("rows deleted") << QStringLiteral("?1 * 3") << QStringLiteral("delete");
    QTest::newRow("a Number stored as text") << QStringLiteral("?1 * 3") << QStringLiteral("text");
}

// Where a row stands, worked out from the counts the file keeps per block of Numbers, is where the whole
// order puts it, both ways round, after rows were renumbered or deleted; the kept counts stay those of the
// rows.
void TestDataset::longList_placesRowsByTheKeptBlocks()
{
    QFETCH(QString, numbers);
    QFETCH(QString, change);
    Store s;
    auto db = s.dm->Inbox->database();
    {
        Transaction tx(db);
        Statement st =
            db->prepare(QStringLiteral("INSERT INTO Inbox (Number, Subject) VALUES (%1, 'r')").arg(numbers));
        for (int i = 1; i <= 6000; ++i)
            st.bind(1, i).run();
        tx.commit();
    }
    if (change == QLatin1String("renumber"))
        db->exec(QStringLiteral("UPDATE Inbox SET Number = Number + 9000 WHERE rowid % 4 = 0"));
    if (change == QLatin1String("delete")) db->exec(QStringLiteral("DELETE FROM Inbox WHERE rowid % 3 = 0"));
    if (change == QLatin1String("text"))
        db->exec(QStringLiteral("UPDATE Inbox SET Number = 'x' || Number WHERE rowid = 3001"));
    Statement kept = db->prepare(QStringLiteral(
        "SELECT count(*) FROM (SELECT Block, Rows FROM ListBlocks WHERE Folder = 'Inbox' AND Rows > 0 EXCEPT "
        "SELECT CASE WHEN typeof(Number) = 'integer' THEN Number >> 12 ELSE -9223372036854775808 END, "
        "count(*) FROM Inbox GROUP BY 1)"));
    QVERIFY(kept.step());
    QCOMPARE(kept.columnInt64(0), 0);
    for (const bool down : {true, false}) {
        const QString dir = down ? QStringLiteral(" DESC") : QString();
        const QVector<qint64> expected =
            listedRowIds(*s.dm, QString(), QStringLiteral("Number%1, rowid%1").arg(dir));
        for (const double at : {0.5, 0.3, 0.77, 0.49}) {
            const int i = int(at * double(expected.size()));
            Dataset q(QStringLiteral("Inbox"), QStringLiteral("Select * from Inbox\nOrder by Number") + dir);
            q.setConnectionString(s.dm->mainFilePath());
            q.open();
            QCOMPARE(q.recordCount(), int(expected.size()));
            QCOMPARE(q.indexOfRowId(expected.at(i)), i);
            QCOMPARE(q.rowIdAt(i + 300), expected.at(i + 300));
        }
    }
}

void TestDataset::longFolder_locatesAndSortsWithoutWalkingAnIndex_data()
{
    // The index the list is read through, and the share of a count through it the work stays under (a
    // sort keeps the current row, counted from the start of a text column: up to half its index).
    QTest::addColumn<int>("sortKey");
    QTest::addColumn<bool>("sortDown");
    QTest::addColumn<QString>("index");
    QTest::addColumn<int>("percent");
    QTest::newRow("locate in the middle")
        << int(ListOrder::Default) << false << QStringLiteral("Inbox_Number") << 50;
    QTest::newRow("sorted by sender")
        << int(ListOrder::Sender) << false << QStringLiteral("Inbox_From_sort") << 75;
    QTest::newRow("sorted by subject, down")
        << int(ListOrder::Subject) << true << QStringLiteral("Inbox_Subject_sort") << 75;
    QTest::newRow("sorted by date, down")
        << int(ListOrder::Date) << true << QStringLiteral("Inbox_MsgDate") << 75;
}

// A locate in the middle of a long folder, or a sort of it, to its first screen: the pages read stay fewer
// than a count through the list's index reads (at a million rows, walking half an index took most of a
// locate, and reading a sorted list whole took seconds).
void TestDataset::longFolder_locatesAndSortsWithoutWalkingAnIndex()
{
    QFETCH(int, sortKey);
    QFETCH(bool, sortDown);
    QFETCH(QString, index);
    QFETCH(int, percent);
    Store s;
    auto db = s.dm->Inbox->database();
    db->exec(QStringLiteral("INSERT INTO SearchIndexed (Folder, Upto) VALUES ('Inbox', 0)"));
    {
        Transaction tx(db);
        Statement st = db->prepare(QStringLiteral(
            "INSERT INTO Inbox (Number, FromEmailAddress, Subject, MsgDate) VALUES (?1, ?2, ?3, ?4)"));
        for (int i = 1; i <= 100000; ++i)
            st.bind(1, i)
                .bind(2, QStringLiteral("sender%1@long.example").arg(i))
                .bind(3, QStringLiteral("row %1").arg((qint64(i) * 7919) % 100003))
                .bind(4, (qint64(i) * 104729) % 1000003)
                .run();
        tx.commit();
    }
    Dataset q(QStringLiteral("Inbox"), QStringLiteral("Select * from Inbox\nOrder by Number DESC"));
    q.setConnectionString(s.dm->mainFilePath());
    q.open();
    QCOMPARE(q.recordCount(), 100000);
    const int work = pagesRead(*db, [&] {
        if (sortKey == ListOrder::Default) {
            QVERIFY(q.locate(QStringLiteral("FromEmailAddress"), QStringLiteral("SENDER50001@"),
                             Dataset::CaseInsensitive | Dataset::PartialKey));
            QCOMPARE(q.recNo(), 50000);
        } else {
            q.setListOrder({ListOrder::Key(sortKey), sortDown});
        }
        for (int i = 0; i < 60; ++i)
            q.readRows({QStringLiteral("Subject")}, qMax(0, q.recNo() - 1) + i, 1);
    });
    const int counting = pagesRead(*db, [&] {
        Statement st = db->prepare(QStringLiteral("SELECT count(*) FROM Inbox INDEXED BY ") + index);
        QVERIFY(st.step());
    });
    QVERIFY2(work < counting * percent / 100,
             qPrintable(QStringLiteral("%1 pages read, a count %2").arg(work).arg(counting)));
}

#include "tst_dataset.moc"

// Numbers another program wrote into a folder: new mail (the filer, and a single row as drafts and sent mail
// take one) numbers above the highest numeric one, or is refused when no integer is left above it.
void TestDataset::newMail_numbersAboveTheHighestNumber_data()
{
    QTest::addColumn<QString>("numbers"); // SQL values of the Numbers there
    QTest::addColumn<qint64>("single");   // the Number one new row takes; 0: refused
    QTest::addColumn<qint64>("pair");     // the first of two rows filed together; 0: refused
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    QTest::newRow("a text Number") << "1, 2, 'abc'" << qint64(3) << qint64(3);
    QTest::newRow("a real among integers") << "1, 7.5, 3" << qint64(8) << qint64(8);
    QTest::newRow("a whole real on top") << "2, 4.0" << qint64(5) << qint64(5);
    QTest::newRow("nulls, a blob, a numeric text") << "NULL, X'01', '9'" << qint64(10) << qint64(10);
    QTest::newRow("text that looks numeric") << "5, ' 12x'" << qint64(6) << qint64(6);
    QTest::newRow("negatives only") << "-9, -5" << qint64(-4) << qint64(-4);
    QTest::newRow("empty") << "NULL" << qint64(1) << qint64(1);
    QTest::newRow("two Numbers left") << "9223372036854775805" << top - 1 << top - 1;
    QTest::newRow("one Number left") << "9223372036854775806, 'x'" << top << qint64(0);
    QTest::newRow("the largest integer") << "9223372036854775807, 'x'" << qint64(0) << qint64(0);
    QTest::newRow("a real beyond every integer") << "1, 1e19" << qint64(0) << qint64(0);
    QTest::newRow("a real below every integer")
        << "-1e300" << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::min();
}

void TestDataset::newMail_numbersAboveTheHighestNumber()
{
    QFETCH(QString, numbers);
    QFETCH(qint64, single);
    QFETCH(qint64, pair);
    Store s;
    {
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(s.dm->mainFilePath()).constData(), &other), SQLITE_OK);
        const QByteArray sql = "INSERT INTO Inbox (Number, Subject) SELECT column1, 'old' FROM (VALUES (" +
                               numbers.toUtf8().replace(", ", "), (") + "))";
        const int rc = sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(rc, SQLITE_OK);
    }
    Dataset* inbox = s.dm->Inbox;
    inbox->requery();
    if (single == 0)
        QVERIFY_THROWS_EXCEPTION(StoreError, MessageRows::nextNumber(*inbox));
    else
        QCOMPARE(MessageRows::nextNumber(*inbox), single);

    auto db = inbox->database();
    auto fileTwo = [&] {
        Transaction tx(db);
        const QVariantHash row{{QStringLiteral("Subject"), QStringLiteral("new")}};
        const QList<qint64> ids = ReceivedFiler::insertRows(*db, QStringLiteral("Inbox"), {row, row});
        tx.commit();
        return ids;
    };
    if (pair == 0) {
        QVERIFY_THROWS_EXCEPTION(StoreError, fileTwo());
        return;
    }
    QList<qint64> got;
    for (qint64 id : fileTwo()) {
        Statement st = db->prepare(QStringLiteral("SELECT Number FROM Inbox WHERE rowid = ?1"));
        st.bind(1, id);
        QVERIFY(st.step());
        QCOMPARE(st.column(0).typeId(), QMetaType::LongLong);
        got << st.columnInt64(0);
    }
    QCOMPARE(got, (QList<qint64>{pair, pair + 1}));
}

// Another program replaces rows (no delete trigger fires then): the kept counts disagree with the rows until
// the check rebuilds them, and a long list then counts and places rows as the store's own order has them.
void TestDataset::keptCounts_rebuiltAfterAnotherProgramReplacesRows()
{
    Store s;
    fillLongInbox(*s.dm, 5000);
    {
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(s.dm->mainFilePath()).constData(), &other), SQLITE_OK);
        // Into other blocks of Number, into the same one, and to no Number at all.
        const int rc =
            sqlite3_exec(other,
                         "INSERT OR REPLACE INTO Inbox (rowid, Number, Subject) VALUES (20, 9000, 'a'), "
                         "(30, 5000, 'b'), (4000, 1200, 'c'), (4100, 'text', 'd'), (2000, 2400, 'e')",
                         nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(rc, SQLITE_OK);
    }
    auto db = s.dm->Inbox->database();
    QCOMPARE(KeptCounts::repair(*db), QStringList{QStringLiteral("Inbox")});

    auto rows = [&](const QString& sql) {
        Statement st = db->prepare(sql);
        QList<QVariantList> out;
        while (st.step())
            out << QVariantList{st.column(0), st.column(1)};
        return out;
    };
    QCOMPARE(rows(QStringLiteral("SELECT Folder, Rows FROM FolderCounts WHERE Folder = 'Inbox'")),
             rows(QStringLiteral("SELECT 'Inbox', count(*) FROM Inbox")));
    QCOMPARE(rows(QStringLiteral("SELECT Block, Rows FROM ListBlocks WHERE Folder = 'Inbox' AND Rows <> 0 "
                                 "ORDER BY Block")),
             rows(QStringLiteral("SELECT CASE WHEN typeof(Number) = 'integer' THEN Number >> 12 ELSE "
                                 "-9223372036854775808 END, count(*) FROM Inbox GROUP BY 1 ORDER BY 1")));

    const QVector<qint64> expected =
        listedRowIds(*s.dm, QString(), QStringLiteral("Number DESC, rowid DESC"));
    for (qint64 row : {qint64(2000), qint64(4000), qint64(2500), qint64(1700)}) {
        Dataset q(QStringLiteral("Inbox"), QStringLiteral("Select * from Inbox\nOrder by Number DESC"));
        q.setConnectionString(s.dm->mainFilePath());
        q.open();
        QCOMPARE(q.recordCount(), int(expected.size()));
        QCOMPARE(q.indexOfRowId(row), int(expected.indexOf(row)));
    }
    // Agreeing now: nothing more to rebuild.
    QCOMPARE(KeptCounts::repair(*db), QStringList());
}
