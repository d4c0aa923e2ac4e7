#pragma once

#include "HtmlView.h"
#include "folders/ActionButtons.h"
#include "runs/Session.h"
#include "store/DatasetModel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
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

class TfrmSndRecv;
class TfrmComposMsg;
class TfrmSendPrgs;

// The main window. It shows the session (the shared state, the runs and the folder commands live there) and
// turns clicks and keys into calls on it.
class TfrmMain : public QMainWindow, public SessionView
{
    Q_OBJECT
public:
    explicit TfrmMain(Tdm* dm, QWidget* parent = nullptr);
    ~TfrmMain() override;

    Tdm* dm;
    Session* session;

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
    qint64 OldRowId = 0; // the shown row, by identity

    QStatusBar* sbMain;
    std::array<QWidget*, 6> sbPanels{};

    QSystemTrayIcon* SysTray;
    QMenu* mnuSysTray;

    QTimer* timerAppendWb;
    QTimer* timerAppend;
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

    Dataset* activeTable() const { return session->PageTables[size_t(qBound(0, opMain->currentIndex(), 5))]; }

    void RefreshFolderPage(int index);
    void SetActionButtons(int index);
    void ShowInPreview(int page, int row, int column);
    void BuildAttachmentMenu(const QString& names, int count);
    void mnudlAttClick(QAction* item, const QString& folder = QString());
    void btnZoomClick();
    void btnZoomInClick(QToolButton* sender);
    void PreparePrint(Dataset* table = nullptr);
    // Print (mode 2) or Print Preview (mode 1) of the current row of table (the active one when null).
    void printRow(Dataset* table, int mode);
    // Reply (0), Reply to All (1) or Forward (2) on the current row of table.
    void replyToRow(int kind, Dataset* table);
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

    void btnSndRecvClick();
    // New..., tray "Compose", Ctrl+N: a fresh composer, or the account list while no account can send.
    void btnCMsgClick();
    // A mailto: link (from the command line or a later start): a new composer filled as it says.
    void openMailto(const QString& uri);
    void bringToFront();
    // The desktop notice for mail the last receive run filed in the Inbox, for tests; empty when none.
    QString lastNotice;
    // Address Book and Options... of the toolbar.
    void AdvToolBarButton5Click();
    void AdvToolBarButton2Click();
    // Reply, Reply to All, Forward on the active page's current row.
    void btnRClick();
    void btnR2AClick();
    void btnFClick();
    // A double click in the Drafts list reopens that draft.
    void dbgDraftsDblClick();
    // Releases the previous composer, makes a fresh one (setup fills it) and shows it modally. While a composer
    // is open (being written in, asking about its draft, under its address book) it is never released: the new
    // one waits and opens once that one has closed. setup must own what it uses (it may run later).
    void openComposer(qint64 draftRowId, const std::function<void(TfrmComposMsg*)>& setup = nullptr);
    TfrmComposMsg* frmComposMsg = nullptr;
    // Composers asked for while another was open, in order.
    int waitingComposers() const { return int(m_waitingComposers.size()); }
    // The message of the active page's current row in a window of its own (double click).
    void openMessageWindow(int page);
    // Search: the delay, the wait, the scan into the results page, and the clear button.
    QTimer* timerWt4Search;
    QTimer* timerSearch;
    QAction* btnCSrch;
    void edtSearchChange(const QString& text);
    void timerWt4SearchTimer();
    void timerSearchTimer();
    void btnCSrchClick();
    // The scan under way on the worker (a newer keystroke cancels it); its pages fill the results page.
    std::shared_ptr<BulkJob> searchJob;
    quint64 searchGeneration = 0;
    // Export... and Import... of the Inbox and Spam folders.
    QTimer* timerImpExp;
    int timerImpExpTag = 0;
    QString impExpFile;
    void AdvToolBarButton1Click();
    void AdvToolBarButton4Click();
    void timerImpExpTimer();
    // Import and export runs started and not yet ended (they run one after another on the worker).
    int impExpRuns = 0;
    // The send error window of the last Send (released at the next one); status panel 0 opens it.
    TfrmSendPrgs* frmSendPrgs = nullptr;
    void recreateSendPrgs();
    // Back to Email: the composer the failed message was sent from, or the message from Drafts when that
    // composer has been replaced meanwhile.
    void backToEmail();
    void showSendPrgs();
    // Releases the send/receive window and makes a fresh one.
    void recreateSndRecv();
    void timerAppendWbTimer();
    void timerAppendTimer();

    // Opens the account list modally (toolbar, the automatic check with no accounts).
    void toolBtnAccSettingsClick();

    // Runs with each account list before it is shown (tests drive it).
    std::function<void(QDialog*)> accountListHook;
    // A modal dialog about to open (tests close it).
    std::function<void(QDialog*)> dialogHook;

    // SessionView
    int activePage() const override;
    void showError(const QString& text) override;
    void showInfo(const QString& text) override;
    void setRunStatus(bool animate, const QString& text) override;
    void clearStatusPanels() override;
    void showNoMailPanel(int page) override;
    void folderFilled(int page) override;
    void updateUnreadTip();
    void runFinished(bool sending) override;
    void askPassword() override;
    void sendFailed(const QString& error) override;
    void sendRunEnded() override;
    void openAccountList() override { toolBtnAccSettingsClick(); }
    bool accountWindowsShowing() const override { return m_accountListOpen; }

    void showWaitPanel();
    void endWait();
    void Exit();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_newInInbox = 0; // filed in the Inbox by the receive run under way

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

    // Runs a folder command; a store error is shown and leaves the data as it was. False on error.
    bool command(const std::function<void()>& run);
    void applyActionButtons(const ActionButtons& b);
    bool m_accountListOpen = false;
    QString m_attachmentRan; // the message the attachment menu was built for
    bool m_exiting = false;

    struct WaitingComposer
    {
        qint64 draftRowId = 0;
        std::function<void(TfrmComposMsg*)> setup;
    };
    QList<WaitingComposer> m_waitingComposers;
    // The composer whose Send started the last run (gone when a later composer replaced it).
    QPointer<TfrmComposMsg> m_sendingComposer;
    bool composerOpen() const;
    // Shows frmComposMsg modally, then the composers that waited for it.
    void showComposer();
};

// The one main window (frmMain).
extern TfrmMain* frmMain;

} // namespace qv
