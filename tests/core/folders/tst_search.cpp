#include "TestMain.h"
#include "compose/SentStore.h"
#include "core/store/StoreFixture.h"
#include "folders/FolderCommands.h"
#include "folders/MailExchange.h"
#include "folders/Search.h"
#include "folders/SearchIndexer.h"
#include "store/MessageRows.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

using namespace qv;
using namespace qv::test;

namespace {

void add(Dataset* t, const QVariantHash& values)
{
    MessageRows::insert(*t, values);
}

QStringList column(Dataset* t, const char* field)
{
    QStringList out;
    t->requery();
    for (t->first(); !t->eof(); t->next())
        out << t->value(QLatin1String(field)).toString();
    return out;
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT
  private slots:
    void scan_data();
    void scan();
    void scan_keepsTheFoldersOrderAndWhatThePreviewNeeds();
    void scan_rowsAnotherConnectionChangesMeanwhileAreTakenAsTheyAreNow();
    void scan_walksTheOrderAsTheStoreHasIt_data();
    void scan_walksTheOrderAsTheStoreHasIt();
    void scan_firstPageComesBeforeTheWholeOrderIsRead();
    void scan_shortTextBeyondTheFirstPage_data();
    void scan_shortTextBeyondTheFirstPage();
    void index_followsEveryChangeAndTakesTextLiterally();
    void index_namesCandidatesTheRuleStillDecides_data();
    void index_namesCandidatesTheRuleStillDecides();
    void sent_bodyIsFoundLikeInTheOtherFolders();
    void indexer_takesInWaitingRowsOnItsWorker();
    void exchange_roundTripsInboxAndSpam();
    void import_refusesAFileThatIsNotOurs();
};

void TestSearch::scan_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    QTest::newRow("body, other case") << "Inbox"
                                      << "PureMsg"
                                      << "Your INVOICE is due"
                                      << "Invoice" << true;
    QTest::newRow("subject") << "Inbox"
                             << "Subject"
                             << "invoice 42"
                             << "INVOICE" << true;
    QTest::newRow("sender address") << "Inbox"
                                    << "FromEmailAddress"
                                    << "invoices@shop.example"
                                    << "invoice" << true;
    QTest::newRow("recipient address") << "Inbox"
                                       << "ToEmailAddress"
                                       << "Invoice@me.example"
                                       << "invoice" << true;
    QTest::newRow("sender name") << "Inbox"
                                 << "FromName"
                                 << "Invoice Desk"
                                 << "invoice" << true;
    QTest::newRow("Sent: sender name not searched") << "Sent"
                                                    << "FromName"
                                                    << "Invoice Desk"
                                                    << "invoice" << false;
    QTest::newRow("only A to Z fold") << "Inbox"
                                      << "Subject"
                                      << "ÉCOLE"
                                      << "école" << false;
    QTest::newRow("other letters as they are") << "Inbox"
                                               << "Subject"
                                               << "école"
                                               << "école" << true;
    QTest::newRow("empty text finds nothing") << "Inbox"
                                              << "Subject"
                                              << "anything"
                                              << "" << false;
    QTest::newRow("no match") << "Inbox"
                              << "Subject"
                              << "lunch"
                              << "invoice" << false;
}

void TestSearch::scan()
{
    QFETCH(QString, folder);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, query);
    QFETCH(bool, found);
    Store s;
    Dataset* t = folder == QLatin1String("Sent") ? s.dm->Sent : s.dm->Inbox;
    // Null columns everywhere else: the scan goes on past them.
    add(t, {{QStringLiteral("Number"), 1}});
    add(t, {{QStringLiteral("Number"), 2}, {field, value}});
    QCOMPARE(SearchFolder(*s.dm, *t, query), found ? 1 : 0);
    QCOMPARE(s.dm->Search->recordCount(), found ? 1 : 0);
}

namespace {

// A folder of rows whose order has everything a walk of it must get right: Numbers shared by ten rows, and
// rows without a Number (they come last). Subject holds "alpha" where the case says, "beta" elsewhere.
constexpr int kWalkRows = 3000;
constexpr int kUnnumbered = 10;

void fillWalkFolder(Dataset* inbox, const QString& which)
{
    auto db = inbox->database();
    Transaction tx(db);
    Statement st =
        db->prepare(QStringLiteral("INSERT INTO Inbox (Number, Ran, Subject) VALUES (?1, ?2, ?3)"));
    for (int i = 1; i <= kWalkRows; ++i) {
        const QVariant number = i <= kUnnumbered ? QVariant() : QVariant(i / 10);
        st.bind(1, number).bind(2, i).bind(3, which == QLatin1String("every") ? "alpha" : "beta").run();
    }
    if (which == QLatin1String("first and last")) {
        db->exec(QStringLiteral("UPDATE Inbox SET Subject = 'alpha' WHERE rowid IN (SELECT rowid FROM Inbox "
                                "ORDER BY Number DESC, rowid DESC LIMIT 1) OR rowid = (SELECT min(rowid) "
                                "FROM Inbox WHERE Number IS NULL)"));
    }
    tx.commit();
}

QVector<qint64> rowids(SqliteDb& db, const QString& sql, qint64 upto)
{
    QVector<qint64> out;
    Statement st = db.prepare(sql);
    st.bind(1, upto);
    while (st.step())
        out << st.columnInt64(0);
    st.reset();
    return out;
}

} // namespace

// The folder's order is read a run at a time while results are written: the results are exactly the rows
// that match, in the folder's order, each once, also when rows arrive or go between two runs (rows that
// arrive after the search began are not its results; rows gone before their turn are not either).
void TestSearch::scan_walksTheOrderAsTheStoreHasIt_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("change");
    QTest::newRow("in every row") << "every"
                                  << "";
    QTest::newRow("in none") << "none"
                             << "";
    QTest::newRow("in the first and last rows only") << "first and last"
                                                     << "";
    QTest::newRow("rows arrive below and above the walk") << "every"
                                                          << "add";
    QTest::newRow("rows go below the walk, the last match too") << "first and last"
                                                                << "remove";
    QTest::newRow("rows go below the walk, no match") << "none"
                                                      << "remove";
}

void TestSearch::scan_walksTheOrderAsTheStoreHasIt()
{
    QFETCH(QString, which);
    QFETCH(QString, change);
    Store s;
    Dataset* inbox = s.dm->Inbox;
    fillWalkFolder(inbox, which);
    auto window = inbox->database();
    const qint64 upto = rowids(*window, QStringLiteral("SELECT max(rowid) FROM Inbox WHERE ?1"), 1).first();
    auto worker = SqliteDb::openWorker(window->path());
    bool changed = false;
    SearchSink sink;
    // Asked first once the walk has read its first run, and again between runs.
    sink.stop = [&] {
        if (changed || change.isEmpty()) return false;
        changed = true;
        if (change == QLatin1String("add")) {
            window->exec(
                QStringLiteral("INSERT INTO Inbox (Number, Ran, Subject) VALUES (100000, 1, 'alpha'), "
                               "(1, 2, 'alpha'), (NULL, 3, 'alpha')"));
        } else {
            window->exec(
                QStringLiteral("DELETE FROM Inbox WHERE Number < 200 OR Number IS NULL AND rowid <> 3"));
        }
        return false;
    };
    const int found = searchInto(*worker, QStringLiteral("Inbox"), QStringLiteral("alpha"), sink);
    QCOMPARE(changed, !change.isEmpty());
    const QVector<qint64> expected = rowids(
        *window,
        QStringLiteral("SELECT rowid FROM Inbox WHERE Subject = 'alpha' AND rowid <= ?1 ORDER BY Number "
                       "DESC, rowid DESC"),
        upto);
    const QVector<qint64> results =
        rowids(*window, QStringLiteral("SELECT FolderRow FROM Search WHERE ?1 ORDER BY rowid"), 1);
    QCOMPARE(results, expected);
    QCOMPARE(found, int(expected.size()));
}

// The first page is written before the rest of the folder's order is read: counted in the statements' steps
// on the search's connection, far fewer than one per row of the folder.
void TestSearch::scan_firstPageComesBeforeTheWholeOrderIsRead()
{
    Store s;
    constexpr int kRows = 20000;
    {
        auto db = s.dm->Inbox->database();
        Transaction tx(db);
        Statement st =
            db->prepare(QStringLiteral("INSERT INTO Inbox (Number, Subject) VALUES (?1, 'alpha')"));
        for (int i = 1; i <= kRows; ++i)
            st.bind(1, i).run();
        tx.commit();
    }
    auto worker = SqliteDb::openWorker(s.dm->Inbox->database()->path());
    qint64 steps = 0;
    sqlite3_progress_handler(
        worker->handle(), 1,
        [](void* n) {
            ++*static_cast<qint64*>(n);
            return 0;
        },
        &steps);
    qint64 beforeFirstPage = -1;
    SearchSink sink;
    sink.page = [&](const QVector<qint64>&) {
        if (beforeFirstPage < 0) beforeFirstPage = steps;
    };
    QCOMPARE(searchInto(*worker, QStringLiteral("Inbox"), QStringLiteral("alpha"), sink), kRows);
    sqlite3_progress_handler(worker->handle(), 0, nullptr, nullptr);
    QVERIFY(beforeFirstPage > 0);
    QVERIFY2(beforeFirstPage < kRows, qPrintable(QString::number(beforeFirstPage)));
}

// The index only knows texts of three characters or more; a shorter one (in characters, not UTF-16 units) is
// found by the scan rule in every row, however far down the folder.
void TestSearch::scan_shortTextBeyondTheFirstPage_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("query");
    QTest::newRow("two characters, three units")
        << QString::fromUtf8("smile 😀x here") << QString::fromUtf8("😀x");
    QTest::newRow("two letters") << QStringLiteral("an ox went by") << QStringLiteral("ox");
    QTest::newRow("three characters") << QStringLiteral("the oxen") << QStringLiteral("xen");
}

void TestSearch::scan_shortTextBeyondTheFirstPage()
{
    QFETCH(QString, value);
    QFETCH(QString, query);
    Store s;
    // More matches than the first page holds: the rest come through the index, or the scan where it cannot
    // help.
    for (int i = 1; i <= 70; ++i)
        add(s.dm->Inbox, {{QStringLiteral("Number"), i}, {QStringLiteral("Subject"), value}});
    QCOMPARE(SearchFolder(*s.dm, *s.dm->Inbox, query), 70);
}

void TestSearch::scan_keepsTheFoldersOrderAndWhatThePreviewNeeds()
{
    Store s;
    for (int i = 1; i <= 4; ++i)
        add(s.dm->Inbox, {{QStringLiteral("Number"), i},
                          {QStringLiteral("Subject"), QStringLiteral("report %1").arg(i)},
                          {QStringLiteral("Ran"), 100 + i},
                          {QStringLiteral("MsgTo"), QStringLiteral("team@x.example")},
                          {QStringLiteral("Msg"), QStringLiteral("<p>%1</p>").arg(i)}});
    add(s.dm->Search, {{QStringLiteral("Subject"), QStringLiteral("an old result")}});
    QCOMPARE(SearchFolder(*s.dm, *s.dm->Inbox, QStringLiteral("REPORT")), 4);
    QCOMPARE(column(s.dm->Search, "Subject"),
             (QStringList{QStringLiteral("report 4"), QStringLiteral("report 3"), QStringLiteral("report 2"),
                          QStringLiteral("report 1")}));
    QCOMPARE(column(s.dm->Search, "Ran").first(), QStringLiteral("104"));
    // The preview's body and Reply to All's recipients, read through the result from the message's row.
    QCOMPARE(column(s.dm->Search, "Msg"),
             (QStringList{QStringLiteral("<p>4</p>"), QStringLiteral("<p>3</p>"), QStringLiteral("<p>2</p>"),
                          QStringLiteral("<p>1</p>")}));
    QCOMPARE(column(s.dm->Search, "MsgTo").first(), QStringLiteral("team@x.example"));
    // The list reads its columns the same way: a result row holds nothing but the reference and Ran.
    const QVector<QVariantList> listed =
        s.dm->Search->readRows({QStringLiteral("Subject"), QStringLiteral("Ran")}, 0, 4);
    QCOMPARE(listed.size(), 4);
    QCOMPARE(listed.first(), (QVariantList{QStringLiteral("report 4"), 104}));
    QCOMPARE(listed.last(), (QVariantList{QStringLiteral("report 1"), 101}));
    Statement copies = s.dm->Search->database()->prepare(
        QStringLiteral("SELECT count(Subject) + count(Number) + count(Msg) + count(MsgTo) FROM Search"));
    QVERIFY(copies.step());
    QCOMPARE(copies.columnInt64(0), 0);
    copies.reset();
    QCOMPARE(column(s.dm->Inbox, "Subject").size(), 4); // the folder is untouched
    // A result whose message has gone (and whose rowid now holds another message) shows no body, never
    // another message's.
    s.dm->Inbox->requery();
    QVERIFY(s.dm->Inbox->locate(QStringLiteral("Ran"), 104));
    MessageRows::update(*s.dm->Inbox, s.dm->Inbox->currentRowId(), {{QStringLiteral("Ran"), 999}});
    QCOMPARE(column(s.dm->Search, "Msg").first(), QString());
}

// Rows the word index names are taken without being read; once the window's connection has changed the folder
// meanwhile, every row is read as it is now: a message deleted, or rewritten so it no longer holds the text,
// after the scan began gives no result.
void TestSearch::scan_rowsAnotherConnectionChangesMeanwhileAreTakenAsTheyAreNow()
{
    Store s;
    Dataset* inbox = s.dm->Inbox;
    // More rows than two pages hold, so a third one comes after the change.
    constexpr int kRows = 20100;
    {
        auto db = inbox->database();
        Transaction tx(db);
        Statement st =
            db->prepare(QStringLiteral("INSERT INTO Inbox (Number, Ran, Subject) VALUES (?1, ?1, ?2)"));
        for (int i = 1; i <= kRows; ++i)
            st.bind(1, i).bind(2, QStringLiteral("alpha %1").arg(i)).run();
        tx.commit();
    }
    inbox->requery();
    auto rowOf = [inbox](int ran) {
        return inbox->locate(QStringLiteral("Ran"), ran) ? inbox->currentRowId() : 0;
    };
    const qint64 deleted = rowOf(1);
    const qint64 rewritten = rowOf(2);
    auto worker = SqliteDb::openWorker(inbox->database()->path());
    int pages = 0;
    SearchSink sink;
    sink.page = [&](const QVector<qint64>&) {
        if (++pages != 2) return;
        MessageRows::remove(*inbox, deleted);
        MessageRows::update(*inbox, rewritten, {{QStringLiteral("Subject"), QStringLiteral("lunch")}});
    };
    QCOMPARE(searchInto(*worker, QStringLiteral("Inbox"), QStringLiteral("alpha"), sink), kRows - 2);
    QVERIFY(pages >= 3);
    Statement st = worker->prepare(QStringLiteral("SELECT count(*) FROM Search WHERE FolderRow IN (?1, ?2)"));
    st.bind(1, deleted).bind(2, rewritten);
    QVERIFY(st.step());
    QCOMPARE(st.columnInt64(0), 0);
    st.reset();
}

void TestSearch::index_followsEveryChangeAndTakesTextLiterally()
{
    Store s;
    QVERIFY(s.dm->Inbox->database()->hasTable(QStringLiteral("Inbox_text")));
    Dataset* inbox = s.dm->Inbox;
    const qint64 a =
        MessageRows::insert(*inbox, {{QStringLiteral("Number"), 1},
                                     {QStringLiteral("Subject"), QStringLiteral("quarterly figures")}});
    MessageRows::insert(*inbox, {{QStringLiteral("Number"), 2},
                                 {QStringLiteral("PureMsg"), QStringLiteral("say \"hi\" OR bye*")}});
    QCOMPARE(SearchFolder(*s.dm, *inbox, QStringLiteral("FIGURES")), 1);
    MessageRows::update(*inbox, a, {{QStringLiteral("Subject"), QStringLiteral("lunch")}});
    QCOMPARE(SearchFolder(*s.dm, *inbox, QStringLiteral("figures")), 0);
    QCOMPARE(SearchFolder(*s.dm, *inbox, QStringLiteral("lunch")), 1);
    // Moved away: found in the folder it went to, not in the one it left.
    MessageRows::move(*inbox, a, *s.dm->Trash);
    QCOMPARE(SearchFolder(*s.dm, *inbox, QStringLiteral("lunch")), 0);
    QCOMPARE(SearchFolder(*s.dm, *s.dm->Trash, QStringLiteral("lunch")), 1);
    // Query syntax is text to find.
    QCOMPARE(SearchFolder(*s.dm, *inbox, QStringLiteral("\"hi\" OR bye*")), 1);
    QCOMPARE(SearchFolder(*s.dm, *inbox, QStringLiteral("hi OR")), 0);
    // Shorter than the index can answer: the scan does.
    QCOMPARE(SearchFolder(*s.dm, *inbox, QStringLiteral("hi")), 1);
}

// Beyond the first page the indexes name the rows: the word index those holding the text as a whole word, the
// trigram index those holding every trigram of it anywhere; the rule's own reading decides the rest.
void TestSearch::index_namesCandidatesTheRuleStillDecides_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QVariantHash>("older"); // ten rows below the first page's matches
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    const QString body = QStringLiteral("PureMsg");
    QTest::newRow("trigrams apart") << "Inbox"
                                    << QVariantHash{{body, QStringLiteral("a voice of invalid ice")}}
                                    << "invoice" << false;
    QTest::newRow("trigrams split across columns")
        << "Inbox"
        << QVariantHash{{body, QStringLiteral("invo")}, {QStringLiteral("Subject"), QStringLiteral("voice")}}
        << "invoice" << false;
    QTest::newRow("inside a longer word")
        << "Inbox" << QVariantHash{{body, QStringLiteral("two invoices due")}} << "INVOICE" << true;
    QTest::newRow("a whole word") << "Inbox" << QVariantHash{{body, QStringLiteral("the Invoice, due")}}
                                  << "invoice" << true;
    QTest::newRow("a letter beyond A to Z folding to one")
        << "Inbox" << QVariantHash{{body, QString::fromUtf8("\u212Aelvin scale")}} << "kelvin" << false;
    QTest::newRow("beyond A to Z in the row")
        << "Inbox" << QVariantHash{{body, QString::fromUtf8("ÉCOLE")}} << QString::fromUtf8("école") << false;
    QTest::newRow("beyond A to Z in the text")
        << "Inbox" << QVariantHash{{body, QString::fromUtf8("école")}} << QString::fromUtf8("ÉCOLE") << false;
    QTest::newRow("Sent: the sender's name as a word")
        << "Sent" << QVariantHash{{QStringLiteral("FromName"), QStringLiteral("Invoice Desk")}} << "invoice"
        << false;
    QTest::newRow("Trash: the sender's name as a word")
        << "Trash" << QVariantHash{{QStringLiteral("FromName"), QStringLiteral("Invoice Desk")}} << "invoice"
        << true;
}

void TestSearch::index_namesCandidatesTheRuleStillDecides()
{
    QFETCH(QString, folder);
    QFETCH(QVariantHash, older);
    QFETCH(QString, query);
    QFETCH(bool, found);
    Store s;
    Dataset* t = folder == QLatin1String("Sent")    ? s.dm->Sent
                 : folder == QLatin1String("Trash") ? s.dm->Trash
                                                    : s.dm->Inbox;
    for (int i = 1; i <= 10; ++i) {
        QVariantHash row = older;
        row.insert(QStringLiteral("Number"), i);
        add(t, row);
    }
    for (int i = 11; i <= 80; ++i)
        add(t, {{QStringLiteral("Number"), i}, {QStringLiteral("Subject"), query}});
    QCOMPARE(SearchFolder(*s.dm, *t, query), found ? 80 : 70);
}

// Rows filed past the indexes (as a receive run files them) go into them on the folder commands' index
// worker, also those filed while it works; the window's commands never wait for it.
void TestSearch::indexer_takesInWaitingRowsOnItsWorker()
{
    Store s;
    auto db = s.dm->Inbox->database();
    auto fileUnindexed = [&](int from, int to) {
        Transaction tx(db, Transaction::Priority::Prompt);
        db->exec(
            QStringLiteral("INSERT INTO SearchIndexed (Folder, Upto) SELECT 'Inbox', coalesce(max(rowid), 0) "
                           "FROM Inbox WHERE true ON CONFLICT (Folder) DO UPDATE SET Upto = min(Upto, "
                           "excluded.Upto)"));
        Statement st = db->prepare(QStringLiteral("INSERT INTO Inbox (Number, Subject) VALUES (?1, ?2)"));
        for (int i = from; i <= to; ++i)
            st.bind(1, i).bind(2, QStringLiteral("voucher %1").arg(i)).run();
        tx.commit();
    };
    fileUnindexed(1, 300);
    QCOMPARE(wordIndexed(*db, QStringLiteral("Inbox"), QStringLiteral("voucher")), 0);
    MarkState marks;
    FolderCommands commands(*s.dm, marks);
    commands.indexInBackground();
    fileUnindexed(301, 400);
    commands.indexInBackground();
    QVERIFY(!commands.busy());
    QTRY_VERIFY(!SearchIndexer::pending(*db));
    QVERIFY(searchIndexSound(*db, QStringLiteral("Inbox"), true));
    QCOMPARE(wordIndexed(*db, QStringLiteral("Inbox"), QStringLiteral("voucher")), 400);
    QCOMPARE(SearchFolder(*s.dm, *s.dm->Inbox, QStringLiteral("voucher")), 400);
}

void TestSearch::sent_bodyIsFoundLikeInTheOtherFolders()
{
    Store s;
    ComposedMessage m;
    m.to = QStringLiteral("bob@x.example");
    m.subject = QStringLiteral("figures");
    m.html = QStringLiteral("<html><body><p>The <b>quarterly</b> report.</p></body></html>");
    m.sender.EmailAddress = QStringLiteral("me@x.example");
    m.sender.YourName = QStringLiteral("Quarterly Desk");
    fileSent(*s.dm, m);
    QCOMPARE(SearchFolder(*s.dm, *s.dm->Sent, QStringLiteral("QUARTERLY REPORT")), 1);
    // Markup is not text.
    QCOMPARE(SearchFolder(*s.dm, *s.dm->Sent, QStringLiteral("<b>")), 0);
    // Nor is the sender's name, in Sent.
    QCOMPARE(SearchFolder(*s.dm, *s.dm->Sent, QStringLiteral("desk")), 0);
}

void TestSearch::exchange_roundTripsInboxAndSpam()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mail.eml"));
    {
        Store s;
        for (int i = 1; i <= 3; ++i)
            add(s.dm->Inbox, {{QStringLiteral("Number"), i * 10},
                              {QStringLiteral("Subject"), QStringLiteral("in %1").arg(i)},
                              {QStringLiteral("Select"), true}});
        for (int i = 1; i <= 2; ++i)
            add(s.dm->Spam, {{QStringLiteral("Number"), i},
                             {QStringLiteral("Subject"), QStringLiteral("junk %1").arg(i)}});
        add(s.dm->Trash, {{QStringLiteral("Subject"), QStringLiteral("not exported")}});
        // What the exchange file held before does not travel.
        s.dm->ImpExp->requery();
        add(s.dm->ImpExp, {{QStringLiteral("Subject"), QStringLiteral("stale")}});
        const MailExchange r = exportMail(*s.dm, file);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rows, 5);
    }
    Store empty;
    const MailExchange r = importMail(*empty.dm, file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(column(empty.dm->Inbox, "Subject"),
             (QStringList{QStringLiteral("in 3"), QStringLiteral("in 2"), QStringLiteral("in 1")}));
    QCOMPARE(column(empty.dm->Inbox, "Number"),
             (QStringList{QStringLiteral("30"), QStringLiteral("20"), QStringLiteral("10")}));
    QCOMPARE(column(empty.dm->Inbox, "Select"),
             (QStringList{QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("false")}));
    QCOMPARE(column(empty.dm->Spam, "Subject").size(), 2);
    QCOMPARE(empty.dm->Trash->recordCount(), 0);
    // The chosen file was only read.
    QVERIFY(QFile::exists(file));
}

void TestSearch::import_refusesAFileThatIsNotOurs()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("letter.eml"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("From: a@x\r\nSubject: a real .eml\r\n\r\nhello\r\n");
    }
    Store s;
    const MailExchange r = importMail(*s.dm, file);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(QStringLiteral("not a Quorvane mail file")) && !r.message.contains(u'\n'),
             qPrintable(r.message));
    QCOMPARE(s.dm->Inbox->recordCount(), 0);
    QCOMPARE(QDir(s.dm->DataFolder).entryList({QStringLiteral("import-*")}), QStringList());
}

QV_TEST_MAIN(TestSearch)
#include "tst_search.moc"
