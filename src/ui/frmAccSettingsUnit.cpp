/*
 * Shows the account list and runs the commands that act on it: new, change, set as default,
 * remove, import and export. The Account dataset's current row is the state everything shares.
 * Table clicks move it, its afterScroll signal refreshes the Set as Default button and the failure
 * label, and every button reads or acts on it. The editor and both file dialogs open without
 * blocking. Import and export first wait for timerExeDlg, then hand the picked file to exportTo or
 * importFrom. Every way of closing the dialog passes through done, which reloads the session's
 * current account.
 */
#include "frmAccSettingsUnit.h"
#include "accounts/AccountRemoval.h"

#include "GridSync.h"
#include "StoreGuard.h"
#include "WindowParts.h"
#include "accounts/AccountFile.h"
#include "accounts/AccountRemoval.h"
#include "accounts/DefaultAccount.h"
#include "accounts/IniFile.h"
#include "frmAccUnit.h"
#include "runs/Session.h"

#include <QColor>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSaveFile>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qv {

namespace {

// The accounts, their Type column as the user reads it (the stored text stays what the default rule reads).
class AccountsModel : public DatasetModel
{
  public:
    using DatasetModel::DatasetModel;
    // Only the display text and tooltip of the Type column change. Every other column and role,
    // edit values included, returns the stored value unchanged. So the text a default-account
    // check reads is never the rewritten one.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = DatasetModel::data(index, role);
        if (index.column() != kTypeColumn || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return v;
        // The shown text depends on both the stored Type and the same row's Incoming value.
        return shownAccountType(v.toString(), rowValue(index.row(), QStringLiteral("Incoming")).toString());
    }
    // Index 3 is the fourth column given in the constructor: 0 unbound, 1 EmailAddress, 2
    // Incoming, 3 Type.
    static constexpr int kTypeColumn = 3;
};

} // namespace

QString TfrmAccSettings::proposedFileName(const QString& address)
{
    // The open dialog lists "*.qcfg" only, and an address already ends in a suffix (".com") that the save
    // dialog would keep; nor may the name reach into another folder.
    QString name = address.trimmed();
    // Both kinds of path separator and any control character become '_'.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
    // A name that is empty, or that begins with a dot, gets "account" in front before the suffix
    // is added.
    if (name.isEmpty() || name.startsWith(u'.')) name.prepend(QStringLiteral("account"));
    return name + QStringLiteral(".qcfg");
}

TfrmAccSettings::TfrmAccSettings(Session* session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(tr("Settings"));
    Dataset* accounts = session->dm().Account;
    dbgAcc = new QTableView(this);
    // Column 0 is bound to no field, so it shows nothing. It is set 12 pixels wide below.
    m_model = new AccountsModel(accounts,
                                {{QString(), QString(), ModelColumn::Text},
                                 {QStringLiteral("EmailAddress"), tr("Name"), ModelColumn::Text},
                                 {QStringLiteral("Incoming"), tr("Incoming"), ModelColumn::Text},
                                 {QStringLiteral("Type"), tr("Type"), ModelColumn::Text}},
                                dbgAcc);
    // An account whose last receive was refused (or found no server) stands out, the reason on hover.
    const QHash<QString, QString>* failed = &session->runs().failedAccounts();
    // Both lambdas hold a pointer to the session's hash rather than a copy. Each repaint or hover
    // therefore sees the failures recorded up to that moment.
    m_model->setRowRole(
        Qt::ForegroundRole, QStringLiteral("EmailAddress"), [failed](const QVariant& address) {
            return failed->contains(address.toString()) ? QVariant(QColor(Qt::red)) : QVariant();
        });
    m_model->setRowRole(Qt::ToolTipRole, QStringLiteral("EmailAddress"), [failed](const QVariant& address) {
        const auto it = failed->constFind(address.toString());
        return it == failed->cend() ? QVariant() : QVariant(tr("The last receive failed: %1").arg(*it));
    });
    // Rows are picked whole, one at a time, and the table is read-only. Every change goes through
    // the buttons.
    dbgAcc->setModel(m_model);
    dbgAcc->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAcc->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgAcc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAcc->verticalHeader()->hide();
    dbgAcc->setColumnWidth(0, 12);
    dbgAcc->setColumnWidth(1, 200);
    // Wide enough for its heading in every language ("Eingehend").
    dbgAcc->setColumnWidth(2, qMax(70, dbgAcc->horizontalHeader()->sectionSizeHint(2)));
    dbgAcc->horizontalHeader()->setStretchLastSection(true);
    // The highlighted account is the one Change..., Set as Default and Remove act on.
    bindCurrentRow(dbgAcc, m_model, [this](const QString& text) { m_session->view().showError(text); });
    // Each move of the dataset's current row, whether from a click, a double-click or locateRowId,
    // refreshes both the default button and the failure label.
    connect(accounts, &Dataset::afterScroll, this, &TfrmAccSettings::setDefaultButton);
    connect(accounts, &Dataset::afterScroll, this, &TfrmAccSettings::showRunFailure);

    AdvGlassButton3 = new QPushButton(tr("New..."), this);
    btnEdt = new QPushButton(tr("Change..."), this);
    btnSetAsDefault = new QPushButton(tr("Set as Default"), this);
    btnDelete = new QPushButton(tr("Remove"), this);
    btnImport = new QPushButton(tr("Import..."), this);
    btnExport = new QPushButton(tr("Export..."), this);
    B2 = new QPushButton(tr("Close"), this);
    // The four row buttons start off. They come on from the check at the end of the constructor,
    // and later from accountCountChanged.
    for (QPushButton* b : {btnEdt, btnSetAsDefault, btnDelete, btnExport})
        b->setEnabled(false);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {AdvGlassButton3, btnEdt, btnSetAsDefault, btnDelete, btnImport, btnExport})
        side->addWidget(b);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(dbgAcc, 1);
    body->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(B2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("<b>E-mail Account</b><br>You can add or remove an account. You can select "
                      "an account and change its settings."),
                   this));
    layout->addLayout(body, 1);
    lblRunFailure = new QLabel(this);
    lblRunFailure->setObjectName(QStringLiteral("lblRunFailure"));
    lblRunFailure->setWordWrap(true);
    lblRunFailure->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblRunFailure->hide();
    layout->addWidget(lblRunFailure);
    layout->addLayout(bottom);
    resize(560, 340);

    connect(AdvGlassButton3, &QPushButton::clicked, this, &TfrmAccSettings::AdvGlassButton3Click);
    connect(btnEdt, &QPushButton::clicked, this, &TfrmAccSettings::btnEdtClick);
    connect(btnSetAsDefault, &QPushButton::clicked, this, &TfrmAccSettings::btnSetAsDefaultClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmAccSettings::btnDeleteClick);
    // The timer is stopped as soon as it fires, so each Export or Import click opens at most one
    // dialog, 200 ms later.
    timerExeDlg = new QTimer(this);
    timerExeDlg->setInterval(200);
    connect(timerExeDlg, &QTimer::timeout, this, &TfrmAccSettings::timerExeDlgTimer);
    connect(btnExport, &QPushButton::clicked, this, &TfrmAccSettings::btnExportClick);
    connect(btnImport, &QPushButton::clicked, this, &TfrmAccSettings::btnImportClick);
    connect(B2, &QPushButton::clicked, this, &QDialog::accept);
    connect(dbgAcc, &QTableView::clicked, this, [this](const QModelIndex& i) { dbgAccClickCell(i.row()); });
    // setRecNo counts from 1, so view row 0 is record 1. The editor opens only after the current
    // row has been moved, and only when the dataset has rows and the index is valid.
    connect(dbgAcc, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        bool edit = false;
        guarded(m_session->view(), [&] {
            edit = !m_session->dm().Account->isEmpty() && i.isValid();
            if (edit) m_session->dm().Account->setRecNo(i.row() + 1);
        });
        if (edit) btnEdtClick();
    });
    // The queued connection shows the error after the model's own call has returned, not from
    // inside it.
    connect(
        m_model, &DatasetModel::storeFailed, this,
        [this](const QString& text) { m_session->view().showError(text); }, Qt::QueuedConnection);
    // The count is the only input here: with no accounts the buttons go off, with one or more they
    // come on.
    connect(&session->dm(), &Tdm::accountCountChanged, this, [this](int count) {
        for (QPushButton* b : {btnEdt, btnDelete, btnSetAsDefault, btnExport})
            b->setEnabled(count > 0);
    });

    // An inactive or empty dataset leaves the four row buttons off.
    guarded(m_session->view(), [&] {
        if (accounts->active() && !accounts->isEmpty())
            for (QPushButton* b : {btnEdt, btnDelete, btnSetAsDefault, btnExport})
                b->setEnabled(true);
    });
}

void TfrmAccSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, which come from the window system, skip FormShow. Only a show the program
    // asks for refreshes the list's state.
    if (!event->spontaneous()) FormShow();
}

void TfrmAccSettings::setDefaultButton()
{
    Dataset* a = m_session->dm().Account;
    guarded(m_session->view(), [&] {
        if (!a->active() || a->isEmpty()) return;
        // The button is off only when the Type text equals the default mark exactly. An inactive
        // or empty dataset leaves the button as it was.
        btnSetAsDefault->setEnabled(a->value(QStringLiteral("Type")).toString() != kDefaultAccountType);
    });
}

void TfrmAccSettings::FormShow()
{
    // A read that fails here is told by the list itself.
    showCurrentRow(dbgAcc, m_model, nullptr);
    setDefaultButton();
    showRunFailure();
}

void TfrmAccSettings::showRunFailure()
{
    QString text;
    // A read that fails here is told by the list itself.
    try {
        Dataset* a = m_session->dm().Account;
        if (a->active() && !a->isEmpty()) {
            const QString address = a->value(QStringLiteral("EmailAddress")).toString();
            const auto it = m_session->runs().failedAccounts().constFind(address);
            if (it != m_session->runs().failedAccounts().cend())
                text = tr("The last receive for %1 failed: %2").arg(address, *it);
        }
    } catch (const StoreError&) {
    }
    lblRunFailure->setText(text);
    lblRunFailure->setVisible(!text.isEmpty());
}

void TfrmAccSettings::dbgAccClickCell(int row)
{
    Dataset* a = m_session->dm().Account;
    // Moving the table updates the default button (its afterScroll).
    guarded(m_session->view(), [&] {
        if (!a->active() || a->isEmpty() || row < 0) return;
        // row is 0-based and from the view, so row 2 selects record 3. A negative row, for example
        // from a click outside any cell, is ignored.
        a->setRecNo(row + 1);
    });
}

void TfrmAccSettings::openEditor(const QString& mode)
{
    // Only the text "Edit" chooses edit mode; any other text opens the editor to add an account.
    // open() returns at once, and WA_DeleteOnClose frees the editor when it closes.
    auto* editor = new TfrmAcc(
        m_session, mode == QLatin1String("Edit") ? TfrmAcc::Mode::Edit : TfrmAcc::Mode::Add, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Adding a row switched the four row buttons on; Set as Default stays off on the default account.
    connect(editor, &QDialog::finished, this, &TfrmAccSettings::setDefaultButton);
    editor->open();
}

void TfrmAccSettings::AdvGlassButton3Click()
{
    openEditor(QStringLiteral("Add"));
}

void TfrmAccSettings::btnEdtClick()
{
    bool empty = true;
    guarded(m_session->view(), [&] { empty = m_session->dm().Account->isEmpty(); });
    if (!empty) openEditor(QStringLiteral("Edit"));
}

void TfrmAccSettings::btnSetAsDefaultClick()
{
    Dataset* a = m_session->dm().Account;
    // The button goes off only when guarded reports success, because the highlighted row is then
    // the default account.
    if (guarded(m_session->view(), [&] {
            if (a->active() && !a->isEmpty()) setDefaultAccount(a, a->currentRowId());
        }))
        btnSetAsDefault->setEnabled(false);
}

void TfrmAccSettings::btnDeleteClick()
{
    Dataset* a = m_session->dm().Account;
    QString address;
    qint64 row = 0;
    guarded(m_session->view(), [&] {
        if (!a->active() || a->isEmpty()) return;
        address = a->value(QStringLiteral("EmailAddress")).toString();
        // row keeps the value 0 when the dataset is inactive, empty or unreadable, and the test
        // below then stops the removal.
        row = a->currentRowId();
    });
    if (!row) return;
    // Yes removes the account it asked about, wherever the current row went meanwhile.
    askPermanentDelete(this, tr("Delete the account \"%1\" permanently?").arg(address), [this, a, row] {
        guarded(m_session->view(), [&] {
            if (a->active() && a->locateRowId(row)) removeCurrentAccount(*a);
        });
    });
}

void TfrmAccSettings::btnExportClick()
{
    // The command is only recorded here. If both buttons are clicked before the timer fires, the
    // timer restarts and the last command wins.
    m_fileCommand = FileCommand::Export;
    timerExeDlg->start();
}

void TfrmAccSettings::btnImportClick()
{
    m_fileCommand = FileCommand::Import;
    timerExeDlg->start();
}

void TfrmAccSettings::timerExeDlgTimer()
{
    timerExeDlg->stop();
    // std::exchange hands over the pending command and resets it to None, so a timeout with
    // nothing pending does nothing.
    const FileCommand command = std::exchange(m_fileCommand, FileCommand::None);
    Dataset* a = m_session->dm().Account;
    const QString filter = tr("Quorvane Config File (*.qcfg)");
    if (command == FileCommand::Export) {
        QString proposed;
        if (!guarded(m_session->view(), [&] {
                // An empty dataset proposes "", which proposedFileName turns into "account.qcfg".
                proposed = a->isEmpty() ? QString() : a->value(QStringLiteral("EmailAddress")).toString();
            }))
            return;
        auto* dialog = new QFileDialog(this, tr("Export"), proposedFileName(proposed), filter);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        chooseFile(dialog, &TfrmAccSettings::exportTo);
    } else if (command == FileCommand::Import) {
        auto* dialog = new QFileDialog(this, tr("Import"), QString(),
                                       filter + QStringLiteral(";;") + tr("All Files (*)"));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        chooseFile(dialog, &TfrmAccSettings::importFrom);
    }
}

void TfrmAccSettings::chooseFile(QFileDialog* dialog, void (TfrmAccSettings::*chosen)(const QString&))
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A typed name with no suffix is saved as ".qcfg".
    dialog->setDefaultSuffix(QStringLiteral("qcfg"));
    connect(dialog, &QDialog::finished, this, [this, dialog, chosen](int result) {
        const QStringList files = dialog->selectedFiles();
        // chosen is called only for an accepted dialog that has at least one file, and it gets the
        // first file.
        if (result == QDialog::Accepted && !files.isEmpty()) (this->*chosen)(files.first());
    });
    dialog->open();
}

void TfrmAccSettings::exportTo(const QString& file)
{
    QByteArray bytes;
    // The bytes are built from the current row. If guarded fails, no file is written.
    if (!guarded(m_session->view(), [&] { bytes = exportAccount(m_session->dm().Account); })) return;
    writeChosenFile(m_session->view(), file, bytes);
}

void TfrmAccSettings::importFrom(const QString& file)
{
    Dataset* a = m_session->dm().Account;
    // Never more than an account file can hold.
    const auto bytes = readChosenFile(m_session->view(), file, IniFile::kMaxBytes + 1);
    // An empty optional means the file could not be read, and the import stops there.
    if (!bytes) return;
    AccountImport result;
    MailAccount current = m_session->account();
    // importAccount works on a copy of the session's account. The copy is set back on the session
    // only when guarded succeeds.
    if (!guarded(m_session->view(), [&] { result = importAccount(a, *bytes, current); })) return;
    m_session->setAccount(current);
    // The list shows the account the import is about, new or already there.
    if (result.rowId) guarded(m_session->view(), [&] { a->locateRowId(result.rowId); });
    setDefaultButton();
    // An account that is already there is reported as information. Any other message is an error,
    // and an empty message means nothing is shown.
    if (result.outcome == AccountImport::AlreadyThere)
        m_session->view().showInfo(result.message);
    else if (!result.message.isEmpty())
        m_session->view().showError(result.message);
}

void TfrmAccSettings::FormClose()
{
    // Runs on every close, through done, so any change made in this dialog reaches the session's
    // current account.
    guarded(m_session->view(), [&] { m_session->LoadCurrentAccount(); });
}

void TfrmAccSettings::done(int result)
{
    // Every close path passes through here, whether Close (accept), Escape or the title-bar button
    // (reject).
    FormClose();
    QDialog::done(result);
}

} // namespace qv
