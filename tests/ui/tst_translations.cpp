// The windows in the user's language: our catalogue, Qt's own, and the direction.
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

#include "PreviewPane.h"
#include "Translations.h"
#include "frmComposMsgUnit.h"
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
    void mainWindowAndComposer_speakTheChosenLanguage_data();
    void mainWindowAndComposer_speakTheChosenLanguage();
};

void TestTranslations::windows_speakTheChosenLanguage_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("cancel"); // Qt's own catalogue
    QTest::addColumn<Qt::LayoutDirection>("direction");

    QTest::newRow("--lang de") << "de"
                               << ""
                               << "Antworten"
                               << "Optionen"
                               << "Abbrechen" << Qt::LeftToRight;
    QTest::newRow("setting ar") << ""
                                << "ar"
                                << "رد"
                                << "الخيارات"
                                << "ألغِ" << Qt::RightToLeft;
    QTest::newRow("--lang en beats setting de") << "en"
                                                << "de"
                                                << "Reply"
                                                << "Options"
                                                << "Cancel" << Qt::LeftToRight;
}

void TestTranslations::windows_speakTheChosenLanguage()
{
    QFETCH(QString, option);
    QFETCH(QString, setting);
    QFETCH(QString, reply);
    QFETCH(QString, options);
    QFETCH(QString, cancel);
    QFETCH(Qt::LayoutDirection, direction);

    Settings::setLanguage(setting);
    installTranslations(option);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    Window win;
    QCOMPARE(win.w->btnR->text(), reply);
    QCOMPARE(win.w->layoutDirection(), direction);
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

void TestTranslations::mainWindowAndComposer_speakTheChosenLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("title"); // a plural
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("searchInbox");
    QTest::addColumn<QString>("inboxTab");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("markUnread"); // the list's menu
    QTest::addColumn<QString>("compose");
    QTest::addColumn<QString>("send");
    QTest::addColumn<QString>("design");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("bodyDirection");
    QTest::addColumn<bool>("alignedRight");

    // English keeps the singular of its source texts.
    QTest::newRow("en") << "en" << 1 << QStringLiteral("Inbox (1 unread) \u2013 Quorvane") << "1 Item"
                        << "Search Inbox"
                        << "Inbox (1)"
                        << "From:"
                        << "Mark as Unread"
                        << "Compose Message"
                        << "Send"
                        << "Design" << Qt::LeftToRight << "ltr" << false;
    QTest::newRow("de") << "de" << 3 << QStringLiteral("Posteingang (3 ungelesen) \u2013 Quorvane")
                        << "1 Element"
                        << "Posteingang durchsuchen"
                        << "Posteingang (1)"
                        << "Von:"
                        << "Als ungelesen markieren"
                        << "Nachricht verfassen"
                        << "Senden"
                        << "Gestaltung" << Qt::LeftToRight << "ltr" << false;
    // Arabic has a form of its own for two.
    QTest::newRow("ar") << "ar" << 2 << QStringLiteral("البريد الوارد (رسالتان غير مقروءتين) \u2013 Quorvane")
                        << "عنصر واحد"
                        << "البحث في البريد الوارد"
                        << "البريد الوارد (1)"
                        << "من:"
                        << "تعليم كغير مقروءة"
                        << "كتابة رسالة"
                        << "إرسال"
                        << "التصميم" << Qt::RightToLeft << "rtl" << true;
}

void TestTranslations::mainWindowAndComposer_speakTheChosenLanguage()
{
    QFETCH(QString, lang);
    QFETCH(int, unread);
    QFETCH(QString, title);
    QFETCH(QString, items);
    QFETCH(QString, searchInbox);
    QFETCH(QString, inboxTab);
    QFETCH(QString, from);
    QFETCH(QString, markUnread);
    QFETCH(QString, compose);
    QFETCH(QString, send);
    QFETCH(QString, design);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, bodyDirection);
    QFETCH(bool, alignedRight);

    installTranslations(lang);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    Window win(
        [](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("a@example.com"), QStringLiteral("hello")); });
    win.w->opMain->setCurrentIndex(0);
    win.w->RefreshFolderPage(0);
    QCOMPARE(win.w->titleFor(unread), title);
    QCOMPARE(win.itemCount(), items);
    win.w->grids[0]->setFocus(); // the field shows its placeholder while it is not being typed in
    QCOMPARE(win.w->edtSearch->placeholderText(), searchInbox);
    QCOMPARE(win.w->opMain->tabText(0), inboxTab);
    const auto labels = win.w->preview->findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) { return l->text() == from; }));
    QCOMPARE(win.w->opMain->mnuMarkUnread->text(), markUnread);

    TfrmComposMsg composer(win.w->session, newMessageStart(), win.w.get());
    composer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&composer));
    QCOMPARE(composer.windowTitle(), compose);
    QCOMPARE(composer.AdvGlassButton5->text(), send);
    QCOMPARE(composer.AdvOfficePager1->tabText(0), design);
    QCOMPARE(composer.layoutDirection(), direction);
    // The caret of a new message starts where the language's lines do.
    QTRY_COMPARE_WITH_TIMEOUT(evaluated(composer.wbEdt, QStringLiteral("document.designMode")).toString(),
                              QStringLiteral("on"), 10000);
    QCOMPARE(
        evaluated(composer.wbEdt, QStringLiteral("getComputedStyle(document.body).direction")).toString(),
        bodyDirection);
    QCOMPARE(composer.btnJRight->isChecked(), alignedRight);
    QCOMPARE(composer.btnJLeft->isChecked(), !alignedRight);
}

QV_GUI_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
