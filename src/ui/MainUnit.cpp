#include "MainUnit.h"
#include "AccessibleNames.h"

#include "ComposerWindows.h"
#include "StoreGuard.h"
#include "TrayIcon.h"
#include "UnitfrmShwEml.h"
#include "WindowParts.h"
#include "WindowState.h"
#include "desktop/InboxNotice.h"
#include "folders/PreviewRules.h"
#include "frmAdrsBookUnit.h"
#include "frmComposMsgUnit.h"
#include "frmLoginUnit.h"
#include "frmOptionsUnit.h"
#include "frmSendPrgsUnit.h"
#include "frmSndRecvUnit.h"
#include "store/OpenedMailboxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

namespace qv {

namespace {

enum Page { Inbox = 0, Drafts = 1, Sent = 2, Spam = 3, Trash = 4, Search = 5 };

} // namespace

TfrmMain::TfrmMain(Tdm* dataModule, QWidget* parent) : QMainWindow(parent), dm(dataModule)
{
    useBundledIconTheme();
    nameControlsOfEveryWindow(QCoreApplication::instance());
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowIcon(themed("mail-message", QStyle::SP_DirIcon));
    session = new Session(*dm, this);
    session->setView(this);

    buildToolbar(this);
    wireToolbar();
    composers = new ComposerWindows(session, this);
    connect(composers, &ComposerWindows::sendPressed, this, &TfrmMain::recreateSendPrgs);
    buildLeft();
    lists = new ListCommands(*this);
    buildRight();
    spl = layOutMainWindow(this, tbPager, pnLeft_2, pnRight);
    buildFolderList();
    buildStatusBar();
    exchange = new MailExchangeWindow(
        *session, *this, this, [this](const QString& text) { setPanelText(2, text); },
        static_cast<QProgressBar*>(sbPanels[3]));
    timerImpExp = exchange->timerImpExp;
    connect(session->folders(), &FolderCommands::told, this,
            [this](const QString& text) { setPanelText(2, text); });
    connect(AdvToolBarButton1, &QToolButton::clicked, exchange, &MailExchangeWindow::AdvToolBarButton1Click);
    connect(AdvToolBarButton4, &QToolButton::clicked, exchange, &MailExchangeWindow::AdvToolBarButton4Click);
    connect(exchange, &MailExchangeWindow::ended, this, [this] {
        RefreshFolderPage(opMain->currentIndex());
        opMain->refreshCaptions([this](const QString& text) { showError(text); });
    });
    buildTray();
    unread = new UnreadCount(*dm, *this, *opMain, *SysTray, *this);
    Delete1 = hiddenAction(this, QStringLiteral("Delete1"), QKeySequence(Qt::Key_Delete),
                           [this] { Delete1Click(); });
    ArrowUp =
        hiddenAction(this, QStringLiteral("ArrowUp"), QKeySequence(Qt::Key_Up), [this] { ArrowUpClick(); });
    ArrowDown = hiddenAction(this, QStringLiteral("ArrowDown"), QKeySequence(Qt::Key_Down),
                             [this] { ArrowDownClick(); });
    CtrlA1 = hiddenAction(this, QStringLiteral("CtrlA1"), QKeySequence(Qt::CTRL | Qt::Key_A),
                          [this] { mnuSelectAll->trigger(); });
    CtrlU1 = hiddenAction(this, QStringLiteral("CtrlU1"), QKeySequence(Qt::CTRL | Qt::Key_U),
                          [this] { mnuMarkUnreadClick(); });
    CtrlTab1 = hiddenAction(this, QStringLiteral("CtrlTab1"), QKeySequence(Qt::CTRL | Qt::Key_Tab),
                            [this] { opMain->stepPage(true); });
    CtrlTab1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    CtrlShiftTab1 =
        hiddenAction(this, QStringLiteral("CtrlShiftTab1"), QKeySequence(Qt::CTRL | Qt::Key_Backtab),
                     [this] { opMain->stepPage(false); });
    CtrlShiftTab1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Backtab),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                 QKeySequence(Qt::CTRL | Qt::Key_PageUp)});

    resize(885, 615 + tbPager->sizeHint().height() / 4);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Where the screen has room, a first start shows subjects whole rather than cut to a few letters.
        const QRect room = screen->availableGeometry();
        resize(qBound(width(), room.width() * 9 / 10, 1180), qBound(height(), room.height() * 9 / 10, 780));
        spl->setSizes({width() * 53 / 100, width() * 47 / 100});
        move(room.center() - rect().center());
    }
    auto* state = new WindowState(this, spl, grids); // as the user left it, when there is a last time
    state->keepSplit(splFolders, QStringLiteral("Window/folderSplit"));
    opMain->showDefaultOrder();

    wireDataModule();
    // Commands act on the current row of the page in view: the preview shows that one.
    follow = new PreviewFollow(
        session->pageTables(), *opMain, *preview, [this](int page) { ShowInPreview(page, -1, 1); }, this);
    // The opened server folder takes the results page's place: the preview follows its rows too.
    connect(dm->ServerFolder, &Dataset::afterScroll, follow, &PreviewFollow::look);
    connect(dm->ServerFolder, &Dataset::rowsReset, follow, &PreviewFollow::look);
    connect(dm->ServerFolder, &Dataset::rowChanged, follow, &PreviewFollow::look);
    connect(&session->runs(), &RunQueue::restNoteChanged, this, [this](const QString& table, qint64 rowId) {
        if (preview->shows(table, rowId)) follow->look();
    });
    FormCreate();
    session->check().startAutomaticCheck();
}

TfrmMain::~TfrmMain()
{
    session->FormDestroy();
    session->setView(nullptr);
}

void TfrmMain::wireToolbar()
{
    connect(btnZoomIn, &QToolButton::clicked, this, [this] { btnZoomInClick(btnZoomIn); });
    connect(btnZoomOut, &QToolButton::clicked, this, [this] { btnZoomInClick(btnZoomOut); });
    const std::pair<QToolButton*, void (TfrmMain::*)()> commands[] = {
        {btnZoom, &TfrmMain::btnZoomClick},
        {btnPrint, &TfrmMain::btnPrintClick},
        {btnDelete, &TfrmMain::btnDeleteClick},
        {btnRestore, &TfrmMain::btnRestoreClick},
        {btnSpam, &TfrmMain::btnSpamClick},
        {btnNSpam, &TfrmMain::btnNSpamClick},
        {btnSpamAdrs, &TfrmMain::btnSpamAdrsClick},
        {btnNoSpamAdrs, &TfrmMain::btnNoSpamAdrsClick},
        {btnPrintP, &TfrmMain::btnPrintPClick},
        {btnSndRecv, &TfrmMain::btnSndRecvClick},
        {toolBtnAccSettings, &TfrmMain::toolBtnAccSettingsClick},
        {btnCMsg, &TfrmMain::btnCMsgClick},
        {AdvToolBarButton5, &TfrmMain::AdvToolBarButton5Click},
        {AdvToolBarButton2, &TfrmMain::AdvToolBarButton2Click},
        {btnR, &TfrmMain::btnRClick},
        {btnR2A, &TfrmMain::btnR2AClick},
        {btnF, &TfrmMain::btnFClick}};
    for (const auto& [button, command] : commands)
        connect(button, &QToolButton::clicked, this, command);
}

void TfrmMain::buildLeft()
{
    pnLeft_2 = new QWidget(this);
    pnLeft_2->setMinimumWidth(240);
    auto* column = new QVBoxLayout(pnLeft_2);
    column->setContentsMargins(4, 4, 0, 0);
    opMain = new FolderPager(
        *dm, [this](const QString& text) { showError(text); }, pnLeft_2);
    search = new SearchBox(*session, *opMain, *this, pnLeft_2);
    edtSearch = search->edtSearch;
    btnCSrch = search->btnCSrch;
    timerWt4Search = search->timerWt4Search;
    timerSearch = search->timerSearch;
    connect(search, &SearchBox::cleared, this, &TfrmMain::SetActionButtons);
    // Typing while a server folder is shown searches as anywhere else: its results take their page back.
    connect(search, &SearchBox::resultsWanted, this, [this] {
        leaveServerFolder();
        folders->pageShown(opMain->currentIndex());
        applyActionButtons({});
    });
    column->addWidget(edtSearch);
    column->addWidget(opMain, 1);
    grids = opMain->grids;
    models = opMain->models;
    pnNone_ = opMain->pnNone;
    lblMsg_pnNone_ = opMain->lblMsg;
    gifWt_ = opMain->gifWt;
    mnuSelectAll = opMain->mnuSelectAll;
    connect(opMain, &FolderPager::rowClicked, this, [this](int page, const QModelIndex& index) {
        command([&] {
            session->pageTable(page)->setRecNo(index.row() + 1);
            ShowInPreview(page, index.row(), index.column());
        });
    });
    connect(opMain, &FolderPager::rowDoubleClicked, this, [this](int page) {
        if (page == Drafts)
            dbgDraftsDblClick();
        else
            openMessageWindow(page);
    });
    connect(opMain, &FolderPager::checkToggled, this, &TfrmMain::CheckBoxClick);
    connect(opMain, &FolderPager::menuRequested, this, [this](int page, int row) {
        if (row >= 0) command([&] { session->pageTable(page)->setRecNo(row + 1); });
    });
    connect(opMain, &QTabWidget::currentChanged, this, &TfrmMain::opMainChanging);
}

void TfrmMain::buildFolderList()
{
    folders = new FolderTree(*session, this);
    splFolders = new QSplitter(Qt::Horizontal, centralWidget());
    splFolders->setObjectName(QStringLiteral("splFolders"));
    centralWidget()->layout()->replaceWidget(spl, splFolders);
    splFolders->addWidget(folders);
    splFolders->addWidget(spl);
    splFolders->setStretchFactor(1, 1);
    splFolders->setSizes({230, width() - 230});
    connect(folders, &FolderTree::folderChosen, this, [this](int page) {
        if (page < 0 && session->serverFolderShown()) page = qBound(0, session->pageBeforeSearch(), 4);
        if (page >= 0 && page != opMain->currentIndex()) opMain->setCurrentIndex(page);
        // The lists were read again: the tabs count their rows, the preview shows the first one.
        opMain->refreshCaptions([this](const QString& text) { showError(text); });
        RefreshFolderPage(opMain->currentIndex());
    });
    connect(folders, &FolderTree::serverFolderChosen, this, &TfrmMain::showServerFolder);
    connect(opMain, &QTabWidget::currentChanged, this, [this](int page) {
        if (page != Search) leaveServerFolder();
        folders->pageShown(page);
    });
    // Accounts come and go; a sync lists an IMAP account's mailboxes.
    connect(dm, &Tdm::accountCountChanged, folders, &FolderTree::reload);
    // Tab reads the window as the eye does: the list of folders at the left before the folder in view.
    tabBefore(folders, spl);
}

void TfrmMain::showServerFolder(const FolderEntry& entry)
{
    // Opened once, its messages come with every sync of the account; one never read yet is fetched now. The
    // page reads the mailbox's own rows, as a folder page does; the search's results stay as they are.
    bool synced = true;
    qint64 opened = 0;
    command([&] {
        auto db = dm->Inbox->database();
        opened = openMailbox(*db, entry.scope.accountId, entry.mailbox);
        synced = mailboxSynced(*db, entry.scope.accountId, entry.mailbox);
    });
    if (!opened) return;
    if (!session->serverFolderShown() && opMain->currentIndex() != Search)
        session->setPageBeforeSearch(opMain->currentIndex());
    search->setAside();
    m_serverAccount = entry.scope.accountId;
    m_serverMailboxId = opened;
    m_serverAllMarked = false;
    command([&] {
        dm->ServerFolder->setScope(FolderScope::mailbox(m_serverAccount, m_serverMailboxId));
        dm->ServerFolder->requery();
    });
    session->setServerFolderShown(true);
    opMain->showServerFolder(true);
    grids = opMain->grids;
    models = opMain->models;
    if (!synced) session->syncAccount(entry.scope.accountId);
    const QString shown = entry.text;
    opMain->setTabText(Search, shown);
    opMain->setTabVisible(Search, true);
    opMain->setCurrentIndex(Search);
    folders->serverFolderShown = shown;
    folders->pageShown(Search);
    RefreshFolderPage(Search);
    ShowInPreview(Search, -1, 1);
}

void TfrmMain::leaveServerFolder()
{
    if (!session->serverFolderShown()) return;
    folders->serverFolderShown.clear();
    session->setServerFolderShown(false);
    opMain->showServerFolder(false);
    grids = opMain->grids;
    models = opMain->models;
    opMain->setTabText(Search, tr("Search"));
    // A search the user ran before is still there to go back to.
    opMain->setTabVisible(Search, search->hasSearch());
    // Nothing reads the mailbox while it is not shown.
    command([&] { dm->ServerFolder->setScope({}); });
}

void TfrmMain::relistServerFolder()
{
    if (!session->serverFolderShown()) return;
    Dataset* rows = dm->ServerFolder;
    command([&] {
        // The message read before stays the current one while it is still there.
        if (rows->active())
            rows->reloadAfter(Dataset::Change::Updated, rows->currentRowId(), rows->recNo() - 1);
    });
    if (opMain->currentIndex() != Search) return;
    RefreshFolderPage(Search);
    ShowInPreview(Search, -1, 1);
}

qint64 TfrmMain::serverFolderRow()
{
    Dataset* rows = dm->ServerFolder;
    qint64 row = 0;
    command([&] {
        if (session->serverFolderShown() && rows->active() && !rows->isEmpty()) row = rows->currentRowId();
    });
    return row;
}

void TfrmMain::serverFolderMove(const QString& folder)
{
    QVector<qint64> rows;
    command(
        [&] { rows = markedOpenedRows(*dm->ServerFolder->database(), m_serverAccount, m_serverMailboxId); });
    // As Delete takes a folder's marked rows: two or more marked, else the current one alone.
    if (rows.size() < 2) rows = {serverFolderRow()};
    if (!rows.first()) return;
    serverFolderMoveRows(rows, folder);
}

void TfrmMain::serverFolderMoveRows(const QVector<qint64>& rows, const QString& folder)
{
    if (!session->serverFolderShown()) return;
    Dataset* target = folder == QLatin1String("Trash") ? dm->Trash : dm->Spam;
    Dataset* page = dm->ServerFolder;
    command([&] {
        const int at = page->active() ? page->recNo() - 1 : 0;
        if (moveOpenedRows(*page->database(), rows, folder) > 0) target->requery();
        page->reloadAfter(Dataset::Change::Deleted, page->currentRowId(), at);
    });
    m_serverAllMarked = false;
    opMain->refreshCaptions([this](const QString& text) { showError(text); });
    relistServerFolder();
}

void TfrmMain::serverFolderMarkAll()
{
    if (!serverFolderInView()) return;
    Dataset* page = dm->ServerFolder;
    command([&] {
        if (!page->active() || page->isEmpty()) return;
        markOpenedMailbox(*page->database(), m_serverAccount, m_serverMailboxId, !m_serverAllMarked);
        m_serverAllMarked = !m_serverAllMarked;
        page->reloadAfter(Dataset::Change::Updated, page->currentRowId(), page->recNo() - 1);
    });
}

void TfrmMain::serverFolderToggleMark()
{
    Dataset* page = dm->ServerFolder;
    command([&] {
        if (!serverFolderInView() || !page->active() || page->isEmpty()) return;
        page->setValueAt(page->recNo() - 1, QStringLiteral("Select"),
                         !page->value(QStringLiteral("Select")).toBool());
    });
}

void TfrmMain::serverFolderRead(bool read)
{
    const qint64 row = serverFolderRow();
    if (!row) return;
    m_keptUnreadServerRow = read ? 0 : row;
    command([&] {
        if (setOpenedRowRead(*dm->ServerFolder->database(), row, read)) dm->ServerFolder->rowRewritten(row);
    });
}

void TfrmMain::buildRight()
{
    accounts = new AccountWindows(*session, this, *this);
    pnRight = accounts->column();
    pnAddAccount = accounts->offer;
    // Made after the offer above it, so Tab reaches them in that order.
    preview = new PreviewPane([this](const QString& text) { showError(text); }, true, pnRight);
    preview->layout()->setContentsMargins(6, 4, 4, 0);
    preview->notice = [this](const QString& text) { showStatus(text); };
    preview->openMailto = [this](const QString& uri) { openMailto(uri); };
    preview->restOf = [this](const QString& table, qint64 rowId, bool opening) {
        if (opening) session->runs().fetchRest(table, rowId);
        return session->runs().restNote(table, rowId);
    };
    preview->startAfterPaint(this);
    accounts->setContent(preview);
}

void TfrmMain::buildStatusBar()
{
    sbMain = new QStatusBar(this);
    sbMain->setFocusPolicy(Qt::ClickFocus);
    setStatusBar(sbMain);
    sbPanels = addStatusPanels(sbMain);
    setPanelText(0, itemsText(0));
    sbPanels[0]->installEventFilter(this);
}

void TfrmMain::setPanelText(int panel, const QString& text)
{
    auto* label = qobject_cast<QLabel*>(sbPanels[size_t(panel)]);
    if (!label) return;
    // A long line ends after a whole word; the tooltip holds all of it.
    const QString shown = elidedAtWord(label->fontMetrics(), text, label->width() - 4);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

void TfrmMain::buildTray()
{
    SysTray = new TrayIcon(windowIcon(), this);
    connect(SysTray, &TrayIcon::showWindow, this, &TfrmMain::bringToFront);
    connect(SysTray, &TrayIcon::compose, this, [this] {
        if (btnCMsg->isEnabled()) btnCMsg->click();
    });
    connect(SysTray, &TrayIcon::sendReceive, btnSndRecv, &QToolButton::click);
    connect(SysTray, &TrayIcon::exitProgram, this, &TfrmMain::Exit);
}

void TfrmMain::wireDataModule()
{
    for (DatasetModel* model : models)
        connect(model, &DatasetModel::storeFailed, this, &TfrmMain::showError, Qt::QueuedConnection);
    connect(dm, &Tdm::storeFailed, this, &TfrmMain::showError, Qt::QueuedConnection);
    connect(dm, &Tdm::folderCountChanged, this, [this](int page, int count) {
        // A search writing its results while a server folder takes their page: nothing there changed.
        if (page == Search && session->serverFolderShown()) return;
        opMain->folderCountChanged(page, count);
        // The count of the page in view follows whatever changed it (a draft sent from a composer, say; the
        // rows a search adds).
        if (page != opMain->currentIndex()) return;
        setPanelText(0, itemsText(count));
        // The results page's panel is the search box's, its buttons the result's own.
        if (page == Search) return;
        if (count == 0 && !gifWt_->isVisible()) opMain->showNoMail(page);
        // The one rule sets the buttons, whatever wrote the row (a tick writes one too).
        applyActionButtons(actionButtonsFor(page, count));
    });
}

void TfrmMain::FormCreate()
{
    // 1-5: shared lists, flags, the mail clients' start switches, zoom, the current account.
    session->FormCreate();
    accounts->showOfferIfNone();
    opMain->setTabVisible(Search, false);
    // 6: captions.
    opMain->refreshCaptions([this](const QString& text) { showError(text); });
    command([this] {
        // 7: the Inbox page.
        opMain->blockSignals(true);
        opMain->setCurrentIndex(Inbox);
        opMain->blockSignals(false);
        opMainChanging(Inbox);
    });
    // 8
    preview->wbMain->navigateBlank();
    updateUnreadTip();
}

void TfrmMain::opMainChanging(int index)
{
    search->pageChanging(index);
    RefreshFolderPage(index);
    follow->look();
    mnuSelectAllTag = index >= 0 && index < 5 ? session->marks().SelectAllState[size_t(index)] : 0;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sbPanels[0] && event->type() == QEvent::MouseButtonRelease) {
        showSendPrgs();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::RefreshFolderPage(int index)
{
    if (index < 0 || index > 5) return;
    // The results page gets no placeholder: "Search Search" would read as a search text. Over a server
    // folder the box names the folder page a search scans, which is not the server folder shown.
    const int searched =
        index == Search && session->serverFolderShown() ? qBound(0, session->pageBeforeSearch(), 4) : index;
    edtSearch->setPlaceholderText(
        searched == Search ? QString() : tr("Search %1").arg(FolderPager::folderTitle(searched)));
    int count = 0;
    command([&] { count = opMain->refreshPanel(index); });
    if (count > 0)
        SetActionButtons(index);
    else
        applyActionButtons({});
    setPanelText(0, itemsText(count));
}

QString TfrmMain::itemsText(int count)
{
    // One has a text of its own, so English reads right without a catalogue too.
    return count == 1 ? tr("1 Item") : tr("%n Items", nullptr, count);
}

void TfrmMain::SetActionButtons(int index)
{
    pnNone_->hide();
    if (index == Search && serverFolderInView()) return applyActionButtons(openedMailboxButtons());
    if (index < 0 || index > 4) return;
    applyActionButtons(actionButtonsFor(index, 1));
}

void TfrmMain::CheckBoxClick(int page, int /*row*/, bool checked)
{
    if (page < 0 || page > 4) return;
    session->countMark(page, checked);
}

void TfrmMain::ShowInPreview(int page, int row, int column)
{
    // A result shows as its folder shows it: that folder's row, with its sender and its pictures.
    if (page == Search && column >= 1 && serverFolderInView()) {
        // A row of an opened server folder is read as a folder's is: one marked unread stays so while the
        // preview only follows it.
        if (row >= 0 || serverFolderRow() != m_keptUnreadServerRow) serverFolderRead(true);
    } else if (page == Search && column >= 1) {
        if (const int source = search->pointAtSource(); source >= 0) page = source;
    }
    Dataset* t = session->pageTable(page);
    if (!t->active() || t->isEmpty() || column < 1) return;
    // A row marked unread stays so while the preview only follows it; a click on it, or another row, reads.
    if (!serverFolderInView()) session->folders()->markShown(page, row >= 0);
    // The shown message is known by identity (Number repeats after deletions and moves); the pane shows it
    // again only when its text changed.
    preview->showRow(*t, page, page == Inbox || page == Sent || page == Drafts);
}

void TfrmMain::btnZoomInClick(QToolButton* sender)
{
    session->setZoomLevel(nextZoomLevel(session->zoomLevel(), sender->property("tag").toInt() == 1));
    btnZoomOut->setEnabled(session->zoomLevel() > 2);
    btnZoomIn->setEnabled(session->zoomLevel() < 6);
    preview->setZoomLevel(session->zoomLevel());
}

void TfrmMain::setRunStatus(bool animate, const QString& text)
{
    sbPanels[4]->findChild<QProgressBar*>()->setVisible(animate);
    setPanelText(5, text);
}

void TfrmMain::showStatus(const QString& text)
{
    setPanelText(1, text);
}

void TfrmMain::sendReceivePreparing()
{
    setRunStatus(true, tr("Preparing to send/receive..."));
}

void TfrmMain::runDue(RunResult::Job)
{
    setRunStatus(true, tr("Send/Receive..."));
}

void TfrmMain::runStarted(RunResult::Job job)
{
    // A receive shows once it finds mail waiting.
    if (job == RunResult::Job::Send) setRunStatus(true, tr("Send/Receive..."));
}

void TfrmMain::step(ReceiveJob::Stage stage, int, int count)
{
    if (stage == ReceiveJob::Stage::ListingIds && count > 0) setRunStatus(true, tr("Send/Receive..."));
}

void TfrmMain::runsCancelled()
{
    setPanelText(1, QString());
    sbPanels[4]->findChild<QProgressBar*>()->setVisible(false);
}

void TfrmMain::runEnded(const RunResult& result)
{
    if (result.job == RunResult::Job::Receive) receiveRunEnded();
    if (result.job == RunResult::Job::Send) sendRunEnded();
}

void TfrmMain::receiveRunEnded()
{
    folders->reload();
    relistServerFolder();
    // The Inbox or Spam in view that is still empty says so.
    const int page = opMain->currentIndex();
    if (page == Inbox || page == Spam)
        command([&] {
            if (session->pageTable(page)->isEmpty()) opMain->showNoMail(page);
        });
    setRunStatus(false, QString());
    // One notice for what arrived in the Inbox while the window was out of sight; Spam gets none.
    const int arrived = std::exchange(m_newInInbox, 0);
    if (arrived > 0 && (!isVisible() || isMinimized() || !isActiveWindow())) {
        std::optional<NewMailNotice> notice;
        command([&] { notice = inboxNotice(*session->dm().Inbox, arrived); });
        if (notice) {
            lastNotice = notice->title + u'\n' + notice->text;
            if (SysTray->isVisible()) SysTray->showMessage(notice->title, notice->text, windowIcon(), 10000);
        }
    }
    updateUnreadTip();
    if (frmSndRecv && frmSndRecv->isVisible()) frmSndRecv->receiveRunFinished(session->runs().sendWaiting());
}

void TfrmMain::bringToFront()
{
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TfrmMain::openMailto(const QString& uri)
{
    const auto link = parseMailto(uri);
    if (!link) {
        setPanelText(1, tr("The link could not be read: it is not a mailto: link."));
        return;
    }
    if (session->account().SMTP.isEmpty()) {
        toolBtnAccSettings->click();
        return;
    }
    openComposer(mailtoStart(*link));
}

void TfrmMain::messageStored(int folder)
{
    if (folder == Tdm::pgInbox) ++m_newInInbox;
    // Mail arrived on the page in view: its count and buttons follow, once for the rows filed in one turn
    // of the event loop (each refresh counts the page and sets its buttons again).
    if (folder != opMain->currentIndex() || m_pageRefreshDue) return;
    m_pageRefreshDue = true;
    QTimer::singleShot(0, this, [this] {
        m_pageRefreshDue = false;
        RefreshFolderPage(opMain->currentIndex());
    });
}

void TfrmMain::askPassword()
{
    // The automatic check comes round again while a prompt waits: that one is the prompt.
    if (m_login) {
        m_login->raise();
        m_login->activateWindow();
        return;
    }
    m_login = new TfrmLogin(session, this);
    m_login->setAttribute(Qt::WA_DeleteOnClose);
    m_login->open();
}

void TfrmMain::recreateSndRecv()
{
    delete frmSndRecv;
    frmSndRecv = new TfrmSndRecv(session, this);
}

void TfrmMain::btnSndRecvClick()
{
    if (session->account().EmailAddress.isEmpty()) return;
    if (frmSndRecv && frmSndRecv->isVisible()) {
        frmSndRecv->raise();
        frmSndRecv->activateWindow();
        return;
    }
    if (session->runs().active()) {
        // After the run under way, once.
        session->runs().prepareSendReceive();
        return;
    }
    if (!session->check().sendReceivePrepared()) {
        session->runs().prepareSendReceive();
        recreateSndRecv();
    }
    if (!frmSndRecv) recreateSndRecv();
    frmSndRecv->show();
}

void TfrmMain::btnCMsgClick()
{
    if (session->account().SMTP.isEmpty()) {
        toolBtnAccSettings->click();
        return;
    }
    openComposer(newMessageStart());
}

void TfrmMain::openMessageWindow(int page)
{
    qint64 row = 0;
    command([&] {
        Dataset* t = session->pageTable(page);
        if (t->active() && !t->isEmpty()) row = t->currentRowId();
    });
    if (!row) return;
    TfrmShwEml window(session, this, page, row);
    window.exec();
}

void TfrmMain::AdvToolBarButton5Click()
{
    TfrmAdrsBook book(session, nullptr, this);
    book.exec();
}

void TfrmMain::AdvToolBarButton2Click()
{
    TfrmOptions options(session, this);
    options.openAccounts = [this] { toolBtnAccSettingsClick(); };
    options.exec();
    // The data folder may have moved: every page shows what it holds now.
    RefreshFolderPage(opMain->currentIndex());
    opMain->refreshCaptions([this](const QString& text) { showError(text); });
}

void TfrmMain::recreateSendPrgs()
{
    composers->sendStarted();
    delete frmSendPrgs;
    frmSendPrgs = new TfrmSendPrgs(session, this);
    connect(frmSendPrgs, &TfrmSendPrgs::backToEmail, this, &TfrmMain::backToEmail);
}

void TfrmMain::showSendPrgs()
{
    if (!frmSendPrgs) recreateSendPrgs();
    if (frmSendPrgs->isVisible()) {
        frmSendPrgs->raise();
        frmSendPrgs->activateWindow();
        return;
    }
    // No loop of its own: it is shown from the end of a send run, which finishes meanwhile.
    frmSendPrgs->open();
}

void TfrmMain::sendFailed(const QString& error)
{
    if (!frmSendPrgs) recreateSendPrgs();
    frmSendPrgs->showFailure(error);
    showSendPrgs();
}

void TfrmMain::sendRunEnded()
{
    setRunStatus(false, QString());
    if (frmSndRecv) frmSndRecv->btnStop->setEnabled(false);
    // A message filed in Sent while that page is in view: its count and buttons follow.
    if (opMain->currentIndex() == Sent) RefreshFolderPage(Sent);
}

void TfrmMain::showError(const QString& text)
{
    showBox(QMessageBox::Critical, text);
}

void TfrmMain::showInfo(const QString& text)
{
    showBox(QMessageBox::Information, text);
}

void TfrmMain::showBox(int icon, const QString& text)
{
    // One failure may reach here from several readers (the list, the preview, the row marker): while its box
    // is open, the same words are not told again.
    for (const QMessageBox* open : findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly))
        if (open->isVisible() && open->icon() == QMessageBox::Icon(icon) && open->text() == text) return;
    // No loop of its own: errors are told from the ends of runs and commands, which go on meanwhile.
    auto* box =
        new QMessageBox(QMessageBox::Icon(icon), QStringLiteral("Quorvane"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Closing the visible window only hides it; the tray's Exit ends the program.
    if (!m_exiting && isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) {
        hide();
        event->ignore();
        return;
    }
    event->accept();
}

void TfrmMain::Exit()
{
    // A run going on stops before its next message and ends cleanly; then the program ends.
    session->stopPush();
    session->runs().quitWhenIdle([this] {
        m_exiting = true;
        close();
        QApplication::quit();
    });
}

} // namespace qv
