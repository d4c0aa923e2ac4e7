/*
 * Shows one message in a dialog of its own, with disabled copies of the main window's toolbar
 * buttons over a PreviewPane. The message is tracked as a page index plus a row id. select() makes
 * that row current in the page's table before any command that reads the current row, such as
 * print, reply or the sender's address. CopyActionStates() enables the buttons for the folder the
 * message is in now. Spam and Not Spam update the tracked page and row, and deleting or a
 * server-side move closes the dialog.
 */
#include "UnitfrmShwEml.h"
#include "WindowParts.h"

#include "MainUnit.h"
#include "StoreGuard.h"
#include "folders/PreviewRules.h"
#include "runs/Session.h"
#include "store/MessageRows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

namespace {

// Copies only text, icon and tooltip; the copy starts disabled so CopyActionStates() alone decides
// what can be clicked.
QToolButton* copyOf(QToolButton* original, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(original->text());
    b->setIcon(original->icon());
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setToolTip(original->toolTip());
    b->setEnabled(false);
    return b;
}

} // namespace

TfrmShwEml::TfrmShwEml(Session* session, TfrmMain* main, int page, qint64 rowId)
    : QDialog(main), m_session(session), m_main(main), m_page(page), m_row(rowId)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* bar = new QHBoxLayout;
    btnR = copyOf(main->btnR, this);
    btnR2A = copyOf(main->btnR2A, this);
    btnF = copyOf(main->btnF, this);
    btnDelete = copyOf(main->btnDelete, this);
    btnPrintP = copyOf(main->btnPrintP, this);
    btnPrint = copyOf(main->btnPrint, this);
    btnZoom = copyOf(main->btnZoom, this);
    btnZoomIn = copyOf(main->btnZoomIn, this);
    btnZoomOut = copyOf(main->btnZoomOut, this);
    btnNSpam = copyOf(main->btnNSpam, this);
    btnSpam = copyOf(main->btnSpam, this);
    btnSpamAdrs = copyOf(main->btnSpamAdrs, this);
    btnNoSpamAdrs = copyOf(main->btnNoSpamAdrs, this);
    // btnZoomInClick() tests only whether the tag is 1, so btnZoomOut passes true to
    // nextZoomLevel.
    btnZoomIn->setProperty("tag", 2);
    btnZoomOut->setProperty("tag", 1);
    for (QToolButton* b : {btnR, btnR2A, btnF, btnDelete, btnPrintP, btnPrint, btnZoom, btnZoomIn, btnZoomOut,
                           btnNSpam, btnSpam, btnSpamAdrs, btnNoSpamAdrs})
        bar->addWidget(b);
    bar->addStretch(1);

    // The main window's preview, without the attachment bar.
    preview =
        new PreviewPane([this](const QString& text) { m_session->view().showError(text); }, false, this);
    preview->setBodyDelay(500);
    preview->openMailto = [this](const QString& uri) { m_main->openMailto(uri); };
    // With opening true the run queue is asked to fetch the rest; in every case the note for that
    // row is returned.
    preview->restOf = [this](const QString& table, qint64 rowId, bool opening) {
        if (opening) m_session->runs().fetchRest(table, rowId);
        return m_session->runs().restNote(table, rowId);
    };
    // The rest of a header-only message came, or could not be had: the window shows what there is now.
    connect(&m_session->runs(), &RunQueue::restNoteChanged, this, [this](const QString& table, qint64 rowId) {
        // The signal comes for any message: only the one shown reacts, and nothing is redrawn if
        // it is no longer in its table.
        if (!preview->shows(table, rowId)) return;
        Dataset* t = m_session->pageTable(m_page);
        guarded(m_session->view(), [&] {
            if (select()) preview->showRow(*t, m_page, false);
        });
    });
    lblSubject = preview->lblSubject;
    lblSentMail = preview->lblSentMail;
    lblFrom = preview->lblFrom;
    lblTo = preview->lblTo;
    wbMain = preview->wbMain;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(preview, 1);
    resize(860, 640);

    connect(btnDelete, &QToolButton::clicked, this, &TfrmShwEml::btnDeleteClick);
    connect(btnZoom, &QToolButton::clicked, this, &TfrmShwEml::btnZoomClick);
    connect(btnZoomIn, &QToolButton::clicked, this, [this] { btnZoomInClick(btnZoomIn); });
    connect(btnZoomOut, &QToolButton::clicked, this, [this] { btnZoomInClick(btnZoomOut); });
    connect(btnSpam, &QToolButton::clicked, this, &TfrmShwEml::btnSpamClick);
    connect(btnNSpam, &QToolButton::clicked, this, &TfrmShwEml::btnNSpamClick);
    connect(btnSpamAdrs, &QToolButton::clicked, this, &TfrmShwEml::btnSpamAdrsClick);
    connect(btnNoSpamAdrs, &QToolButton::clicked, this, &TfrmShwEml::btnNoSpamAdrsClick);
    // Print and reply are the main window's own commands, on this window's message.
    connect(btnPrint, &QToolButton::clicked, this, [this] {
        // The table's current row is this message only after select(); if the message left the
        // table, the click does nothing.
        if (select()) m_main->printRow(m_session->pageTable(m_page), 2, preview);
    });
    connect(btnPrintP, &QToolButton::clicked, this, [this] {
        if (select()) m_main->printRow(m_session->pageTable(m_page), 1, preview);
    });
    // kind is captured by copy because a structured binding cannot be captured by a lambda in
    // C++17.
    for (const auto& [button, kind] : {std::pair{btnR, 0}, std::pair{btnR2A, 1}, std::pair{btnF, 2}})
        connect(button, &QToolButton::clicked, this, [this, kind = kind] {
            if (select()) m_main->replyToRow(kind, m_session->pageTable(m_page), preview);
        });
    // The main window's keys for Reply to All, while this window offers it.
    auto* replyAll = hiddenAction(this, QStringLiteral("AltA1"), QKeySequence(Qt::ALT | Qt::Key_R), [this] {
        if (btnR2A->isEnabled()) btnR2A->click();
    });
    // Replaces the single sequence given above with both Alt+R and Alt+A.
    replyAll->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_R), QKeySequence(Qt::ALT | Qt::Key_A)});
    // The main window's keys for the commands this window copies (their hints name them already); Escape
    // closes the window, as any dialog's.
    clickOnKeys(this, btnR, {QKeySequence(Qt::CTRL | Qt::Key_R)});
    clickOnKeys(this, btnF, {QKeySequence(Qt::CTRL | Qt::Key_F)});
    clickOnKeys(this, btnR2A, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)});
    clickOnKeys(this, btnDelete, {QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::Key_Delete)});
    clickOnKeys(this, btnPrint, {QKeySequence(Qt::CTRL | Qt::Key_P)});
    // Last, since it uses the preview and every button made above.
    FormCreate();
}

bool TfrmShwEml::select()
{
    Dataset* t = m_session->pageTable(m_page);
    bool found = false;
    // A closed table counts as not found, and a store failure is shown by guarded() and also reads
    // as not found.
    guarded(m_session->view(), [&] { found = t->active() && t->locateRowId(m_row); });
    return found;
}

void TfrmShwEml::FormCreate()
{
    Dataset* t = m_session->pageTable(m_page);
    guarded(m_session->view(), [&] {
        if (select()) preview->showRow(*t, m_page, false);
    });
    setWindowTitle(tr("Quorvane - %1").arg(lblSubject->text()));
    CopyActionStates();
    // The page opens at 100%; only the zoom buttons step on from the main window's level.
    preview->resetZoom();
}

void TfrmShwEml::CopyActionStates()
{
    // The same rule as the main window's buttons, for the folder the message is in now.
    ActionButtonRow{btnR,        btnR2A,        btnF,     btnDelete, btnSpam, btnNSpam,
                    btnSpamAdrs, btnNoSpamAdrs, btnPrint, btnPrintP, nullptr}
        .apply(serverRow() ? openedMailboxButtons() : actionButtonsFor(m_page, 1));
    btnZoom->setEnabled(true);
    // Levels from 2 to 6 are the ends: at 6 only zoom out stays, and at 2 only zoom in.
    btnZoomIn->setEnabled(m_session->zoomLevel() < 6);
    btnZoomOut->setEnabled(m_session->zoomLevel() > 2);
}

bool TfrmShwEml::serverRow() const
{
    // While a server folder is shown, the results page lists its rows, so the page index alone
    // cannot tell them apart.
    return m_page == Tdm::pgSearch && m_session->serverFolderShown();
}

void TfrmShwEml::btnDeleteClick()
{
    // A server folder's message goes to the server's Trash, as the main window's Delete sends it.
    if (serverRow()) {
        // The local store is not touched; the dialog closes because its message has left.
        m_main->serverFolderMoveRows({m_row}, QStringLiteral("Trash"));
        accept();
        return;
    }
    Dataset* t = m_session->pageTable(m_page);
    // As the main window's Delete: into Trash, and for good only from Trash (or a result row of a search,
    // which is no folder's message itself).
    const bool forGood = m_page == Tdm::pgTrash || m_page == Tdm::pgSearch;
    if (!guarded(m_session->view(), [&] {
            if (forGood)
                MessageRows::remove(*t, m_row);
            else
                MessageRows::move(*t, m_row, *m_session->dm().Trash);
        }))
        return;
    // Refreshes the page the main window shows, which need not be this message's page, then
    // closes, since the row is gone.
    m_main->RefreshFolderPage(m_main->opMain->currentIndex());
    accept();
}

void TfrmShwEml::btnZoomClick()
{
    preview->resetZoom();
}

void TfrmShwEml::btnZoomInClick(QToolButton* sender)
{
    // The level is kept in the session and shared with the main window; the preview follows, and
    // the buttons are checked again at the ends.
    m_session->setZoomLevel(nextZoomLevel(m_session->zoomLevel(), sender->property("tag").toInt() == 1));
    preview->setZoomLevel(m_session->zoomLevel());
    CopyActionStates();
}

void TfrmShwEml::moveTo(int page)
{
    Dataset* from = m_session->pageTable(m_page);
    Dataset* to = m_session->pageTable(page);
    qint64 moved = 0;
    // On failure m_page and m_row keep naming the message where it still is.
    if (!guarded(m_session->view(), [&] { moved = MessageRows::move(*from, m_row, *to); })) return;
    // The window follows its message.
    m_page = page;
    // A move gives the message a new row id in the target table; without this every later command
    // would miss it.
    m_row = moved;
    m_main->RefreshFolderPage(m_main->opMain->currentIndex());
    CopyActionStates();
}

void TfrmShwEml::btnSpamClick()
{
    if (serverRow()) {
        m_main->serverFolderMoveRows({m_row}, QStringLiteral("Spam"));
        accept();
        return;
    }
    // Already in Spam: nothing happens.
    if (m_page != Tdm::pgSpam) moveTo(Tdm::pgSpam);
}

void TfrmShwEml::btnNSpamClick()
{
    // Not Spam always returns the message to the Inbox, wherever it came from.
    if (m_page == Tdm::pgSpam) moveTo(Tdm::pgInbox);
}

void TfrmShwEml::btnSpamAdrsClick()
{
    // Makes the row current so t->value reads this message's sender.
    if (!select()) return;
    Dataset* t = m_session->pageTable(m_page);
    if (!guarded(m_session->view(), [&] {
            MessageRows::insert(*m_session->dm().BlockedSenders,
                                {{QStringLiteral("Adrs"), t->value(QStringLiteral("FromEmailAddress"))}});
        }))
        return;
    // Only from the Inbox does blocking also move the message to Spam; elsewhere just the address
    // is recorded.
    if (m_page == Tdm::pgInbox) btnSpamClick();
    CopyActionStates();
}

void TfrmShwEml::btnNoSpamAdrsClick()
{
    if (!select()) return;
    Dataset* t = m_session->pageTable(m_page);
    if (!guarded(m_session->view(), [&] {
            MessageRows::insert(*m_session->dm().SafeSenders,
                                {{QStringLiteral("Adrs"), t->value(QStringLiteral("FromEmailAddress"))}});
        }))
        return;
    // Unlike blocking, allowing a sender moves nothing; only the buttons are checked again.
    CopyActionStates();
}

} // namespace qv
