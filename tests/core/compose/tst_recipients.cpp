#include "compose/Recipients.h"

#include <QtTest>

using namespace qv;

class tst_Recipients : public QObject
{
    Q_OBJECT
  private slots:
    void replyAll_addressesEveryoneButMe_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QStringList>("cc");
        QTest::addColumn<QStringList>("expectTo");
        QTest::addColumn<QStringList>("expectCc");
        QTest::newRow("to and cc kept apart")
            << "Ann <ann@example.com>" << QStringList{"Me <me@quorvane.test>", "bob@example.com"}
            << QStringList{"Carol <carol@example.com>"}
            << QStringList{"Ann <ann@example.com>", "bob@example.com"}
            << QStringList{"Carol <carol@example.com>"};
        QTest::newRow("my address in any case, in cc")
            << "ann@example.com" << QStringList{"bob@example.com"}
            << QStringList{"ME@Quorvane.Test", "dan@example.com"}
            << QStringList{"ann@example.com", "bob@example.com"} << QStringList{"dan@example.com"};
        QTest::newRow("each address once")
            << "Ann <ann@example.com>" << QStringList{"ANN@example.com", "bob@example.com"}
            << QStringList{"Bob B. <bob@example.com>", "carol@example.com"}
            << QStringList{"Ann <ann@example.com>", "bob@example.com"} << QStringList{"carol@example.com"};
        QTest::newRow("a name with a comma")
            << "\"Doe, Jane\" <jane@example.com>" << QStringList{"me@quorvane.test"} << QStringList{}
            << QStringList{"\"Doe, Jane\" <jane@example.com>"} << QStringList{};
        QTest::newRow("only me besides the sender")
            << "ann@example.com" << QStringList{"me@quorvane.test"} << QStringList{}
            << QStringList{"ann@example.com"} << QStringList{};
        QTest::newRow("from myself") << "Me <me@quorvane.test>" << QStringList{"bob@example.com"}
                                     << QStringList{}
                                     << QStringList{"Me <me@quorvane.test>", "bob@example.com"}
                                     << QStringList{};
    }
    void replyAll_addressesEveryoneButMe()
    {
        QFETCH(QString, sender);
        QFETCH(QStringList, to);
        QFETCH(QStringList, cc);
        QFETCH(QStringList, expectTo);
        QFETCH(QStringList, expectCc);
        const ReplyAllAddresses r = replyAllAddresses(sender, to, cc, {QStringLiteral("me@quorvane.test")});
        QCOMPARE(r.to, expectTo);
        QCOMPARE(r.cc, expectCc);
    }
};

QTEST_APPLESS_MAIN(tst_Recipients)
#include "tst_recipients.moc"
