/*
 * Builds the Options dialog on three pages: the two sender lists of the junk rule, account setup
 * with the signature, and the data folder with the language. Each list is a grid over a
 * data-module dataset; New and Edit open an address window whose accept writes the row through
 * MessageRows, and Remove deletes the current row. The store calls made here run inside guarded,
 * which reports failures through the session's view. Settings are read on the first
 * non-spontaneous show, and the signature is written back in done(). A data-folder move goes
 * through the session and reports back through a callback.
 */
#include "frmOptionsUnit.h"

#include "GridSync.h"
#include "StoreGuard.h"
#include "frmAddAdrsUnit.h"
#include "runs/Session.h"
#include "store/MessageRows.h"
#include "store/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qv {

namespace {

// The title is bold above the text; the markup makes QLabel render rich text, so both parts are
// HTML-escaped.
QLabel* heading(const QString& title, const QString& text, QWidget* parent)
{
    return new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped()),
                      parent);
}

} // namespace

// Builds a one-column, read-only grid over the list's "Adrs" field, headed by title, with one row
// selectable at a time; the model is the grid's child and goes with it.
QTableView* TfrmOptions::listGrid(Dataset* list, const QString& title)
{
    auto* grid = new QTableView;
    auto* model = new DatasetModel(list, {{QStringLiteral("Adrs"), title, ModelColumn::Text}}, grid);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // bindCurrentRow gets a reporter that shows its error texts through the session's view.
    bindCurrentRow(grid, model, [this](const QString& t) { m_session->view().showError(t); });
    return grid;
}

TfrmOptions::TfrmOptions(Session* session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(tr("Options"));
    Tdm& dm = session->dm();
    pages = new QTabWidget(this);

    // Junk/Spam
    auto* junk = new QWidget;
    auto* junkLayout = new QVBoxLayout(junk);
    junkLayout->addWidget(
        heading(tr("Junk/Spam"), tr("Change the appearance messages and the way they are handled."), junk));
    // Builds one list's group box and hands its grid and buttons back through the reference
    // parameters, so each call fills that list's own members. Edit and Remove start disabled until
    // the check at the end of the constructor.
    auto list = [&](const QString& title, const QString& text, Dataset* table, QTableView*& grid,
                    QPushButton*& add, QPushButton*& edit, QPushButton*& remove, const QString& column) {
        auto* box = new QGroupBox(title, junk);
        auto* row = new QHBoxLayout(box);
        auto* left = new QVBoxLayout;
        auto* explanation = new QLabel(text, box);
        explanation->setWordWrap(true);
        left->addWidget(explanation);
        grid = listGrid(table, column);
        left->addWidget(grid);
        auto* buttons = new QVBoxLayout;
        add = new QPushButton(tr("New..."), box);
        edit = new QPushButton(tr("Edit..."), box);
        remove = new QPushButton(tr("Remove"), box);
        edit->setEnabled(false);
        remove->setEnabled(false);
        buttons->addWidget(add);
        buttons->addWidget(edit);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        row->addLayout(left, 1);
        row->addLayout(buttons);
        junkLayout->addWidget(box);
        // Each lambda captures table, so a list's buttons and double-click act on that list's
        // dataset only.
        connect(add, &QPushButton::clicked, this, [this, table] { newEntry(table); });
        connect(edit, &QPushButton::clicked, this, [this, table] { editEntry(table); });
        connect(remove, &QPushButton::clicked, this, [this, table] { removeEntry(table); });
        connect(grid, &QTableView::doubleClicked, this, [this, table] { editEntry(table); });
    };
    list(tr("Safe Senders"),
         tr("E-mail from addresses or domain names on your safe Senders List will never be "
            "treated as junk e-mail."),
         dm.SafeSenders, dbgSafeSenders, AdvGlassButton3, btnEdt, btnDelete, tr("Address"));
    list(tr("Blocked Senders"),
         tr("E-mail from addresses or domain names on your Blocked Senders List will always be "
            "treated as junk e-mail."),
         dm.BlockedSenders, DBAdvGrid1, AdvGlassButton1, btnEdt_BlockedSenders, btnDelete_BlockedSenders,
         tr("Address"));
    pages->addTab(junk, tr("Junk/Spam"));

    // Mail Setup
    auto* setup = new QWidget;
    auto* setupLayout = new QVBoxLayout(setup);
    setupLayout->addWidget(heading(tr("Mail Setup"), tr("Accounts settings"), setup));
    auto* mailBox = new QGroupBox(tr("Email Settings"), setup);
    auto* mailRow = new QHBoxLayout(mailBox);
    mailRow->addWidget(new QLabel(tr("Set up e-mail accounts."), mailBox), 1);
    AdvGlassButton2 = new QPushButton(tr("E-mail Accounts"), mailBox);
    mailRow->addWidget(AdvGlassButton2);
    setupLayout->addWidget(mailBox);
    auto* signBox = new QGroupBox(tr("Signature"), setup);
    auto* signColumn = new QVBoxLayout(signBox);
    memoSign = new QPlainTextEdit(signBox);
    memoSign->setEnabled(false);
    chSign = new QCheckBox(tr("Enable Add Signature under messages (HTML)"), signBox);
    signColumn->addWidget(memoSign);
    signColumn->addWidget(chSign);
    setupLayout->addWidget(signBox, 1);
    pages->addTab(setup, tr("Mail Setup"));

    // Advanced
    auto* advanced = new QWidget;
    auto* advancedLayout = new QVBoxLayout(advanced);
    advancedLayout->addWidget(heading(tr("Advanced"), tr("Advanced settings"), advanced));
    auto* dataBox = new QGroupBox(tr("Data Files"), advanced);
    auto* dataColumn = new QVBoxLayout(dataBox);
    dataColumn->addWidget(new QLabel(tr("Email data storage location."), dataBox));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(tr("Current Path:"), dataBox));
    lblPath = new QLabel(dataBox);
    lblPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathRow->addWidget(lblPath, 1);
    dataColumn->addLayout(pathRow);
    AdvGlassButton4 = new QPushButton(tr("Change Path"), dataBox);
    dataColumn->addWidget(AdvGlassButton4, 0, Qt::AlignLeft);
    advancedLayout->addWidget(dataBox);
    auto* languageBox = new QGroupBox(tr("Language"), advanced);
    auto* languageColumn = new QVBoxLayout(languageBox);
    cbLanguage = new QComboBox(languageBox);
    // Each language by its own name, so a user lost in a foreign one still finds theirs.
    cbLanguage->addItem(tr("System default"), QString());
    cbLanguage->addItem(QStringLiteral("English"), QStringLiteral("en"));
    cbLanguage->addItem(QStringLiteral("Deutsch"), QStringLiteral("de"));
    cbLanguage->addItem(QStringLiteral("العربية"), QStringLiteral("ar"));
    languageColumn->addWidget(cbLanguage, 0, Qt::AlignLeft);
    auto* languageNote = new QLabel(tr("The language changes the next time Quorvane starts."), languageBox);
    languageNote->setWordWrap(true);
    languageColumn->addWidget(languageNote);
    advancedLayout->addWidget(languageBox);
    advancedLayout->addStretch(1);
    pages->addTab(advanced, tr("Advanced"));

    B2 = new QPushButton(tr("Close"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(B2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);
    resize(560, 520);

    // Change Path starts a single-shot 500 ms timer rather than opening the folder dialog
    // directly; pressing it again within the half-second restarts the timer, so only one dialog
    // opens.
    timerDlg = new QTimer(this);
    timerDlg->setInterval(500);
    timerDlg->setSingleShot(true);
    connect(timerDlg, &QTimer::timeout, this, &TfrmOptions::timerDlgTimer);
    connect(AdvGlassButton4, &QPushButton::clicked, timerDlg, qOverload<>(&QTimer::start));
    connect(chSign, &QCheckBox::clicked, this, &TfrmOptions::chSignClick);
    connect(AdvGlassButton2, &QPushButton::clicked, this, [this] {
        // With no openAccounts callback set, the button does nothing.
        if (openAccounts) openAccounts();
    });
    // Close accepts; done() writes the signature settings whatever way the window closes.
    connect(B2, &QPushButton::clicked, this, &QDialog::accept);
    // Deleting the last entry of a list switches its buttons off (the data module's rule).
    connect(&dm, &Tdm::safeSendersButtonsEnabled, this, [this](bool on) {
        btnEdt->setEnabled(on);
        btnDelete->setEnabled(on);
    });
    connect(&dm, &Tdm::blockedSendersButtonsEnabled, this, [this](bool on) {
        btnEdt_BlockedSenders->setEnabled(on);
        btnDelete_BlockedSenders->setEnabled(on);
    });
    // Initial state: Edit and Remove are on only when the dataset is active and holds rows. From
    // here on, the data module's signals keep them in step.
    guarded(session->view(), [&] {
        const bool safe = dm.SafeSenders->active() && !dm.SafeSenders->isEmpty();
        const bool blocked = dm.BlockedSenders->active() && !dm.BlockedSenders->isEmpty();
        btnEdt->setEnabled(safe);
        btnDelete->setEnabled(safe);
        btnEdt_BlockedSenders->setEnabled(blocked);
        btnDelete_BlockedSenders->setEnabled(blocked);
    });
}

void TfrmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs once: m_shown stops later shows, and spontaneous shows from the window system
    // skip it.
    if (!event->spontaneous() && !m_shown) FormShow();
}

void TfrmOptions::FormShow()
{
    m_shown = true;
    const auto settings = Settings::open();
    // Without a stored AddSignature key, the checkbox and memo keep the constructor's state:
    // unchecked, disabled and empty.
    if (settings->contains(QStringLiteral("AddSignature"))) {
        chSign->setChecked(Settings::addSignature());
        // setChecked does not emit clicked, so chSignClick is called to bring the memo's enabled
        // state in line.
        chSignClick();
        guarded(m_session->view(), [&] {
            Dataset* app = m_session->dm().AppData;
            if (!app->active() || app->isEmpty()) return;
            // The signature is the first AppData row's field; a null value leaves the memo as it
            // is.
            app->first();
            const QVariant signature = app->value(QStringLiteral("Signature"));
            if (!signature.isNull()) memoSign->setPlainText(signature.toString());
        });
    }
    lblPath->setText(QDir::toNativeSeparators(m_session->dm().DataFolder));
    // A stored language this build does not ship shows as the system's, and stays stored until changed.
    cbLanguage->setCurrentIndex(qMax(0, cbLanguage->findData(Settings::language())));
    // activated fires only on a user's choice, so the setCurrentIndex above stores nothing;
    // FormShow runs once, so this is connected once.
    connect(cbLanguage, &QComboBox::activated, this,
            [this] { Settings::setLanguage(cbLanguage->currentData().toString()); });
}

void TfrmOptions::chSignClick()
{
    memoSign->setEnabled(chSign->isChecked());
}

void TfrmOptions::newEntry(Dataset* list)
{
    auto* window = new TfrmAddAdrs(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The window is this one's child: it never answers after this window went.
    connect(window, &QDialog::accepted, this, [this, window, list] {
        // Stored as typed: an address, or a domain with or without its at sign (the junk rule takes both).
        guarded(m_session->view(), [&] {
            MessageRows::insert(*list, {{QStringLiteral("Adrs"), window->edtAdrs->text()}});
        });
    });
    window->open();
}

void TfrmOptions::editEntry(Dataset* list)
{
    QString present;
    qint64 row = 0;
    // No window opens when the guarded read fails or the list is empty or inactive, since row then
    // stays 0. The row id is taken now, so the later update targets the row the user picked even
    // if the current row moves meanwhile.
    if (!guarded(m_session->view(),
                 [&] {
                     if (!list->active() || list->isEmpty()) return;
                     row = list->currentRowId();
                     present = list->value(QStringLiteral("Adrs")).toString();
                 }) ||
        !row)
        return;
    auto* window = new TfrmAddAdrs(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->edtAdrs->setText(present);
    connect(window, &QDialog::accepted, this, [this, window, list, row] {
        guarded(m_session->view(), [&] {
            MessageRows::update(*list, row, {{QStringLiteral("Adrs"), window->edtAdrs->text()}});
        });
    });
    window->open();
}

void TfrmOptions::removeEntry(Dataset* list)
{
    // The entry stays when the store refuses; the user hears why.
    guarded(m_session->view(), [&] {
        // With an inactive or empty list nothing happens.
        if (list->active() && !list->isEmpty()) MessageRows::remove(*list, list->currentRowId());
    });
}

void TfrmOptions::timerDlgTimer()
{
    timerDlg->stop();
    auto* dialog = new QFileDialog(this, tr("Select Directory"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only folders are offered; the first selected path goes to moveDataFolder, and a cancel does
    // nothing.
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::accepted, this, [this, dialog] {
        if (!dialog->selectedFiles().isEmpty()) moveDataFolder(dialog->selectedFiles().first());
    });
    dialog->open();
}

void TfrmOptions::moveDataFolder(const QString& folder)
{
    // The busy cursor stays until the session's callback restores it.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The move waits for the bulk jobs to end; this window may have closed by then.
    QPointer<TfrmOptions> self(this);
    // The session is held apart from this so the callback does not need the window; when self has
    // become null, only the path label is skipped and the message is still shown.
    Session* session = m_session;
    session->moveDataFolder(folder, moveStage, [self, session](const FolderMove& result) {
        QApplication::restoreOverrideCursor();
        if (self) self->lblPath->setText(QDir::toNativeSeparators(session->dm().DataFolder));
        // Only the Failed outcome is shown as an error; any other outcome shows its message as
        // information.
        if (result.outcome == FolderMove::Failed)
            session->view().showError(result.message);
        else
            session->view().showInfo(result.message);
    });
}

void TfrmOptions::FormClose()
{
    // The flag is always saved, but the text only while it is checked, so unchecking leaves the
    // earlier signature stored.
    Settings::setAddSignature(chSign->isChecked());
    if (!chSign->isChecked()) return;
    guarded(m_session->view(), [&] {
        Dataset* app = m_session->dm().AppData;
        const QVariantHash row{{QStringLiteral("Signature"), memoSign->toPlainText()}};
        // Exactly one AppData row is updated in place; with zero rows, or with two or more, a new
        // row is inserted, so an empty table gets its first row and a two-row table a third.
        if (app->recordCount() == 1) {
            app->first();
            MessageRows::update(*app, app->currentRowId(), row);
        } else {
            MessageRows::insert(*app, row);
        }
    });
}

void TfrmOptions::done(int result)
{
    // FormClose runs before QDialog::done, so the settings are written on Close and on Escape
    // alike, while the widgets still exist.
    FormClose();
    QDialog::done(result);
}

} // namespace qv
