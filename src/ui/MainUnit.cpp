#include "MainUnit.h"

#include "ComposerWindows.h"
#include "StoreGuard.h"
#include "TrayIcon.h"
#include "UnitfrmShwEml.h"
#include "WindowParts.h"
#include "desktop/InboxNotice.h"
#include "folders/MailExchange.h"
#include "folders/PreviewRules.h"
#include "folders/Search.h"
#include "frmAccSettingsUnit.h"
#include "frmAdrsBookUnit.h"
#include "frmComposMsgUnit.h"
#include "frmLoginUnit.h"
#include "frmOptionsUnit.h"
#include "frmSendPrgsUnit.h"
#include "frmSndRecvUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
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
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowIcon(themed("mail-message", QStyle::SP_DirIcon));
    session = new Session(*dm, this);
    auto oneShot = [this](int ms) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        t->setSingleShot(true);
        return t;
    };
    timerWt4Search = oneShot(1500);
    timerSearch = oneShot(2500);
    timerImpExp = oneShot(1000);
    connect(timerWt4Search, &QTimer::timeout, this, &TfrmMain::timerWt4SearchTimer);
    connect(timerSearch, &QTimer::timeout, this, &TfrmMain::timerSearchTimer);
    connect(timerImpExp, &QTimer::timeout, this, &TfrmMain::timerImpExpTimer);
    session->setView(this);

    buildToolbar(this);
    wireToolbar();
    composers = new ComposerWindows(session, this, dialogHook);
    connect(composers, &ComposerWindows::sendPressed, this, &TfrmMain::recreateSendPrgs);
    buildLeft();
    buildRight();
    spl = layOutMainWindow(this, tbPager, pnLeft_2, preview);
    buildStatusBar();
    buildTray();
    Delete1 = hiddenAction(this, QStringLiteral("Delete1"), QKeySequence(Qt::Key_Delete),
                           [this] { Delete1Click(); });
    ArrowUp =
        hiddenAction(this, QStringLiteral("ArrowUp"), QKeySequence(Qt::Key_Up), [this] { ArrowUpClick(); });
    ArrowDown = hiddenAction(this, QStringLiteral("ArrowDown"), QKeySequence(Qt::Key_Down),
                             [this] { ArrowDownClick(); });
    CtrlA1 = hiddenAction(this, QStringLiteral("CtrlA1"), QKeySequence(Qt::CTRL | Qt::Key_A),
                          [this] { mnuSelectAll->trigger(); });

    resize(885, 615 + tbPager->sizeHint().height() / 4);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    wireDataModule();
    wirePreviewFollow();
    FormCreate();
    session->timerRefresh->start();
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
        {btnSpam, &TfrmMain::btnSpamClick},
        {btnNSpam, &TfrmMain::btnNSpamClick},
        {btnSpamAdrs, &TfrmMain::btnSpamAdrsClick},
        {btnNoSpamAdrs, &TfrmMain::btnNoSpamAdrsClick},
        {btnPrintP, &TfrmMain::btnPrintPClick},
        {btnSndRecv, &TfrmMain::btnSndRecvClick},
        {toolBtnAccSettings, &TfrmMain::toolBtnAccSettingsClick},
        {btnCMsg, &TfrmMain::btnCMsgClick},
        {AdvToolBarButton5, &TfrmMain::AdvToolBarButton5Click},
        {AdvToolBarButton1, &TfrmMain::AdvToolBarButton1Click},
        {AdvToolBarButton4, &TfrmMain::AdvToolBarButton4Click},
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
    edtSearch = searchField(pnLeft_2, &btnCSrch);
    column->addWidget(edtSearch);
    opMain = new FolderPager(
        *dm, [this](const QString& text) { showError(text); }, pnLeft_2);
    column->addWidget(opMain, 1);
    grids = opMain->grids;
    models = opMain->models;
    pnNone_ = opMain->pnNone;
    lblMsg_pnNone_ = opMain->lblMsg;
    gifWt_ = opMain->gifWt;
    mnuSelectAll = opMain->mnuSelectAll;
    connect(opMain->Select1, &QAction::triggered, this, &TfrmMain::Select1Click);
    connect(mnuSelectAll, &QAction::triggered, this, &TfrmMain::mnuSelectAllClick);
    connect(opMain, &FolderPager::rowClicked, this, [this](int page, const QModelIndex& index) {
        command([&] {
            session->PageTables[size_t(page)]->setRecNo(index.row() + 1);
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
        if (row >= 0) command([&] { session->PageTables[size_t(page)]->setRecNo(row + 1); });
    });
    connect(edtSearch, &QLineEdit::textChanged, this, &TfrmMain::edtSearchChange);
    connect(btnCSrch, &QAction::triggered, this, &TfrmMain::btnCSrchClick);
    connect(opMain, &QTabWidget::currentChanged, this, &TfrmMain::opMainChanging);
}

void TfrmMain::buildRight()
{
    preview = new PreviewPane([this](const QString& text) { showError(text); }, true, this);
    preview->layout()->setContentsMargins(6, 4, 4, 0);
    preview->notice = [this](const QString& text) { showStatus(text); };
    preview->dialogHook = [this](QDialog* d) {
        if (dialogHook) dialogHook(d);
    };
    preview->startAfterPaint(this);
}

void TfrmMain::buildStatusBar()
{
    sbMain = new QStatusBar(this);
    sbMain->setFocusPolicy(Qt::ClickFocus);
    setStatusBar(sbMain);
    sbPanels = addStatusPanels(sbMain);
    setPanelText(0, QStringLiteral("0 Items"));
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
        opMain->folderCountChanged(page, count);
        // The count of the page in view follows whatever changed it (a draft sent from a composer, say).
        if (page == opMain->currentIndex()) {
            setPanelText(0, itemsText(count));
            if (count == 0 && !gifWt_->isVisible()) opMain->showNoMail(page);
        }
        // The one rule sets the buttons, whatever wrote the row (a tick writes one too).
        if (page == opMain->currentIndex()) applyActionButtons(actionButtonsFor(page, count));
    });
}

void TfrmMain::wirePreviewFollow()
{
    // After the table has settled (a delete moves and resets it in one command): one look at where it is.
    m_followTimer = new QTimer(this);
    m_followTimer->setSingleShot(true);
    m_followTimer->setInterval(0);
    connect(m_followTimer, &QTimer::timeout, this, &TfrmMain::followCurrentRow);
    for (Dataset* t : session->PageTables) {
        connect(t, &Dataset::afterScroll, this, [this] { m_followTimer->start(); });
        // A rewritten or re-read row may hold other text now (a draft saved again).
        connect(t, &Dataset::rowsReset, this, [this] { m_followTimer->start(); });
        connect(t, &Dataset::rowChanged, this, [this] { m_followTimer->start(); });
    }
}

void TfrmMain::followCurrentRow()
{
    const int page = opMain->currentIndex();
    if (page < 0 || page > 5) return;
    // Silent on a store error: the list that failed tells the user once already.
    try {
        Dataset* t = session->PageTables[size_t(page)];
        if (!t->active() || t->isEmpty())
            preview->clear();
        else
            ShowInPreview(page, t->recNo() - 1, 1);
    } catch (const StoreError&) {
    }
}

void TfrmMain::FormCreate()
{
    // 1-5: shared lists, flags, the mail clients' start switches, zoom, the current account.
    session->FormCreate();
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
}

void TfrmMain::opMainChanging(int index)
{
    // Another folder chosen while a search shows: the search is over, so its text and its way back go too
    // (else the clear button would take the user back to the folder searched).
    if (index >= 0 && index != Search && opMain->isTabVisible(Search) && !edtSearch->text().isEmpty()) {
        timerWt4Search->stop();
        timerSearch->stop();
        {
            const QSignalBlocker quiet(edtSearch);
            edtSearch->clear();
        }
        edtSearchChange(QString());
        opMain->setTabVisible(Search, false);
        session->PageBeforeSearch = index;
    }
    RefreshFolderPage(index);
    // Commands act on this page's current row now: the preview shows that one.
    m_followTimer->start();
    mnuSelectAllTag = index >= 0 && index < 5 ? session->marks.SelectAllState[size_t(index)] : 0;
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
    // The results page gets no placeholder: "Search Search" would read as a search text.
    edtSearch->setPlaceholderText(
        index == Search ? QString() : QStringLiteral("Search ") + session->PageTables[size_t(index)]->name());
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
    return count == 1 ? QStringLiteral("1 Item") : QStringLiteral("%1 Items").arg(count);
}

void TfrmMain::SetActionButtons(int index)
{
    pnNone_->hide();
    if (index < 0 || index > 4) return;
    applyActionButtons(actionButtonsFor(index, 1));
}

void TfrmMain::CheckBoxClick(int page, int /*row*/, bool checked)
{
    if (page < 0 || page > 4) return;
    session->marks.CheckedCount[size_t(page)] += checked ? 1 : -1;
}

void TfrmMain::Select1Click()
{
    const int page = opMain->currentIndex();
    command([&] { session->folders->toggleMark(page); });
}

void TfrmMain::showWaitPanel()
{
    placeNoMailPanel();
    pnNone_->show();
    gifWt_->show();
    lblMsg_pnNone_->hide();
    // Painted now, without running other events: no run may start inside the command that follows.
    pnNone_->repaint();
}

void TfrmMain::endWait()
{
    gifWt_->hide();
    lblMsg_pnNone_->show();
}

void TfrmMain::mnuSelectAllClick()
{
    const int page = opMain->currentIndex();
    if (page < 0 || page > 4 || session->folders->marksPending())
        return; // the results page has no marks of its own
    Dataset* t = activeTable();
    if (!t->active()) return;
    // Written on the worker; the page is drawn again once, when the marks are in.
    const bool ok = command([&] {
        if (t->recordCount() > 3) showWaitPanel();
        mnuSelectAllTag = session->folders->toggleAllMarks(page, [this, page] {
            endWait();
            RefreshFolderPage(page);
        });
    });
    if (!ok) endWait();
}

void TfrmMain::btnDeleteClick()
{
    const int page = opMain->currentIndex();
    Dataset* t = activeTable();
    bool empty = true;
    command([&] { empty = !t->active() || t->isEmpty(); });
    if (empty || session->folders->marksPending()) return;
    const bool many = page <= Trash && session->marks.CheckedCount[size_t(page)] >= 2;
    // Trash keeps nothing after this: asked once, No unless the user says otherwise.
    if (page == Trash &&
        !confirmPermanentDelete(
            this,
            many ? QStringLiteral("the %1 marked messages").arg(session->marks.CheckedCount[size_t(page)])
                 : QStringLiteral("this message"),
            dialogHook))
        return;
    if (many) showWaitPanel();
    // Many marked rows go on the worker; the page is drawn again once, when they are gone.
    const bool ok = command([&] {
        session->folders->deleteMessages(page, [this, page, t] {
            endWait();
            // Delete names the count even when it is 0.
            command([&] {
                opMain->setTabText(page, QStringLiteral("%1 (%2)").arg(t->name()).arg(t->recordCount()));
            });
            RefreshFolderPage(page);
        });
    });
    if (!ok) {
        endWait();
        RefreshFolderPage(page);
    }
}

void TfrmMain::btnSpamClick()
{
    const int page = opMain->currentIndex();
    if (page == Spam) return;
    command([&] { session->folders->moveCurrent(page, *dm->Spam); });
    RefreshFolderPage(page);
}

void TfrmMain::btnNSpamClick()
{
    const int page = opMain->currentIndex();
    if (page != Spam) return;
    command([&] { session->folders->moveCurrent(page, *dm->Inbox); });
    RefreshFolderPage(page);
}

void TfrmMain::btnSpamAdrsClick()
{
    bool added = false;
    command(
        [&] { added = session->folders->addSenderOfCurrent(opMain->currentIndex(), *dm->BlockedSenders); });
    if (added && opMain->currentIndex() == Inbox) btnSpamClick();
}

void TfrmMain::btnNoSpamAdrsClick()
{
    bool added = false;
    command([&] { added = session->folders->addSenderOfCurrent(opMain->currentIndex(), *dm->SafeSenders); });
    // The page's rule again: Not Spam stays on for Spam.
    if (added) SetActionButtons(opMain->currentIndex());
}

void TfrmMain::ShowInPreview(int page, int row, int column)
{
    Q_UNUSED(row);
    Dataset* t = session->PageTables[size_t(page)];
    if (!t->active() || t->isEmpty() || column < 1) return;
    session->folders->markRead(page);
    // The shown message is known by identity (Number repeats after deletions and moves); the pane shows it
    // again only when its text changed.
    preview->showRow(*t, page, page == Inbox || page == Sent || page == Drafts);
}

void TfrmMain::btnZoomInClick(QToolButton* sender)
{
    session->ZoomLevel = nextZoomLevel(session->ZoomLevel, sender->property("tag").toInt() == 1);
    btnZoomOut->setEnabled(session->ZoomLevel > 2);
    btnZoomIn->setEnabled(session->ZoomLevel < 6);
    preview->setZoomLevel(session->ZoomLevel);
}

void TfrmMain::toolBtnAccSettingsClick()
{
    if (m_accountListOpen) return;
    m_accountListOpen = true;
    {
        TfrmAccSettings list(session, this);
        list.dialogHook = dialogHook;
        if (accountListHook) accountListHook(&list);
        list.exec();
    }
    m_accountListOpen = false;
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

void TfrmMain::clearStatusPanels()
{
    setPanelText(1, QString());
    sbPanels[4]->findChild<QProgressBar*>()->setVisible(false);
}

void TfrmMain::runFinished(bool sending)
{
    // One notice for what arrived in the Inbox while the window was out of sight; Spam gets none.
    const int arrived = std::exchange(m_newInInbox, 0);
    if (arrived > 0 && (!isVisible() || isMinimized() || !isActiveWindow())) {
        std::optional<NewMailNotice> notice;
        command([&] { notice = inboxNotice(*session->dm.Inbox, arrived); });
        if (notice) {
            lastNotice = notice->title + u'\n' + notice->text;
            if (SysTray->isVisible()) SysTray->showMessage(notice->title, notice->text, windowIcon(), 10000);
        }
    }
    updateUnreadTip();
    if (frmSndRecv && frmSndRecv->isVisible()) frmSndRecv->receiveRunFinished(sending);
}

void TfrmMain::updateUnreadTip()
{
    command([&] { SysTray->setToolTip(unreadTip(*session->dm.Inbox)); });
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
        setPanelText(1, QStringLiteral("The link could not be read: it is not a mailto: link."));
        return;
    }
    if (session->MyAcc.SMTP.isEmpty()) {
        toolBtnAccSettings->click();
        return;
    }
    openComposer(mailtoStart(*link));
}

void TfrmMain::folderFilled(int page)
{
    if (page == Tdm::pgInbox) ++m_newInInbox;
    // Mail arrived on the page in view: its count and buttons follow.
    if (page == opMain->currentIndex()) RefreshFolderPage(page);
}

void TfrmMain::askPassword()
{
    TfrmLogin frmLogin(session, this);
    if (dialogHook) dialogHook(&frmLogin);
    frmLogin.exec();
}

void TfrmMain::recreateSndRecv()
{
    delete frmSndRecv;
    frmSndRecv = new TfrmSndRecv(session, this);
}

void TfrmMain::btnSndRecvClick()
{
    if (session->MyAcc.EmailAddress.isEmpty()) return;
    if (frmSndRecv && frmSndRecv->isVisible()) {
        frmSndRecv->raise();
        frmSndRecv->activateWindow();
        return;
    }
    if (session->runActive()) {
        // After the run under way, once.
        session->prepareSendReceive();
        return;
    }
    if (!session->sendReceivePrepared()) {
        session->prepareSendReceive();
        recreateSndRecv();
    }
    if (!frmSndRecv) recreateSndRecv();
    frmSndRecv->show();
}

void TfrmMain::btnCMsgClick()
{
    if (session->MyAcc.SMTP.isEmpty()) {
        toolBtnAccSettings->click();
        return;
    }
    openComposer(newMessageStart());
}

void TfrmMain::openMessageWindow(int page)
{
    qint64 row = 0;
    command([&] {
        Dataset* t = session->PageTables[size_t(page)];
        if (t->active() && !t->isEmpty()) row = t->currentRowId();
    });
    if (!row) return;
    TfrmShwEml window(session, this, page, row);
    if (dialogHook) dialogHook(&window);
    window.exec();
}

void TfrmMain::edtSearchChange(const QString& text)
{
    // The scan under way was for an older text: its rows would mix with the new ones.
    ++searchGeneration;
    if (searchJob) std::exchange(searchJob, nullptr)->cancel();
    if (!text.isEmpty()) {
        btnCSrch->setVisible(true);
        pnNone_->hide();
        timerWt4Search->start(); // from this keystroke again
    } else {
        btnCSrch->setVisible(false);
    }
}

void TfrmMain::timerWt4SearchTimer()
{
    showWaitPanel();
    timerSearch->start();
}

void TfrmMain::timerSearchTimer()
{
    if (opMain->currentIndex() != Search) session->PageBeforeSearch = opMain->currentIndex();
    Dataset* folder = session->PageTables[size_t(qBound(0, session->PageBeforeSearch, 4))];
    const QString text = edtSearch->text();
    const QString table = folder->tableName();
    if (searchJob) searchJob->cancel();
    command([this] { dm->Search->forgetAllRows(); });
    // The results page shows with the first page of rows found (or at the end, when there is none).
    auto shown = std::make_shared<bool>(false);
    auto show = [this, shown](bool ended) {
        if (!*shown) {
            *shown = true;
            opMain->setTabVisible(Search, true);
            opMain->setCurrentIndex(Search);
        }
        bool empty = true;
        command([&] { empty = dm->Search->isEmpty(); });
        if (empty && ended) {
            placeNoMailPanel();
            lblMsg_pnNone_->setText(QStringLiteral("No results found."));
            pnNone_->show();
        } else if (!empty) {
            pnNone_->hide();
        }
        endWait();
    };
    const quint64 generation = ++searchGeneration;
    searchJob = session->folders->startSearch(
        [this, table, text, show](BulkJob& work) {
            SearchSink sink;
            sink.stop = [&work] { return work.cancelled(); };
            sink.page = [this, &work, show](const QVector<qint64>& added) {
                work.post([this, added, show] {
                    command([&] { dm->Search->appendRows(added); });
                    show(false);
                });
            };
            searchInto(work.db(), table, text, sink);
        },
        // The end belongs to this scan only while no newer text replaced it.
        [this, show, generation](const QString& error) {
            if (generation != searchGeneration) return;
            searchJob.reset();
            show(true);
            if (!error.isEmpty()) showError(error);
        });
}

void TfrmMain::btnCSrchClick()
{
    edtSearch->clear();
    btnCSrch->setVisible(false);
    opMain->setTabVisible(Search, false);
    opMain->setCurrentIndex(session->PageBeforeSearch);
    pnLeft_2->setFocus();
    SetActionButtons(opMain->currentIndex());
}

void TfrmMain::AdvToolBarButton1Click()
{
    QFileDialog& dialog = *keptFileDialog(this, QStringLiteral("exportDialog"), [](QFileDialog& d) {
        d.setWindowTitle(QStringLiteral("Export"));
        d.setNameFilter(QStringLiteral("Quorvane Emails File (*.eml)"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("eml"));
    });
    if (dialogHook) dialogHook(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    impExpFile = dialog.selectedFiles().first();
    timerImpExpTag = 2;
    timerImpExp->start();
}

void TfrmMain::AdvToolBarButton4Click()
{
    QFileDialog& dialog = *keptFileDialog(this, QStringLiteral("importDialog"), [](QFileDialog& d) {
        d.setWindowTitle(QStringLiteral("Import"));
        d.setNameFilter(QStringLiteral("Quorvane Emails File (*.eml);;All Files (*)"));
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDefaultSuffix(QStringLiteral("eml"));
    });
    if (dialogHook) dialogHook(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    impExpFile = dialog.selectedFiles().first();
    timerImpExpTag = 1;
    timerImpExp->start();
}

void TfrmMain::timerImpExpTimer()
{
    // On the worker, after any bulk work before it; runs that come due wait until it ends.
    const bool import = timerImpExpTag == 1;
    const QString file = impExpFile;
    const ExchangeFiles files = ExchangeFiles::of(*dm);
    setPanelText(2, import ? QStringLiteral("Import Emails:") : QStringLiteral("Export Emails:"));
    QPointer<QProgressBar> progress = static_cast<QProgressBar*>(sbPanels[3]);
    progress->setRange(0, 0);
    progress->setValue(0);
    progress->setVisible(true);
    ++impExpRuns;
    auto result = std::make_shared<MailExchange>();
    session->folders->startBulk(
        [import, file, files, result, progress](BulkJob& job) {
            // The bar counts the rows copied.
            const ExchangeProgress counted = [&job, progress](int done, int total) {
                job.post([progress, done, total] {
                    if (!progress) return;
                    progress->setRange(0, qMax(total, 1));
                    progress->setValue(qMin(done, total));
                });
            };
            *result = import ? importMail(job.db(), files, file, counted)
                             : exportMail(job.db(), files, file, counted);
        },
        [this, import, result, progress](const QString& error) {
            if (--impExpRuns == 0) {
                if (progress) progress->setVisible(false);
                setPanelText(2, QString());
            }
            if (!error.isEmpty() || !result->ok)
                showError(result->message.isEmpty() ? error : result->message);
            if (import && result->ok)
                command([this] {
                    for (Dataset* t : {dm->Inbox, dm->Spam})
                        t->reloadAfter(Dataset::Change::Inserted, t->currentRowId(), t->recNo() - 1);
                });
            RefreshFolderPage(opMain->currentIndex());
            opMain->refreshCaptions([this](const QString& text) { showError(text); });
        });
}

void TfrmMain::AdvToolBarButton5Click()
{
    TfrmAdrsBook book(session, nullptr, this);
    book.dialogHook = dialogHook;
    if (dialogHook) dialogHook(&book);
    book.exec();
}

void TfrmMain::AdvToolBarButton2Click()
{
    TfrmOptions options(session, this);
    options.dialogHook = dialogHook;
    options.openAccounts = [this] { toolBtnAccSettingsClick(); };
    if (dialogHook) dialogHook(&options);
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
    if (dialogHook) dialogHook(frmSendPrgs);
    frmSendPrgs->exec();
}

void TfrmMain::sendFailed(const QString& error)
{
    if (!frmSendPrgs) recreateSendPrgs();
    frmSendPrgs->showFailure(error);
    showSendPrgs();
}

void TfrmMain::sendRunEnded()
{
    if (frmSndRecv) frmSndRecv->btnStop->setEnabled(false);
    // A message filed in Sent while that page is in view: its count and buttons follow.
    if (opMain->currentIndex() == Sent) RefreshFolderPage(Sent);
}

void TfrmMain::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvane"), text, QMessageBox::Ok, this);
    if (dialogHook) dialogHook(&box);
    box.exec();
}

void TfrmMain::showInfo(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Quorvane"), text, QMessageBox::Ok, this);
    if (dialogHook) dialogHook(&box);
    box.exec();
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
    session->quitWhenIdle([this] {
        m_exiting = true;
        close();
        QApplication::quit();
    });
}

} // namespace qv
