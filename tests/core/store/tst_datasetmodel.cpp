/*
 * Tests that DatasetModel presents a Dataset's rows to a Qt view in batches and in list order, and
 * that it skips the body column. The tests build a Store, fill a folder, wrap it in a
 * DatasetModel, then drive the Dataset directly (delete, edit, insert, requery, batched row
 * announcements) and check the model through rowCount, data, signal spies and
 * QAbstractItemModelTester. ReadLog hooks SQLite's authorizer so one test can see every column the
 * connection reads. The insert tests compare the positions the model announces with the order a
 * fresh requery gives, across several list orders and with or without every batch fetched.
 */
#include "TestMain.h"
#include "core/store/StoreFixture.h"
#include "store/DatasetModel.h"

#include "store/MessageRows.h"
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <sqlite3.h>

using namespace qv;
using namespace qv::test;

namespace {

// Records every column the connection reads, through SQLite's own access check.
struct ReadLog
{
    QStringList columns;
    // Has the signature SQLite expects of an authorizer callback; self is the ReadLog given to
    // sqlite3_set_authorizer, and each readable column is logged as "table.column".
    static int check(void* self, int action, const char* table, const char* column, const char*, const char*)
    {
        if (action == SQLITE_READ && table && column)
            static_cast<ReadLog*>(self)->columns
                << QString::fromUtf8(table) + u'.' + QString::fromUtf8(column);
        // Always allows the access, so installing the log never changes what the statements
        // return.
        return SQLITE_OK;
    }
};

// Five columns where the fourth, the body, is one the model refuses, so model column 3 is Subject
// and column 2 is From.
const QVector<ModelColumn> kListColumns = {
    {QStringLiteral("Select"), QString(), ModelColumn::Check},
    {QStringLiteral("ImgIndex"), QString(), ModelColumn::Icon},
    {QStringLiteral("FromEmailAddress"), QStringLiteral("From"), ModelColumn::Text},
    {QStringLiteral("Subject"), QStringLiteral("Subject"), ModelColumn::Text},
    {QStringLiteral("Msg"), QStringLiteral("Body"), ModelColumn::Text},
};

// Adds rows messages in one transaction, with subjects m1 through mN in filing order and senders
// s0@x upward, then requeries so the Dataset sees them.
void fill(Dataset* folder, int rows)
{
    folder->database()->exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < rows; ++i)
        addMessage(folder, QStringLiteral("s%1@x").arg(i), QStringLiteral("m%1").arg(i + 1));
    folder->database()->exec(QStringLiteral("COMMIT"));
    folder->requery();
}

} // namespace

class TestDatasetModel : public QObject
{
    Q_OBJECT
  private slots:
    void rows_arriveInBatchesNewestFirst();
    void drawingTheList_neverReadsBodies();
    void checkBox_writesTheMark();
    void datasetChanges_reachTheModel();
    void insertedRow_takesItsPlaceAsARowInsert_data();
    void insertedRow_takesItsPlaceAsARowInsert();
    void insertedRow_announcedAfterARead_isNotListedTwice_data();
    void insertedRow_announcedAfterARead_isNotListedTwice();
    void rowsToldTogether_standWhereAFreshReadPutsThem_data();
    void rowsToldTogether_standWhereAFreshReadPutsThem();
};

void TestDatasetModel::rows_arriveInBatchesNewestFirst()
{
    Store s;
    fill(s.dm->Inbox, 600);
    DatasetModel model(s.dm->Inbox, kListColumns);
    // Of the five requested columns only four are kept.
    QCOMPARE(model.columnCount(), 4); // the body column is refused
    // Only the first batch is read when the model is built.
    QCOMPARE(model.rowCount(), DatasetModel::kBatch);
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    model.fetchMore({});
    // Two more batches are enough for 600 rows, and then there is nothing left to fetch.
    QCOMPARE(model.rowCount(), 600);
    QVERIFY(!model.canFetchMore({}));
    // Newest first: the last filed message, m600, is row 0, and the first filed, m1, is row 599.
    QCOMPARE(model.data(model.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("m600"));
    QCOMPARE(model.data(model.index(599, 3), Qt::DisplayRole).toString(), QStringLiteral("m1"));
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("From"));
    model.setIconProvider([](int index) { return QVariant(QStringLiteral("icon%1").arg(index)); });
    // The icon column hands its ImgIndex value (here 0) to the provider for the decoration role
    // and has no display text.
    QCOMPARE(model.data(model.index(0, 1), Qt::DecorationRole).toString(), QStringLiteral("icon0"));
    QVERIFY(!model.data(model.index(0, 1), Qt::DisplayRole).isValid());
}

void TestDatasetModel::drawingTheList_neverReadsBodies()
{
    Store s;
    fill(s.dm->Inbox, 300);
    ReadLog log;
    // The authorizer goes on before the model is built, so its first read and every data call
    // below are logged.
    sqlite3_set_authorizer(s.dm->Inbox->database()->handle(), &ReadLog::check, &log);
    DatasetModel model(s.dm->Inbox, kListColumns);
    // Adds a font role taken from the ImgIndex column, so a per-row role read is covered as well.
    model.setRowRole(Qt::FontRole, QStringLiteral("ImgIndex"), [](const QVariant& v) { return v; });
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            for (int role :
                 {int(Qt::DisplayRole), int(Qt::CheckStateRole), int(Qt::DecorationRole), int(Qt::FontRole)})
                model.data(model.index(r, c), role);
    // The authorizer is removed before the checks so they run against a plain connection.
    sqlite3_set_authorizer(s.dm->Inbox->database()->handle(), nullptr, nullptr);
    // A non-empty log shows the hook really saw the reads, so the two checks below cannot pass by
    // seeing nothing.
    QVERIFY(!log.columns.isEmpty());
    QVERIFY2(!log.columns.contains(QStringLiteral("Inbox.Msg")), qPrintable(log.columns.join(u' ')));
    QVERIFY(!log.columns.contains(QStringLiteral("Inbox.PureMsg")));
}

void TestDatasetModel::checkBox_writesTheMark()
{
    Store s;
    fill(s.dm->Inbox, 3);
    DatasetModel model(s.dm->Inbox, kListColumns);
    // Only the Select column offers a check box.
    QVERIFY(model.flags(model.index(1, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(model.index(1, 2)) & Qt::ItemIsUserCheckable));
    QSignalSpy changed(&model, &DatasetModel::dataChanged);
    // Row 1 is m2, since three messages list newest first as m3, m2, m1.
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Filtering to marked rows leaves only the row ticked through the model, and the model follows
    // the filter down to one row.
    s.dm->Inbox->setFilterSelected(true);
    QCOMPARE(s.dm->Inbox->recordCount(), 1);
    QCOMPARE(s.dm->Inbox->value(QStringLiteral("Subject")).toString(), QStringLiteral("m2"));
    QCOMPARE(model.rowCount(), 1);
}

void TestDatasetModel::datasetChanges_reachTheModel()
{
    Store s;
    fill(s.dm->Trash, 2);
    DatasetModel model(s.dm->Trash, kListColumns);
    QCOMPARE(model.rowCount(), 2);
    // Deletes the current record, which leaves m1 as the only row.
    s.dm->Trash->deleteRecord();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("m1"));
    // A message added to the Dataset reaches the model as a new row with no explicit refresh.
    addMessage(s.dm->Trash, QStringLiteral("n@x"), QStringLiteral("new"));
    QCOMPARE(model.rowCount(), 2);
    // Edits the current record, which the check expects at model row 1.
    s.dm->Trash->edit();
    s.dm->Trash->setValue(QStringLiteral("Subject"), QStringLiteral("renamed"));
    s.dm->Trash->post();
    QCOMPARE(model.data(model.index(1, 3), Qt::DisplayRole).toString(), QStringLiteral("renamed"));
    // Closing the Dataset empties the model.
    s.dm->Trash->close();
    QCOMPARE(model.rowCount(), 0);
}

void TestDatasetModel::insertedRow_takesItsPlaceAsARowInsert_data()
{
    QTest::addColumn<QList<int>>("numbers"); // Number of the rows there, in insertion order
    QTest::addColumn<int>("number");         // Number of the new row
    QTest::addColumn<int>("place");          // where it must stand, newest first
    // Place is counted from 0 at the top; for example, with rows 3, 4, 5 a new 4 ties with the old
    // 4, newest first puts it above it, and it lands at place 1 below 5.
    QTest::newRow("highest number: the top") << QList<int>{1, 2, 3} << 4 << 0;
    QTest::newRow("after a delete: a tie, newest first") << QList<int>{1, 3, 4} << 4 << 0;
    QTest::newRow("below higher numbers") << QList<int>{3, 4, 5} << 4 << 1;
    QTest::newRow("lowest") << QList<int>{5, 6} << 1 << 2;
    QTest::newRow("empty folder") << QList<int>{} << 1 << 0;
}

// A received row is announced at its place in the order, the same place a fresh read gives it; the
// highlighted row stays the same message; the list gets a row insert, not a reset.
void TestDatasetModel::insertedRow_takesItsPlaceAsARowInsert()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, number);
    QFETCH(int, place);
    Store s;
    Dataset* inbox = s.dm->Inbox;
    for (int n : numbers)
        MessageRows::insert(*inbox, {{QStringLiteral("Number"), n},
                                     {QStringLiteral("Subject"), QStringLiteral("n%1").arg(n)}});
    inbox->requery();
    DatasetModel model(inbox, kListColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Makes the last record, the lowest one in the list, current so its position has to move when
    // a row is inserted above it; in an empty folder there is no current row and current stays 0.
    if (!numbers.isEmpty()) inbox->setRecNo(int(numbers.size()));
    const qint64 current = inbox->currentRowId();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    const qint64 id = MessageRows::insert(
        *inbox, {{QStringLiteral("Number"), number}, {QStringLiteral("Subject"), QStringLiteral("new")}});
    QCOMPARE(inbox->indexOfRowId(id), place);
    QCOMPARE(inserted.size(), 1);
    // rowsInserted carries parent, first and last, so argument 1 is the first row of the insert.
    QCOMPARE(inserted.first().at(1).toInt(), place);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(model.rowValue(place, QStringLiteral("Subject")).toString(), QStringLiteral("new"));
    // The highlighted row must still be the same message, not merely the same position.
    if (current) QCOMPARE(inbox->currentRowId(), current);
    // The same order as reading the folder afresh.
    QVector<qint64> announced;
    // setRecNo is 1-based; the loop records the row ids in the order the insert left them.
    for (int i = 0; i < inbox->recordCount(); ++i) {
        inbox->setRecNo(i + 1);
        announced << inbox->currentRowId();
    }
    // A fresh read must give the same ids in the same order.
    inbox->requery();
    for (int i = 0; i < inbox->recordCount(); ++i) {
        inbox->setRecNo(i + 1);
        QCOMPARE(inbox->currentRowId(), announced[i]);
    }
}

void TestDatasetModel::insertedRow_announcedAfterARead_isNotListedTwice_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("descending");
    QTest::newRow("newest first") << int(ListOrder::Default) << false;
    QTest::newRow("by sender") << int(ListOrder::Sender) << false;
    // Each order key is one the new row ties with an existing row on: Number 3, sender s0@x before
    // every other sender, subject m2.
    QTest::newRow("by subject, the other way") << int(ListOrder::Subject) << true;
    QTest::newRow("by date") << int(ListOrder::Date) << false;
}

// A receive run files a row on its worker and announces it later on the window's thread; a read of the list
// in between (a sort, the end of a move into the folder) holds it already. It is listed once.
void TestDatasetModel::insertedRow_announcedAfterARead_isNotListedTwice()
{
    QFETCH(int, key);
    QFETCH(bool, descending);
    Store s;
    Dataset* inbox = s.dm->Inbox;
    for (int n = 1; n <= 4; ++n)
        addMessage(inbox, QStringLiteral("s%1@x").arg(n), QStringLiteral("m%1").arg(n));
    inbox->setListOrder(ListOrder{ListOrder::Key(key), descending});
    DatasetModel model(inbox, kListColumns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const qint64 id =
        MessageRows::insert(*inbox, {{QStringLiteral("Number"), 3},
                                     {QStringLiteral("FromEmailAddress"), QStringLiteral("s0@x")},
                                     {QStringLiteral("Subject"), QStringLiteral("m2")}});
    // The read already holds the new row before it is announced, as in a receive run whose
    // announcement arrives late.
    inbox->requery();
    // The list order is set again after the requery before the late announcement.
    inbox->setListOrder(ListOrder{ListOrder::Key(key), descending});
    QCOMPARE(inbox->recordCount(), 5);
    // The late announcement must find the row already listed and leave the count at 5.
    inbox->rowInserted(id);
    QCOMPARE(inbox->recordCount(), 5);
    QCOMPARE(model.rowCount(), 5);
    QSet<qint64> ids;
    for (int i = 0; i < inbox->recordCount(); ++i)
        ids.insert(inbox->rowIdAt(i));
    // Five distinct row ids show that no row appears twice.
    QCOMPARE(ids.size(), 5);
}

void TestDatasetModel::rowsToldTogether_standWhereAFreshReadPutsThem_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("allShown"); // the view had fetched every row
    QTest::newRow("by subject, every row shown") << int(ListOrder::Subject) << false << true;
    QTest::newRow("by subject, the first batch shown") << int(ListOrder::Subject) << false << false;
    QTest::newRow("by subject, the other way") << int(ListOrder::Subject) << true << true;
    QTest::newRow("by sender, the first batch shown") << int(ListOrder::Sender) << true << false;
    QTest::newRow("newest first") << int(ListOrder::Default) << false << true;
}

// A slice of a receive run tells the list of its rows together: rows that land in the middle, at both ends
// and next to each other of a sorted list each stand where a fresh read of the store puts them, the view
// changes shape once, and the highlighted row stays the same message.
void TestDatasetModel::rowsToldTogether_standWhereAFreshReadPutsThem()
{
    QFETCH(int, key);
    QFETCH(bool, descending);
    QFETCH(bool, allShown);
    Store s;
    Dataset* inbox = s.dm->Inbox;
    SqliteDb& db = *inbox->database();
    // Sender and Subject both get the number padded to four digits, so sorting by either text
    // matches sorting by Number: s0010 comes before s0100.
    const auto write = [&](int n) {
        Statement st = db.prepare(
            QStringLiteral("INSERT INTO Inbox (Number, FromEmailAddress, Subject) VALUES (?1, ?2, ?2)"));
        st.bind(1, n).bind(2, QStringLiteral("s%1").arg(n, 4, 10, QLatin1Char('0')));
        st.step();
        return db.lastInsertRowId();
    };
    db.exec(QStringLiteral("BEGIN"));
    // Numbers 10 through 3990 in steps of 10, giving 399 rows.
    for (int n = 10; n < 4000; n += 10)
        write(n);
    db.exec(QStringLiteral("COMMIT"));
    inbox->requery();
    inbox->setListOrder(ListOrder{ListOrder::Key(key), descending});
    DatasetModel model(inbox, kListColumns);
    auto tester = std::make_unique<QAbstractItemModelTester>(
        &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Without allShown only the first batch is fetched, so some of the new rows fall beyond what
    // the view holds.
    while (allShown && model.canFetchMore({}))
        model.fetchMore({});
    // The 120th record, 1-based, becomes current so its message can be followed through the batch.
    inbox->setRecNo(120);
    const qint64 current = inbox->currentRowId();
    QSignalSpy shaped(&model, &DatasetModel::shapeChanged);
    // Rows the view holds on to (the selection, the row under the mouse) stay on their messages: they move by
    // the positions the batch reports, not by a fresh read.
    QList<QPair<QPersistentModelIndex, QString>> held;
    // Holds the top two rows, a middle row, the current row's area and the last fetched row.
    for (const int r : {0, 1, 60, 120, int(model.rowCount()) - 1})
        held.append({QPersistentModelIndex(model.index(r, 3)),
                     model.rowValue(r, QStringLiteral("Subject")).toString()});

    // Filed in this order (rising rowids), told in one batch.
    QVector<qint64> ids;
    // 4100 and 1 go past both ends, 3995 and 5 sit just inside them, 15 lands between low rows,
    // and 1201, 1202, 1205 land next to each other in the middle, between 1200 and 1210.
    for (int n : {3995, 5, 1205, 1201, 1202, 15, 4100, 1})
        ids << write(n);
    inbox->beginRows();
    for (qint64 id : ids)
        inbox->rowInserted(id);
    // Announcements inside beginRows do not change the view's shape yet.
    QCOMPARE(shaped.size(), 0);
    inbox->endRows();
    // endRows changes the view's shape exactly once for all eight rows.
    QCOMPARE(shaped.size(), 1);
    // 399 filed rows plus the 8 told in the batch.
    QCOMPARE(inbox->recordCount(), 399 + 8);
    QCOMPARE(inbox->currentRowId(), current);
    // The model row count is checked only when every batch had been fetched, since otherwise the
    // view holds a prefix of the list.
    if (allShown) QCOMPARE(model.rowCount(), 399 + 8);
    for (const auto& [index, subject] : held) {
        QVERIFY(index.isValid());
        // Each held index still points at the subject it had before the batch.
        QCOMPARE(model.rowValue(index.row(), QStringLiteral("Subject")).toString(), subject);
    }

    QStringList shown;
    for (int i = 0; i < model.rowCount(); ++i)
        shown << model.rowValue(i, QStringLiteral("Subject")).toString();
    tester.reset(); // the list is read afresh below: a reset the model takes later
    // Requeries and re-applies the order, then builds a second model for comparison.
    inbox->requery();
    inbox->setListOrder(ListOrder{ListOrder::Key(key), descending});
    DatasetModel fresh(inbox, kListColumns);
    // Fetches the fresh model only as far as the first one was shown, so the two lists compare row
    // for row.
    while (fresh.rowCount() < shown.size() && fresh.canFetchMore({}))
        fresh.fetchMore({});
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(shown[i], fresh.rowValue(i, QStringLiteral("Subject")).toString());
}

QV_TEST_MAIN(TestDatasetModel)
#include "tst_datasetmodel.moc"
