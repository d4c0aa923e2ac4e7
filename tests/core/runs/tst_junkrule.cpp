/*
 * Tests isJunkSender, which decides from a safe-senders list and a blocked-senders list whether a
 * sender's mail is junk. Each data row gives safe entries, blocked entries, a sender address and
 * the expected verdict. junk() writes the entries into a fresh Store's lists. It then asks twice
 * and requires the same answer both times: once through the window's datasets, and once through a
 * worker connection opened on the same data file. The rows cover case folding, whole-address and
 * whole-domain matches, safe entries winning over blocked ones, near misses and blanks around the
 * sender. failingLookup_isNotJunk closes the safe list before asking and expects the sender to be
 * let through.
 */
#include "TestMain.h"
#include "core/store/StoreFixture.h"
#include "runs/JunkRule.h"

using namespace qv;
using namespace qv::test;

class TestJunkRule : public QObject
{
    Q_OBJECT
  private slots:
    void junk_data();
    void junk();
    void failingLookup_isNotJunk();
};

void TestJunkRule::junk_data()
{
    // Each entry in safe and blocked becomes one row of SafeSenders or BlockedSenders, stored in
    // its Adrs field.
    QTest::addColumn<QStringList>("safe");
    QTest::addColumn<QStringList>("blocked");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("junk");

    // An empty list stands for a table with no rows.
    const QStringList none;
    QTest::newRow("no lists") << none << none << "joe@example.com" << false;
    QTest::newRow("blocked address") << none << QStringList{"joe@example.com"} << "joe@example.com" << true;
    QTest::newRow("blocked address, sender in capitals")
        << none << QStringList{"joe@example.com"} << "JOE@EXAMPLE.COM" << true;
    // A bare domain entry matches any address at that domain; the @ form matches the same way,
    // with the domain compared case-insensitively.
    QTest::newRow("blocked domain") << none << QStringList{"example.com"} << "ann@example.com" << true;
    QTest::newRow("blocked @domain") << none << QStringList{"@example.com"} << "ann@Example.com" << true;
    // A sender on both lists is not junk, and a safe domain overrides a blocked full address.
    QTest::newRow("safe beats blocked")
        << QStringList{"joe@example.com"} << QStringList{"joe@example.com"} << "joe@example.com" << false;
    QTest::newRow("safe domain beats blocked address")
        << QStringList{"Example.COM"} << QStringList{"joe@example.com"} << "joe@example.com" << false;
    QTest::newRow("near miss: bank.co is not bank.com")
        << QStringList{"bank.com"} << QStringList{"bank.co"} << "x@bank.co" << true;
    QTest::newRow("near miss: blocked prefix of a domain")
        << none << QStringList{"bank.co"} << "x@bank.com" << false;
    // The sender's domain "b" equals neither blocked entry's domain, so it is not junk.
    QTest::newRow("one-letter domain matches nothing else")
        << none << QStringList{"bank.com", "b@x.org"} << "x@b" << false;
    QTest::newRow("longer address is not the entry")
        << none << QStringList{"joe@example.com"} << "joe@example.community" << false;
    QTest::newRow("subdomain is another domain")
        << none << QStringList{"example.com"} << "a@mail.example.com" << false;
    // A sender with no at sign that equals a blocked domain is treated as junk, whichever of the
    // two domain forms is listed.
    QTest::newRow("address without at sign, domain entries")
        << none << QStringList{"example.com", "@example.com"} << "example.com" << true;
    QTest::newRow("address without at sign, other entries")
        << none << QStringList{"example.org"} << "localuser" << false;
    // An empty entry must not match an empty sender.
    QTest::newRow("empty sender") << none << QStringList{""} << "" << false;
    // Spaces around the sender are ignored, so it still equals the blocked address.
    QTest::newRow("trailing blanks") << none << QStringList{"joe@example.com"} << " joe@example.com " << true;
}

void TestJunkRule::junk()
{
    QFETCH(QStringList, safe);
    QFETCH(QStringList, blocked);
    QFETCH(QString, sender);
    QFETCH(bool, junk);
    Store s;
    // Pairs each dataset pointer with the entries meant for it, so one loop fills both lists.
    for (const auto& [list, entries] :
         {std::pair{s.dm->SafeSenders, safe}, std::pair{s.dm->BlockedSenders, blocked}}) {
        for (const QString& e : entries) {
            list->insert();
            list->setValue(QStringLiteral("Adrs"), e);
            list->post();
        }
    }
    QCOMPARE(isJunkSender(s.dm->SafeSenders, s.dm->BlockedSenders, sender), junk);
    // The receive run's filer asks through a connection of its own: the same answer.
    QCOMPARE(isJunkSender(*SqliteDb::openWorker(s.dm->mainFilePath()), sender), junk);
}

void TestJunkRule::failingLookup_isNotJunk()
{
    Store s;
    s.dm->BlockedSenders->insert();
    s.dm->BlockedSenders->setValue(QStringLiteral("Adrs"), QStringLiteral("example.com"));
    s.dm->BlockedSenders->post();
    // With the safe list closed, the lookup cannot read it; the verdict must then be "not junk"
    // even though the domain is blocked.
    s.dm->SafeSenders->close();
    QVERIFY(!isJunkSender(s.dm->SafeSenders, s.dm->BlockedSenders, QStringLiteral("a@example.com")));
}

QV_TEST_MAIN(TestJunkRule)
#include "tst_junkrule.moc"
