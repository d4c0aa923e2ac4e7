// Which language the windows speak.
#include "TestMain.h"
#include "desktop/Language.h"

using namespace qv;

class TestLanguage : public QObject
{
    Q_OBJECT
  private slots:
    void choose_data();
    void choose();
};

void TestLanguage::choose_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("chosen");

    const QStringList german{QStringLiteral("de-DE"), QStringLiteral("de")};
    QTest::newRow("option beats setting and system") << "ar"
                                                     << "de" << german << "ar";
    QTest::newRow("setting beats system") << ""
                                          << "ar" << german << "ar";
    QTest::newRow("English setting beats a German system") << ""
                                                           << "en" << german << "en";
    QTest::newRow("system when nothing chosen") << ""
                                                << "" << german << "de";
    QTest::newRow("locale name as option") << "de_DE.UTF-8"
                                           << "" << QStringList() << "de";
    QTest::newRow("region of Arabic") << ""
                                      << "" << QStringList{QStringLiteral("ar-EG")} << "ar";
    QTest::newRow("unknown option gives English, not the setting") << "fr"
                                                                   << "de" << german << "en";
    QTest::newRow("unknown setting gives English") << ""
                                                   << "xx" << german << "en";
    QTest::newRow("first shipped of the system's list")
        << ""
        << "" << QStringList{QStringLiteral("fr-FR"), QStringLiteral("ar")} << "ar";
    QTest::newRow("system of none we ship") << ""
                                            << "" << QStringList{QStringLiteral("fr-FR")} << "en";
    QTest::newRow("C locale") << ""
                              << "" << QStringList{QStringLiteral("C")} << "en";
    QTest::newRow("nothing at all") << ""
                                    << "" << QStringList() << "en";
    QTest::newRow("blank option passes on") << "  "
                                            << "de" << QStringList() << "de";
}

void TestLanguage::choose()
{
    QFETCH(QString, option);
    QFETCH(QString, setting);
    QFETCH(QStringList, system);
    QFETCH(QString, chosen);
    QCOMPARE(Language::choose(option, setting, system), chosen);
}

QV_TEST_MAIN(TestLanguage)
#include "tst_language.moc"
