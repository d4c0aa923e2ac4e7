#include "core/store/StoreFixture.h"
#include "TestMain.h"
#include "contacts/ContactFile.h"
#include "store/MessageRows.h"

using namespace qv;
using namespace qv::test;

namespace {

void addContact(Dataset* book, const QVariant& name, const QString& address, const QVariant& phone, bool ticked = false)
{
    MessageRows::insert(*book, {{QStringLiteral("ContactName"), name},
                                {QStringLiteral("EmailAddress"), address},
                                {QStringLiteral("PhoneNumber"), phone},
                                {QStringLiteral("Select"), ticked}});
}

void three(Tdm& dm)
{
    addContact(dm.AddressBook, QStringLiteral("Doe, Jane"), QStringLiteral("jane@example.com"), QStringLiteral("+1 555"), true);
    addContact(dm.AddressBook, QStringLiteral("Bob"), QStringLiteral("bob@example.com"), QStringLiteral("12"));
    addContact(dm.AddressBook, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("34"));
}

} // namespace

class TestContactFile : public QObject
{
    Q_OBJECT
private slots:
    void export_isTwoPlusFourLinesPerContactAndReimportAddsNothing();
    void import_data();
    void import();
    void recipients_data();
    void recipients();
};

void TestContactFile::export_isTwoPlusFourLinesPerContactAndReimportAddsNothing()
{
    Store s;
    three(*s.dm);
    const QByteArray file = exportContacts(s.dm->AddressBook);
    const QList<QByteArray> lines = file.split('\n');
    QCOMPARE(lines.size() - 1, 2 + 3 * 4); // the last line end leaves an empty piece
    QCOMPARE(lines[0], QByteArray("[Contacts]\r"));
    QCOMPARE(lines[1], QByteArray("RecCount=3\r"));
    QCOMPARE(lines[2], QByteArray("[C0]\r"));
    QCOMPARE(lines[3], QByteArray("ContactName=Doe, Jane\r"));
    QCOMPARE(lines[4], QByteArray("ContactEmailAddress=jane@example.com\r"));
    QCOMPARE(lines[5], QByteArray("ContactPhoneNumber=+1 555\r"));
    QCOMPARE(lines[10], QByteArray("[C2]\r"));
    QCOMPARE(importContacts(s.dm->AddressBook, QStringLiteral("back.adb"), file).added, 0);
    Store empty;
    QCOMPARE(importContacts(empty.dm->AddressBook, QStringLiteral("/x/MyContacts.adb"), file).added, 3);
    Dataset* book = empty.dm->AddressBook;
    book->first();
    QCOMPARE(book->value(QStringLiteral("ContactName")).toString(), QStringLiteral("Doe, Jane"));
    QCOMPARE(book->value(QStringLiteral("PhoneNumber")).toString(), QStringLiteral("+1 555"));
    QCOMPARE(book->value(QStringLiteral("Select")).toBool(), false); // ticks cleared
}

void TestContactFile::import_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("message");
    QTest::newRow("address list into an empty book") << "list.txt" << QByteArray("a@x\r\nb@x\r\nc@x\r\n") << 3 << "";
    QTest::newRow("RecCount=0") << "c.adb" << QByteArray("[Contacts]\r\nRecCount=0\r\n[C0]\r\nContactEmailAddress=a@x\r\n") << 0 << "";
    QTest::newRow("a huge RecCount reads what is there")
        << "c.adb" << QByteArray("[Contacts]\r\nRecCount=2000000000\r\n[C0]\r\nContactEmailAddress=a@x\r\n") << 1 << "";
    QTest::newRow("RecCount not a number") << "c.adb" << QByteArray("[Contacts]\r\nRecCount=many\r\n") << 0 << "RecCount";
    QTest::newRow("extension in capitals") << "LIST.TXT" << QByteArray("a@x\r\n") << 0 << "";
    QTest::newRow("another extension") << "list.csv" << QByteArray("a@x\r\n") << 0 << "";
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
    QCOMPARE(s.dm->AddressBook->recordCount(), added);
    QVERIFY2(message.isEmpty() ? r.message.isEmpty() : r.message.contains(message), qPrintable(r.message));
    if (name == QLatin1String("list.txt")) {
        s.dm->AddressBook->first();
        QCOMPARE(s.dm->AddressBook->value(QStringLiteral("EmailAddress")).toString(), QStringLiteral("a@x"));
        QVERIFY(s.dm->AddressBook->value(QStringLiteral("ContactName")).isNull());
    }
}

void TestContactFile::recipients_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<QStringList>("ticked"); // name|address, "-" for a null name
    QTest::addColumn<QString>("result");
    QTest::newRow("no ticks, empty field") << "" << QStringList{} << "";
    QTest::newRow("no ticks, a field with text") << "old@x" << QStringList{} << "old@x, ";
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
        rows.append({parts[0] == QLatin1String("-") ? QVariant() : QVariant(parts[0]), parts[1]});
    }
    QCOMPARE(recipientText(present, rows), result);
}

QV_TEST_MAIN(TestContactFile)
#include "tst_contactfile.moc"
