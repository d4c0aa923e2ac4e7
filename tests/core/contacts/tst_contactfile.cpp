/*
 * Tests the address book's file exchange on a fresh Store per slot, whose AddressBook dataset
 * starts empty. exportContacts writes a sectioned text file. importContacts reads such a file
 * back, or reads a plain address list, and reports how many rows it added along with a message.
 * recipientText turns ticked contacts into a recipient field. The round-trip check exports three
 * contacts and reimports them into both the same book and an empty one, so export and import are
 * checked against each other.
 */
#include "TestMain.h"
#include "accounts/IniFile.h"
#include "contacts/ContactFile.h"
#include "core/store/StoreFixture.h"
#include "store/MessageRows.h"

using namespace qv;
using namespace qv::test;

namespace {

// Name and phone are QVariant so a row can hold a null name, and ticked fills the Select column.
void addContact(Dataset* book, const QVariant& name, const QString& address, const QVariant& phone,
                bool ticked = false)
{
    MessageRows::insert(*book, {{QStringLiteral("ContactName"), name},
                                {QStringLiteral("EmailAddress"), address},
                                {QStringLiteral("PhoneNumber"), phone},
                                {QStringLiteral("Select"), ticked}});
}

// The insert order fixes the export order checked below; only Jane is ticked.
void three(Tdm& dm)
{
    addContact(dm.AddressBook, QStringLiteral("Doe, Jane"), QStringLiteral("jane@example.com"),
               QStringLiteral("+1 555"), true);
    addContact(dm.AddressBook, QStringLiteral("Bob"), QStringLiteral("bob@example.com"),
               QStringLiteral("12"));
    addContact(dm.AddressBook, QStringLiteral("Ann"), QStringLiteral("ann@example.com"),
               QStringLiteral("34"));
}

} // namespace

class TestContactFile : public QObject
{
    Q_OBJECT
  private slots:
    void export_isTwoPlusFourLinesPerContactAndReimportAddsNothing();
    void import_data();
    void import();
    void import_manyEntriesSkipDuplicatesByTheRule();
    void import_addressListTakesNamesAndSkipsKnownAddresses();
    void recipients_data();
    void recipients();
};

void TestContactFile::export_isTwoPlusFourLinesPerContactAndReimportAddsNothing()
{
    Store s;
    three(*s.dm);
    const QByteArray file = exportContacts(s.dm->AddressBook);
    const QList<QByteArray> lines = file.split('\n');
    // Two header lines plus four per contact give 14 CRLF-ended lines, and splitting on \n leaves
    // one more empty piece after the last line.
    QCOMPARE(lines.size() - 1, 2 + 3 * 4); // the last line end leaves an empty piece
    QCOMPARE(lines[0], QByteArray("[Contacts]\r"));
    QCOMPARE(lines[1], QByteArray("RecCount=3\r"));
    QCOMPARE(lines[2], QByteArray("[C0]\r"));
    QCOMPARE(lines[3], QByteArray("ContactName=Doe, Jane\r"));
    QCOMPARE(lines[4], QByteArray("ContactEmailAddress=jane@example.com\r"));
    QCOMPARE(lines[5], QByteArray("ContactPhoneNumber=+1 555\r"));
    // The third contact's section starts at 2 + 2 * 4 = 10, because sections are numbered from C0.
    QCOMPARE(lines[10], QByteArray("[C2]\r"));
    // Reimporting into the same book adds nothing, since every address is already there.
    QCOMPARE(importContacts(s.dm->AddressBook, QStringLiteral("back.adb"), file).added, 0);
    Store empty;
    // Here the file name is a full path ending in .adb, and all three rows are added to the empty
    // book.
    QCOMPARE(importContacts(empty.dm->AddressBook, QStringLiteral("/x/MyContacts.adb"), file).added, 3);
    Dataset* book = empty.dm->AddressBook;
    book->first();
    QCOMPARE(book->value(QStringLiteral("ContactName")).toString(), QStringLiteral("Doe, Jane"));
    QCOMPARE(book->value(QStringLiteral("PhoneNumber")).toString(), QStringLiteral("+1 555"));
    // The file carries no Select line, so the imported rows come in unticked.
    QCOMPARE(book->value(QStringLiteral("Select")).toBool(), false); // ticks cleared
}

void TestContactFile::import_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("message");
    // Each line of a .txt list is one address.
    QTest::newRow("address list into an empty book")
        << "list.txt" << QByteArray("a@x\r\nb@x\r\nc@x\r\n") << 3 << "";
    // RecCount=0 reads no section, even though [C0] follows.
    QTest::newRow("RecCount=0") << "c.adb"
                                << QByteArray(
                                       "[Contacts]\r\nRecCount=0\r\n[C0]\r\nContactEmailAddress=a@x\r\n")
                                << 0 << "";
    // A RecCount far above the sections present reads only those sections, one here, with no
    // message.
    QTest::newRow("a huge RecCount reads what is there")
        << "c.adb" << QByteArray("[Contacts]\r\nRecCount=2000000000\r\n[C0]\r\nContactEmailAddress=a@x\r\n")
        << 1 << "";
    // A RecCount that is not a number adds nothing, and the message names RecCount.
    QTest::newRow("RecCount not a number")
        << "c.adb" << QByteArray("[Contacts]\r\nRecCount=many\r\n") << 0 << "RecCount";
    // Only a lower-case .txt name is read as a list; this row and the next add nothing and give no
    // message.
    QTest::newRow("extension in capitals") << "LIST.TXT" << QByteArray("a@x\r\n") << 0 << "";
    QTest::newRow("another extension") << "list.csv" << QByteArray("a@x\r\n") << 0 << "";
    // 200,000 addresses are a list, only too long for one import.
    QByteArray many;
    // Lines are added until the text passes IniFile::kMaxBytes, so the list is refused only for
    // its size.
    for (int i = 0; many.size() <= IniFile::kMaxBytes; ++i)
        many += "person" + QByteArray::number(i) + "@example.com\r\n";
    QTest::newRow("address list over the size limit") << "big.txt" << many << 0 << "larger than 4 MB";
    // A NUL and a control byte after one good line make the whole file refused, not just that
    // part.
    QTest::newRow("a binary file") << "binary.txt" << QByteArray("a@x\r\n\0\x01", 7) << 0
                                   << "not an address list";
}

void TestContactFile::import()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(int, added);
    QFETCH(QString, message);
    Store s;
    const ContactImport r = importContacts(s.dm->AddressBook, name, file);
    QCOMPARE(r.added, added);
    // The book holds exactly what was added, so a refused file leaves no partial rows.
    QCOMPARE(s.dm->AddressBook->recordCount(), added);
    QVERIFY2(message.isEmpty() ? r.message.isEmpty() : r.message.contains(message), qPrintable(r.message));
    if (name == QLatin1String("list.txt")) {
        s.dm->AddressBook->first();
        QCOMPARE(s.dm->AddressBook->value(QStringLiteral("EmailAddress")).toString(), QStringLiteral("a@x"));
        // A bare address line gives a null name, not an empty one.
        QVERIFY(s.dm->AddressBook->value(QStringLiteral("ContactName")).isNull());
    }
}

// Thousands of entries, duplicates of the book and of earlier entries among them, in any letter case.
void TestContactFile::import_manyEntriesSkipDuplicatesByTheRule()
{
    Store s;
    addContact(s.dm->AddressBook, QStringLiteral("Ann Lee"), QStringLiteral("ann@x.example"),
               QStringLiteral("1"));
    addContact(s.dm->AddressBook, QStringLiteral("Bob"), QStringLiteral("bob@x.example"),
               QStringLiteral("2"));
    // Entries cycle by i % 4 over 4000, so each kind occurs 1000 times.
    const int n = 4000;
    QByteArray file = "[Contacts]\r\nRecCount=" + QByteArray::number(n) + "\r\n";
    for (int i = 0; i < n; ++i) {
        QString name, address;
        switch (i % 4) {
        case 0: // new
            name = QStringLiteral("Person %1").arg(i);
            address = QStringLiteral("p%1@new.example").arg(i);
            break;
        case 1: // begins a contact of the book, name and address
            name = QStringLiteral("ANN");
            address = QStringLiteral("ANN@X");
            break;
        case 2: // an entry earlier in the same file
            name = QStringLiteral("person %1").arg(i - 2);
            address = QStringLiteral("P%1@NEW.EXAMPLE").arg(i - 2);
            break;
        default: // a known name, but an address no contact's begins with
            name = QStringLiteral("Bob");
            address = QStringLiteral("bob+%1@y.example").arg(i);
        }
        file += QStringLiteral("[C%1]\r\nContactName=%2\r\nContactEmailAddress=%3\r\n")
                    .arg(i)
                    .arg(name, address)
                    .toUtf8();
    }
    QList<int> progress;
    // This overload takes the database and reports progress as done and total.
    const ContactImport r = importContacts(*s.dm->AddressBook->database(), QStringLiteral("c.adb"), file,
                                           [&](int done, int total) {
                                               QCOMPARE(total, n);
                                               progress << done;
                                           });
    QVERIFY(r.message.isEmpty());
    // Only the new entries and the Bob entries with fresh addresses are added, 1000 + 1000 = 2000;
    // the ANN rows and the repeats of earlier entries are skipped.
    QCOMPARE(r.added, n / 2);
    // Progress starts at 0 and ends at n.
    QCOMPARE(progress.first(), 0);
    QCOMPARE(progress.last(), n);
    Statement st = s.dm->AddressBook->database()->prepare(
        QStringLiteral("SELECT count(*), count(DISTINCT EmailAddress), sum(EmailAddress LIKE "
                       "'p%@new.example'), sum(EmailAddress LIKE 'bob+%') FROM AddressBook"));
    QVERIFY(st.step());
    // Equal counts of rows and distinct addresses prove that no address went in twice, and the two
    // sums confirm 1000 of each added kind.
    QCOMPARE(st.columnInt64(0), 2 + n / 2);
    QCOMPARE(st.columnInt64(1), 2 + n / 2);
    QCOMPARE(st.columnInt64(2), n / 4);
    QCOMPARE(st.columnInt64(3), n / 4);
}

// "Name <address>" lines give both; an address the book has (any case) is not added again, nor twice from one
// file, so importing the same list again adds nothing.
void TestContactFile::import_addressListTakesNamesAndSkipsKnownAddresses()
{
    Store s;
    addContact(s.dm->AddressBook, QStringLiteral("Bob"), QStringLiteral("Bob@Example.com"), QVariant());
    const QByteArray list = "Grace Hopper <grace@example.com>\r\n"
                            "\"Lovelace, Ada\" <ada@example.com>\r\n"
                            "BOB@example.com\r\n"
                            "\r\n"
                            "  carl@example.com  \r\n"
                            "Grace H. <GRACE@example.com>\r\n"
                            "<dan@example.com>\n";
    QCOMPARE(importContacts(s.dm->AddressBook, QStringLiteral("people.txt"), list).added, 4);
    QCOMPARE(importContacts(s.dm->AddressBook, QStringLiteral("people.txt"), list).added, 0);
    QStringList rows;
    Dataset* book = s.dm->AddressBook;
    // Rows come back in insert order: the book's Bob first, then the imports in file order, with
    // the quotes gone from Ada's name.
    for (book->first(); !book->eof(); book->next()) {
        const QVariant name = book->value(QStringLiteral("ContactName"));
        rows << (name.isNull() ? QStringLiteral("-") : name.toString()) + u'|' +
                    book->value(QStringLiteral("EmailAddress")).toString();
    }
    QCOMPARE(rows, (QStringList{QStringLiteral("Bob|Bob@Example.com"),
                                QStringLiteral("Grace Hopper|grace@example.com"),
                                QStringLiteral("Lovelace, Ada|ada@example.com"),
                                QStringLiteral("-|carl@example.com"), QStringLiteral("-|dan@example.com")}));
}

void TestContactFile::recipients_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<QStringList>("ticked"); // name|address, "-" for a null name
    QTest::addColumn<QString>("result");
    QTest::newRow("no ticks, empty field") << "" << QStringList{} << "";
    // A field with text gets ", " appended even when nothing is ticked.
    QTest::newRow("no ticks, a field with text") << "old@x" << QStringList{} << "old@x, ";
    // Each ticked row becomes "Name <address>", and the rows are joined by ", "; a null name
    // leaves an empty name, hence the two spaces before <bob@x>.
    QTest::newRow("two ticks, the second nameless")
        << "Old <old@x>" << QStringList{"Ann|ann@x", "-|bob@x"} << "Old <old@x>, Ann <ann@x>,  <bob@x>";
}

void TestContactFile::recipients()
{
    QFETCH(QString, present);
    QFETCH(QStringList, ticked);
    QFETCH(QString, result);
    QList<QPair<QVariant, QVariant>> rows;
    for (const QString& t : ticked) {
        const QStringList parts = t.split(u'|');
        // "-" stands for a null name, and the address goes in as the second value.
        rows.append({parts[0] == QLatin1String("-") ? QVariant() : QVariant(parts[0]), parts[1]});
    }
    QCOMPARE(recipientText(present, rows), result);
}

QV_TEST_MAIN(TestContactFile)
#include "tst_contactfile.moc"
