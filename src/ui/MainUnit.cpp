#include "MainUnit.h"

#include "accounts/DefaultAccount.h"
#include "store/DataFolder.h"
#include "runs/ReceiveRun.h"
#include "frmAccSettingsUnit.h"
#include "frmLoginUnit.h"
#include "frmSndRecvUnit.h"
#include "folders/FolderOps.h"
#include "html/PreviewRules.h"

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

QIcon themed(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
}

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

QLineEdit* headerField(QWidget* parent)
{
    auto* e = new QLineEdit(QStringLiteral("-"), parent);
    e->setReadOnly(true);
    e->setFrame(false);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    return e;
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
    objPOP3 = new TPOP3(this);
    objSMTP = new TSMTP(this);

    timerRefresh = new QTimer(this);
    timerRefresh->setInterval(180000);
    timerMyAcc = new QTimer(this);
    timerMyAcc->setInterval(5000);
    timerRecvMail = new QTimer(this);
    timerRecvMail->setInterval(6000);
    timerAppendWb = new QTimer(this);
    timerAppendWb->setInterval(200);
    timerAppend = new QTimer(this);
    timerAppend->setInterval(500);
    timerSndRecv = new QTimer(this);
    timerSndRecv->setInterval(2000);
    connect(timerSndRecv, &QTimer::timeout, this, &TfrmMain::timerSndRecvTimer);
    connect(timerRefresh, &QTimer::timeout, this, &TfrmMain::timerRefreshTimer);
    connect(timerMyAcc, &QTimer::timeout, this, &TfrmMain::timerMyAccTimer);
    connect(timerRecvMail, &QTimer::timeout, this, &TfrmMain::timerRecvMailTimer);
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

    m_receiver = std::make_unique<MailReceiver>(*dm, *objPOP3, state.Run, state.MyAcc, *this);
    wireDataModule();
    FormCreate();
    timerRefresh->start();
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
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
    edtSearch->setClearButtonEnabled(true);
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
        state.PageTables[size_t(i)] = tables[i];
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
            try {
                state.PageTables[size_t(pageIndex)]->setRecNo(index.row() + 1);
                ShowInPreview(pageIndex, index.row(), index.column());
            } catch (const StoreError& e) {
                showError(e.text());
            }
        });
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, pageIndex](const QModelIndex& current) {
                    if (!current.isValid()) return;
                    Dataset* t = state.PageTables[size_t(pageIndex)];
                    if (t->active() && t->recNo() != current.row() + 1) t->setRecNo(current.row() + 1);
                });
        connect(model, &DatasetModel::checkToggled, this,
                [this, pageIndex](int row, bool checked) { CheckBoxClick(pageIndex, row, checked); });
        if (i != Sent && i != Search) {
            grid->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, pageIndex](const QPoint& pos) {
                const QModelIndex index = grid->indexAt(pos);
                if (index.isValid()) {
                    grid->setCurrentIndex(index);
                    state.PageTables[size_t(pageIndex)]->setRecNo(index.row() + 1);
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
    pnMsg->setStyleSheet(QStringLiteral("background: #fff8dc; border-radius: 3px;"));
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
    wbMain = new HtmlView(pnWb);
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
    // 1-3: shared lists, flags and the mail clients' start switches.
    state.AttachmentFiles.clear();
    state.Run.Sending = false;
    objSMTP->setEnabled(true);
    objPOP3->setEnabled(true);
    // 4
    state.ZoomLevel = 4;
    state.PageBeforeSearch = 0;
    opMain->setTabVisible(Search, false);
    try {
        // 5: the current account (passwords an older file kept in clear go to the keyring first).
        migratePasswords(dm->Account);
        loadCurrentAccount(dm->Account, state.MyAcc);
        // 6: captions.
        for (int page = Inbox; page <= Trash; ++page) {
            Dataset* t = state.PageTables[size_t(page)];
            opMain->setTabText(page, Tdm::folderCaption(t->name(), t->recordCount()));
        }
        if (!dm->Inbox->isEmpty()) {
            btnDelete->setEnabled(true);
            btnR->setEnabled(true);
            btnF->setEnabled(true);
        }
        // 7: the Inbox page.
        opMain->blockSignals(true);
        opMain->setCurrentIndex(Inbox);
        opMain->blockSignals(false);
        opMainChanging(Inbox);
        setPanelText(0, QStringLiteral("%1 Items").arg(activeTable()->recordCount()));
    } catch (const StoreError&) {
        // A data file that did not open leaves its folders empty; the user has already been told.
    }
    // 8
    wbMain->navigateBlank();
}

int TfrmMain::activePage() const { return opMain->currentIndex(); }

void TfrmMain::opMainChanging(int index)
{
    dm->setActivePage(index);
    RefreshFolderPage(index);
    mnuSelectAllTag = index >= 0 && index < 5 ? state.SelectAllState[size_t(index)] : 0;
}

void TfrmMain::placeNoMailPanel()
{
    if (QWidget* page = opMain->currentWidget()) pnNone_->setGeometry(page->geometry());
    pnNone_->raise();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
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
    Dataset* t = state.PageTables[size_t(index)];
    const QString name = t->name();
    // The results page gets no placeholder: "Search Search" would read as a search text.
    edtSearch->setPlaceholderText(index == Search ? QString() : QStringLiteral("Search ") + name);
    const int count = t->active() ? t->recordCount() : 0;
    if (count > 0) {
        SetActionButtons(index);
    } else {
        placeNoMailPanel();
        pnNone_->show();
        lblMsg_pnNone_->setText(QStringLiteral("There are no emails in your ") + name + QStringLiteral(" folder."));
        for (QToolButton* b : {btnR, btnR2A, btnF, btnDelete, btnSpam, btnNSpam, btnSpamAdrs, btnNoSpamAdrs, btnPrint, btnPrintP})
            b->setEnabled(false);
    }
    setPanelText(0, QStringLiteral("%1 Items").arg(count));
}

void TfrmMain::SetActionButtons(int index)
{
    pnNone_->hide();
    if (index < 0 || index > 4) return;
    //                              R  R2A  F  Del Spam NSpam SpamA NoSpamA Print
    static const bool table[5][9] = {{1, 1, 1, 1, 1, 0, 1, 0, 1},
                                     {0, 0, 0, 1, 0, 0, 0, 0, 1},
                                     {0, 0, 1, 1, 0, 0, 0, 0, 1},
                                     {1, 1, 1, 1, 0, 1, 0, 1, 1},
                                     {1, 1, 1, 1, 1, 0, 1, 0, 1}};
    const bool* row = table[index];
    QToolButton* const buttons[8] = {btnR, btnR2A, btnF, btnDelete, btnSpam, btnNSpam, btnSpamAdrs, btnNoSpamAdrs};
    for (int i = 0; i < 8; ++i) buttons[i]->setEnabled(row[i]);
    btnPrint->setEnabled(row[8]);
    btnPrintP->setEnabled(row[8]);
}

void TfrmMain::CheckBoxClick(int page, int /*row*/, bool checked)
{
    if (page < 0 || page > 4) return;
    state.CheckedCount[size_t(page)] += checked ? 1 : -1;
}

void TfrmMain::Select1Click()
{
    Dataset* t = activeTable();
    if (!t->active() || t->isEmpty()) return;
    try {
        t->edit();
        t->setValue(QStringLiteral("Select"), !t->value(QStringLiteral("Select")).toBool());
        t->post();
    } catch (const StoreError& e) {
        showError(e.text());
    }
}

void TfrmMain::showWaitPanel()
{
    placeNoMailPanel();
    pnNone_->show();
    gifWt_->show();
    lblMsg_pnNone_->hide();
    QCoreApplication::processEvents();
}

void TfrmMain::endWait()
{
    gifWt_->hide();
    lblMsg_pnNone_->show();
}

void TfrmMain::mnuSelectAllClick()
{
    const int page = opMain->currentIndex();
    if (page < 0 || page > 4) return; // the results page has no marks of its own
    Dataset* t = activeTable();
    if (!t->active()) return;
    const bool clear = mnuSelectAllTag == 1;
    try {
        if (t->recordCount() > 3) showWaitPanel();
        WriteBatch batch(t->database());
        const int rows = t->recordCount();
        for (int i = 0; i < rows; ++i) {
            // Let the window breathe between batches, not after every row.
            if (batch.tick()) QCoreApplication::processEvents();
            t->setValueAt(i, QStringLiteral("Select"), !clear);
            state.CheckedCount[size_t(page)] += clear ? -1 : 1;
        }
    } catch (const StoreError& e) {
        endWait();
        showError(e.text());
        return;
    }
    mnuSelectAllTag = mnuSelectAllTag == 0 ? 1 : 0;
    state.SelectAllState[size_t(page)] = mnuSelectAllTag;
    endWait();
    QCoreApplication::processEvents();
    RefreshFolderPage(page);
}

void TfrmMain::ArrowUpClick()
{
    Dataset* t = activeTable();
    if (!t->active() || t->isEmpty()) return;
    t->prior();
    grids[size_t(opMain->currentIndex())]->selectRow(t->recNo() - 1);
}

void TfrmMain::ArrowDownClick()
{
    Dataset* t = activeTable();
    if (!t->active() || t->isEmpty()) return;
    t->next();
    QTableView* grid = grids[size_t(opMain->currentIndex())];
    auto* model = models[size_t(opMain->currentIndex())];
    while (model->rowCount() < t->recNo() && model->canFetchMore({})) model->fetchMore({});
    grid->selectRow(t->recNo() - 1);
}

void TfrmMain::Delete1Click()
{
    // The key works even while the button is disabled; the command checks for itself.
    btnDeleteClick();
}

void TfrmMain::markLeft(int page, bool wasMarked)
{
    if (wasMarked && page >= 0 && page < 5) state.CheckedCount[size_t(page)] = qMax(0, state.CheckedCount[size_t(page)] - 1);
}

void TfrmMain::btnDeleteClick()
{
    const int page = opMain->currentIndex();
    Dataset* t = activeTable();
    if (m_deleting || !t->active() || t->isEmpty()) return;
    m_deleting = true;
    try {
        if (page > Trash || state.CheckedCount[size_t(page)] < 2) {
            const bool marked = t->value(QStringLiteral("Select")).toBool();
            if (page == Inbox) CopyMessageRecord(dm->Trash, dm->Inbox);
            t->deleteRecord();
            markLeft(page, marked);
        } else {
            showWaitPanel();
            const int removed = deleteMarkedRows(t, page == Inbox ? dm->Trash : nullptr, [] { QCoreApplication::processEvents(); });
            state.CheckedCount[size_t(page)] = qMax(0, state.CheckedCount[size_t(page)] - removed);
        }
    } catch (const StoreError& e) {
        endWait();
        m_deleting = false;
        showError(e.text());
        return;
    }
    if (!t->isEmpty()) pnNone_->hide();
    endWait();
    opMain->setTabText(page, QStringLiteral("%1 (%2)").arg(t->name()).arg(t->recordCount()));
    RefreshFolderPage(page);
    m_deleting = false;
}

void TfrmMain::moveCurrentTo(Dataset* target)
{
    const int page = opMain->currentIndex();
    Dataset* t = activeTable();
    try {
        const bool marked = t->value(QStringLiteral("Select")).toBool();
        CopyMessageRecord(target, t);
        t->deleteRecord();
        markLeft(page, marked);
    } catch (const StoreError& e) {
        showError(e.text());
    }
    SetActionButtons(page);
}

void TfrmMain::btnSpamClick()
{
    Dataset* t = activeTable();
    if (t->active() && !t->isEmpty() && t != dm->Spam) moveCurrentTo(dm->Spam);
}

void TfrmMain::btnNSpamClick()
{
    Dataset* t = activeTable();
    if (t->active() && !t->isEmpty() && t == dm->Spam) moveCurrentTo(dm->Inbox);
}

bool TfrmMain::addSenderOfCurrent(Dataset* list)
{
    Dataset* t = activeTable();
    if (!t->active() || t->isEmpty()) return false;
    try {
        list->insert();
        list->setValue(QStringLiteral("Adrs"), t->value(QStringLiteral("FromEmailAddress")));
        list->post();
    } catch (const StoreError& e) {
        showError(e.text());
        return false;
    }
    return true;
}

void TfrmMain::btnSpamAdrsClick()
{
    if (addSenderOfCurrent(dm->BlockedSenders) && opMain->currentIndex() == Inbox) btnSpamClick();
}

void TfrmMain::btnNoSpamAdrsClick()
{
    if (addSenderOfCurrent(dm->SafeSenders) && opMain->currentIndex() == Spam) btnNSpam->setEnabled(true);
}

void TfrmMain::ShowInPreview(int page, int row, int column)
{
    Q_UNUSED(row);
    Dataset* t = state.PageTables[size_t(page)];
    if (!t->active() || t->isEmpty() || column < 1) return;
    const QVariant number = t->value(QStringLiteral("Number"));
    if (OldRow->text() == t->name() && OldRowTag == number.toInt() && !number.isNull()) return;

    const QString ran = t->value(QStringLiteral("Ran")).toString();
    // Inline images of this message (and nothing else) may load.
    wbMain->navigateBlank(ran.isEmpty() ? QString() : QDir(tempFolder()).filePath(ran));
    if ((page == Inbox || page == Spam) && t->value(QStringLiteral("ImgIndex")).toInt() == 0 &&
        !t->value(QStringLiteral("ImgIndex")).isNull()) {
        t->edit();
        t->setValue(QStringLiteral("ImgIndex"), 5);
        t->post();
    }
    const QVariant msg = t->value(QStringLiteral("Msg"));
    if (!msg.isNull()) {
        state.PendingHtml = msg.toString();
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
    if (page != Sent || !number.isNull()) OldRowTag = number.toInt();
    if (page == Inbox) {
        const int count = t->value(QStringLiteral("AttCount")).toInt();
        if (count > 0) {
            pnMsg->show();
            BuildAttachmentMenu(t->value(QStringLiteral("AttName")).toString(), count);
        } else {
            pnMsg->hide();
        }
    }
}

void TfrmMain::timerAppendWbTimer()
{
    timerAppendWb->stop();
    wbMain->AppendHtml(state.PendingHtml);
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
    const QString ran = activeTable()->value(QStringLiteral("Ran")).toString();
    const QString saved = copyAttachment(downloadsFolder(), ran, item->text(), folder);
    if (!saved.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(saved));
}

void TfrmMain::btnZoomClick() { wbMain->SetZoom(1.0); }

void TfrmMain::btnZoomInClick(QToolButton* sender)
{
    state.ZoomLevel = nextZoomLevel(state.ZoomLevel, sender->property("tag").toInt() == 1);
    btnZoomOut->setEnabled(state.ZoomLevel > 2);
    btnZoomIn->setEnabled(state.ZoomLevel < 6);
    wbMain->SetZoom(zoomFactor(state.ZoomLevel));
}

void TfrmMain::PreparePrint()
{
    if (!wbPrnt) {
        wbPrnt = new HtmlView(this);
        wbPrnt->hide();
    }
    Dataset* t = activeTable();
    wbPrnt->navigateBlank(QDir(tempFolder()).filePath(t->value(QStringLiteral("Ran")).toString()));
    state.PendingHtml = QStringLiteral("<br><hr>") + printHeaderOfRow(t) + t->value(QStringLiteral("Msg")).toString();
    timerAppend->start();
}

void TfrmMain::btnPrintClick()
{
    try {
        PreparePrint();
        state.PrintMode = 2;
        timerAppend->start();
    } catch (const StoreError& e) {
        showError(e.text());
    }
}

void TfrmMain::btnPrintPClick()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        PreparePrint();
        state.PrintMode = 1;
        timerAppend->start();
    } catch (const StoreError&) {
    }
    QApplication::restoreOverrideCursor();
}

void TfrmMain::timerAppendTimer()
{
    timerAppend->stop();
    wbPrnt->AppendHtml(state.PendingHtml);
    if (state.PrintMode == 1)
        wbPrnt->printPreview();
    else if (state.PrintMode == 2)
        wbPrnt->printWithDialog();
}

void TfrmMain::timerRefreshTimer()
{
    if (!timerRecvMail->isActive() && !accountWindowsShowing()) timerMyAcc->start();
}

void TfrmMain::timerMyAccTimer()
{
    timerMyAcc->stop();
    const bool accounts = dm->Account->active() && !dm->Account->isEmpty();
    if (accounts && !state.MyAcc.Password.isEmpty()) {
        timerRecvMail->start();
    } else if (accounts) {
        TfrmLogin frmLogin(this, this);
        if (dialogHook) dialogHook(&frmLogin);
        frmLogin.exec();
    } else if (!accountWindowsShowing()) {
        toolBtnAccSettingsClick();
    }
}

void TfrmMain::timerRecvMailTimer()
{
    m_receiver->timerRecvMailTimer();
}

void TfrmMain::toolBtnAccSettingsClick()
{
    if (m_accountListOpen) return;
    m_accountListOpen = true;
    {
        TfrmAccSettings list(this, this);
        if (accountListHook) accountListHook(&list);
        list.exec();
    }
    m_accountListOpen = false;
}

void TfrmMain::runStarted() { timerRecvMail->stop(); }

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

void TfrmMain::showReceiving(bool on)
{
    setRunStatus(on, on ? QStringLiteral("Send/Receive...") : QString());
}

void TfrmMain::runFinished()
{
    if (frmSndRecv && frmSndRecv->isVisible()) frmSndRecv->receiveRunFinished(state.Run.Sending);
}

void TfrmMain::recreateSndRecv()
{
    delete frmSndRecv;
    frmSndRecv = new TfrmSndRecv(this, this);
}

void TfrmMain::btnSndRecvClick()
{
    if (objPOP3->Busy() || state.MyAcc.EmailAddress.isEmpty()) return;
    if (frmSndRecv && frmSndRecv->isVisible()) {
        frmSndRecv->raise();
        frmSndRecv->activateWindow();
        return;
    }
    if (btnSndRecvTag == 0) {
        btnSndRecvTag = 1;
        setRunStatus(true, QStringLiteral("Preparing to send/receive..."));
        timerSndRecv->start();
        recreateSndRecv();
    }
    if (!frmSndRecv) recreateSndRecv();
    frmSndRecv->show();
}

void TfrmMain::timerSndRecvTimer()
{
    timerSndRecv->stop();
    setPanelText(5, QStringLiteral("Send/Receive..."));
    btnSndRecvTag = 0;
    timerRecvMailTimer();
}

void TfrmMain::showNoMailPanel(int page)
{
    placeNoMailPanel();
    lblMsg_pnNone_->setText(QStringLiteral("There are no emails in your ") + state.PageTables[size_t(page)]->name() +
                            QStringLiteral(" folder."));
    pnNone_->show();
}

void TfrmMain::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvane"), text, QMessageBox::Ok, this);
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
    m_exiting = true;
    close();
    QApplication::quit();
}

void TfrmMain::FormDestroy()
{
    state.AttachmentFiles.clear();
    for (int page = Inbox; page <= Trash; ++page) {
        Dataset* t = state.PageTables[size_t(page)];
        if (!t || !t->active()) continue;
        try {
            // Only the marked rows need their mark cleared.
            t->setFilterSelected(true);
            for (int i = t->recordCount() - 1; i >= 0; --i) t->setValueAt(i, QStringLiteral("Select"), false);
            t->setFilterSelected(false);
        } catch (const StoreError&) {
        }
    }
    objPOP3->Close();
}

} // namespace qv
