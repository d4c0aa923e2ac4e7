#pragma once

#include "accounts/MailAccount.h"
#include "store/DatasetModel.h"
#include "store/dmUnit.h"
#include "runs/ReceiveStatus.h"
#include "runs/RunFlags.h"
#include "mail/TPOP3.h"
#include "mail/TSMTP.h"
#include "HtmlView.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <memory>

namespace qv {

class MailReceiver;
class TfrmSndRecv;

// What the windows share, owned by the main window for the whole run.
struct MainState
{
    MailAccount MyAcc;
    std::array<Dataset*, 6> PageTables{};
    RunFlags Run; // Receiving, Sending, CancelRun
    QStringList AttachmentFiles;
    bool EditingDraft = false;
    int AddressPickTarget = 0;
    QString AccEditMode;
    int ZoomLevel = 4;
    int PageBeforeSearch = 0;
    std::array<int, 5> SelectAllState{};
    std::array<int, 5> CheckedCount{};
    QString PendingHtml;
    int PrintMode = 0;
};

class TfrmMain : public QMainWindow, public ReceiveStatus
{
    Q_OBJECT
public:
    explicit TfrmMain(Tdm* dm, QWidget* parent = nullptr);
    ~TfrmMain() override;

    Tdm* dm;
    MainState state;
    TPOP3* objPOP3;
    TSMTP* objSMTP;

    // Toolbar pager and its buttons.
    QTabWidget* tbPager;
    QToolButton* AdvToolBarButton1; // Export...
    QToolButton* AdvToolBarButton4; // Import...
    QToolButton* AdvToolBarButton5; // Address Book
    QToolButton* toolBtnAccSettings;
    QToolButton* AdvToolBarButton2; // Options...
    QToolButton* btnSndRecv;
    QToolButton* btnF;
    QToolButton* btnR;
    QToolButton* btnR2A;
    QToolButton* btnDelete;
    QToolButton* btnPrintP;
    QToolButton* btnPrint;
    QToolButton* btnCMsg;
    QToolButton* btnNSpam;
    QToolButton* btnSpam;
    QToolButton* btnSpamAdrs;
    QToolButton* btnNoSpamAdrs;
    QToolButton* btnZoom;
    QToolButton* btnZoomIn;
    QToolButton* btnZoomOut;

    // Left side: search, folder pager with one grid per folder, the empty-folder panel.
    QWidget* pnLeft_2;
    QWidget* pnSearch;
    QLineEdit* edtSearch;
    QTabWidget* opMain;
    std::array<QWidget*, 6> pages{};
    QTableView* dbgInbox;
    QTableView* dbgDrafts;
    QTableView* dbgSent;
    QTableView* dbgSpam;
    QTableView* dbgTrash;
    QTableView* DBAdvGrid1;
    std::array<QTableView*, 6> grids{};
    std::array<DatasetModel*, 6> models{};
    QFrame* pnNone_;
    QLabel* lblMsg_pnNone_;
    QProgressBar* gifWt_;
    QMenu* AdvPopupMenu1;
    QAction* Select1;
    QAction* mnuSelectAll;
    int mnuSelectAllTag = 0;

    // Right side: header, attachment bar, preview.
    QSplitter* spl;
    QWidget* pnMailDetails;
    QLineEdit* lblSubject;
    QLineEdit* lblSentMail;
    QLineEdit* lblFrom;
    QLineEdit* lblTo;
    QWidget* pnMsg;
    QToolButton* btnBold; // "Attachments"
    QMenu* mnuAtt;
    QWidget* pnWb;
    HtmlView* wbMain;
    HtmlView* wbPrnt;
    QLabel* OldRow;
    int OldRowTag = 0;

    QStatusBar* sbMain;
    std::array<QWidget*, 6> sbPanels{};

    QSystemTrayIcon* SysTray;
    QMenu* mnuSysTray;

    QTimer* timerRefresh;
    QTimer* timerMyAcc;
    QTimer* timerRecvMail;
    QTimer* timerAppendWb;
    QTimer* timerAppend;
    QTimer* timerSndRecv;
    int btnSndRecvTag = 0;
    TfrmSndRecv* frmSndRecv = nullptr;

    // Hidden shortcut items.
    QAction* Delete1;
    QAction* ArrowUp;
    QAction* ArrowDown;
    QAction* CtrlA1;
    QAction* CtrlR1;
    QAction* CtrlF1;
    QAction* AltA1;
    QAction* CtrlD1;
    QAction* CtrlN1;

    int activePage() const override;
    Dataset* activeTable() const { return state.PageTables[size_t(qBound(0, opMain->currentIndex(), 5))]; }

    void RefreshFolderPage(int index);
    void SetActionButtons(int index);
    void ShowInPreview(int page, int row, int column);
    void BuildAttachmentMenu(const QString& names, int count);
    void mnudlAttClick(QAction* item, const QString& folder = QString());
    void btnZoomClick();
    void btnZoomInClick(QToolButton* sender);
    void PreparePrint();
    void btnPrintClick();
    void btnPrintPClick();
    void Select1Click();
    void mnuSelectAllClick();
    void CheckBoxClick(int page, int row, bool checked);
    void ArrowUpClick();
    void ArrowDownClick();
    void Delete1Click();
    void btnDeleteClick();
    void btnSpamClick();
    void btnNSpamClick();
    void btnSpamAdrsClick();
    void btnNoSpamAdrsClick();

    void timerRefreshTimer();
    void timerMyAccTimer();
    void timerRecvMailTimer();
    void btnSndRecvClick();
    void timerSndRecvTimer();
    // Status panels 4 (animation) and 5 (run text).
    void setRunStatus(bool animate, const QString& text);
    // Cancel All: panel 1 empty, panel 4 still.
    void clearStatusPanels();
    // Releases the send/receive window and makes a fresh one.
    void recreateSndRecv();
    void timerAppendWbTimer();
    void timerAppendTimer();

    // Opens the account list modally (toolbar, the automatic check with no accounts).
    void toolBtnAccSettingsClick();
    bool accountWindowsShowing() const { return m_accountListOpen; }
    // Runs with each account list before it is shown (tests drive it).
    std::function<void(QDialog*)> accountListHook;
    // A modal dialog about to open (tests close it).
    std::function<void(QDialog*)> dialogHook;

    // ReceiveStatus
    void runStarted() override;
    void showReceiving(bool on) override;
    void showNoMailPanel(int page) override;
    void showError(const QString& text) override;
    void runFinished() override;
    void messageStored(bool spam) override { emit messageFiled(spam); }

    void showWaitPanel();
    void endWait();
    void Exit();

signals:
    // A received message has been filed.
    void messageFiled(bool spam);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void buildToolbar();
    void buildLeft();
    void buildRight();
    void buildStatusBar();
    void buildTray();
    void buildShortcuts();
    void placeNoMailPanel();
    void opMainChanging(int index);
    void setPanelText(int panel, const QString& text);
    void wireDataModule();
    QAction* hiddenAction(const QString& name, const QKeySequence& key, std::function<void()> act);

    // Lowers the page's check-mark count when a marked row leaves it.
    void markLeft(int page, bool wasMarked);
    // Moves the active table's current row to target (Spam, Not Spam).
    void moveCurrentTo(Dataset* target);
    // Adds the sender of the active table's current row to a sender list; false when nothing was added.
    bool addSenderOfCurrent(Dataset* list);
    std::unique_ptr<MailReceiver> m_receiver;
    bool m_deleting = false;
    bool m_accountListOpen = false;
    bool m_exiting = false;
};

// The one main window (frmMain).
extern TfrmMain* frmMain;

} // namespace qv
