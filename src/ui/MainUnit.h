#pragma once

#include "AccountWindows.h"
#include "ComposerWindows.h"
#include "FolderPager.h"
#include "FolderTree.h"
#include "ListCommands.h"
#include "MailExchangeWindow.h"
#include "MainToolbar.h"
#include "PreviewFollow.h"
#include "PreviewPane.h"
#include "SearchBox.h"
#include "StoreGuard.h"
#include "UnreadCount.h"
#include "compose/ComposeStart.h"
#include "folders/ActionButtons.h"
#include "runs/Session.h"
#include "store/DatasetModel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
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

class AccountOffer;
class ComposerWindows;
class TfrmSndRecv;
class TfrmComposMsg;
class TfrmLogin;
class TfrmSendPrgs;
class TrayIcon;

// The main window. It shows the session (the shared state, the runs and the folder commands live there) and
// turns clicks and keys into calls on it.
class TfrmMain : public QMainWindow, public MailView, public MainToolbar
{
    Q_OBJECT
  public:
    explicit TfrmMain(Tdm* dm, QWidget* parent = nullptr);
    ~TfrmMain() override;

    Tdm* dm;
    Session* session;

    // Left side: search, and the folder pager with one grid per folder and the empty-folder panel.
    QWidget* pnLeft_2;
    QLineEdit* edtSearch;
    FolderPager* opMain;
    // The page grids and their models (the results page's: the opened server folder's while it shows).
    std::array<QTableView*, 6> grids{};
    std::array<DatasetModel*, 6> models{};
    QFrame* pnNone_;
    QLabel* lblMsg_pnNone_;
    QProgressBar* gifWt_;
    QAction* mnuSelectAll;
    int mnuSelectAllTag = 0;

    // Far left: the folder list, beside the rest in a splitter of its own.
    FolderTree* folders;
    QSplitter* splFolders;

    // Right side: the message shown, under the offer to add an account while there is none.
    QSplitter* spl;
    QWidget* pnRight;
    AccountOffer* pnAddAccount;
    AccountWindows* accounts;
    PreviewPane* preview;

    QStatusBar* sbMain;
    std::array<QWidget*, 6> sbPanels{};

    TrayIcon* SysTray;

    TfrmSndRecv* frmSndRecv = nullptr;

    // Hidden shortcut items (the buttons' own are the toolbar's).
    QAction* Delete1;
    QAction* ArrowUp;
    QAction* ArrowDown;
    QAction* CtrlA1;

    Dataset* activeTable() const { return session->pageTable(qBound(0, opMain->currentIndex(), 5)); }
    // The page a command acts on: the page in view, or on the results page the folder searched, at the
    // message the current result stands for (-1 when that message has left it).
    int commandPage()
    {
        if (opMain->currentIndex() != 5) return opMain->currentIndex();
        return serverFolderInView() ? 5 : search->pointAtSource();
    }
    Dataset* commandTable()
    {
        const int page = commandPage();
        return page < 0 ? nullptr : session->pageTable(page);
    }

    // An opened server folder is in view: the commands act on its current ServerFolders row.
    bool serverFolderInView() const { return opMain->currentIndex() == 5 && session->serverFolderShown(); }
    // Delete (folder "Trash") and Spam ("Spam"): the marked rows when two or more are, else the current one.
    void serverFolderMove(const QString& folder);
    // The same for rows by identity (a message window's); the page follows.
    void serverFolderMoveRows(const QVector<qint64>& rows, const QString& folder);
    // Select or deselect every row of the opened server folder; the current row's mark alone.
    void serverFolderMarkAll();
    void serverFolderToggleMark();
    // Mark as Unread (read false), or the preview reading it.
    void serverFolderRead(bool read);

    void RefreshFolderPage(int index);
    // Status panel 0: "1 Item", "2 Items".
    static QString itemsText(int count);
    void SetActionButtons(int index);
    void ShowInPreview(int page, int row, int column);
    PreviewFollow* follow;
    void btnZoomClick() { preview->resetZoom(); }
    void btnZoomInClick(QToolButton* sender);
    // Print (mode 2) or Print Preview (mode 1) of the current row of table (the active one when null).
    // shownIn: the pane the user read it in (a decrypted message prints and quotes what that pane showed).
    void printRow(Dataset* table, int mode, PreviewPane* shownIn = nullptr)
    {
        if (Dataset* t = table ? table : commandTable()) (shownIn ? shownIn : preview)->print(*t, mode == 1);
    }
    // Reply (0), Reply to All (1) or Forward (2) on the current row of table.
    void replyToRow(int kind, Dataset* table, const PreviewPane* shownIn = nullptr)
    {
        composers->reply(table, kind, shownIn ? shownIn : preview);
    }
    void btnPrintClick() { printRow(nullptr, 2); }
    void btnPrintPClick() { printRow(nullptr, 1); }
    // The commands on a list's rows.
    ListCommands* lists;
    void Select1Click() { lists->Select1Click(); }
    void mnuSelectAllClick() { lists->mnuSelectAllClick(); }
    void CheckBoxClick(int page, int row, bool checked);
    void ArrowUpClick()
    {
        command([&] { opMain->stepRow(false); });
    }
    void ArrowDownClick()
    {
        command([&] { opMain->stepRow(true); });
    }
    // The key works even while the button is disabled; the command checks for itself.
    void Delete1Click() { btnDeleteClick(); }
    void btnDeleteClick() { lists->btnDeleteClick(); }
    void btnSpamClick() { lists->btnSpamClick(); }
    void btnNSpamClick() { lists->btnNSpamClick(); }
    void btnSpamAdrsClick() { lists->btnSpamAdrsClick(); }
    // Trash's current message back to the folder it came from (Restore, the button and in Trash's list menu).
    void btnRestoreClick() { lists->btnRestoreClick(); }
    // The current message of the Inbox or Spam shows as unread again (the list's menu, Ctrl+U).
    void mnuMarkUnreadClick() { lists->mnuMarkUnreadClick(); }
    QAction* CtrlU1;
    // Ctrl+Tab, Ctrl+PgDn and Ctrl+Shift+Tab, Ctrl+PgUp: the next and the previous folder tab.
    QAction* CtrlTab1;
    QAction* CtrlShiftTab1;
    // Messages dragged from folder page from onto the tab of page to: the command that moves them there, as
    // its button does, on the marked rows when the dragged row is one of two or more marked.
    void dropRows(int from, int to, const QVector<qint64>& rowIds) { lists->dropRows(from, to, rowIds); }
    void btnNoSpamAdrsClick() { lists->btnNoSpamAdrsClick(); }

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
    void btnRClick() { replyToRow(0, commandTable()); }
    void btnR2AClick() { replyToRow(1, commandTable()); }
    void btnFClick() { replyToRow(2, commandTable()); }
    // A double click in the Drafts list reopens that draft.
    void dbgDraftsDblClick() { composers->openDraft(dm->Drafts); }
    // A composer started as start says (it waits while another one is open or asks something).
    void openComposer(const ComposeStart& start) { composers->open(start); }
    ComposerWindows* composers;
    // The message of the active page's current row in a window of its own (double click).
    void openMessageWindow(int page);
    // The search box and its results page.
    SearchBox* search;
    QTimer* timerWt4Search;
    QTimer* timerSearch;
    QAction* btnCSrch;
    // Export... and Import... of the Inbox and Spam folders.
    MailExchangeWindow* exchange;
    QTimer* timerImpExp;
    // The send error window of the last Send (released at the next one); status panel 0 opens it.
    TfrmSendPrgs* frmSendPrgs = nullptr;
    // The password prompt while it is open.
    QPointer<TfrmLogin> m_login;
    void recreateSendPrgs();
    // Back to Email: the composer the failed message was sent from, or the message from Drafts when that
    // composer has been replaced meanwhile.
    void backToEmail()
    {
        composers->backToEmail(session->runs().pendingSend() ? session->runs().pendingSend()->draftRowId : 0);
    }
    void showSendPrgs();
    // Releases the send/receive window and makes a fresh one.
    void recreateSndRecv();

    // Opens the account list modally (toolbar, the automatic check with no accounts).
    void toolBtnAccSettingsClick() { accounts->openList(); }
    // The offer's "Add Account...": the account editor for a new account, which becomes the current one.
    void addFirstAccount() { accounts->addFirstAccount(); }

    // MailView
    void showError(const QString& text) override;
    void showInfo(const QString& text) override;
    void showStatus(const QString& text) override;
    int activeFolder() const override { return opMain->currentIndex(); }
    void sendReceivePreparing() override;
    void runDue(RunResult::Job job) override;
    void runStarted(RunResult::Job job) override;
    using MailView::step;
    void step(ReceiveJob::Stage stage, int index, int count) override;
    void messageStored(int folder) override;
    void runEnded(const RunResult& result) override;
    void runsCancelled() override;
    void askPassword() override;
    void noAccount() override { toolBtnAccSettingsClick(); }
    bool accountWindowsShowing() const override { return accounts->showing(); }
    void sendFailed(const QString& error) override;
    // The window's title, the Inbox tab and the tray's tip follow the Inbox's unread count (soon after it
    // changes, once for many changes).
    void updateUnreadTip() { unread->update(); }
    UnreadCount* unread;
    // "Inbox (3 unread) – Quorvane", or the name alone with nothing unread.
    static QString titleFor(int count) { return UnreadCount::titleFor(count); }

    void Exit();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int m_newInInbox = 0;          // filed in the Inbox by the receive run under way
    bool m_pageRefreshDue = false; // rows filed together refresh the page in view once
    // A message box of this QMessageBox::Icon, shown without a loop of its own.
    void showBox(int icon, const QString& text);

    void FormCreate();
    void wireToolbar();
    void buildLeft();
    void buildFolderList();
    // An IMAP account's other folder, on the results page.
    void showServerFolder(const FolderEntry& entry);
    // The opened server folder's rows read again (a sync filed them), at the message shown before.
    void relistServerFolder();
    // The server folder in view goes; the results page is the search's again (shown while a search is).
    void leaveServerFolder();
    qint64 m_serverAccount = 0;
    qint64 m_serverMailboxId = 0; // OpenedMailboxes.Id
    bool m_serverAllMarked = false;
    qint64 m_keptUnreadServerRow = 0; // marked unread by the user, not read by following it
    qint64 serverFolderRow();
    void buildRight();
    void buildStatusBar();
    void buildTray();
    void opMainChanging(int index);
    void setPanelText(int panel, const QString& text);
    // Status panels 4 (the animation) and 5 (what runs).
    void setRunStatus(bool animate, const QString& text);
    void receiveRunEnded();
    void sendRunEnded();
    void wireDataModule();

    // Runs a folder command; a store error is shown and leaves the data as it was. False on error.
    bool command(const std::function<void()>& run) { return guarded(*this, run); }
    bool m_exiting = false;
};

} // namespace qv
