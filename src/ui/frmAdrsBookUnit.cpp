/*
 * Shows the shared AddressBook dataset in a table and lets the user find, add, edit, delete,
 * import and export contacts. When opened with a target field, it also inserts the ticked or
 * highlighted contacts there. Search and file commands run from single-shot timers: typing
 * restarts a two-second search that only moves the current row, and Import or Export record
 * m_fileCommand and start a 200 ms timer whose handler opens the file dialog. Adding and editing
 * open TfrmAddNCn windows on the same dataset. The Edit, Delete and Export buttons follow whether
 * the book has rows, also through the dm's addressBookButtonsEnabled signal.
 */
#include "frmAdrsBookUnit.h"

#include "GridSync.h"
#include "StoreGuard.h"
#include "WindowParts.h"
#include "accounts/IniFile.h"
#include "contacts/ContactFile.h"
#include "frmAddNCnUnit.h"
#include "runs/Session.h"
#include "store/MessageRows.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

TfrmAdrsBook::TfrmAdrsBook(Session* session, QLineEdit* target, QWidget* parent)
    : QDialog(parent), m_session(session), m_target(target)
{
    setWindowTitle(tr("Address Book"));
    Dataset* book = session->dm().AddressBook;
    edtSearch = new QLineEdit(this);
    edtSearch->setPlaceholderText(tr("Search..."));
    edtSearch->setClearButtonEnabled(true); // CButtonSrch
    // Grey italic is the hint's look; typed text is drawn as any other (a style sheet would keep the look it
    // had when the box was polished, empty).
    QPalette hint = edtSearch->palette();
    hint.setColor(QPalette::PlaceholderText, QColor(103, 103, 103));
    edtSearch->setPalette(hint);
    // Arabic script has no italics, and the slanted faces carry no Arabic glyphs: such a hint stays upright.
    auto italicWhileEmpty = [this](const QString& text) {
        QFont f = edtSearch->font();
        f.setItalic(text.isEmpty() && !edtSearch->placeholderText().isRightToLeft());
        edtSearch->setFont(f);
    };
    italicWhileEmpty(QString());
    // textChanged also fires for the clear button and for text set by the program, so the italic
    // face always follows whether the box is empty.
    connect(edtSearch, &QLineEdit::textChanged, this, italicWhileEmpty);
    // A tick picks recipients for this opening only.
    guarded(session->view(), [&] { MessageRows::setAllMarks(*book, false); });
    DBG = new QTableView(this);
    // Column 0 has no field and no heading and is kept 10 pixels wide. Column 1 is the Select
    // tick, shown as a check box under a blank heading.
    m_model = new DatasetModel(book,
                               {{QString(), QString(), ModelColumn::Text},
                                {QStringLiteral("Select"), QStringLiteral(" "), ModelColumn::Check},
                                {QStringLiteral("ContactName"), tr("Contact Name"), ModelColumn::Text},
                                {QStringLiteral("EmailAddress"), tr("Email Address"), ModelColumn::Text},
                                {QStringLiteral("PhoneNumber"), tr("Phone number"), ModelColumn::Text}},
                               DBG);
    DBG->setModel(m_model);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into; contact fields change only through the contact dialog.
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG->verticalHeader()->hide();
    DBG->setColumnWidth(0, 10);
    DBG->setColumnWidth(1, 24);
    DBG->setColumnWidth(2, 160);
    DBG->setColumnWidth(3, 200);
    DBG->horizontalHeader()->setStretchLastSection(true);
    // Errors reported by the current-row binding go to the session's error display.
    bindCurrentRow(DBG, m_model, [this](const QString& t) { m_session->view().showError(t); });

    btnAdd = new QPushButton(tr("Add..."), this);
    btnEdt = new QPushButton(tr("Edit"), this);
    btnDelete = new QPushButton(tr("Delete"), this);
    btnImport = new QPushButton(tr("Import..."), this);
    btnImport->setToolTip(tr("Import contacts list"));
    btnExport = new QPushButton(tr("Export..."), this);
    btnExport->setToolTip(tr("Export contacts list"));
    B1 = new QPushButton(tr("Insert"), this);
    B2 = new QPushButton(tr("Close"), this);
    // Auto-default is off on every other button, so Enter with focus on Delete or Import does not
    // press it; only Insert is a default.
    for (QPushButton* b : {btnAdd, btnEdt, btnDelete, btnImport, btnExport, B2})
        b->setAutoDefault(false);
    B1->setDefault(true); // Enter runs Insert while it shows
    pnWt = new QProgressBar(this);
    // A 0..0 range makes the bar an indeterminate busy indicator. pnWt is declared as a plain
    // QWidget, hence the cast.
    static_cast<QProgressBar*>(pnWt)->setRange(0, 0);
    pnWt->setMaximumHeight(8);
    pnWt->hide();

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {btnAdd, btnEdt, btnDelete})
        side->addWidget(b);
    side->addSpacing(12);
    side->addWidget(btnImport);
    side->addWidget(btnExport);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(edtSearch);
    left->addWidget(DBG, 1);
    left->addWidget(pnWt);
    body->addLayout(left, 1);
    body->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(B1);
    bottom->addWidget(B2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    resize(640, 420);

    timerSearch = new QTimer(this);
    // Combined with textEdited restarting it on each keystroke, the search runs two seconds after
    // the user stops typing. Text set by the program does not start it.
    timerSearch->setInterval(2000);
    timerSearch->setSingleShot(true);
    timerExeDlg = new QTimer(this);
    timerExeDlg->setInterval(200);
    timerExeDlg->setSingleShot(true);
    connect(timerSearch, &QTimer::timeout, this, &TfrmAdrsBook::timerSearchTimer);
    connect(timerExeDlg, &QTimer::timeout, this, &TfrmAdrsBook::timerExeDlgTimer);
    connect(edtSearch, &QLineEdit::textEdited, timerSearch, qOverload<>(&QTimer::start));
    connect(btnAdd, &QPushButton::clicked, this, [this] { openContact(QStringLiteral("Insert")); });
    connect(btnEdt, &QPushButton::clicked, this, [this] { openContact(QStringLiteral("Edit")); });
    connect(DBG, &QTableView::doubleClicked, this, [this] { openContact(QStringLiteral("Edit")); });
    connect(btnDelete, &QPushButton::clicked, this, &TfrmAdrsBook::btnDeleteClick);
    connect(btnExport, &QPushButton::clicked, this, [this] {
        // The click only records the command; timerExeDlgTimer reads and clears it. Two clicks
        // within 200 ms therefore run only the last one.
        m_fileCommand = FileCommand::Export;
        timerExeDlg->start();
    });
    connect(btnImport, &QPushButton::clicked, this, [this] {
        m_fileCommand = FileCommand::Import;
        timerExeDlg->start();
    });
    connect(B1, &QPushButton::clicked, this, &TfrmAdrsBook::B1Click);
    // Close ends the dialog with Accepted, as Insert does.
    connect(B2, &QPushButton::clicked, this, &QDialog::accept);
    connect(&session->dm(), &Tdm::addressBookButtonsEnabled, this, &TfrmAdrsBook::setButtons);
    // Disabled first so the buttons stay off when the guarded check fails. They are then enabled
    // only when the book is open and holds rows.
    setButtons(false);
    guarded(session->view(), [&] { setButtons(book->active() && !book->isEmpty()); });
    // The filter lets eventFilter take Enter before the line edit and the dialog's default button
    // handle it.
    edtSearch->installEventFilter(this);
}

void TfrmAdrsBook::setButtons(bool rows)
{
    btnEdt->setEnabled(rows);
    btnDelete->setEnabled(rows);
    btnExport->setEnabled(rows);
}

void TfrmAdrsBook::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the program asked for runs FormShow; a window-system show, such as restoring
    // from minimised, does not.
    if (!event->spontaneous()) FormShow();
}

void TfrmAdrsBook::FormShow()
{
    // Insert exists only when there is a target field; Enter handling and B1Click both check this
    // visibility.
    B1->setVisible(m_target != nullptr);
}

bool TfrmAdrsBook::eventFilter(QObject* watched, QEvent* event)
{
    // Enter is Insert here too; a search still waiting for its timer runs first, so the contact typed goes
    // in. Without Insert it searches now.
    if (watched == edtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With Insert shown and a search pending, the search runs and then Insert. With Insert
            // shown and nothing pending, only Insert runs. Without Insert, the search runs at
            // once. Returning true consumes the key.
            if (timerSearch->isActive() || !B1->isVisible()) timerSearchTimer();
            if (B1->isVisible()) B1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAdrsBook::openContact(const QString& mode)
{
    // Records the last mode opened; the contact dialog receives the mode itself as a parameter.
    ContactEditMode = mode;
    auto* contact = new TfrmAddNCn(m_session, mode, this);
    // Opened with open() and freed when closed. The book waits for no result, since TfrmAddNCn
    // saves by itself.
    contact->setAttribute(Qt::WA_DeleteOnClose);
    contact->open();
}

void TfrmAdrsBook::btnDeleteClick()
{
    Dataset* book = m_session->dm().AddressBook;
    QString name;
    qint64 row = 0;
    guarded(m_session->view(), [&] {
        if (!book->active() || book->isEmpty()) return;
        name = book->value(QStringLiteral("ContactName")).toString();
        // A contact without a name is asked about by its address.
        if (name.isEmpty()) name = book->value(QStringLiteral("EmailAddress")).toString();
        row = book->currentRowId();
    });
    // Row 0 means there is nothing to delete: the book is closed or empty, or reading it failed.
    if (!row) return;
    // Yes deletes the contact it asked about, wherever the current row went meanwhile.
    askPermanentDelete(this, tr("Delete the contact \"%1\" permanently?").arg(name), [this, book, row] {
        guarded(m_session->view(), [&] {
            // If the row is already gone, locateRowId fails and nothing is removed.
            if (book->active() && book->locateRowId(row)) MessageRows::remove(*book, row);
        });
    });
}

void TfrmAdrsBook::timerSearchTimer()
{
    // Also called directly from eventFilter, so a pending timer is stopped there too and does not
    // search a second time.
    timerSearch->stop();
    const QString key = edtSearch->text();
    // Empty text leaves the current row where it is.
    if (key.isEmpty()) return;
    Dataset* book = m_session->dm().AddressBook;
    const auto options = Dataset::CaseInsensitive | Dataset::PartialKey;
    // Name, then address, then phone; the list is not filtered, only the row moves.
    guarded(m_session->view(), [&] {
        // The first field with a match wins; a key that matches no name but an address moves to
        // that address's row.
        for (const char* field : {"ContactName", "EmailAddress", "PhoneNumber"})
            if (book->locate(QLatin1String(field), key, options)) return;
    });
}

void TfrmAdrsBook::B1Click()
{
    // B1Click is also called from the Enter handler, so without a target it does nothing.
    if (!B1->isVisible()) return;
    Dataset* book = m_session->dm().AddressBook;
    QList<QPair<QVariant, QVariant>> ticked;
    bool rows = false;
    guarded(m_session->view(), [&] {
        // Each marked row gives a (name, address) pair; value() yields a null QVariant for a
        // missing entry.
        for (const QVariantList& r :
             MessageRows::markedRows(*book, {QStringLiteral("ContactName"), QStringLiteral("EmailAddress")}))
            ticked.append({r.value(0), r.value(1)});
        // If the guarded read fails, rows stays false.
        rows = book->active() && !book->isEmpty();
        // Nothing ticked: the contact the user highlighted.
        if (ticked.isEmpty() && rows)
            ticked.append(
                {book->value(QStringLiteral("ContactName")), book->value(QStringLiteral("EmailAddress"))});
    });
    if (m_target) {
        // With a target but an empty, closed or unreadable book, Insert does nothing and the
        // dialog stays open. Without a target the dialog only accepts.
        if (!rows) return;
        // The field's present text goes in with the pairs, so recipientText builds the new value
        // from both.
        m_target->setText(recipientText(m_target->text(), ticked));
        m_target->setFocus();
        // The caret goes to the end so further typing follows the inserted addresses.
        m_target->setCursorPosition(int(m_target->text().size()));
    }
    accept();
}

QFileDialog& TfrmAdrsBook::fileDialog(const QString& name, const std::function<void(QFileDialog&)>& setUp)
{
    // The kept dialog is parented to the window of this dialog's parent when there is one, else to
    // the address book itself. The name tells which kept dialog is used.
    return *keptFileDialog(parentWidget() ? parentWidget()->window() : this, name, setUp);
}

void TfrmAdrsBook::timerExeDlgTimer()
{
    timerExeDlg->stop();
    // The command is read and reset to None in one step. A firing with no new command matches
    // neither branch and only shows and hides the bar.
    const FileCommand command = std::exchange(m_fileCommand, FileCommand::None);
    pnWt->show();
    // Hides the bar on every return, including a cancelled dialog and a failed export.
    auto hide = qScopeGuard([this] { pnWt->hide(); });
    Dataset* book = m_session->dm().AddressBook;
    if (command == FileCommand::Export) {
        QFileDialog& dialog = fileDialog(QStringLiteral("contactExportDialog"), [](QFileDialog& d) {
            d.setWindowTitle(tr("Export"));
            d.setNameFilter(tr("Quorvane Config File (*.adb)"));
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setDefaultSuffix(QStringLiteral("adb"));
        });
        // Together with the default suffix, an untouched name saves as MyContacts.adb.
        dialog.selectFile(QStringLiteral("MyContacts"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        QByteArray bytes;
        // If reading the contacts fails, no file is written.
        if (!guarded(m_session->view(), [&] { bytes = exportContacts(book); })) return;
        writeChosenFile(m_session->view(), dialog.selectedFiles().first(), bytes);
    } else if (command == FileCommand::Import) {
        QFileDialog& dialog = fileDialog(QStringLiteral("contactImportDialog"), [](QFileDialog& d) {
            d.setWindowTitle(tr("Import"));
            d.setNameFilters({tr("Email Address List (*.adb *.txt)"), tr("Quorvane Config File (*.adb)"),
                              tr("Text File (*.txt)"), tr("All Files (*)")});
            d.setFileMode(QFileDialog::ExistingFile);
            d.setDefaultSuffix(QStringLiteral("adb"));
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        const QString chosen = dialog.selectedFiles().first();
        const auto bytes = readChosenFile(m_session->view(), chosen, IniFile::kMaxBytes + 1);
        // Nothing is imported when the read gave no bytes.
        if (!bytes) return;
        // On the worker; the wait indicator counts the entries and goes when the new rows are in the list.
        hide.dismiss();
        auto result = std::make_shared<ContactImport>();
        // The job can end after this dialog or its bar is gone. The callbacks hold QPointers and
        // check them before each use.
        QPointer<QProgressBar> bar = static_cast<QProgressBar*>(pnWt);
        QPointer<TfrmAdrsBook> self = this;
        Session* session = m_session;
        session->folders()->startBulk(
            [chosen, bytes = *bytes, result, bar](BulkJob& job) {
                *result = importContacts(job.db(), chosen, bytes, [&job, bar](int done, int total) {
                    job.post([bar, done, total] {
                        if (!bar) return;
                        // qMax keeps the range from becoming 0..0, which would turn the bar back
                        // into a busy indicator. For example, total 0 gives a range of 0..1 and a
                        // value of 0. qMin keeps done from passing total.
                        bar->setRange(0, qMax(total, 1));
                        bar->setValue(qMin(done, total));
                    });
                });
            },
            [session, self, bar, book, result](const QString& error) {
                // Back to the busy range for the next import, then hidden.
                if (bar) bar->setRange(0, 0);
                if (self) self->pnWt->hide();
                if (result->added > 0)
                    guarded(session->view(), [&] {
                        // Rows the job added reach the list only through this reload, which is
                        // skipped when none were added.
                        book->reloadAfter(Dataset::Change::Inserted, book->currentRowId(), book->recNo() - 1);
                    });
                // When the import has its own message, that message is shown instead of the job's
                // error.
                if (!error.isEmpty() || !result->message.isEmpty())
                    session->view().showError(result->message.isEmpty() ? error : result->message);
            });
    }
}

void TfrmAdrsBook::done(int result)
{
    QDialog::done(result);
}

} // namespace qv
