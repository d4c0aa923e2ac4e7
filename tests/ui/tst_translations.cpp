// The windows in the user's language: our catalogue, Qt's own, and the direction.
#include "MainWindowFixture.h"
#include "TestMain.h"

#include "Translations.h"
#include "frmOptionsUnit.h"
#include "store/Settings.h"

#include <QDialogButtonBox>
#include <QScopeGuard>

using namespace qv;
using namespace qv::test;

class TestTranslations : public QObject
{
    Q_OBJECT
  private slots:
    void windows_speakTheChosenLanguage_data();
    void windows_speakTheChosenLanguage();
    void options_languageChoiceIsStored();
};

void TestTranslations::windows_speakTheChosenLanguage_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("cancel"); // Qt's own catalogue
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QStringList>("items"); // 0, 1, 3 and 11 messages in the status line

    QTest::newRow("--lang de") << "de"
                               << ""
                               << "Antworten"
                               << "Optionen"
                               << "Abbrechen" << Qt::LeftToRight
                               << QStringList{"0 Elemente", "1 Element", "3 Elemente", "11 Elemente"};
    QTest::newRow("setting ar") << ""
                                << "ar"
                                << "رد"
                                << "الخيارات"
                                << "ألغِ" << Qt::RightToLeft
                                << QStringList{"٠ عنصر", "عنصر واحد", "٣ عناصر", "١١ عنصرًا"};
    QTest::newRow("--lang en beats setting de")
        << "en"
        << "de"
        << "Reply"
        << "Options"
        << "Cancel" << Qt::LeftToRight << QStringList{"0 Items", "1 Item", "3 Items", "11 Items"};
}

void TestTranslations::windows_speakTheChosenLanguage()
{
    QFETCH(QString, option);
    QFETCH(QString, setting);
    QFETCH(QString, reply);
    QFETCH(QString, options);
    QFETCH(QString, cancel);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QStringList, items);

    Settings::setLanguage(setting);
    installTranslations(option);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    Window win;
    QCOMPARE(win.w->btnR->text(), reply);
    QCOMPARE(win.w->layoutDirection(), direction);
    QCOMPARE(win.itemCount(), items.first());
    QCOMPARE((QStringList{TfrmMain::itemsText(0), TfrmMain::itemsText(1), TfrmMain::itemsText(3),
                          TfrmMain::itemsText(11)}),
             items);
    TfrmOptions dialog(win.w->session, win.w.get());
    QCOMPARE(dialog.windowTitle(), options);
    QCOMPARE(dialog.layoutDirection(), direction);
    const QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
}

void TestTranslations::options_languageChoiceIsStored()
{
    Settings::setLanguage(QStringLiteral("ar"));
    Window win;
    TfrmOptions dialog(win.w->session, win.w.get());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.pages->setCurrentIndex(dialog.pages->count() - 1); // Advanced
    QCOMPARE(dialog.cbLanguage->currentData().toString(), QStringLiteral("ar"));
    // Up from Arabic: German, then English, then the system's.
    for (const QString& code : {QStringLiteral("de"), QStringLiteral("en"), QString()}) {
        dialog.cbLanguage->showPopup();
        QAbstractItemView* list = dialog.cbLanguage->view();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(Settings::language(), code);
    }
    // Taken at the next start: this run's windows keep their language.
    QCOMPARE(win.w->btnR->text(), QStringLiteral("Reply"));
}

QV_GUI_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
