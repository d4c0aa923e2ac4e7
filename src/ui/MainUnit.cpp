#include "MainUnit.h"

#include "desktop/Mailto.h"
#include "store/MessageRows.h"
#include "WindowParts.h"

#include "GridSync.h"
#include "StoreGuard.h"
#include "frmAccSettingsUnit.h"
#include "frmAdrsBookUnit.h"
#include "UnitfrmShwEml.h"
#include "folders/MailExchange.h"
#include "folders/MessageFiles.h"
#include "folders/Search.h"
#include "frmComposMsgUnit.h"
#include "frmOptionsUnit.h"
#include "frmSendPrgsUnit.h"
#include "compose/Reply.h"
#include "frmLoginUnit.h"
#include "frmSndRecvUnit.h"
#include "folders/PreviewRules.h"
#include "html/PrintHeader.h"
#include "store/DataFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace qv {

TfrmMain* frmMain = nullptr;

namespace {

enum Page { Inbox = 0, Drafts = 1, Sent = 2, Spam = 3, Trash = 4, Search = 5 };

QToolButton* toolButton(QWidget* parent, const QString& caption, const char* icon, QStyle::StandardPixmap fallback,
                        const QString& hint = QString())
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setIcon(themed(icon, fallback));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(64);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QGroupBox* group(const QString& title, std::initializer_list<QToolButton*> buttons)
{
    auto* box = new QGroupBox(title);
    box->setAlignment(Qt::AlignHCenter);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    for (QToolButton* b : buttons) row->addWidget(b);
    return box;
}

QWidget* ribbonPage(std::initializer_list<QGroupBox*> groups)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    for (QGroupBox* g : groups) row->addWidget(g);
    row->addStretch(1);
    return page;
}

} // namespace

TfrmMain::TfrmMain(Tdm* dataModule, QWidget* parent) : QMainWindow(parent), dm(dataModule)
{
    frmMain = this;
    // Outside a desktop that names one, use the freely licensed Breeze icons the install brings.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                            QStandardPaths::LocateDirectory))
            if (!paths.contains(dir)) paths << dir;
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("breeze"));
    }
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
    connect(session, &Session::sendReceiveStarting, this, [this] { btnSndRecvTag = 0; });

    timerAppendWb = new QTimer(this);
    timerAppendWb->setInterval(200);
    timerAppend = new QTimer(this);
    timerAppend->setInterval(500);
    connect(timerAppendWb, &QTimer::timeout, this, &TfrmMain::timerAppendWbTimer);
    connect(timerAppend, &QTimer::timeout, this, &TfrmMain::timerAppendTimer);

    buildToolbar();
    buildLeft();
    buildRight();
    spl = new QSplitter(Qt::Horizontal, this);
    spl->addWidget(pnLeft_2);
    spl->addWidget(pnWb->parentWidget());
    spl->setStretchFactor(0, 0);
    spl->setStretchFactor(1, 1);
    spl->setSizes({433, 452});
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tbPager);
    column->addWidget(spl, 1);
    setCentralWidget(central);
    buildStatusBar();
    buildTray();
    buildShortcuts();

    resize(885, 615 + tbPager->sizeHint().height() / 4);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    wireDataModule();
    FormCreate();
    session->timerRefresh->start();
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
    session->setView(nullptr);
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::buildToolbar()
{
    tbPager = new QTabWidget(this);
    tbPager->setDocumentMode(true);
    tbPager->setMaximumHeight(120);
    AdvToolBarButton1 = toolButton(this, QStringLiteral("Export..."), "document-export", QStyle::SP_DialogSaveButton);
    AdvToolBarButton4 = toolButton(this, QStringLiteral("Import..."), "document-import", QStyle::SP_DialogOpenButton);
    AdvToolBarButton5 = toolButton(this, QStringLiteral("Address Book"), "x-office-address-book", QStyle::SP_FileDialogContentsView);
    toolBtnAccSettings = toolButton(this, QStringLiteral("Accounts..."), "system-users", QStyle::SP_DirHomeIcon);
    AdvToolBarButton2 = toolButton(this, QStringLiteral("Options..."), "configure", QStyle::SP_FileDialogDetailedView);
    btnSndRecv = toolButton(this, QStringLiteral("Send/Receive"), "mail-send-receive", QStyle::SP_BrowserReload);
    btnF = toolButton(this, QStringLiteral("Forward"), "mail-forward", QStyle::SP_ArrowForward, QStringLiteral("Ctrl + F"));
    btnR = toolButton(this, QStringLiteral("Reply"), "mail-reply-sender", QStyle::SP_ArrowBack, QStringLiteral("Ctrl + R"));
    btnR2A = toolButton(this, QStringLiteral("Reply to All"), "mail-reply-all", QStyle::SP_ArrowBack, QStringLiteral("Alt + R"));
    btnDelete = toolButton(this, QStringLiteral("Delete"), "edit-delete", QStyle::SP_TrashIcon, QStringLiteral("Ctrl + D"));
    btnPrintP = toolButton(this, QStringLiteral("Preview"), "document-print-preview", QStyle::SP_FileDialogInfoView,
                           QStringLiteral("Print Preview"));
    btnPrint = toolButton(this, QStringLiteral("Print"), "document-print", QStyle::SP_DialogSaveButton, QStringLiteral("Print"));
    btnCMsg = toolButton(this, QStringLiteral("New..."), "mail-message-new", QStyle::SP_FileIcon,
                         QStringLiteral("New Mail Message (Ctrl + N)"));
    btnNSpam = toolButton(this, QStringLiteral("Not Spam"), "mail-mark-notjunk", QStyle::SP_DialogYesButton);
    btnSpam = toolButton(this, QStringLiteral("Spam"), "mail-mark-junk", QStyle::SP_DialogNoButton);
    btnSpamAdrs = toolButton(this, QStringLiteral("Spam Address"), "im-ban-user", QStyle::SP_MessageBoxCritical);
    btnNoSpamAdrs = toolButton(this, QStringLiteral("Trusted Address"), "im-user", QStyle::SP_DialogApplyButton);
    btnZoom = toolButton(this, QStringLiteral("100%"), "zoom-original", QStyle::SP_TitleBarNormalButton);
    btnZoomIn = toolButton(this, QStringLiteral("Zoon In"), "zoom-in", QStyle::SP_ArrowUp);
    btnZoomOut = toolButton(this, QStringLiteral("Zoom Out"), "zoom-out", QStyle::SP_ArrowDown, QStringLiteral("Ctrl + +"));
    btnZoomIn->setProperty("tag", 2);
    btnZoomOut->setProperty("tag", 1);
    for (QToolButton* b : {btnF, btnR, btnR2A, btnDelete, btnPrintP, btnPrint, btnNSpam, btnSpam, btnSpamAdrs, btnNoSpamAdrs})
        b->setEnabled(false);

    tbPager->addTab(ribbonPage({group(QStringLiteral("Email"), {AdvToolBarButton1, AdvToolBarButton4}),
                                group(QStringLiteral("General"),
                                      {AdvToolBarButton5, toolBtnAccSettings, AdvToolBarButton2, btnSndRecv})}),
                    QStringLiteral("Home"));
    tbPager->addTab(ribbonPage({group(QStringLiteral("Tools"), {btnF, btnR, btnR2A, btnDelete, btnPrintP, btnPrint, btnCMsg}),
                                group(QStringLiteral("Detect"), {btnNSpam, btnSpam, btnSpamAdrs, btnNoSpamAdrs})}),
                    QStringLiteral("Actions"));
    tbPager->addTab(ribbonPage({group(QStringLiteral("Zoom"), {btnZoom, btnZoomIn, btnZoomOut})}), QStringLiteral("View"));

    connect(btnZoom, &QToolButton::clicked, this, &TfrmMain::btnZoomClick);
    connect(btnZoomIn, &QToolButton::clicked, this, [this] { btnZoomInClick(btnZoomIn); });
    connect(btnZoomOut, &QToolButton::clicked, this, [this] { btnZoomInClick(btnZoomOut); });
    connect(btnPrint, &QToolButton::clicked, this, &TfrmMain::btnPrintClick);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmMain::btnDeleteClick);
    connect(btnSpam, &QToolButton::clicked, this, &TfrmMain::btnSpamClick);
    connect(btnNSpam, &QToolButton::clicked, this, &TfrmMain::btnNSpamClick);
    connect(btnSpamAdrs, &QToolButton::clicked, this, &TfrmMain::btnSpamAdrsClick);
    connect(btnNoSpamAdrs, &QToolButton::clicked, this, &TfrmMain::btnNoSpamAdrsClick);
    connect(btnPrintP, &QToolButton::clicked, this, &TfrmMain::btnPrintPClick);
    connect(btnSndRecv, &QToolButton::clicked, this, &TfrmMain::btnSndRecvClick);
    connect(toolBtnAccSettings, &QToolButton::clicked, this, &TfrmMain::toolBtnAccSettingsClick);
    connect(btnCMsg, &QToolButton::clicked, this, &TfrmMain::btnCMsgClick);
    connect(AdvToolBarButton5, &QToolButton::clicked, this, &TfrmMain::AdvToolBarButton5Click);
    connect(AdvToolBarButton1, &QToolButton::clicked, this, &TfrmMain::AdvToolBarButton1Click);
    connect(AdvToolBarButton4, &QToolButton::clicked, this, &TfrmMain::AdvToolBarButton4Click);
    connect(AdvToolBarButton2, &QToolButton::clicked, this, &TfrmMain::AdvToolBarButton2Click);
    connect(btnR, &QToolButton::clicked, this, &TfrmMain::btnRClick);
    connect(btnR2A, &QToolButton::clicked, this, &TfrmMain::btnR2AClick);
    connect(btnF, &QToolButton::clicked, this, &TfrmMain::btnFClick);
}

void TfrmMain::buildLeft()
{
    pnLeft_2 = new QWidget(this);
    pnLeft_2->setMinimumWidth(240);
    auto* column = new QVBoxLayout(pnLeft_2);
    column->setContentsMargins(4, 4, 0, 0);
    pnSearch = new QWidget(pnLeft_2);
    auto* searchRow = new QHBoxLayout(pnSearch);
    searchRow->setContentsMargins(0, 0, 0, 0);
    edtSearch = new QLineEdit(pnSearch);
    edtSearch->setClearButtonEnabled(false);
    btnCSrch = edtSearch->addAction(themed("edit-clear", QStyle::SP_DialogResetButton), QLineEdit::TrailingPosition);
    btnCSrch->setToolTip(QStringLiteral("Clear"));
    btnCSrch->setVisible(false);
    edtSearch->addAction(themed("edit-find", QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    searchRow->addWidget(edtSearch);
    column->addWidget(pnSearch);

    opMain = new QTabWidget(pnLeft_2);
    opMain->setDocumentMode(true);
    column->addWidget(opMain, 1);

    const QIcon unread = themed("mail-unread", QStyle::SP_FileIcon);
    const QIcon attachment = themed("mail-attachment", QStyle::SP_FileLinkIcon);
    auto icons = [unread, attachment](int index) -> QVariant {
        // The two-picture list: 0 unread, 1 attachment; any other index draws nothing.
        if (index == 0) return unread;
        if (index == 1) return attachment;
        return {};
    };
    const ModelColumn check{QStringLiteral("Select"), QString(), ModelColumn::Check};
    const ModelColumn status{QStringLiteral("ImgIndex"), QStringLiteral(" "), ModelColumn::Icon};
    const ModelColumn attIcon{QStringLiteral("AttImgIndex"), QStringLiteral(" "), ModelColumn::Icon};
    const ModelColumn from{QStringLiteral("FromEmailAddress"), QStringLiteral("From"), ModelColumn::Text};
    const ModelColumn to{QStringLiteral("ToEmailAddress"), QStringLiteral("To"), ModelColumn::Text};
    const ModelColumn subject{QStringLiteral("Subject"), QStringLiteral("Subject"), ModelColumn::Text};
    const ModelColumn date{QStringLiteral("DateTimeStr"), QStringLiteral("Date"), ModelColumn::Text};
    const std::array<QVector<ModelColumn>, 6> columns{
        QVector<ModelColumn>{check, status, attIcon, from, subject, date},
        QVector<ModelColumn>{check, to, subject, {QStringLiteral("CDate"), QStringLiteral("Date"), ModelColumn::Text}},
        QVector<ModelColumn>{check, to, subject},
        QVector<ModelColumn>{check, status, from, subject, date},
        QVector<ModelColumn>{check, status, from, subject, date},
        QVector<ModelColumn>{subject, {QStringLiteral("FromEmailAddress"), QStringLiteral("From / To"), ModelColumn::Text}, date},
    };
    Dataset* const tables[6] = {dm->Inbox, dm->Drafts, dm->Sent, dm->Spam, dm->Trash, dm->Search};
    const char* const pageNames[6] = {"pgInbox", "pgDrafts", "pgSent", "pgSpam", "pgTrash", "pgSearch"};
    const char* const gridNames[6] = {"dbgInbox", "dbgDrafts", "dbgSent", "dbgSpam", "dbgTrash", "DBAdvGrid1"};
    QFont bold = font();
    bold.setBold(true);

    AdvPopupMenu1 = new QMenu(this);
    Select1 = AdvPopupMenu1->addAction(QStringLiteral("Select"), this, &TfrmMain::Select1Click);
    mnuSelectAll = AdvPopupMenu1->addAction(QStringLiteral("Select or deselect all messages"), this, &TfrmMain::mnuSelectAllClick);

    for (int i = 0; i < 6; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(pageNames[i]));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* grid = new QTableView(page);
        grid->setObjectName(QLatin1String(gridNames[i]));
        auto* model = new DatasetModel(tables[i], columns[size_t(i)], grid);
        model->setIconProvider(icons);
        if (i == Inbox || i == Spam || i == Trash)
            model->setRowRole(Qt::FontRole, QStringLiteral("ImgIndex"),
                              [bold](const QVariant& v) { return !v.isNull() && v.toInt() == 0 ? QVariant(bold) : QVariant(); });
        grid->setModel(model);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setShowGrid(false);
        grid->setAlternatingRowColors(true);
        grid->setWordWrap(false);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
        grid->horizontalHeader()->setHighlightSections(false);
        grid->horizontalHeader()->setMinimumSectionSize(22);
        for (int c = 0; c < columns[size_t(i)].size(); ++c) {
            const ModelColumn& mc = columns[size_t(i)][c];
            if (mc.field == QLatin1String("Subject")) {
                // The subject takes what the other columns leave.
                grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
                continue;
            }
            const bool date = mc.field == QLatin1String("DateTimeStr") || mc.field == QLatin1String("CDate");
            grid->setColumnWidth(c, mc.kind != ModelColumn::Text ? 24 : date ? 118 : 130);
        }
        layout->addWidget(grid);
        pages[size_t(i)] = page;
        grids[size_t(i)] = grid;
        models[size_t(i)] = model;
        opMain->addTab(page, tables[i]->name());
        const int pageIndex = i;
        connect(grid, &QTableView::clicked, this, [this, pageIndex](const QModelIndex& index) {
            command([&] {
                session->PageTables[size_t(pageIndex)]->setRecNo(index.row() + 1);
                ShowInPreview(pageIndex, index.row(), index.column());
            });
        });
        bindCurrentRow(grid, model, [this](const QString& text) { showError(text); });
        if (i == Drafts) connect(grid, &QTableView::doubleClicked, this, [this] { dbgDraftsDblClick(); });
        if (i == Inbox || i == Sent || i == Spam || i == Trash)
            connect(grid, &QTableView::doubleClicked, this, [this, pageIndex] { openMessageWindow(pageIndex); });
        connect(model, &DatasetModel::checkToggled, this,
                [this, pageIndex](int row, bool checked) { CheckBoxClick(pageIndex, row, checked); });
        if (i != Sent && i != Search) {
            grid->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, pageIndex](const QPoint& pos) {
                const QModelIndex index = grid->indexAt(pos);
                if (index.isValid()) {
                    grid->setCurrentIndex(index);
                    command([&] { session->PageTables[size_t(pageIndex)]->setRecNo(index.row() + 1); });
                }
                AdvPopupMenu1->popup(grid->viewport()->mapToGlobal(pos));
            });
        }
    }
    dbgInbox = grids[Inbox];
    dbgDrafts = grids[Drafts];
    dbgSent = grids[Sent];
    dbgSpam = grids[Spam];
    dbgTrash = grids[Trash];
    DBAdvGrid1 = grids[Search];
    opMain->setTabVisible(Search, false);
    opMain->setTabText(Search, QStringLiteral("Search"));

    pnNone_ = new QFrame(opMain);
    pnNone_->setAutoFillBackground(true);
    auto* noneLayout = new QVBoxLayout(pnNone_);
    lblMsg_pnNone_ = new QLabel(pnNone_);
    lblMsg_pnNone_->setAlignment(Qt::AlignCenter);
    lblMsg_pnNone_->setWordWrap(true);
    lblMsg_pnNone_->setStyleSheet(QStringLiteral("color: palette(mid); font-size: 11pt;"));
    gifWt_ = new QProgressBar(pnNone_);
    gifWt_->setRange(0, 0);
    gifWt_->setTextVisible(false);
    gifWt_->setMaximumWidth(160);
    gifWt_->hide();
    noneLayout->addStretch(1);
    noneLayout->addWidget(lblMsg_pnNone_);
    noneLayout->addWidget(gifWt_, 0, Qt::AlignHCenter);
    noneLayout->addStretch(2);
    pnNone_->hide();
    opMain->installEventFilter(this);
    connect(edtSearch, &QLineEdit::textChanged, this, &TfrmMain::edtSearchChange);
    connect(btnCSrch, &QAction::triggered, this, &TfrmMain::btnCSrchClick);
    connect(opMain, &QTabWidget::currentChanged, this, &TfrmMain::opMainChanging);
}

void TfrmMain::buildRight()
{
    auto* right = new QWidget(this);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(6, 4, 4, 0);
    column->setSpacing(4);

    pnMailDetails = new QWidget(right);
    auto* details = new QGridLayout(pnMailDetails);
    details->setContentsMargins(4, 4, 4, 4);
    details->setVerticalSpacing(2);
    lblSubject = headerField(pnMailDetails);
    QFont subjectFont = lblSubject->font();
    subjectFont.setPointSizeF(subjectFont.pointSizeF() * 1.35);
    subjectFont.setBold(true);
    lblSubject->setFont(subjectFont);
    lblSentMail = headerField(pnMailDetails);
    lblFrom = headerField(pnMailDetails);
    lblTo = headerField(pnMailDetails);
    details->addWidget(lblSubject, 0, 0, 1, 2);
    const std::pair<const char*, QLineEdit*> rows[] = {{"Sent:", lblSentMail}, {"From:", lblFrom}, {"To:", lblTo}};
    int r = 1;
    for (const auto& [label, field] : rows) {
        auto* l = new QLabel(QLatin1String(label), pnMailDetails);
        l->setStyleSheet(QStringLiteral("color: palette(mid);"));
        details->addWidget(l, r, 0);
        details->addWidget(field, r++, 1);
    }
    details->setColumnStretch(1, 1);
    column->addWidget(pnMailDetails);

    pnMsg = new QWidget(right);
    pnMsg->setAutoFillBackground(true);
    // Its own text colour with its own background: readable under a dark desktop palette too.
    pnMsg->setStyleSheet(QStringLiteral("background: #fff8dc; color: #1a1a1a; border-radius: 3px;"));
    auto* bar = new QHBoxLayout(pnMsg);
    bar->setContentsMargins(6, 2, 6, 2);
    auto* clip = new QLabel(pnMsg);
    clip->setPixmap(themed("mail-attachment", QStyle::SP_FileLinkIcon).pixmap(16, 16));
    bar->addWidget(clip);
    bar->addWidget(new QLabel(QStringLiteral("This message have a attachment."), pnMsg), 1);
    btnBold = new QToolButton(pnMsg);
    btnBold->setText(QStringLiteral("Attachments"));
    btnBold->setPopupMode(QToolButton::InstantPopup);
    mnuAtt = new QMenu(btnBold);
    btnBold->setMenu(mnuAtt);
    bar->addWidget(btnBold);
    pnMsg->hide();
    column->addWidget(pnMsg);

    pnWb = new QWidget(right);
    auto* wbLayout = new QVBoxLayout(pnWb);
    wbLayout->setContentsMargins(0, 0, 0, 0);
    // The browser engine starts once the window has painted its lists: they need no engine, and a
    // large Inbox shows sooner.
    wbMain = new HtmlView(pnWb, true);
    installEventFilter(this);
    wbLayout->addWidget(wbMain);
    column->addWidget(pnWb, 1);
    wbPrnt = nullptr; // made when first printing: nobody waits for it at start-up
    connect(wbMain, &HtmlView::documentComplete, this, [this] {
        if (isVisible()) wbMain->setFocus();
    });

    OldRow = new QLabel(QStringLiteral("Sent:"), this);
    OldRow->hide();
}

void TfrmMain::buildStatusBar()
{
    sbMain = new QStatusBar(this);
    sbMain->setFocusPolicy(Qt::ClickFocus);
    setStatusBar(sbMain);
    const int widths[6] = {100, 240, 90, 200, 20, 50};
    for (int i = 0; i < 6; ++i) {
        QWidget* panel;
        if (i == 3) {
            auto* progress = new QProgressBar(sbMain);
            progress->setTextVisible(false);
            progress->setVisible(false);
            panel = progress;
        } else if (i == 4) {
            panel = new QWidget(sbMain);
            auto* busy = new QProgressBar(panel);
            busy->setRange(0, 0);
            busy->setTextVisible(false);
            busy->setGeometry(2, 4, 16, 10);
            busy->hide();
        } else {
            panel = new QLabel(sbMain);
        }
        panel->setFixedWidth(widths[i]);
        sbMain->addWidget(panel, i == 5 ? 1 : 0);
        sbPanels[size_t(i)] = panel;
    }
    setPanelText(0, QStringLiteral("0 Items"));
    sbPanels[0]->installEventFilter(this);
    sbPanels[5]->setMinimumWidth(50);
    sbPanels[5]->setMaximumWidth(QWIDGETSIZE_MAX);
}

void TfrmMain::setPanelText(int panel, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(sbPanels[size_t(panel)])) label->setText(text);
}

void TfrmMain::buildTray()
{
    SysTray = new QSystemTrayIcon(windowIcon(), this);
    SysTray->setToolTip(QStringLiteral("Quorvane"));
    mnuSysTray = new QMenu(this);
    QAction* Quorvane1 = mnuSysTray->addAction(QStringLiteral("Quorvane"), this, [this] {
        show();
        raise();
        activateWindow();
    });
    mnuSysTray->setDefaultAction(Quorvane1);
    mnuSysTray->addAction(QStringLiteral("Compose"), this, [this] {
        if (btnCMsg->isEnabled()) btnCMsg->click();
    });
    mnuSysTray->addAction(QStringLiteral("Send/Receive"), btnSndRecv, &QToolButton::click);
    mnuSysTray->addAction(QStringLiteral("Exit"), this, &TfrmMain::Exit);
    SysTray->setContextMenu(mnuSysTray);
    connect(SysTray, &QSystemTrayIcon::messageClicked, this, &TfrmMain::bringToFront);
    connect(SysTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            show();
            raise();
            activateWindow();
        }
    });
    if (QSystemTrayIcon::isSystemTrayAvailable()) SysTray->show();
}

QAction* TfrmMain::hiddenAction(const QString& name, const QKeySequence& key, std::function<void()> act)
{
    auto* a = new QAction(name, this);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, std::move(act));
    addAction(a);
    return a;
}

void TfrmMain::buildShortcuts()
{
    auto clickIfEnabled = [](QToolButton* b) {
        return [b] {
            if (b->isEnabled()) b->click();
        };
    };
    Delete1 = hiddenAction(QStringLiteral("Delete1"), QKeySequence(Qt::Key_Delete), [this] { Delete1Click(); });
    ArrowUp = hiddenAction(QStringLiteral("ArrowUp"), QKeySequence(Qt::Key_Up), [this] { ArrowUpClick(); });
    ArrowDown = hiddenAction(QStringLiteral("ArrowDown"), QKeySequence(Qt::Key_Down), [this] { ArrowDownClick(); });
    CtrlA1 = hiddenAction(QStringLiteral("CtrlA1"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { mnuSelectAll->trigger(); });
    CtrlR1 = hiddenAction(QStringLiteral("CtrlR1"), QKeySequence(Qt::CTRL | Qt::Key_R), clickIfEnabled(btnR));
    CtrlF1 = hiddenAction(QStringLiteral("CtrlF1"), QKeySequence(Qt::CTRL | Qt::Key_F), clickIfEnabled(btnF));
    AltA1 = hiddenAction(QStringLiteral("AltA1"), QKeySequence(Qt::ALT | Qt::Key_A), clickIfEnabled(btnR2A));
    CtrlD1 = hiddenAction(QStringLiteral("CtrlD1"), QKeySequence(Qt::CTRL | Qt::Key_D), clickIfEnabled(btnDelete));
    CtrlN1 = hiddenAction(QStringLiteral("CtrlN1"), QKeySequence(Qt::CTRL | Qt::Key_N), clickIfEnabled(btnCMsg));
}

void TfrmMain::wireDataModule()
{
    for (DatasetModel* model : models)
        connect(model, &DatasetModel::storeFailed, this, &TfrmMain::showError, Qt::QueuedConnection);
    connect(dm, &Tdm::storeFailed, this, &TfrmMain::showError, Qt::QueuedConnection);
    connect(dm, &Tdm::pageCaptionChanged, this, [this](int page, const QString& caption) { opMain->setTabText(page, caption); });
    connect(dm, &Tdm::folderButtonsChanged, this, [this](bool reply, bool forward, bool del) {
        btnR->setEnabled(reply);
        btnF->setEnabled(forward);
        btnDelete->setEnabled(del);
    });
    connect(dm, &Tdm::noMailPanelHidden, pnNone_, &QWidget::hide);
}

void TfrmMain::FormCreate()
{
    // 1-5: shared lists, flags, the mail clients' start switches, zoom, the current account.
    session->FormCreate();
    opMain->setTabVisible(Search, false);
    command([this] {
        // 6: captions.
        for (int page = Inbox; page <= Trash; ++page) {
            Dataset* t = session->PageTables[size_t(page)];
            opMain->setTabText(page, Tdm::folderCaption(t->name(), t->active() ? t->recordCount() : 0));
        }
        // 7: the Inbox page.
        opMain->blockSignals(true);
        opMain->setCurrentIndex(Inbox);
        opMain->blockSignals(false);
        opMainChanging(Inbox);
    });
    // 8
    wbMain->navigateBlank();
}

int TfrmMain::activePage() const { return opMain->currentIndex(); }

void TfrmMain::opMainChanging(int index)
{
    dm->setActivePage(index);
    RefreshFolderPage(index);
    mnuSelectAllTag = index >= 0 && index < 5 ? session->marks.SelectAllState[size_t(index)] : 0;
}

void TfrmMain::placeNoMailPanel()
{
    // Over the active page's list only, in the pager's own coordinates: the tab bar stays reachable.
    if (QWidget* page = opMain->currentWidget()) pnNone_->setGeometry(QRect(page->mapTo(opMain, QPoint(0, 0)), page->size()));
    pnNone_->raise();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Paint && !wbMain->started()) {
        removeEventFilter(this);
        QTimer::singleShot(0, wbMain, &HtmlView::start);
    }
    if (watched == sbPanels[0] && event->type() == QEvent::MouseButtonRelease) {
        showSendPrgs();
        return true;
    }
    if (watched == opMain && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) placeNoMailPanel();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeNoMailPanel();
}

void TfrmMain::RefreshFolderPage(int index)
{
    if (index < 0 || index > 5) return;
    Dataset* t = session->PageTables[size_t(index)];
    const QString name = t->name();
    // The results page gets no placeholder: "Search Search" would read as a search text.
    edtSearch->setPlaceholderText(index == Search ? QString() : QStringLiteral("Search ") + name);
    int count = 0;
    command([&] { count = t->active() ? t->recordCount() : 0; });
    if (count > 0) {
        SetActionButtons(index);
    } else {
        placeNoMailPanel();
        pnNone_->show();
        lblMsg_pnNone_->setText(QStringLiteral("There are no emails in your ") + name + QStringLiteral(" folder."));
        applyActionButtons({});
    }
    setPanelText(0, QStringLiteral("%1 Items").arg(count));
}

void TfrmMain::SetActionButtons(int index)
{
    pnNone_->hide();
    if (index < 0 || index > 4) return;
    applyActionButtons(actionButtonsFor(index, 1));
}

void TfrmMain::applyActionButtons(const ActionButtons& b)
{
    ActionButtonRow{btnR, btnR2A, btnF, btnDelete, btnSpam, btnNSpam, btnSpamAdrs, btnNoSpamAdrs, btnPrint, btnPrintP}.apply(b);
}

bool TfrmMain::command(const std::function<void()>& run) { return guarded(*this, run); }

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
    if (page < 0 || page > 4 || session->folders->marksPending()) return; // the results page has no marks of its own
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

void TfrmMain::ArrowUpClick()
{
    Dataset* t = activeTable();
    command([&] {
        if (!t->active() || t->isEmpty()) return;
        t->prior();
        grids[size_t(opMain->currentIndex())]->selectRow(t->recNo() - 1);
    });
}

void TfrmMain::ArrowDownClick()
{
    Dataset* t = activeTable();
    command([&] {
        if (!t->active() || t->isEmpty()) return;
        t->next();
        QTableView* grid = grids[size_t(opMain->currentIndex())];
        auto* model = models[size_t(opMain->currentIndex())];
        while (model->rowCount() < t->recNo() && model->canFetchMore({})) model->fetchMore({});
        grid->selectRow(t->recNo() - 1);
    });
}

void TfrmMain::Delete1Click()
{
    // The key works even while the button is disabled; the command checks for itself.
    btnDeleteClick();
}

void TfrmMain::btnDeleteClick()
{
    const int page = opMain->currentIndex();
    Dataset* t = activeTable();
    bool empty = true;
    command([&] { empty = !t->active() || t->isEmpty(); });
    if (empty || session->folders->marksPending()) return;
    const bool many = page <= Trash && session->marks.CheckedCount[size_t(page)] >= 2;
    if (many) showWaitPanel();
    // Many marked rows go on the worker; the page is drawn again once, when they are gone.
    const bool ok = command([&] {
        session->folders->deleteMessages(page, [this, page, t] {
            endWait();
            // Delete names the count even when it is 0.
            command([&] { opMain->setTabText(page, QStringLiteral("%1 (%2)").arg(t->name()).arg(t->recordCount())); });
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
    command([&] { added = session->folders->addSenderOfCurrent(opMain->currentIndex(), *dm->BlockedSenders); });
    if (added && opMain->currentIndex() == Inbox) btnSpamClick();
}

void TfrmMain::btnNoSpamAdrsClick()
{
    bool added = false;
    command([&] { added = session->folders->addSenderOfCurrent(opMain->currentIndex(), *dm->SafeSenders); });
    if (added && opMain->currentIndex() == Spam) btnNSpam->setEnabled(true);
}

void TfrmMain::ShowInPreview(int page, int row, int column)
{
    Q_UNUSED(row);
    Dataset* t = session->PageTables[size_t(page)];
    if (!t->active() || t->isEmpty() || column < 1) return;
    // The shown message is remembered by identity: Number repeats after deletions and moves.
    const qint64 id = t->currentRowId();
    if (OldRow->text() == t->name() && OldRowId == id) return;

    const QString ran = MessageFiles::ranName(t->value(QStringLiteral("Ran")));
    // Inline images of this message (and nothing else) may load.
    wbMain->navigateBlank(MessageFiles::imagesFolder(tempFolder(), ran));
    // A written message shows the pictures its writer put into it.
    if (t->hasField(QStringLiteral("Pictures")))
        for (const QString& p : MessageFiles::pictures(t->value(QStringLiteral("Pictures")).toString(), tempFolder())) {
            if (QFileInfo(p).isDir())
                for (const QFileInfo& inside : QDir(p).entryInfoList(QDir::Files)) wbMain->allowLocalFile(inside.absoluteFilePath());
            else
                wbMain->allowLocalFile(p);
        }
    session->folders->markRead(page);
    const QVariant msg = t->value(QStringLiteral("Msg"));
    if (!msg.isNull()) {
        session->PendingHtml = msg.toString();
        timerAppendWb->start();
    }
    auto set = [t](QLineEdit* field, const char* column) {
        const QVariant v = t->value(QLatin1String(column));
        if (!v.isNull()) {
            field->setText(v.toString());
            field->setCursorPosition(0);
        }
    };
    set(lblSubject, "Subject");
    if (page == Sent || page == Drafts) {
        set(lblFrom, "FromEmailAddress");
    } else if (!t->value(QStringLiteral("FromName")).isNull()) {
        // A null address counts as empty text.
        lblFrom->setText(t->value(QStringLiteral("FromName")).toString() + QStringLiteral(" <") +
                         t->value(QStringLiteral("FromEmailAddress")).toString() + u'>');
        lblFrom->setCursorPosition(0);
    }
    set(lblTo, "ToEmailAddress");
    set(lblSentMail, "DateTimeStr");
    OldRow->setText(t->name());
    OldRowId = id;
    if (page == Inbox) {
        const int count = t->value(QStringLiteral("AttCount")).toInt();
        if (count > 0) {
            pnMsg->show();
            // The menu belongs to this message, whatever row is current when an item is chosen.
            m_attachmentRan = ran;
            BuildAttachmentMenu(t->value(QStringLiteral("AttName")).toString(), count);
        } else {
            pnMsg->hide();
        }
    }
}

void TfrmMain::timerAppendWbTimer()
{
    timerAppendWb->stop();
    wbMain->AppendHtml(session->PendingHtml);
}

void TfrmMain::BuildAttachmentMenu(const QString& names, int count)
{
    mnuAtt->clear();
    int k = 0;
    for (const QString& token : attachmentTokens(names, count)) {
        QAction* item = mnuAtt->addAction(token);
        item->setProperty("tag", ++k);
        connect(item, &QAction::triggered, this, [this, item] { mnudlAttClick(item); });
    }
}

void TfrmMain::mnudlAttClick(QAction* item, const QString& chosenFolder)
{
    QString folder = chosenFolder;
    if (folder.isEmpty()) {
        QFileDialog dialog(this, QStringLiteral("Select Directory"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialogHook) dialogHook(&dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        folder = dialog.selectedFiles().first();
    }
    QString why;
    const QString saved = copyAttachment(downloadsFolder(), m_attachmentRan, item->text(), folder, &why);
    if (saved.isEmpty()) {
        showError(QStringLiteral("The attachment \"%1\" could not be saved: %2.").arg(item->text(), why));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(saved));
}

void TfrmMain::btnZoomClick() { wbMain->SetZoom(1.0); }

void TfrmMain::btnZoomInClick(QToolButton* sender)
{
    session->ZoomLevel = nextZoomLevel(session->ZoomLevel, sender->property("tag").toInt() == 1);
    btnZoomOut->setEnabled(session->ZoomLevel > 2);
    btnZoomIn->setEnabled(session->ZoomLevel < 6);
    wbMain->SetZoom(zoomFactor(session->ZoomLevel));
}

void TfrmMain::PreparePrint(Dataset* table)
{
    if (!wbPrnt) {
        wbPrnt = new HtmlView(this);
        wbPrnt->hide();
    }
    Dataset* t = table ? table : activeTable();
    wbPrnt->navigateBlank(MessageFiles::imagesFolder(tempFolder(), t->value(QStringLiteral("Ran"))));
    session->PendingHtml = QStringLiteral("<br><hr>") + printHeaderOfRow(t) + t->value(QStringLiteral("Msg")).toString();
    timerAppend->start();
}

void TfrmMain::btnPrintClick() { printRow(nullptr, 2); }

void TfrmMain::btnPrintPClick() { printRow(nullptr, 1); }

void TfrmMain::printRow(Dataset* table, int mode)
{
    if (mode == 1) {
        // Preview swallows errors.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        try {
            PreparePrint(table);
            session->PrintMode = 1;
            timerAppend->start();
        } catch (const StoreError&) {
        }
        QApplication::restoreOverrideCursor();
        return;
    }
    try {
        PreparePrint(table);
        session->PrintMode = 2;
        timerAppend->start();
    } catch (const StoreError& e) {
        showError(e.text());
    }
}

void TfrmMain::timerAppendTimer()
{
    timerAppend->stop();
    wbPrnt->AppendHtml(session->PendingHtml);
    if (session->PrintMode == 1)
        wbPrnt->printPreview();
    else if (session->PrintMode == 2)
        wbPrnt->printWithDialog();
}

void TfrmMain::toolBtnAccSettingsClick()
{
    if (m_accountListOpen) return;
    m_accountListOpen = true;
    {
        TfrmAccSettings list(session, this);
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
        QString sender, subject;
        command([&] {
            Dataset* inbox = session->dm.Inbox;
            if (arrived == 1 && inbox->active() && !inbox->isEmpty()) {
                const QVector<QVariantList> rows = MessageRows::newestRows(*inbox, {QStringLiteral("FromName"),
                                                                                    QStringLiteral("FromEmailAddress"), QStringLiteral("Subject")}, 1);
                if (!rows.isEmpty()) {
                    sender = rows[0][0].toString().isEmpty() ? rows[0][1].toString() : rows[0][0].toString();
                    subject = rows[0][2].toString();
                }
            }
        });
        if (const auto notice = newMailNotice(arrived, sender, subject)) {
            lastNotice = notice->title + u'\n' + notice->text;
            if (SysTray->isVisible()) SysTray->showMessage(notice->title, notice->text, windowIcon(), 10000);
        }
    }
    updateUnreadTip();
    if (frmSndRecv && frmSndRecv->isVisible()) frmSndRecv->receiveRunFinished(sending);
}

void TfrmMain::updateUnreadTip()
{
    int unread = 0;
    command([&] {
        if (session->dm.Inbox->active()) unread = MessageRows::unreadCount(*session->dm.Inbox);
    });
    SysTray->setToolTip(unread == 0 ? QStringLiteral("Quorvane") : QStringLiteral("Quorvane: %1 unread in the Inbox").arg(unread));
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
    session->EditingDraft = false;
    openComposer(0, [this, link = *link](TfrmComposMsg* c) {
        c->edtTo->setText(link.to.join(QStringLiteral(", ")));
        c->edtCc->setText(link.cc.join(QStringLiteral(", ")));
        c->edtSubject->setText(link.subject);
        if (!link.body.isEmpty()) {
            session->PendingHtml = plainTextAsHtml(link.body);
            c->timerAppend->start();
        }
        if (link.hadBcc)
            c->sbCompose->showMessage(QStringLiteral("The link also named Bcc recipients; they were left out (this window has no Bcc field)."));
    });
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
    if (session->objPOP3->Busy() || session->MyAcc.EmailAddress.isEmpty()) return;
    if (frmSndRecv && frmSndRecv->isVisible()) {
        frmSndRecv->raise();
        frmSndRecv->activateWindow();
        return;
    }
    if (btnSndRecvTag == 0) {
        btnSndRecvTag = 1;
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
    session->EditingDraft = false;
    openComposer(0);
}

namespace {

void startReply(TfrmMain* w, ReplyKind kind, Dataset* t)
{
    std::optional<ReplyStart> r;
    guarded(*w, [&] {
        if (t->active() && !t->isEmpty()) r = replyStart(*t, kind, tempFolder());
    });
    if (!r) return;
    w->session->EditingDraft = false;
    w->openComposer(0, [w, r = *r](TfrmComposMsg* c) {
        // The quote's own pictures may show; what the preview blocked stays blocked.
        c->setQuotedImagesFolder(r.quotedFolder);
        c->restorePictures(r.pictures);
        c->edtTo->setText(r.to);
        c->edtTo->setCursorPosition(int(r.to.size()));
        c->edtSubject->setText(r.subject);
        c->setWindowTitle(r.caption);
        if (!r.pendingHtml.isEmpty()) {
            w->session->PendingHtml = r.pendingHtml;
            c->timerAppend->start();
        }
    });
}

} // namespace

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
    QFileDialog dialog(this, QStringLiteral("Export"), QString(), QStringLiteral("Quorvane Emails File (*.eml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("eml"));
    if (dialogHook) dialogHook(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    impExpFile = dialog.selectedFiles().first();
    timerImpExpTag = 2;
    timerImpExp->start();
}

void TfrmMain::AdvToolBarButton4Click()
{
    QFileDialog dialog(this, QStringLiteral("Import"), QString(), QStringLiteral("Quorvane Emails File (*.eml);;All Files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("eml"));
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
            *result = import ? importMail(job.db(), files, file, counted) : exportMail(job.db(), files, file, counted);
        },
        [this, import, result, progress](const QString& error) {
            if (--impExpRuns == 0) {
                if (progress) progress->setVisible(false);
                setPanelText(2, QString());
            }
            if (!error.isEmpty() || !result->ok) showError(result->message.isEmpty() ? error : result->message);
            if (import && result->ok)
                command([this] {
                    for (Dataset* t : {dm->Inbox, dm->Spam}) t->reloadAfter(Dataset::Change::Inserted, t->currentRowId(), t->recNo() - 1);
                });
            RefreshFolderPage(opMain->currentIndex());
            for (int page = Inbox; page <= Trash; ++page)
                command([&] {
                    Dataset* t = session->PageTables[size_t(page)];
                    opMain->setTabText(page, Tdm::folderCaption(t->name(), t->active() ? t->recordCount() : 0));
                });
        });
}

void TfrmMain::AdvToolBarButton5Click()
{
    session->AddressPickTarget = 0;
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
    for (int page = Inbox; page <= Trash; ++page)
        command([&] {
            Dataset* t = session->PageTables[size_t(page)];
            opMain->setTabText(page, Tdm::folderCaption(t->name(), t->active() ? t->recordCount() : 0));
        });
}

void TfrmMain::btnRClick() { startReply(this, ReplyKind::Reply, activeTable()); }
void TfrmMain::btnR2AClick() { startReply(this, ReplyKind::ReplyToAll, activeTable()); }
void TfrmMain::btnFClick() { startReply(this, ReplyKind::Forward, activeTable()); }

void TfrmMain::replyToRow(int kind, Dataset* table) { startReply(this, ReplyKind(kind), table); }

void TfrmMain::dbgDraftsDblClick()
{
    qint64 row = 0;
    command([&] { row = dm->Drafts->active() ? dm->Drafts->currentRowId() : 0; });
    session->EditingDraft = true;
    openComposer(row);
}

bool TfrmMain::composerOpen() const { return frmComposMsg && frmComposMsg->isVisible(); }

void TfrmMain::openComposer(qint64 draftRowId, const std::function<void(TfrmComposMsg*)>& setup)
{
    if (composerOpen()) {
        // Its text, its draft prompt or its address book would go with it: the new one waits its turn.
        m_waitingComposers.append({draftRowId, setup});
        frmComposMsg->raise();
        frmComposMsg->activateWindow();
        return;
    }
    delete frmComposMsg;
    frmComposMsg = new TfrmComposMsg(session, draftRowId, this);
    connect(frmComposMsg, &TfrmComposMsg::sendPressed, this, &TfrmMain::recreateSendPrgs);
    frmComposMsg->dialogHook = dialogHook;
    if (setup) setup(frmComposMsg);
    showComposer();
}

void TfrmMain::showComposer()
{
    if (dialogHook) dialogHook(frmComposMsg);
    frmComposMsg->exec();
    if (m_waitingComposers.isEmpty() || composerOpen()) return;
    const WaitingComposer next = m_waitingComposers.takeFirst();
    openComposer(next.draftRowId, next.setup);
}

void TfrmMain::recreateSendPrgs()
{
    m_sendingComposer = frmComposMsg;
    delete frmSendPrgs;
    frmSendPrgs = new TfrmSendPrgs(session, this);
    connect(frmSendPrgs, &TfrmSendPrgs::backToEmail, this, &TfrmMain::backToEmail);
}

void TfrmMain::backToEmail()
{
    if (m_sendingComposer && m_sendingComposer == frmComposMsg && !composerOpen()) {
        // The same composer, with everything it held.
        frmComposMsg->CloseAllowed = false;
        showComposer();
        return;
    }
    // That composer was replaced: the message waits in Drafts, and opens from there.
    const qint64 row = session->PendingSend ? session->PendingSend->draftRowId : 0;
    if (!row) return;
    session->EditingDraft = true;
    openComposer(row);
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

void TfrmMain::showNoMailPanel(int page)
{
    placeNoMailPanel();
    lblMsg_pnNone_->setText(QStringLiteral("There are no emails in your ") + session->PageTables[size_t(page)]->name() +
                            QStringLiteral(" folder."));
    pnNone_->show();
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

void TfrmMain::FormDestroy()
{
    session->FormDestroy();
}

} // namespace qv
