/*
 * Tests the two helpers an answer is built from. replyAllAddresses splits the original's sender,
 * To and Cc into the answer's To and Cc without the user's own addresses. replyThread derives
 * In-Reply-To and References from the original's ids. Rows are plain strings passed straight in,
 * the results are compared field by field, and no state is carried between rows.
 */
#include "compose/Recipients.h"
#include "mail/MessageIds.h"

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
        // The sender leads To, the original To follows without my address, and Cc stays Cc.
        QTest::newRow("to and cc kept apart")
            << "Ann <ann@example.com>" << QStringList{"Me <me@quorvane.test>", "bob@example.com"}
            << QStringList{"Carol <carol@example.com>"}
            << QStringList{"Ann <ann@example.com>", "bob@example.com"}
            << QStringList{"Carol <carol@example.com>"};
        // My address is matched in any letter case and is dropped from Cc as well as from To.
        QTest::newRow("my address in any case, in cc")
            << "ann@example.com" << QStringList{"bob@example.com"}
            << QStringList{"ME@Quorvane.Test", "dan@example.com"}
            << QStringList{"ann@example.com", "bob@example.com"} << QStringList{"dan@example.com"};
        // Repeats are found by address in any case, and the first written form wins. An address
        // already in To is not repeated in Cc.
        QTest::newRow("each address once")
            << "Ann <ann@example.com>" << QStringList{"ANN@example.com", "bob@example.com"}
            << QStringList{"Bob B. <bob@example.com>", "carol@example.com"}
            << QStringList{"Ann <ann@example.com>", "bob@example.com"} << QStringList{"carol@example.com"};
        // The comma inside the quoted name does not split the address.
        QTest::newRow("a name with a comma")
            << "\"Doe, Jane\" <jane@example.com>" << QStringList{"me@quorvane.test"} << QStringList{}
            << QStringList{"\"Doe, Jane\" <jane@example.com>"} << QStringList{};
        QTest::newRow("only me besides the sender")
            << "ann@example.com" << QStringList{"me@quorvane.test"} << QStringList{}
            << QStringList{"ann@example.com"} << QStringList{};
        // The sender is kept even when it is my own address; only the original To and Cc lose it.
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

    // In-Reply-To and References of an answer, from the original's own ids (RFC 5322 3.6.4).
    void replyThread_continuesTheOriginalsThread_data()
    {
        QTest::addColumn<QString>("messageId");
        QTest::addColumn<QString>("references");
        QTest::addColumn<QString>("inReplyTo");
        QTest::addColumn<QString>("expectInReplyTo");
        QTest::addColumn<QString>("expectReferences");
        // A bare id gains angle brackets, and with no earlier references it alone forms
        // References.
        QTest::newRow("first answer") << "a@x"
                                      << ""
                                      << ""
                                      << "<a@x>"
                                      << "<a@x>";
        // References is the original's References followed by its own id, while In-Reply-To is
        // only that id.
        QTest::newRow("references, then the id") << "<c@x>"
                                                 << "<a@x> <b@x>"
                                                 << "<b@x>"
                                                 << "<c@x>"
                                                 << "<a@x> <b@x> <c@x>";
        // Without References, the original's In-Reply-To stands in as the chain before its id.
        QTest::newRow("no references: its parent") << "c@x"
                                                   << ""
                                                   << "<b@x>"
                                                   << "<c@x>"
                                                   << "<b@x> <c@x>";
        // No id means no thread at all, even though references exist.
        QTest::newRow("no message id: no thread") << ""
                                                  << "<a@x>"
                                                  << ""
                                                  << ""
                                                  << "";
        // From outside: what could end the header or forge another is no id.
        QTest::newRow("hostile ids left out") << "c@x"
                                              << "<a@x>\r\nBcc: victim@example.org <b c@x> <d@x>"
                                              << ""
                                              << "<c@x>"
                                              << "<a@x> <d@x> <c@x>";
        // An id that carries a line break and more text leaves both headers empty.
        QTest::newRow("hostile message id") << "c@x>\r\nBcc: v@example.org"
                                            << ""
                                            << ""
                                            << ""
                                            << "";
    }
    void replyThread_continuesTheOriginalsThread()
    {
        QFETCH(QString, messageId);
        QFETCH(QString, references);
        QFETCH(QString, inReplyTo);
        QFETCH(QString, expectInReplyTo);
        QFETCH(QString, expectReferences);
        const ThreadHeaders t = replyThread(messageId, references, inReplyTo);
        QCOMPARE(t.inReplyTo, expectInReplyTo);
        QCOMPARE(t.references, expectReferences);
    }

    // A long thread: its first id and its latest ones, within a header line.
    void replyThread_longThreadIsBounded()
    {
        QStringList ids;
        // 60 ids of about 50 characters each join to over 3000 characters, far past the 900
        // allowed.
        for (int i = 0; i < 60; ++i)
            ids << QStringLiteral("<message-number-%1.with-a-long-id@mail.example.com>").arg(i);
        const ThreadHeaders t = replyThread(QStringLiteral("last@x"), ids.join(u' '), QString());
        const QStringList kept = t.references.split(u' ');
        QVERIFY2(t.references.size() <= 900, qPrintable(t.references));
        QCOMPARE(kept.first(), ids.first());
        QCOMPARE(kept.last(), QStringLiteral("<last@x>"));
        // The id before the new one is the chain's newest, so ids are dropped from the middle, not
        // from the end.
        QCOMPARE(kept.at(kept.size() - 2), ids.last());
        QVERIFY(kept.size() > 5);
    }
};

QTEST_APPLESS_MAIN(tst_Recipients)
#include "tst_recipients.moc"
