// The windows in the user's language: our catalogue, Qt's own, and the direction.
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "PreviewPane.h"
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
    void preview_undeclaredMailReadsInTheProgramsDirection_data();
    void preview_undeclaredMailReadsInTheProgramsDirection();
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

// The page a message is shown on takes the program's direction unless the message declares its own.
void TestTranslations::preview_undeclaredMailReadsInTheProgramsDirection_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("direction");
    const QString undeclared = QStringLiteral("<html><body><p>مرحبا، هذه رسالة</p></body></html>");
    QTest::newRow("ar, none declared") << "ar" << undeclared << "rtl";
    QTest::newRow("ar, ltr declared") << "ar"
                                      << "<html><body dir=\"ltr\"><p>Hello</p></body></html>"
                                      << "ltr";
    QTest::newRow("de, none declared") << "de" << undeclared << "ltr";
    QTest::newRow("de, rtl declared") << "de"
                                      << "<html dir=\"rtl\"><body><p>مرحبا</p></body></html>"
                                      << "rtl";
}

void TestTranslations::preview_undeclaredMailReadsInTheProgramsDirection()
{
    QFETCH(QString, language);
    QFETCH(QString, body);
    QFETCH(QString, direction);
    installTranslations(language);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("direction"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), body);
        dm.Inbox->post();
    });
    HtmlView* view = win.w->preview->wbMain;
    QSignalSpy loaded(view, &HtmlView::documentComplete);
    win.click(Tdm::pgInbox, 0);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(documentHtml(view).contains(QStringLiteral("<p>")), 20000);
    QCOMPARE(evaluated(view, QStringLiteral("document.documentElement.dir")).toString(), direction);
}

QV_GUI_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
