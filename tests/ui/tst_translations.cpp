// The windows in the user's language: our catalogue, Qt's own, and the direction.
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

#include "FileSizeDelegate.h"
#include "PreviewPane.h"
#include "Translations.h"
#include "compose/ComposeRules.h"
#include "compose/Reply.h"
#include "frmAccSettingsUnit.h"
#include "frmAccUnit.h"
#include "frmAdrsBookUnit.h"
#include "frmComposMsgUnit.h"
#include "frmOptionsUnit.h"
#include "frmTestAccUnit.h"
#include "html/PrintHeader.h"
#include "store/DataFolder.h"
#include "store/MessageRow.h"
#include "store/Settings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QScopeGuard>

using namespace qv;
using namespace qv::test;

// Each test slot installs one language's translations, builds the main window or a dialog after
// that, and compares what it shows with expected texts. A scope guard removes the translations
// again, so rows and tests do not leak a language into one another. Most tests are data-driven:
// one row per language, with expected strings given in that language's script and digits.
class TestTranslations : public QObject
{
    Q_OBJECT
  private slots:
    void windows_speakTheChosenLanguage_data();
    void windows_speakTheChosenLanguage();
    void options_languageChoiceIsStored();
    void accountWindows_speakTheChosenLanguage_data();
    void accountWindows_speakTheChosenLanguage();
    void mainWindowAndComposer_speakTheChosenLanguage_data();
    void mainWindowAndComposer_speakTheChosenLanguage();
    void preview_undeclaredMailReadsInTheProgramsDirection_data();
    void preview_undeclaredMailReadsInTheProgramsDirection();
    void accountTest_rowsShownInTheLanguageStoredInEnglish_data();
    void accountTest_rowsShownInTheLanguageStoredInEnglish();
    void inlineCount_hasTheLanguagesPluralForms_data();
    void inlineCount_hasTheLanguagesPluralForms();
    void quoteHeader_writtenInTheUsersLanguage_data();
    void quoteHeader_writtenInTheUsersLanguage();
    // QtTest pairs a _data slot with its test by name, not by where it is declared, so this pair
    // still runs with its rows although its two halves are apart.
    void reply_quoteReadsInItsOwnDirection_data();
    void preview_headerValuesLineUpWithTheWindow_data();
    void preview_headerValuesLineUpWithTheWindow();
    void reply_quoteReadsInItsOwnDirection();
};

namespace {

// The label of the form row that holds w inside a row layout of its own.
QString rowLabel(QWidget* w)
{
    // The caller's widget must sit in a nested layout that is itself the field of a QFormLayout
    // row. If the parent widget has no form layout, the result is an empty string and the caller's
    // comparison fails.
    auto* form = qobject_cast<QFormLayout*>(w->parentWidget()->layout());
    if (!form) return {};
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
        // field->layout() is non-null only when the row's field is a layout rather than a single
        // widget, and indexOf finds w among that layout's items. A row whose label is not a QLabel
        // is passed over.
        if (field && label && field->layout() && field->layout()->indexOf(w) >= 0)
            if (auto* l = qobject_cast<QLabel*>(label->widget())) return l->text();
    }
    // No row held w, so the caller gets an empty label.
    return {};
}

} // namespace

void TestTranslations::windows_speakTheChosenLanguage_data()
{
    // "option" is the language passed on the command line and "setting" is the stored choice; an
    // empty string in either means none is given.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("cancel"); // Qt's own catalogue
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QStringList>("items"); // 0, 1, 3 and 11 messages in the status line

    // The command-line option alone gives German; nothing is stored.
    QTest::newRow("--lang de") << "de"
                               << ""
                               << "Antworten"
                               << "Optionen"
                               << "Abbrechen" << Qt::LeftToRight
                               << QStringList{"0 Elemente", "1 Element", "3 Elemente", "11 Elemente"};
    // The stored setting alone gives Arabic: right-to-left, with Arabic-Indic digits and a
    // separate plural form for each of 0, 1, 3 and 11.
    QTest::newRow("setting ar") << ""
                                << "ar"
                                << "رد"
                                << "الخيارات"
                                << "ألغِ" << Qt::RightToLeft
                                << QStringList{"٠ عنصر", "عنصر واحد", "٣ عناصر", "١١ عنصرًا"};
    // Both are given and they disagree: the option's English wins over the stored German.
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

    // The setting is stored before the translations are installed, so the last row can check that
    // the option takes precedence over it.
    Settings::setLanguage(setting);
    installTranslations(option);
    // QCOMPARE returns from the test on failure, so the guard is what removes the translations
    // before the next row on every exit path.
    const auto reset = qScopeGuard([] { removeTranslations(); });
    // The window is built after installation, so its texts are translated when they are set up.
    Window win;
    QCOMPARE(win.w->btnR->text(), reply);
    QCOMPARE(win.w->layoutDirection(), direction);
    // The window has no messages here, so the status line shows the zero form, the first of the
    // four.
    QCOMPARE(win.itemCount(), items.first());
    // The folder list's caption keeps room at the window's edge, on whichever side the language puts it.
    QVERIFY(QTest::qWaitForWindowExposed(win.w.get()));
    const QLabel* caption = win.w->folders->lblScope;
    const int left = caption->mapTo(win.w.get(), QPoint(0, 0)).x();
    // For LTR, the room is the caption's distance from the window's left edge. For RTL, it is the
    // distance from the caption's right edge to the window's right edge: with a width of 800, left
    // 600 and caption width 198, the room is 800 - 798 = 2, which just passes.
    const int room = direction == Qt::LeftToRight ? left : win.w->width() - (left + caption->width());
    QVERIFY2(room >= 2, qPrintable(QStringLiteral("%1 px").arg(room)));
    // Calling itemsText directly checks all four plural forms; the window itself only shows the
    // zero case.
    QCOMPARE((QStringList{TfrmMain::itemsText(0), TfrmMain::itemsText(1), TfrmMain::itemsText(3),
                          TfrmMain::itemsText(11)}),
             items);
    // The options dialog is built under the same translations and must follow the same direction
    // as the main window.
    TfrmOptions dialog(win.w->session, win.w.get());
    QCOMPARE(dialog.windowTitle(), options);
    QCOMPARE(dialog.layoutDirection(), direction);
    // A standard button's text comes from Qt's own catalogue rather than the program's. The &
    // mnemonic marker is stripped because a translation may place it anywhere in the word.
    const QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
}

void TestTranslations::options_languageChoiceIsStored()
{
    // Only the stored choice is set, with no translations installed, so this run's windows stay in
    // English while the dialog reflects the stored code.
    Settings::setLanguage(QStringLiteral("ar"));
    Window win;
    TfrmOptions dialog(win.w->session, win.w.get());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The last page is taken to be Advanced, where the language combo lives.
    dialog.pages->setCurrentIndex(dialog.pages->count() - 1); // Advanced
    // The combo's item data holds the language code; its current item must match the stored "ar".
    QCOMPARE(dialog.cbLanguage->currentData().toString(), QStringLiteral("ar"));
    // Up from Arabic: German, then English, then the system's.
    for (const QString& code : {QStringLiteral("de"), QStringLiteral("en"), QString()}) {
        // The popup is reopened on each pass because Return commits the choice and closes it.
        dialog.cbLanguage->showPopup();
        QAbstractItemView* list = dialog.cbLanguage->view();
        QTRY_VERIFY(list->isVisible());
        // One step up from the current item, then Return. The setting is checked right after, so
        // the choice is stored as soon as it is made, not when the dialog closes.
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        // The last pass stores an empty code, the system's language, so the stored setting ends
        // empty for the tests that follow.
        QCOMPARE(Settings::language(), code);
    }
    // Taken at the next start: this run's windows keep their language.
    QCOMPARE(win.w->btnR->text(), QStringLiteral("Reply"));
}

void TestTranslations::accountWindows_speakTheChosenLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("editorTitle");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("listTitle");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("typeColumn");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("italicHint"); // the address book's search hint
    // 1.5 MiB is 1536 * 1024 = 1572864 bytes. The expected text uses each language's decimal mark:
    // a comma in German, the Arabic decimal separator with Arabic-Indic digits in Arabic.
    QTest::addColumn<QString>("size");    // an attachment's, 1.5 MiB

    QTest::newRow("de") << "de"
                        << "Konto hinzufügen/bearbeiten"
                        << "Eingehend:"
                        << "Kontoeinstellungen testen..."
                        << "Einstellungen"
                        << "Ändern..."
                        << "Typ" << Qt::LeftToRight << true << "1,5 MB";
    // In Arabic the hint is not italic, and the layout is right-to-left.
    QTest::newRow("ar") << "ar"
                        << "إضافة/تحرير حساب"
                        << "الوارد:"
                        << "اختبار إعدادات الحساب..."
                        << "الإعدادات"
                        << "تغيير..."
                        << "النوع" << Qt::RightToLeft << false << "١٫٥ م.ب";
    QTest::newRow("en") << "en"
                        << "Add/Edit Account"
                        << "Incoming:"
                        << "Test account settings..."
                        << "Settings"
                        << "Change..."
                        << "Type" << Qt::LeftToRight << true << "1.5 MB";
}

void TestTranslations::accountWindows_speakTheChosenLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, editorTitle);
    QFETCH(QString, incoming);
    QFETCH(QString, test);
    QFETCH(QString, listTitle);
    QFETCH(QString, change);
    QFETCH(QString, typeColumn);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, italicHint);
    QFETCH(QString, size);

    installTranslations(language);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    Window win;
    // The editor opens in Add mode, with no account row being edited.
    TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add, win.w.get());
    QCOMPARE(editor.windowTitle(), editorTitle);
    // The incoming combo shares its form row with other widgets, so its label is found through
    // rowLabel.
    QCOMPARE(rowLabel(editor.cbIncoming), incoming);
    // The kinds are protocol names in every language: the stored column holds them too.
    QCOMPARE(editor.cbIncoming->itemText(0), QStringLiteral("POP3"));
    QCOMPARE(editor.cbIncoming->itemText(1), QStringLiteral("IMAP"));
    // btnSetAsDefault is the button carrying the test-account-settings text, so that is what is
    // compared.
    QCOMPARE(editor.btnSetAsDefault->text(), test);
    QCOMPARE(editor.layoutDirection(), direction);
    TfrmAccSettings list(win.w->session, win.w.get());
    QCOMPARE(list.windowTitle(), listTitle);
    QCOMPARE(list.btnEdt->text(), change);
    // Column 3 of the account list's model is the type column.
    QCOMPARE(list.dbgAcc->model()->headerData(3, Qt::Horizontal).toString(), typeColumn);
    QCOMPARE(list.layoutDirection(), direction);
    // A slanted face without the script's glyphs draws the hint as empty boxes.
    TfrmAdrsBook book(win.w->session, nullptr, win.w.get());
    // QFontInfo reports the font actually resolved, not just the one requested, so it shows
    // whether italic really took effect.
    QCOMPARE(QFontInfo(book.edtSearch->font()).italic(), italicHint);
    QCOMPARE(FileSizeDelegate::sizeText(1536 * 1024), size);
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
    // "alignedRight" is the expected checked state of the composer's right-justify button; the
    // left-justify button must hold the opposite.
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
    // German is given 3 unread so the title uses the plural. The list still shows one item,
    // because the window holds the single message added below.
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

// The unread count passed to titleFor is chosen per row to reach a particular plural form: 1 for
// English's singular, 3 for German's plural, 2 for Arabic's dual. It does not depend on how many
// messages the window holds.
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
    // The set-up adds one Inbox message before the window is built, which gives "1 item" and the
    // "(1)" on the Inbox tab.
    Window win(
        [](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("a@example.com"), QStringLiteral("hello")); });
    win.w->opMain->setCurrentIndex(0);
    // The folder page is refreshed so that the item count and the tab's count reflect the added
    // message before they are read.
    win.w->RefreshFolderPage(0);
    QCOMPARE(win.w->titleFor(unread), title);
    QCOMPARE(win.itemCount(), items);
    win.w->grids[0]->setFocus(); // the field shows its placeholder while it is not being typed in
    QCOMPARE(win.w->edtSearch->placeholderText(), searchInbox);
    QCOMPARE(win.w->opMain->tabText(0), inboxTab);
    const auto labels = win.w->preview->findChildren<QLabel*>();
    // The preview's labels are not reached by name, so any label whose text equals the translated
    // "From:" passes.
    QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) { return l->text() == from; }));
    QCOMPARE(win.w->opMain->mnuMarkUnread->text(), markUnread);

    // A new, empty message is opened, so the editor holds no quoted text with a direction of its
    // own.
    TfrmComposMsg composer(win.w->session, newMessageStart(), win.w.get());
    composer.show();
    // The composer must be exposed before its editing page can load, and only then can its
    // direction be read.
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
    // The justify buttons mirror where a new line starts: right for Arabic, left for English and
    // German.
    QCOMPARE(composer.btnJRight->isChecked(), alignedRight);
    QCOMPARE(composer.btnJLeft->isChecked(), !alignedRight);
}

// The page a message is shown on takes the program's direction unless the message declares its own.
void TestTranslations::preview_undeclaredMailReadsInTheProgramsDirection_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("text"); // the direction the text itself reads in
    // The Arabic body declares no dir on either html or body.
    const QString undeclared = QStringLiteral("<html><body><p>مرحبا، هذه رسالة</p></body></html>");
    QTest::newRow("ar, none declared") << "ar" << undeclared << "rtl"
                                       << "rtl";
    // The document takes the program's rtl, but the German paragraph still computes as ltr. The
    // program's direction does not override the text's own reading direction.
    QTest::newRow("ar, none declared, German text")
        << "ar"
        << "<html><body><p>Hallo Anna, passt dir Freitag?</p></body></html>"
        << "rtl"
        << "ltr";
    // A dir declared on body wins over the program's rtl.
    QTest::newRow("ar, ltr declared") << "ar"
                                      << "<html><body dir=\"ltr\"><p>Hello</p></body></html>"
                                      << "ltr"
                                      << "ltr";
    QTest::newRow("de, none declared") << "de" << undeclared << "ltr"
                                       << "ltr";
    // A dir declared on the html element wins over German's ltr.
    QTest::newRow("de, rtl declared") << "de"
                                      << "<html dir=\"rtl\"><body><p>مرحبا</p></body></html>"
                                      << "rtl"
                                      << "rtl";
}

void TestTranslations::preview_undeclaredMailReadsInTheProgramsDirection()
{
    QFETCH(QString, language);
    QFETCH(QString, body);
    QFETCH(QString, direction);
    QFETCH(QString, text);
    installTranslations(language);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    // The message is added and then edited so that its stored body is the row's HTML.
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("direction"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), body);
        dm.Inbox->post();
    });
    HtmlView* view = win.w->preview->wbMain;
    // The spy is connected before the click, so the load signal cannot be missed.
    QSignalSpy loaded(view, &HtmlView::documentComplete);
    win.click(Tdm::pgInbox, 0);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 20000);
    // Both the load signal and the paragraph's presence are awaited, so the queries below run
    // against this message's page.
    QTRY_VERIFY_WITH_TIMEOUT(documentHtml(view).contains(QStringLiteral("<p>")), 20000);
    // document.documentElement.dir reads the html element's dir attribute; an empty string would
    // mean none was set.
    QCOMPARE(evaluated(view, QStringLiteral("document.documentElement.dir")).toString(), direction);
    QCOMPARE(
        evaluated(view, QStringLiteral("getComputedStyle(document.querySelector('p')).direction")).toString(),
        text);
}

// The test window's rows are compared by the test in English; the reader sees them in the language.
void TestTranslations::accountTest_rowsShownInTheLanguageStoredInEnglish_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("shown"); // task and status of the two rows
    QTest::newRow("de") << "de"
                        << QStringList{"Am Posteingangsserver anmelden (POP3)", "Läuft", "Test-E-Mail senden",
                                       "Ausstehend"};
    QTest::newRow("ar") << "ar"
                        << QStringList{"تسجيل الدخول إلى خادم البريد الوارد (POP3)", "قيد التنفيذ",
                                       "إرسال رسالة بريد إلكتروني تجريبية", "قيد الانتظار"};
}

// The test window's rows are compared twice: once as the reader sees them through the model, once
// as stored in the TstAcc dataset.
void TestTranslations::accountTest_rowsShownInTheLanguageStoredInEnglish()
{
    QFETCH(QString, language);
    QFETCH(QStringList, shown);
    installTranslations(language);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    Window win;
    const MailAccount account = win.w->session->account();
    // The window is handed a function that returns a copy of the current account. The two rows,
    // the login task and the send task, exist as soon as the window is built.
    TfrmTestAcc test(win.w->session, [account] { return account; });
    QAbstractItemModel* model = test.dbgAcc->model();
    QStringList seen;
    // Only the first two rows are read: column 0 holds the task and column 1 the status.
    for (int row = 0; row < 2; ++row)
        seen << model->index(row, 0).data().toString() << model->index(row, 1).data().toString();
    QCOMPARE(seen, shown);
    Dataset* t = win.store.dm->TstAcc;
    // The dataset is requeried so it reads the rows the test window has just stored.
    t->requery();
    QStringList stored;
    for (t->first(); !t->eof(); t->next())
        stored << t->value(QStringLiteral("Status")).toString();
    // Whatever language is shown, the stored statuses stay in English, so code that compares
    // statuses keeps working.
    QCOMPARE(stored, (QStringList{QStringLiteral("In Progress"), QStringLiteral("Pending")}));
}

// The composer's count of inline pictures: one sentence per plural form of the language.
void TestTranslations::inlineCount_hasTheLanguagesPluralForms_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("en") << "en" << QList<int>{0, 1, 2} //
                        << QStringList{"<0 inline attachments>", "<1 inline attachment>",
                                       "<2 inline attachments>"};
    QTest::newRow("de") << "de" << QList<int>{0, 1, 2} //
                        << QStringList{"<0 eingebettete Anhänge>", "<1 eingebetteter Anhang>",
                                       "<2 eingebettete Anhänge>"};
    // Arabic needs six counts to reach all of its plural categories: zero, one, two, few (3), many
    // (11) and other (100). Zero and one spell the number out as words, not digits.
    QTest::newRow("ar") << "ar" << QList<int>{0, 1, 2, 3, 11, 100}
                        << QStringList{"<لا مرفقات مضمّنة>", "<مرفق مضمّن واحد>", "<مرفقان مضمّنان>",
                                       "<٣ مرفقات مضمّنة>",  "<١١ مرفقًا مضمّنًا>", "<١٠٠ مرفق مضمّن>"};
}

void TestTranslations::inlineCount_hasTheLanguagesPluralForms()
{
    QFETCH(QString, language);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, lines);
    installTranslations(language);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    QStringList seen;
    // Each count is turned into its line on its own, so the list lines up index for index with the
    // expected lines.
    for (int count : counts)
        seen << inlineCountLine(count);
    QCOMPARE(seen, lines);
}

void TestTranslations::quoteHeader_writtenInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("en") << "en" << QStringList{"From:", "Sent:", "To:", "Cc:", "Subject:"};
    QTest::newRow("de") << "de" << QStringList{"Von:", "Gesendet:", "An:", "Cc:", "Betreff:"};
    QTest::newRow("ar") << "ar" << QStringList{"من:", "أُرسلت:", "إلى:", "نسخة:", "الموضوع:"};
}

// The header above a quoted message is the user's own writing: its labels are in the user's language.
void TestTranslations::quoteHeader_writtenInTheUsersLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, labels);
    installTranslations(language);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    // The arguments supply the sender's name and address, a date, two more addresses and a
    // subject, enough to fill every label the row lists, Cc included.
    const QString quote =
        quoteHeader(QStringLiteral("Ann"), QStringLiteral("ann@example.com"),
                    QStringLiteral("Fri, 6 Mar 2026 09:30:00 +0100"), QStringLiteral("bo@example.com"),
                    QStringLiteral("Plan"), QStringLiteral("cy@example.com"));
    // Each translated label must appear in bold followed by a space, just as the header writes it
    // before each value.
    for (const QString& label : labels)
        QVERIFY2(quote.contains(QStringLiteral("<b>%1</b> ").arg(label)), qPrintable(quote));
    // The sender's address appears in brackets as a mailto, whatever the language.
    QVERIFY(quote.contains(QStringLiteral("[mailto:ann@example.com]")));
}

void TestTranslations::reply_quoteReadsInItsOwnDirection_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("direction"); // of the quoted text in the reply
    // Under Arabic, a German quote still reads ltr.
    QTest::newRow("ar, a German mail") << "ar"
                                       << "Hallo, Welt?"
                                       << "ltr";
    QTest::newRow("ar, an Arabic mail") << "ar"
                                        << "مرحبا؟"
                                        << "rtl";
    // Under English, an Arabic quote still reads rtl, so the quote's direction follows its own
    // text in both programs.
    QTest::newRow("en, an Arabic mail") << "en"
                                        << "مرحبا؟"
                                        << "rtl";
}

// The user writes above the quote in the program's direction; the quoted message keeps its own, so its
// punctuation stays at the end of its sentences.
void TestTranslations::reply_quoteReadsInItsOwnDirection()
{
    QFETCH(QString, language);
    QFETCH(QString, quoted);
    QFETCH(QString, direction);
    installTranslations(language);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    // The stored body is a single paragraph holding the row's text, so after the reply the quote
    // is the last paragraph.
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("direction"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), QStringLiteral("<p>%1</p>").arg(quoted));
        dm.Inbox->post();
    });
    Dataset* inbox = win.store.dm->Inbox;
    inbox->first();
    TfrmComposMsg composer(win.w->session,
                           replyStart(MessageRow::read(*inbox), ReplyKind::Reply, tempFolder()), win.w.get());
    composer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&composer));
    QTRY_COMPARE_WITH_TIMEOUT(evaluated(composer.wbEdt, QStringLiteral("document.designMode")).toString(),
                              QStringLiteral("on"), 10000);
    // The user's own writing sits above the quote, so the last paragraph in the editor is the
    // quoted one.
    const QString last = QStringLiteral("Array.from(document.querySelectorAll('p')).pop()");
    // The wait is for the quoted text to arrive in the editor; the page can be ready before the
    // quote is in it.
    QTRY_COMPARE_WITH_TIMEOUT(evaluated(composer.wbEdt, last + QStringLiteral(".textContent")).toString(),
                              quoted, 10000);
    QCOMPARE(evaluated(composer.wbEdt, QStringLiteral("getComputedStyle(%1).direction").arg(last)).toString(),
             direction);
}

void TestTranslations::preview_headerValuesLineUpWithTheWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name"); // the sender's
    QTest::addColumn<bool>("fromTheRight");
    // The expected side follows only the program's language, never the script of the name: Arabic
    // always from the right, German always from the left.
    QTest::newRow("ar, a Latin name") << "ar"
                                      << "Anna" << true;
    QTest::newRow("ar, an Arabic name") << "ar"
                                        << "سارة" << true;
    QTest::newRow("de, an Arabic name") << "de"
                                        << "سارة" << false;
    QTest::newRow("de, a Latin name") << "de"
                                      << "Anna" << false;
}

// The values of the preview's header (From, To) start where the window's lines do, whichever direction each
// value reads in: the header stays one column.
void TestTranslations::preview_headerValuesLineUpWithTheWindow()
{
    QFETCH(QString, language);
    QFETCH(QString, name);
    QFETCH(bool, fromTheRight);
    installTranslations(language);
    const auto reset = qScopeGuard([] { removeTranslations(); });
    // A name and a recipient address are set, so both the From and To fields show text that
    // contains an '@'.
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("sara@example.com"), QStringLiteral("header"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("FromName"), name);
        dm.Inbox->setValue(QStringLiteral("ToEmailAddress"), QStringLiteral("me@example.com"));
        dm.Inbox->post();
    });
    win.click(Tdm::pgInbox, 0);
    for (QLineEdit* field : {win.w->preview->lblFrom, win.w->preview->lblTo}) {
        // The wait is until the field holds its address; before that, caret positions would
        // measure an empty field.
        QTRY_VERIFY(field->text().contains(u'@'));
        // Where the text's ends lie: the one nearer the window's side touches it.
        const auto caretAt = [field](int position) {
            field->setCursorPosition(position);
            return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        const int start = caretAt(0);
        // Position 0 is the text's logical start and size() its end. In right-to-left text the
        // start can lie on the right, so the check uses min and max rather than start and end.
        const int end = caretAt(int(field->text().size()));
        // With a field width of 400 the margin is 50: under Arabic, the rightmost end must be past
        // 350; under German, the leftmost end must be before 50.
        const int margin = field->width() / 8;
        QVERIFY2(fromTheRight ? std::max(start, end) > field->width() - margin
                              : std::min(start, end) < margin,
                 qPrintable(QStringLiteral("%1: %2..%3 of %4")
                                .arg(field->text())
                                .arg(start)
                                .arg(end)
                                .arg(field->width())));
    }
}

QV_GUI_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
