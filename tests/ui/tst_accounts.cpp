/*
 * Drives the account list (TfrmAccSettings) and the account editor (TfrmAcc) through their buttons
 * and fields, then checks what reached the Account dataset, the session's current account and the
 * keyring. Each test builds a Window, sometimes seeding rows through its Tdm callback, works the
 * dialogs, and reads results back through types(), session->account(), readAccount or
 * PasswordStore. Modal dialogs are answered either by the window's watch.answer hook or by a
 * DialogWatch. Each answer defers its click, accept or close with a zero-delay timer, so it runs
 * from the event loop once the dialog is up. Passwords live in the keyring and not in the data
 * file, so initTestCase stops the run when no keyring answers.
 */
#include "AccountOffer.h"
#include "AccountsFixture.h"
#include "TestMain.h"
#include "accounts/DefaultAccount.h"
#include "accounts/FoundSettings.h"
#include "accounts/PasswordStore.h"
#include "frmComposMsgUnit.h"
#include "msgSveDraftsUnit.h"

#include <QFormLayout>
#include <QMessageBox>

using namespace qv;
using namespace qv::test;

// QtTest runs these private slots in declaration order, and each *_data slot supplies the rows for
// the slot of the same name without the suffix.
class TestAccounts : public QObject
{
    Q_OBJECT
  private slots:
    // QtTest runs this once before any test, and a failure here skips every test after it.
    void initTestCase()
    {
        QVERIFY2(PasswordStore::keyringAvailable(), "run under scripts/with-keyring (scripts/test does)");
    }
    void add_firstIsDefaultSecondIsNot();
    void edit_keepsTheDefaultMark();
    void setAsDefault_movesTheMark();
    void remove_lastAccountDisablesButtonsKeepsCurrentAccount();
    void okRule_data();
    void okRule();
    void ports_data();
    void ports();
    void edit_opensWithTheStoredValues();
    void leaveOnServer_offAtFirst_keptPerAccount();
    void incomingKind_keptPerAccountAndShownInTheList();
    void incomingKind_proposesItsPort_data();
    void incomingKind_proposesItsPort();
    void password_isInTheKeyringAndNotInTheFile();
    void password_inAnOlderFileIsMigrated();
    void password_callerRunsNoEventWhileTheKeyringAnswers();
    void noAccounts_theCheckOpensTheList();
    void noAccounts_theMainWindowOffersTheEditor();
    void openAccountWindows_answerAHandOverAndTheTimer_data();
    void openAccountWindows_answerAHandOverAndTheTimer();
    void newDefaultWithoutPassword_neverKeepsTheOldOne();
    void exportThenImport_throughTheListsDialogs();
    void import_intoAList_keepsOneDefaultAndSaysWhenItIsThere();
};

namespace {

// Answers each file dialog as it opens with chosen; notes its filters and the file name it proposed.
std::unique_ptr<DialogWatch> answerWith(const QString& chosen, QStringList* filters,
                                        QStringList* proposed = nullptr)
{
    // Each dialog adds one entry to filters, its name filters joined by '|'. An export followed by
    // an import therefore gives two entries, as exportThenImport checks.
    return std::make_unique<DialogWatch>(
        [=](QDialog* dialog) {
            // This cast relies on the DialogWatch::of<QFileDialog>() filter passed below.
            auto* d = static_cast<QFileDialog*>(dialog);
            *filters << d->nameFilters().join(u'|');
            // With d as the context object, Qt drops this call if the dialog is destroyed before
            // the timer fires.
            QTimer::singleShot(0, d, [d, chosen, proposed] {
                if (proposed) *proposed << QFileInfo(d->selectedFiles().value(0)).fileName();
                d->selectFile(chosen);
                // accept is virtual, so QFileDialog's own accept still runs through the QDialog
                // pointer.
                static_cast<QDialog*>(d)->accept();
            });
        },
        DialogWatch::of<QFileDialog>());
}

// What the modal message boxes of the window said (and closes them).
QStringList* noteMessages(Window& win)
{
    // The caller owns the list, and the tests hold it in a unique_ptr. The lambda keeps only the
    // raw pointer, so the list must outlive any dialog the watch still answers.
    auto* said = new QStringList;
    win.watch.answer = [said](QDialog* d) {
        // Only message boxes are noted, but every dialog this watch sees is rejected.
        if (auto* box = qobject_cast<QMessageBox*>(d)) *said << box->text();
        QTimer::singleShot(0, d, &QDialog::reject);
    };
    return said;
}

} // namespace

// A one-account list is written to a .qcfg file in one window and read into the empty store of a
// second window, through the list's Export and Import buttons.
void TestAccounts::exportThenImport_throughTheListsDialogs()
{
    // The temporary directory and the file inside it are removed when the test returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mine.qcfg"));
    QStringList titles;
    QStringList proposed;
    {
        // The first window lives only inside this block, so the import below starts from a store
        // that has never held the account.
        Window win;
        TfrmAccSettings list(win.w->session);
        // The third field is the SSL mode; 2 reads back as "Use StartTLS" below.
        addThroughList(list, {QStringLiteral("a@example.com"), QStringLiteral("pw"), 2});
        const auto chooser = answerWith(file, &titles, &proposed);
        list.btnExport->click();
        // The export runs from timerExeDlg and not inside the click, so the file only appears
        // after the event loop has run.
        QVERIFY(list.timerExeDlg->isActive());
        // A bound, not a timing: the file chooser and the write can be slow on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 20000);
    }
    // The name the open dialog's filter lists, not one ending in ".com".
    QCOMPARE(proposed, QStringList{QStringLiteral("a@example.com.qcfg")});
    QVERIFY(!fileBytes(file).contains("pw"));
    Window win;
    TfrmAccSettings list(win.w->session);
    const auto chooser = answerWith(file, &titles);
    list.btnImport->click();
    // QTRY is needed because the import, like the export, waits on the file dialog answered from a
    // timer.
    QTRY_COMPARE(win.store.dm->Account->recordCount(), 1);
    // The only account in the list comes back as the default type.
    QCOMPARE(types(win.store.dm->Account),
             QStringList{QStringLiteral("a@example.com=") + kDefaultAccountType});
    QCOMPARE(win.w->session->account().EmailAddress, QStringLiteral("a@example.com"));
    QCOMPARE(win.w->session->account().Password, QString());
    // Back with STARTTLS, as exported: not a plain-text log-on.
    QCOMPARE(win.w->session->account().SSLMode, 2);
    TfrmAcc editor(win.w->session, TfrmAcc::Mode::Edit);
    QCOMPARE(editor.cbSSLMode->currentText(), QStringLiteral("Use StartTLS"));
    // The first entry comes from the export chooser, which has one filter. The second comes from
    // the import chooser, which adds All Files.
    QCOMPARE(titles, (QStringList{QStringLiteral("Quorvane Config File (*.qcfg)"),
                                  QStringLiteral("Quorvane Config File (*.qcfg)|All Files (*)")}));
}

// An account from another store's file is imported next to an existing default, and then the same
// file is imported again.
void TestAccounts::import_intoAList_keepsOneDefaultAndSaysWhenItIsThere()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("other.qcfg"));
    QStringList filters;
    {
        // Written by another installation, where this account is the default one.
        Window elsewhere;
        TfrmAccSettings list(elsewhere.w->session);
        // Only the address is given; the other fields take addThroughList's defaults.
        addThroughList(list, {QStringLiteral("b@x")});
        const auto chooser = answerWith(file, &filters);
        list.btnExport->click();
        QTRY_VERIFY(QFile::exists(file));
    }
    // This seeds mine@x as the default, with its password.
    Window win([](Tdm& dm) {
        addAccount(dm.Account, QStringLiteral("mine@x"), kDefaultAccountType, QStringLiteral("pw"));
    });
    // noteMessages hands over the list it allocates; the unique_ptr frees it at the end of the
    // test.
    std::unique_ptr<QStringList> said(noteMessages(win));
    TfrmAccSettings list(win.w->session);
    const auto chooser = answerWith(file, &filters);
    list.btnImport->click();
    QTRY_COMPARE(win.store.dm->Account->recordCount(), 2);
    QCOMPARE(types(win.store.dm->Account),
             (QStringList{QStringLiteral("mine@x=") + kDefaultAccountType, QStringLiteral("b@x=POP/SMTP")}));
    // No message on the first import.
    QCOMPARE(*said, QStringList());
    // The same file again: said so, nothing added, the account it names highlighted.
    win.store.dm->Account->first();
    list.btnImport->click();
    // The message box is answered from a timer, so its text arrives only after the event loop
    // runs.
    QTRY_COMPARE(said->size(), 1);
    QVERIFY2(said->first().contains(QStringLiteral("already")) &&
                 said->first().contains(QStringLiteral("b@x")),
             qPrintable(said->first()));
    QCOMPARE(win.store.dm->Account->recordCount(), 2);
    QCOMPARE(win.store.dm->Account->value(QStringLiteral("EmailAddress")).toString(), QStringLiteral("b@x"));
    // Row 1 is b@x, the account the file names.
    QCOMPARE(highlightedRow(list.dbgAcc), 1);
    list.accept();
    // Accepting the list keeps the seeded default as current, although the cursor sits on b@x.
    QCOMPARE(win.w->session->account().EmailAddress, QStringLiteral("mine@x"));
}

// The second account has a null password and no keyring entry. Making it the default must leave
// the session with an empty password, not first-secret.
void TestAccounts::newDefaultWithoutPassword_neverKeepsTheOldOne()
{
    Window win([](Tdm& dm) {
        addAccount(dm.Account, QStringLiteral("first@x"), kDefaultAccountType,
                   QStringLiteral("first-secret"));
        addAccount(dm.Account, QStringLiteral("second@x"), kAccountType, QVariant());
    });
    QCOMPARE(win.w->session->account().Password, QStringLiteral("first-secret"));
    TfrmAccSettings list(win.w->session);
    // Row 1 is second@x. btnSetAsDefaultClick is called directly, without a button click.
    list.dbgAccClickCell(1);
    list.btnSetAsDefaultClick();
    list.accept();
    QCOMPARE(win.w->session->account().EmailAddress, QStringLiteral("second@x"));
    QVERIFY(win.w->session->account().Password.isEmpty()); // the keyring has none for it
}

// The first account added becomes the default, and later ones are added as plain POP/SMTP.
void TestAccounts::add_firstIsDefaultSecondIsNot()
{
    Window win;
    TfrmAccSettings list(win.w->session);
    addThroughList(list, {QStringLiteral("a@x")});
    QCOMPARE(win.store.dm->Account->value(QStringLiteral("EmailAddress")).toString(), QStringLiteral("a@x"));
    // With one row, that row is the default, so Set as Default has nothing to do.
    QVERIFY(!list.btnSetAsDefault->isEnabled()); // it is the default already
    addThroughList(list, {QStringLiteral("b@x")});
    QCOMPARE(types(win.store.dm->Account),
             (QStringList{QStringLiteral("a@x=") + kDefaultAccountType, QStringLiteral("b@x=POP/SMTP")}));
    // Edit, Delete and Export are all enabled once rows exist.
    QVERIFY(list.btnEdt->isEnabled() && list.btnDelete->isEnabled() && list.btnExport->isEnabled());
    list.accept();
    QCOMPARE(win.w->session->account().EmailAddress, QStringLiteral("a@x"));
    // addThroughList given only an address stores "pw" as the password, which is what the session
    // reads back.
    QCOMPARE(win.w->session->account().Password, QStringLiteral("pw"));
}

// Renaming the default account keeps its default type, and editing another account leaves the mark
// where it is.
void TestAccounts::edit_keepsTheDefaultMark()
{
    Window win;
    TfrmAccSettings list(win.w->session);
    addThroughList(list, {QStringLiteral("a@x")});
    addThroughList(list, {QStringLiteral("b@x")});
    list.dbgAccClickCell(1);
    list.btnSetAsDefault->click(); // b@x is the default now
    // b@x is selected again before editThroughList, which edits the selected row.
    list.dbgAccClickCell(1);
    editThroughList(list, {QStringLiteral("b2@x"), QStringLiteral("new")});
    QCOMPARE(types(win.store.dm->Account),
             (QStringList{QStringLiteral("a@x=POP/SMTP"), QStringLiteral("b2@x=") + kDefaultAccountType}));
    // Editing another account leaves the default where it is.
    list.dbgAccClickCell(0);
    editThroughList(list, {QStringLiteral("a2@x")});
    QCOMPARE(types(win.store.dm->Account),
             (QStringList{QStringLiteral("a2@x=POP/SMTP"), QStringLiteral("b2@x=") + kDefaultAccountType}));
    list.accept();
    QCOMPARE(win.w->session->account().EmailAddress, QStringLiteral("b2@x"));
    QCOMPARE(win.w->session->account().Password, QStringLiteral("new"));
}

// With three rows, Set as Default is enabled only on a row that is not the default, and clicking
// it moves the single mark there.
void TestAccounts::setAsDefault_movesTheMark()
{
    Window win;
    TfrmAccSettings list(win.w->session);
    for (const char* a : {"a@x", "b@x", "c@x"}) {
        addThroughList(list, {QLatin1String(a)});
    }
    list.show();
    list.dbgAccClickCell(0);
    QVERIFY(!list.btnSetAsDefault->isEnabled()); // already the default
    // Row 2 is c@x.
    list.dbgAccClickCell(2);
    QVERIFY(list.btnSetAsDefault->isEnabled());
    list.btnSetAsDefault->click();
    // After the click the selected row is the default, so the button turns off at once.
    QVERIFY(!list.btnSetAsDefault->isEnabled());
    QCOMPARE(types(win.store.dm->Account),
             (QStringList{QStringLiteral("a@x=POP/SMTP"), QStringLiteral("b@x=POP/SMTP"),
                          QStringLiteral("c@x=") + kDefaultAccountType}));
    list.accept();
    QCOMPARE(win.w->session->account().EmailAddress, QStringLiteral("c@x"));
}

// The last account is deleted after a Yes to the confirmation. The buttons turn off, and the
// session keeps the account it already had.
void TestAccounts::remove_lastAccountDisablesButtonsKeepsCurrentAccount()
{
    Window win;
    TfrmAccSettings list(win.w->session);
    addThroughList(list, {QStringLiteral("only@x"), QStringLiteral("gone")});
    list.accept();
    QCOMPARE(win.w->session->account().EmailAddress, QStringLiteral("only@x"));
    win.store.dm->Account->first();
    const QString key = accountKey(win.store.dm->Account);

    TfrmAccSettings again(win.w->session);
    // The confirmation is answered Yes from a timer, after the box is up.
    win.watch.answer = [](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d))
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
    };
    again.btnDelete->click(); // asked first: Yes
    // QTRY is needed because the delete completes only after the deferred Yes.
    QTRY_COMPARE(win.store.dm->Account->recordCount(), 0);
    for (QPushButton* b : {again.btnEdt, again.btnDelete, again.btnSetAsDefault, again.btnExport})
        QVERIFY(!b->isEnabled());
    // Delete is clicked with zero rows and the Yes answer still in place.
    again.btnDelete->click(); // nothing left: nothing happens
    again.accept();
    // Deleting the row does not reset the session's current account.
    QCOMPARE(win.w->session->account().EmailAddress, QStringLiteral("only@x"));
    // read gives an empty optional once the entry is gone.
    QVERIFY(!PasswordStore::read(key)); // its keyring entry went with it
}

// Each false row leaves out exactly one of the three fields that turn OK on.
void TestAccounts::okRule_data()
{
    QTest::addColumn<QString>("outgoing");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::newRow("all three") << "smtp"
                               << "u"
                               << "p" << true;
    QTest::newRow("no outgoing server") << ""
                                        << "u"
                                        << "p" << false;
    QTest::newRow("no user name") << "smtp"
                                  << ""
                                  << "p" << false;
    QTest::newRow("no password") << "smtp"
                                 << "u"
                                 << "" << false;
}

void TestAccounts::okRule()
{
    QFETCH(QString, outgoing);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    Window win;
    // Add mode opens on a blank account.
    TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
    // OK stays off until the outgoing server, user name and password are all filled.
    QVERIFY(!editor.btnOK->isEnabled());
    // A new account starts with ports 25 and 110 and no SSL.
    QCOMPARE(editor.edtSMTPPort->text(), QStringLiteral("25"));
    QCOMPARE(editor.edtPOP3Port->text(), QStringLiteral("110"));
    QCOMPARE(editor.cbSSLMode->currentText(), QStringLiteral("None"));
    // The email address is never set in this test, yet the "all three" row enables OK, so the
    // address is not part of the rule.
    editor.edtName->setText(QStringLiteral("not checked"));
    editor.edtOutMS->setText(outgoing);
    editor.edtUserName->setText(user);
    editor.edtPassword->setText(password);
    QCOMPARE(editor.btnOK->isEnabled(), ok);
    // This is checked with a keyring present, which initTestCase requires.
    QVERIFY(!editor.lblKeyring->isVisible());
}

// Only plain ASCII digits in 1..65535 are valid. Each false row is named for a case that a looser
// parse would let through: a letter, an empty field, 0, 65536, a value past a 32-bit int, a
// leading blank, a sign, or non-ASCII digits. 1 and 65535 are the inclusive bounds.
void TestAccounts::ports_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("a letter O for a zero") << "SMTP"
                                           << "4366O" << false;
    QTest::newRow("empty") << "POP3"
                           << "" << false;
    QTest::newRow("zero") << "POP3"
                          << "0" << false;
    QTest::newRow("above 65535") << "SMTP"
                                 << "65536" << false;
    QTest::newRow("far above") << "SMTP"
                               << "99999999999" << false;
    QTest::newRow("a blank before") << "POP3"
                                    << " 995" << false;
    QTest::newRow("a sign") << "SMTP"
                            << "+25" << false;
    QTest::newRow("other digits") << "POP3" << QStringLiteral("\u0661\u0661\u0660") << false;
    QTest::newRow("lowest") << "SMTP"
                            << "1" << true;
    QTest::newRow("highest") << "POP3"
                             << "65535" << true;
    QTest::newRow("submission") << "SMTP"
                                << "587" << true;
}

// A port that is no port is said in the editor, and nothing is saved, instead of failing at Send/Receive.
void TestAccounts::ports()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    Window win;
    TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
    // isVisible is only true for a shown widget, so the checks on lblPortError and the editor need
    // this.
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.edtEmailAddress->setText(QStringLiteral("a@x"));
    editor.edtOutMS->setText(QStringLiteral("smtp"));
    editor.edtUserName->setText(QStringLiteral("u"));
    editor.edtPassword->setText(QStringLiteral("p"));
    // With all required fields filled, OK is on before the port changes, so any change below comes
    // from the port alone.
    QVERIFY(editor.btnOK->isEnabled());
    QVERIFY(!editor.lblPortError->isVisible());
    QLineEdit* port = field == QLatin1String("SMTP") ? editor.edtSMTPPort : editor.edtPOP3Port;
    port->selectAll();
    // insert replaces the selection, i.e. the default port, with the row's text.
    port->insert(text); // as typed or pasted over the default
    // The field holds the text exactly, so the checks below judge the editor's port rule and not
    // anything that changed the input.
    QCOMPARE(port->text(), text);
    QCOMPARE(editor.btnOK->isEnabled(), valid);
    QCOMPARE(editor.lblPortError->isVisible(), !valid);
    if (!valid) {
        // The error names the field ("SMTP port" or "POP3 port") and the allowed range.
        QVERIFY2(editor.lblPortError->text().contains(field + QStringLiteral(" port")) &&
                     editor.lblPortError->text().contains(QStringLiteral("1 to 65535")),
                 qPrintable(editor.lblPortError->text()));
        // Calling the slot directly gets past the disabled button, and the editor must still
        // refuse to close.
        editor.btnOKClick(); // a click that got through anyway
        QVERIFY(editor.isVisible());
    } else {
        QTest::mouseClick(editor.btnOK, Qt::LeftButton);
        QVERIFY(!editor.isVisible());
    }
    // A row is saved only for a valid port.
    QCOMPARE(win.store.dm->Account->recordCount(), valid ? 1 : 0);
}

void TestAccounts::edit_opensWithTheStoredValues()
{
    Window win;
    TfrmAccSettings list(win.w->session);
    // This stores a StartTLS account (mode 2) with the password "secret".
    addThroughList(list, {QStringLiteral("tls@x"), QStringLiteral("secret"), 2});
    // Edit mode loads the account the list just added, including its password.
    TfrmAcc editor(win.w->session, TfrmAcc::Mode::Edit);
    QCOMPARE(editor.cbSSLMode->currentText(), QStringLiteral("Use StartTLS"));
    QCOMPARE(editor.edtEmailAddress->text(), QStringLiteral("tls@x"));
    QCOMPARE(editor.edtPassword->text(), QStringLiteral("secret"));
    QVERIFY(editor.btnOK->isEnabled());
}

// IMAP chosen in the editor: the incoming fields say so, the leave-on-server settings give way to the
// whole-fetch size, and both are kept in the row and read back; the other account stays POP3.
void TestAccounts::incomingKind_keptPerAccountAndShownInTheList()
{
    Window win;
    TfrmAccSettings list(win.w->session);
    addThroughList(list, {QStringLiteral("pop@x")});
    // This opens a TfrmAcc as a shown child of the list, and saving it adds a second row (row 1).
    list.AdvGlassButton3->click();
    {
        TfrmAcc* editor = shownChild<TfrmAcc>(&list);
        QVERIFY(editor);
        QCOMPARE(editor->cbIncoming->currentText(), QStringLiteral("POP3"));
        QVERIFY(editor->chkLeaveOnServer->isVisible() && !editor->spnWholeUpTo->isVisible());
        // The kind is chosen by its text rather than an index.
        editor->cbIncoming->setCurrentIndex(editor->cbIncoming->findText(QStringLiteral("IMAP")));
        QVERIFY(!editor->chkLeaveOnServer->isVisible() && editor->spnWholeUpTo->isVisible());
        // The field labels are read from the form layout that holds edtInMS.
        auto* servers = qobject_cast<QFormLayout*>(editor->edtInMS->parentWidget()->layout());
        QVERIFY(servers);
        auto label = [servers](QWidget* field) {
            return qobject_cast<QLabel*>(servers->labelForField(field))->text();
        };
        QCOMPARE(label(editor->edtInMS), QStringLiteral("Incoming mail server (IMAP):"));
        QCOMPARE(label(editor->edtPOP3Port), QStringLiteral("IMAP Port:"));
        // With the SSL mode still at None, IMAP proposes 143.
        QCOMPARE(editor->edtPOP3Port->text(), QStringLiteral("143"));
        editor->spnWholeUpTo->setValue(512);
        typeAccount(editor, {QStringLiteral("imap@x"), QStringLiteral("pw"), 1});
        QVERIFY(!editor->isVisible());
    }
    // The Edit-mode editor below opens the row selected in the list.
    list.dbgAccClickCell(1);
    {
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Edit);
        editor.show();
        QCOMPARE(editor.edtEmailAddress->text(), QStringLiteral("imap@x"));
        QCOMPARE(editor.cbIncoming->currentText(), QStringLiteral("IMAP"));
        QCOMPARE(editor.spnWholeUpTo->value(), 512);
        QCOMPARE(editor.edtPOP3Port->text(), QStringLiteral("993")); // proposed for TLS, then stored
        QVERIFY(!editor.chkLeaveOnServer->isVisible() && editor.spnWholeUpTo->isVisible());
    }
    list.dbgAccClickCell(0);
    {
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Edit);
        editor.show();
        QCOMPARE(editor.edtEmailAddress->text(), QStringLiteral("pop@x"));
        QCOMPARE(editor.cbIncoming->currentText(), QStringLiteral("POP3"));
        QVERIFY(editor.chkLeaveOnServer->isVisible() && !editor.spnWholeUpTo->isVisible());
    }
    // The list says which kind each account is.
    QAbstractItemModel* m = list.dbgAcc->model();
    QStringList shown;
    for (int row = 0; row < m->rowCount(); ++row)
        for (int column = 0; column < m->columnCount(); ++column)
            if (m->headerData(column, Qt::Horizontal).toString() == QLatin1String("Incoming"))
                shown << m->index(row, 1).data().toString() + u'=' + m->index(row, column).data().toString();
    QCOMPARE(shown, (QStringList{QStringLiteral("pop@x=POP3"), QStringLiteral("imap@x=IMAP")}));
    // The runs read the row as saved.
    list.dbgAccClickCell(1);
    // imap@x is made the default so that, after accept, the session's account is the IMAP one.
    list.btnSetAsDefault->click();
    list.accept();
    const MailAccount& a = win.w->session->account();
    QCOMPARE(a.EmailAddress, QStringLiteral("imap@x"));
    QCOMPARE(a.IncomingKind, MailAccount::Incoming::IMAP);
    QCOMPARE(a.WholeUpToKB, 512);
}

// The port in the field is replaced only when it is a usual port for some kind and mode. A typed
// port such as 10995 stays, while 110 under TLS still counts as usual and becomes 993.
void TestAccounts::incomingKind_proposesItsPort_data()
{
    QTest::addColumn<int>("sslMode");
    QTest::addColumn<QString>("port");   // in the field before the kind changes
    QTest::addColumn<QString>("kind");   // chosen
    QTest::addColumn<QString>("result"); // the port then
    QTest::newRow("none") << 0 << "110"
                          << "IMAP"
                          << "143";
    QTest::newRow("TLS") << 1 << "995"
                         << "IMAP"
                         << "993";
    QTest::newRow("STARTTLS") << 2 << "110"
                              << "IMAP"
                              << "143";
    QTest::newRow("another mode's POP3 port") << 1 << "110"
                                              << "IMAP"
                                              << "993";
    QTest::newRow("a typed port stays") << 1 << "10995"
                                        << "IMAP"
                                        << "10995";
    QTest::newRow("back to POP3") << 1 << "993"
                                  << "POP3"
                                  << "995";
}

void TestAccounts::incomingKind_proposesItsPort()
{
    QFETCH(int, sslMode);
    QFETCH(QString, port);
    QFETCH(QString, kind);
    QFETCH(QString, result);
    Window win;
    TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
    editor.show();
    {
        // The blocker keeps the combo's signals quiet, so the editor starts on the kind opposite
        // to the row's without proposing that kind's port.
        const QSignalBlocker quiet(editor.cbIncoming); // the other kind, without its proposal
        editor.cbIncoming->setCurrentIndex(kind == QLatin1String("IMAP") ? 0 : 1);
    }
    // The mode is set while the kind is still the opposite one. The next line then overwrites
    // whatever port this proposed.
    editor.cbSSLMode->setCurrentIndex(sslMode);
    editor.edtPOP3Port->setText(port);
    // The change of kind is the step under test: it proposes that kind's port for the current SSL
    // mode.
    editor.cbIncoming->setCurrentIndex(editor.cbIncoming->findText(kind));
    QCOMPARE(editor.edtPOP3Port->text(), result);
    // A new SSL mode then proposes this kind's port for it; a typed port still stays.
    const int next = sslMode == 1 ? 2 : 1;
    editor.cbSSLMode->setCurrentIndex(next);
    // In the "none" row the field goes 110 → 143, then the next mode is 1, so the expected value
    // is usualIncomingPort(IMAP, 1), which the "TLS" row shows to be 993. In "a typed port stays"
    // result equals port, so 10995 is expected again.
    QCOMPARE(editor.edtPOP3Port->text(),
             result == port ? port : QString::number(usualIncomingPort(incomingKind(kind), next)));
}

// A new account starts with leave-on-server off. Turning it and its removal options on for one
// account is stored for that account only.
void TestAccounts::leaveOnServer_offAtFirst_keptPerAccount()
{
    Window win;
    TfrmAccSettings list(win.w->session);
    addThroughList(list, {QStringLiteral("a@x")});
    addThroughList(list, {QStringLiteral("b@x")});
    {
        TfrmAcc fresh(win.w->session, TfrmAcc::Mode::Add);
        // The removal options are disabled while leave-on-server is off.
        QVERIFY(!fresh.chkLeaveOnServer->isChecked());
        // The removals mean something only while a copy is left.
        QVERIFY(!fresh.chkRemoveAfter->isEnabled() && !fresh.spnRemoveDays->isEnabled() &&
                !fresh.chkRemoveWhenDeleted->isEnabled());
    }
    list.dbgAccClickCell(0);
    // Row 0 is a@x, the default, which the session reads after accept.
    list.btnEdt->click();
    {
        TfrmAcc* editor = shownChild<TfrmAcc>(&list);
        QVERIFY(editor);
        editor->chkLeaveOnServer->click();
        // Remove-after turns on with leave-on-server, but the days box waits for remove-after
        // itself.
        QVERIFY(editor->chkRemoveAfter->isEnabled() && !editor->spnRemoveDays->isEnabled());
        editor->chkRemoveAfter->click();
        editor->spnRemoveDays->setValue(30);
        editor->chkRemoveWhenDeleted->click();
        editor->btnOK->click();
    }
    {
        // Edit mode reopens row 0, where the list's cursor still is.
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Edit);
        QVERIFY(editor.chkLeaveOnServer->isChecked() && editor.chkRemoveAfter->isChecked() &&
                editor.chkRemoveWhenDeleted->isChecked());
        QCOMPARE(editor.spnRemoveDays->value(), 30);
        QVERIFY(editor.spnRemoveDays->isEnabled());
    }
    list.accept();
    const MailAccount& a = win.w->session->account();
    QCOMPARE(a.EmailAddress, QStringLiteral("a@x"));
    QVERIFY(a.LeaveOnServer && a.RemoveWhenDeleted);
    QCOMPARE(a.RemoveAfterDays, 30);
    // The other account is as it was: off.
    MailAccount b;
    Dataset* accounts = win.store.dm->Account;
    // b@x is the last row; readAccount reads it by row id without going through the session.
    accounts->last();
    QVERIFY(readAccount(accounts, accounts->currentRowId(), b));
    QCOMPARE(b.EmailAddress, QStringLiteral("b@x"));
    QVERIFY(!b.LeaveOnServer && !b.RemoveWhenDeleted);
    QCOMPARE(b.RemoveAfterDays, 0);
}

void TestAccounts::password_isInTheKeyringAndNotInTheFile()
{
    // The time suffix makes the secret unique, so bytes left over from an earlier run cannot match
    // it.
    const QString secret = QStringLiteral("Very-Secret-Passw0rd-%1").arg(QDateTime::currentMSecsSinceEpoch());
    QString file;
    {
        Window win;
        file = win.store.dm->mainFilePath();
        TfrmAccSettings list(win.w->session);
        addThroughList(list, {QStringLiteral("a@x"), secret});
        list.accept();
        QCOMPARE(win.w->session->account().Password, secret);
        win.store.dm->Account->first();
        // The row's Password column is null, and the secret is found only in the keyring.
        QVERIFY(win.store.dm->Account->value(QStringLiteral("Password")).isNull());
        QCOMPARE(PasswordStore::read(accountKey(win.store.dm->Account)), std::optional(secret));
        // The store is made durable before its bytes are read. Both the main file and its -wal
        // companion are scanned, since the data may sit in either.
        win.store.dm->makeDurable();
        for (const QString& f : {file, file + QStringLiteral("-wal")}) {
            const QByteArray bytes = fileBytes(f);
            QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(f));
            // The Base64 form is checked as well as the plain text.
            QVERIFY(!bytes.contains(secret.toUtf8().toBase64()));
        }
    }
}

void TestAccounts::password_inAnOlderFileIsMigrated()
{
    // The seeded row holds a password in its Password column, as a file from before the keyring
    // did.
    Window win([](Tdm& dm) {
        addAccount(dm.Account, QStringLiteral("old@x"), kDefaultAccountType, QStringLiteral("clear-text"));
    });
    // The window's start-up moved it.
    Dataset* a = win.store.dm->Account;
    // requery rereads the stored row, so the check sees the migrated column rather than the row as
    // seeded.
    a->requery();
    QVERIFY(a->value(QStringLiteral("Password")).isNull());
    QCOMPARE(PasswordStore::read(accountKey(a)), std::optional(QStringLiteral("clear-text")));
    QCOMPARE(win.w->session->account().Password, QStringLiteral("clear-text"));
}

// The keyring answers on a thread of its own: nothing queued for the window runs inside a password call, so
// no click, timer or hand-over can reach a window halfway through one.
void TestAccounts::password_callerRunsNoEventWhileTheKeyringAnswers()
{
    // A time-based key keeps this entry apart from any left by an earlier run.
    const QString key = QStringLiteral("events-%1").arg(QDateTime::currentMSecsSinceEpoch());
    int ran = 0;
    QObject receiver;
    // Each call posts one queued increment of ran. Four posts are made, one before each keyring
    // call.
    const auto queue = [&] {
        QMetaObject::invokeMethod(
            &receiver, [&ran] { ++ran; }, Qt::QueuedConnection);
    };
    queue();
    QCOMPARE(PasswordStore::save(key, QStringLiteral("s3cret")), PasswordStore::Result::Stored);
    queue();
    QCOMPARE(PasswordStore::read(key), std::optional(QStringLiteral("s3cret")));
    queue();
    QVERIFY(PasswordStore::keyringAvailable());
    queue();
    PasswordStore::remove(key);
    // None of the four has run, so no keyring call ran the event loop.
    QCOMPARE(ran, 0);
    QVERIFY(!PasswordStore::read(key));
    // processEvents delivers the four queued calls.
    QCoreApplication::processEvents();
    QCOMPARE(ran, 4);
}

// With no account, the account timer opens the list as a modal window, and rejecting it clears
// accountWindowsShowing.
void TestAccounts::noAccounts_theCheckOpensTheList()
{
    Window win;
    win.w->session->check().timerMyAccTimer();
    auto* list = shownChild<TfrmAccSettings>(win.w.get());
    QVERIFY(list);
    QVERIFY(list->isModal());
    QVERIFY(win.w->accountWindowsShowing());
    list->reject();
    // QTRY is needed because the flag clears only after the event loop has run.
    QTRY_VERIFY(!win.w->accountWindowsShowing());
}

// With no account the main window offers the editor at once; the account added there is the current one, and
// the offer comes back when the last account goes.
void TestAccounts::noAccounts_theMainWindowOffersTheEditor()
{
    Window win;
    QVERIFY(win.w->pnAddAccount->isVisible());
    QVERIFY(win.w->preview->isVisible());
    QStringList opened;
    bool typeIt = false;
    // Every dialog's class name is recorded. Only the editor is filled in, and only once typeIt is
    // set; anything else is rejected.
    win.watch.answer = [&](QDialog* d) {
        opened << QString::fromLatin1(d->metaObject()->className());
        auto* editor = qobject_cast<TfrmAcc*>(d);
        QTimer::singleShot(0, d, [&, d, editor] {
            // The first click arrives with typeIt false, so the editor is cancelled and nothing is
            // stored.
            if (!editor || !typeIt) return d->reject();
            // The editor's own find-settings step is there for a new user.
            QVERIFY(editor->btnFindSettings->isVisibleTo(editor));
            QVERIFY(win.w->accountWindowsShowing());
            editor->edtName->setText(QStringLiteral("Ann"));
            editor->edtEmailAddress->setText(QStringLiteral("ann@example.com"));
            editor->edtInMS->setText(QStringLiteral("pop.example.com"));
            editor->edtOutMS->setText(QStringLiteral("smtp.example.com"));
            editor->edtUserName->setText(QStringLiteral("ann"));
            editor->edtPassword->setText(QStringLiteral("pw"));
            editor->btnOK->click();
        });
    };
    QTest::mouseClick(win.w->pnAddAccount->btnAddAccount, Qt::LeftButton);
    // The add-account button opens the editor directly, not the list.
    QCOMPARE(opened, QStringList{QStringLiteral("qv::TfrmAcc")});
    QTRY_VERIFY(!win.w->accountWindowsShowing());
    QVERIFY(win.w->pnAddAccount->isVisible()); // cancelled: nothing changed
    QVERIFY(win.w->session->account().EmailAddress.isEmpty());
    typeIt = true;
    QTest::mouseClick(win.w->pnAddAccount->btnAddAccount, Qt::LeftButton);
    QCOMPARE(opened.size(), 2);
    QTRY_VERIFY(!win.w->accountWindowsShowing());
    QVERIFY(!win.w->pnAddAccount->isVisible());
    QCOMPARE(win.w->session->account().EmailAddress, QStringLiteral("ann@example.com"));
    QCOMPARE(types(win.store.dm->Account),
             QStringList{QStringLiteral("ann@example.com=POP/SMTP (Send from this account by default)")});
    win.store.dm->Account->first();
    // Deleting the last row straight through the dataset is enough to bring the panel back.
    win.store.dm->Account->deleteRecord();
    QVERIFY(win.w->pnAddAccount->isVisible());
}

void TestAccounts::openAccountWindows_answerAHandOverAndTheTimer_data()
{
    QTest::addColumn<bool>("anAccount");
    // One case runs without an account, where the panel's editor opens. The other seeds one, and
    // the list and its Edit editor open.
    QTest::newRow("first-account editor") << false;
    QTest::newRow("account list and its editor") << true;
}

// The account windows run no loop of their own: the click that opens one returns with it open, and a mailto:
// hand-over and the automatic check meanwhile neither take it away nor what was typed in it.
void TestAccounts::openAccountWindows_answerAHandOverAndTheTimer()
{
    QFETCH(bool, anAccount);
    // anAccount is captured by reference, which is sound because the callback runs inside this
    // constructor call.
    Window win([&](Tdm& dm) {
        if (anAccount)
            addAccount(dm.Account, QStringLiteral("a@x"), kDefaultAccountType, QStringLiteral("pw"));
    });
    TfrmMain* w = win.w.get();
    Session* s = w->session;
    // An SMTP server gives the account somewhere to send from, so the mailto below opens a
    // composer.
    if (anAccount) editAccount(s, [&](MailAccount& a) { a.SMTP = QStringLiteral("smtp.example.com"); });
    int lists = 0;
    const DialogWatch listsOpened([&](QDialog*) { ++lists; }, DialogWatch::of<TfrmAccSettings>());
    QStringList composers;
    win.watch.answer = [&](QDialog* d) {
        // Editors are left alone because whileOpen types into them itself.
        if (qobject_cast<TfrmAcc*>(d)) return;
        auto* c = qobject_cast<TfrmComposMsg*>(d);
        if (c) composers << c->edtSubject->text();
        // A composer is closed. A save-drafts prompt is answered DontSave, and any other dialog is
        // rejected.
        QTimer::singleShot(0, d, [d, c] {
            if (c)
                c->close();
            else
                d->done(qobject_cast<TmsgSveDrafts*>(d) ? int(TmsgSveDrafts::DontSave)
                                                        : int(QDialog::Rejected));
        });
    };
    bool checked = false;
    // With the editor open and a name typed in it.
    const auto whileOpen = [&](TfrmAcc* editor) {
        QVERIFY(editor->isVisible());
        editor->edtName->setFocus();
        editor->edtName->selectAll();
        QTest::keyClicks(editor->edtName, QStringLiteral("Typed Name"));
        const int listsBefore = lists;
        w->openMailto(QStringLiteral("mailto:b@y.example?subject=Linked"));
        // With somewhere to send from, the link's composer came and went; without, the open window is it.
        QCOMPARE(composers, anAccount ? QStringList{QStringLiteral("Linked")} : QStringList());
        // All three automatic-check entry points are fired directly while the editor is open.
        s->check().timerRefreshTimer();
        s->check().timerMyAccTimer();
        s->check().stop(AutomaticCheck::Countdown::Receive);
        // This runs the deferred answers queued by the hand-over and the timers.
        QCoreApplication::processEvents();
        QCOMPARE(lists, listsBefore);
        QVERIFY(w->accountWindowsShowing());
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->edtName->text(), QStringLiteral("Typed Name"));
        editor->edtEmailAddress->setText(QStringLiteral("typed@example.com"));
        editor->edtInMS->setText(QStringLiteral("pop.example.com"));
        editor->edtOutMS->setText(QStringLiteral("smtp.example.com"));
        editor->edtUserName->setText(QStringLiteral("typed"));
        editor->edtPassword->setText(QStringLiteral("pw"));
        editor->btnOK->click();
        checked = true;
    };
    if (anAccount) {
        // The click returns with the list open, so the list can be found and checked at once.
        w->toolBtnAccSettings->click();
        auto* list = w->findChild<TfrmAccSettings*>();
        QVERIFY(list && list->isVisible());
        QCOMPARE(lists, 1);
        // Edit opens the editor for a@x, and the save below replaces that row.
        list->btnEdt->click();
        auto* editor = shownChild<TfrmAcc>(list);
        QVERIFY(editor);
        whileOpen(editor);
        QVERIFY(checked);
        QVERIFY(list->isVisible());
        list->accept();
    } else {
        // Without an account, the panel's button opens the editor on its own.
        QTest::mouseClick(w->pnAddAccount->btnAddAccount, Qt::LeftButton);
        auto* editor = w->findChild<TfrmAcc*>();
        QVERIFY(editor);
        whileOpen(editor);
    }
    // A failed QVERIFY inside whileOpen returns from the lambda only, so checked shows that it ran
    // to its end.
    QVERIFY(checked);
    QTRY_VERIFY(!w->accountWindowsShowing());
    // Either path ends with a single default row holding what was typed.
    QCOMPARE(types(win.store.dm->Account),
             QStringList{QStringLiteral("typed@example.com=POP/SMTP (Send from this account by default)")});
    win.store.dm->Account->first();
    QCOMPARE(win.store.dm->Account->value(QStringLiteral("YourName")).toString(),
             QStringLiteral("Typed Name"));
    QCOMPARE(s->account().EmailAddress, QStringLiteral("typed@example.com"));
}

QV_GUI_TEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
