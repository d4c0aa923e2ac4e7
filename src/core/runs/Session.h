#pragma once

#include "accounts/MailAccount.h"
#include "compose/Composition.h"
#include "folders/FolderCommands.h"
#include "mail/TSMTP.h"
#include "runs/ReceiveStatus.h"
#include "runs/RunResult.h"
#include "runs/SessionView.h"
#include "store/DataFolderMove.h"
#include "store/dmUnit.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class ReceiveJob;
class SendJob;

// The program's shared state for one run of the client: the current account, the folder tables by page, the
// composer's and the viewer's state, the automatic check and the queue of runs, and the folder commands.
// Every window reads and changes it here; it talks back through a SessionView.
//
// Runs are jobs (ReceiveJob, SendJob) in one queue: one job at a time, the next started when the last one
// finished and no folder command works. Nothing of a run waits on the window's thread.
class Session : public QObject, public ReceiveStatus
{
    Q_OBJECT
  public:
    explicit Session(Tdm& dm, QObject* parent = nullptr);
    ~Session() override;

    Tdm& dm;
    MailAccount MyAcc;
    std::array<Dataset*, 6> PageTables{};
    QStringList AttachmentFiles;
    int ZoomLevel = 4;
    int PageBeforeSearch = 0;
    MarkState marks; // CheckedCount, SelectAllState
    // Accounts (by address) whose last receive run was refused or found no server: the server's or library's
    // words. Kept for this run of the program only; a good run takes the account off.
    QHash<QString, QString> failedAccounts;
    // Why the last receive run failed (the words as above); empty when it went well.
    QString lastReceiveFailure;

    // The composer counts the inline pictures of the message it builds here.
    std::unique_ptr<TSMTP> objSMTP;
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

    // Start-up: zoom, and the current account from the default one.
    void FormCreate();
    // MyAcc from the default account (false with no accounts); a password the keyring cannot give is empty.
    bool LoadCurrentAccount();

    void timerRefreshTimer();
    void timerMyAccTimer();
    // The receive run comes due: queued once; it waits for a run or a folder command under way.
    void timerRecvMailTimer();
    void timerSndRecvTimer();
    void timerSendMailTimer();
    // Send pressed: the message is kept in Drafts marked as being sent (message.draftRowId and messageId say
    // where), the status bar shows the run from now, and the run starts 3 s later. False (and the user told)
    // when it could not be kept: nothing is sent then.
    bool startSend(ComposedMessage& message);
    // Send/Receive pressed: the countdown to the run. While a run goes, the receive is queued after it
    // (once, however often it is pressed).
    void prepareSendReceive();
    // Send/Receive was pressed and its countdown has not yet come to its run (a click then only shows the
    // send/receive window).
    bool sendReceivePrepared() const { return m_sendReceivePrepared; }
    // The password window's OK.
    void passwordEntered(const QString& password);
    // The send/receive window showed: receive now unless a run is going.
    void requestReceive();
    // Cancel All.
    void cancelAll();

    bool receiving() const { return m_receiveJob != nullptr; }
    bool sending() const { return m_sendJob != nullptr; }
    bool runActive() const { return receiving() || sending(); }
    // Jobs waiting for their turn.
    int queuedRuns() const { return int(m_queue.size()); }
    // For tests: called at the send job's stages ("held", "accepted", "filed").
    std::function<void(const char*)> sendStage;
    // Calls quit at once when no run is going; otherwise cancels the run and calls quit when it has ended.
    void quitWhenIdle(std::function<void()> quit);
    // At exit: no check mark survives, the mail clients close.
    void FormDestroy();

    // "Change Path": refused while a run goes or waits (the window says so and the user tries again); keeps
    // runs off meanwhile, and moves the data files once the bulk jobs have ended. done hears the outcome (at
    // once when refused).
    void moveDataFolder(const QString& folder, std::function<void(const QString&)> stage,
                        std::function<void(const FolderMove&)> done);

  signals:
    // A send run ended; sent tells whether the server took the message.
    void sendRunEnded(bool sent);
    // timerSndRecv fired: the run is about to start.
    void sendReceiveStarting();
    // A receive run ended.
    void receiveRunEnded();
    // A job of the queue started.
    void runStarted(qv::RunResult::Job job);

  private:
    // ReceiveStatus
    void showReceiving(bool on) override;
    int activePage() const override { return m_view->activePage(); }
    void showNoMailPanel(int page) override { m_view->showNoMailPanel(page); }
    void messageStored(bool spam) override;

    enum class Queued { Receive, Send };
    void enqueue(Queued run);
    // Starts the next job when none runs and no folder command works.
    void startNext();
    void receiveEnded(const RunResult& result);
    void sendEnded(const RunResult& result);
    void quitIfAsked();

    SessionView m_noView;
    SessionView* m_view = &m_noView;
    std::deque<Queued> m_queue;
    ReceiveJob* m_receiveJob = nullptr;
    QString m_receiveAccount; // the address the receive job under way logs on with
    SendJob* m_sendJob = nullptr;
    bool m_sendReceivePrepared = false;
    // Sent after the one in PendingSend, in the order Send was pressed; each is held in Drafts already.
    QList<ComposedMessage> m_queuedSends;
    std::function<void()> m_quit;
};

} // namespace qv
