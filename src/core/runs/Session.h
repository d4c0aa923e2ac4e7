#pragma once

#include "accounts/MailAccount.h"
#include "compose/Composition.h"
#include "folders/FolderCommands.h"
#include "mail/TPOP3.h"
#include "mail/TSMTP.h"
#include "runs/ReceiveStatus.h"
#include "runs/RunFlags.h"
#include "runs/SessionView.h"
#include "store/DataFolderMove.h"
#include "store/dmUnit.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class MailReceiver;
class MailSender;

// The program's shared state for one run of the client: the current account, the folder tables by page, the
// run flags, the composer's and the viewer's state, the mail clients, the automatic check and the runs, and
// the folder commands. Every window reads and changes it here; it talks back through a SessionView.
class Session : public QObject, public ReceiveStatus
{
    Q_OBJECT
  public:
    explicit Session(Tdm& dm, QObject* parent = nullptr);
    ~Session() override;

    Tdm& dm;
    MailAccount MyAcc;
    std::array<Dataset*, 6> PageTables{};
    RunFlags Run; // Receiving, Sending, CancelRun
    QStringList AttachmentFiles;
    int ZoomLevel = 4;
    int PageBeforeSearch = 0;
    MarkState marks; // CheckedCount, SelectAllState

    TPOP3* objPOP3;
    TSMTP* objSMTP;
    FolderCommands* folders;

    // The automatic check: timerRefresh (180 s, repeating) -> timerMyAcc (5 s) -> timerRecvMail (6 s) -> the
    // receive run; Send/Receive through timerSndRecv (2 s).
    QTimer* timerRefresh;
    QTimer* timerMyAcc;
    QTimer* timerRecvMail;
    QTimer* timerSndRecv;
    // The composer's Send (and Retry) through timerSendMail (3 s).
    QTimer* timerSendMail;
    // The message the next send run sends: read from the composer when Send was pressed.
    std::optional<ComposedMessage> PendingSend;

    void setView(SessionView* view) { m_view = view ? view : &m_noView; }
    SessionView& view() const { return *m_view; }

    // Start-up: flags, clients, zoom, and the current account from the default one.
    void FormCreate();
    // MyAcc from the default account (false with no accounts); a password the keyring cannot give is empty.
    bool LoadCurrentAccount();

    void timerRefreshTimer();
    void timerMyAccTimer();
    // The receive run. Runs never nest: a run that comes due during another run or a folder command waits
    // until that ends.
    void timerRecvMailTimer();
    void timerSndRecvTimer();
    void timerSendMailTimer();
    // Send pressed: the message is kept in Drafts marked as being sent (message.draftRowId and messageId say
    // where), the status bar shows the run from now, and the run starts 3 s later. False (and the user told)
    // when it could not be kept: nothing is sent then.
    bool startSend(ComposedMessage& message);
    // Send/Receive pressed: the countdown to the run.
    void prepareSendReceive();
    // The password window's OK.
    void passwordEntered(const QString& password);
    // The send/receive window showed: receive now unless a run is going.
    void requestReceive();
    // Cancel All.
    void cancelAll();

    bool runActive() const { return Run.Receiving || Run.Sending; }
    // Calls quit at once when no run is going; otherwise cancels the run and calls quit when it has ended.
    void quitWhenIdle(std::function<void()> quit);
    // At exit: no check mark survives, the mail clients close.
    void FormDestroy();

    // "Change Path": waits for a run under way, keeps runs off meanwhile, and moves the data files.
    FolderMove moveDataFolder(const QString& folder, const std::function<void(const QString&)>& stage = nullptr);

  signals:
    // A send run ended; sent tells whether the server took the message.
    void sendRunEnded(bool sent);
    // timerSndRecv fired: the run is about to start.
    void sendReceiveStarting();
    // A receive run ended.
    void receiveRunEnded();

  private:
    // ReceiveStatus
    void runStarted() override;
    void showReceiving(bool on) override;
    int activePage() const override { return m_view->activePage(); }
    void showNoMailPanel(int page) override { m_view->showNoMailPanel(page); }
    void showError(const QString& text) override { m_view->showError(text); }
    void runFinished() override;
    void messageStored(bool spam) override;

    void runDeferred();

    SessionView m_noView;
    SessionView* m_view = &m_noView;
    std::unique_ptr<MailReceiver> m_receiver;
    std::unique_ptr<MailSender> m_sender;
    bool m_sendDue = false;
    // A send run is under way (from its start to its end, the error window included).
    bool m_sendRunning = false;
    // Sent after the one in PendingSend, in the order Send was pressed; each is held in Drafts already.
    QList<ComposedMessage> m_queuedSends;
    bool m_receiveDue = false;
    std::function<void()> m_quit;
};

} // namespace qv
