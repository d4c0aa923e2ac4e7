/*
 * Checks that a stored date, whatever form it was saved in, is shown in one short list format, and
 * that list dates, header dates, the quote and print headers and file sizes follow the default
 * locale. The form can be mail header text in any zone, text written here for a draft, a bare
 * QDate or ISO text. Data rows feed listDateText, headerDateText, quoteHeader, printHeader and
 * sizeText. The process-wide default locale and TZ are shared by every row. TZ is fixed to UTC
 * before the run, and localFormats puts en_GB back as the default after each switch, so later rows
 * start from it.
 */
#include "html/PrintHeader.h"
#include "text/DateDisplay.h"
#include "text/LocalFormat.h"

#include <QtTest>

using namespace qv;

class tst_DateDisplay : public QObject
{
    Q_OBJECT
  private slots:
    // Every row of listDate_oneFormatWhateverWasStored builds its expectation with an explicit
    // en_GB locale, so the default set here must match it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void listDate_oneFormatWhateverWasStored_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
        // Every header-style row expects this one value, because each stored text names the same
        // instant, 12:07 UTC, and TZ is UTC.
        const QString noon = uk.toString(QDateTime(QDate(2026, 3, 5), QTime(12, 7)), QLocale::ShortFormat);
        QTest::newRow("received") << QVariant(QStringLiteral("Thu, 5 Mar 2026 12:07")) << noon;
        QTest::newRow("spam, header as written, UTC")
            << QVariant(QStringLiteral("Thu, 05 Mar 2026 12:07:31 +0000")) << noon;
        // 13:07 at +0100 is 12:07 UTC, so it must come out like the others; it would not if the
        // zone offset were dropped.
        QTest::newRow("spam, other zone")
            << QVariant(QStringLiteral("Thu, 5 Mar 2026 13:07:00 +0100")) << noon;
        QTest::newRow("spam, no weekday") << QVariant(QStringLiteral("5 Mar 2026 12:07:00 GMT")) << noon;
        QTest::newRow("draft written here")
            << QVariant(uk.toString(QDate(2026, 3, 5), QLocale::ShortFormat) + QStringLiteral(" at ") +
                        uk.toString(QTime(12, 7), QLocale::ShortFormat))
            << noon;
        // A date long before the epoch must still parse and be shown, not passed through as raw
        // text.
        QTest::newRow("old date") << QVariant(QStringLiteral("Mon, 1 Jan 1900 00:00"))
                                  << uk.toString(QDateTime(QDate(1900, 1, 1), QTime(0, 0)),
                                                 QLocale::ShortFormat);
        // A date without a time is shown as a short date only, with no midnight time added.
        QTest::newRow("bare date") << QVariant(QDate(2026, 3, 5))
                                   << uk.toString(QDate(2026, 3, 5), QLocale::ShortFormat);
        QTest::newRow("bare date as text")
            << QVariant(QStringLiteral("2026-03-05")) << uk.toString(QDate(2026, 3, 5), QLocale::ShortFormat);
        // Text that does not parse comes back unchanged, not emptied.
        QTest::newRow("no date") << QVariant(QStringLiteral("sometime last week"))
                                 << QStringLiteral("sometime last week");
        // Both an empty string and a null QVariant give an empty QString.
        QTest::newRow("empty") << QVariant(QString()) << QString();
        QTest::newRow("null") << QVariant() << QString();
    }
    void listDate_oneFormatWhateverWasStored()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QCOMPARE(listDateText(stored), shown);
    }

    // What the user reads follows the locale the program runs in; the stored text is not touched. English
    // keeps the header date as it was stored.
    void localFormats_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("listDate");
        QTest::addColumn<QString>("headerDate");
        QTest::addColumn<QString>("size");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                 << QStringLiteral("05/03/2026 12:07")
                                 << QStringLiteral("Thu, 5 Mar 2026 12:07") << QStringLiteral("1.5 MB");
        // The German header date spells out the weekday and month, unlike the stored English text.
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                               << QStringLiteral("05.03.26 12:07")
                               << QStringLiteral("Donnerstag, 5. März 2026 12:07")
                               << QStringLiteral("1,5 MB");
        // Arabic digits, each date part marked right to left.
        QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt)
                               << QStringLiteral("\u0665\u200F/\u0663\u200F/\u0662\u0660\u0662\u0666 "
                                                 "\u0661\u0662:\u0660\u0667 \u0645")
                               << QStringLiteral("\u0627\u0644\u062E\u0645\u064A\u0633\u060C \u0665 "
                                                 "\u0645\u0627\u0631\u0633 \u0662\u0660\u0662\u0666 "
                                                 "\u0661\u0662:\u0660\u0667 \u0645")
                               << QStringLiteral("\u0661\u066B\u0665 \u0645.\u0628");
    }
    void localFormats()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, listDate);
        QFETCH(QString, headerDate);
        QFETCH(QString, size);
        QLocale::setDefault(locale);
        // This is the "received" form from the first test, so the list date here is 12:07 in each
        // locale.
        const QString stored = QStringLiteral("Thu, 5 Mar 2026 12:07");
        const QString list = listDateText(stored);
        const QString header = headerDateText(stored);
        const QString quote =
            quoteHeader(QStringLiteral("Ann"), QStringLiteral("ann@example.com"), stored,
                        QStringLiteral("bob@example.com"), QStringLiteral("Lunch"), QVariant());
        const QString print = printHeader(QStringLiteral("Ann"), QStringLiteral("ann@example.com"), stored,
                                          QStringLiteral("bob@example.com"), QStringLiteral("Lunch"));
        // 1572864 bytes is 1.5 × 1048576, shown as 1.5 MB with the locale's decimal sign.
        const QString bytes = sizeText(1572864);
        // The default is restored before any QCOMPARE. A failing compare returns at once and would
        // otherwise leave this locale for the remaining rows.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(list, listDate);
        QCOMPARE(header, headerDate);
        // The quote and print headers must carry the same locale-formatted date as headerDateText,
        // inside their bold Sent line.
        QVERIFY2(quote.contains(QStringLiteral("<b>Sent:</b> %1<br>").arg(headerDate)), qPrintable(quote));
        QVERIFY2(print.contains(QStringLiteral("<b>Sent:</b> %1<br>").arg(headerDate)), qPrintable(print));
        QCOMPARE(bytes, size);
        // Text that is no date stays as written, in every locale.
        QLocale::setDefault(locale);
        QCOMPARE(headerDateText(QStringLiteral("sometime last week")), QStringLiteral("sometime last week"));
        // The default is restored again after the check above it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
};

int main(int argc, char** argv)
{
    // The expected texts are local times.
    qputenv("TZ", "UTC");
    // TZ is set before the application and the test run start, so every date conversion in the
    // tests sees UTC.
    QCoreApplication app(argc, argv);
    tst_DateDisplay t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_datedisplay.moc"
