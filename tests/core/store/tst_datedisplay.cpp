#include "store/DateDisplay.h"

#include <QtTest>

using namespace qv;

class tst_DateDisplay : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void listDate_oneFormatWhateverWasStored_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
        const QString noon = uk.toString(QDateTime(QDate(2026, 3, 5), QTime(12, 7)), QLocale::ShortFormat);
        QTest::newRow("received") << QVariant(QStringLiteral("Thu, 5 Mar 2026 12:07")) << noon;
        QTest::newRow("spam, header as written, UTC")
            << QVariant(QStringLiteral("Thu, 05 Mar 2026 12:07:31 +0000")) << noon;
        QTest::newRow("spam, other zone")
            << QVariant(QStringLiteral("Thu, 5 Mar 2026 13:07:00 +0100")) << noon;
        QTest::newRow("spam, no weekday") << QVariant(QStringLiteral("5 Mar 2026 12:07:00 GMT")) << noon;
        QTest::newRow("draft written here")
            << QVariant(uk.toString(QDate(2026, 3, 5), QLocale::ShortFormat) + QStringLiteral(" at ") +
                        uk.toString(QTime(12, 7), QLocale::ShortFormat))
            << noon;
        QTest::newRow("old date") << QVariant(QStringLiteral("Mon, 1 Jan 1900 00:00"))
                                  << uk.toString(QDateTime(QDate(1900, 1, 1), QTime(0, 0)),
                                                 QLocale::ShortFormat);
        QTest::newRow("bare date") << QVariant(QDate(2026, 3, 5))
                                   << uk.toString(QDate(2026, 3, 5), QLocale::ShortFormat);
        QTest::newRow("bare date as text")
            << QVariant(QStringLiteral("2026-03-05")) << uk.toString(QDate(2026, 3, 5), QLocale::ShortFormat);
        QTest::newRow("no date") << QVariant(QStringLiteral("sometime last week"))
                                 << QStringLiteral("sometime last week");
        QTest::newRow("empty") << QVariant(QString()) << QString();
        QTest::newRow("null") << QVariant() << QString();
    }
    void listDate_oneFormatWhateverWasStored()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QCOMPARE(listDateText(stored), shown);
    }
};

int main(int argc, char** argv)
{
    // The expected texts are local times.
    qputenv("TZ", "UTC");
    QCoreApplication app(argc, argv);
    tst_DateDisplay t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_datedisplay.moc"
