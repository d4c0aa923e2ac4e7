#pragma once

#include "accounts/MailAccount.h"
#include "compose/Composition.h"
#include "folders/FolderCommands.h"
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

    Tdm& dm() const { return m_dm; }
    // The current account: the one the automatic check receives for, and the composer's default sender.
    const MailAccount& account() const { return m_account; }
    void setAccount(const MailAccount& account) { m_account = account; }
    // The folder tables by page (Inbox, Drafts, Sent, Spam, Trash, the search results).
    const std::array<Dataset*, 6>& pageTables() const { return m_pageTables; }
    Dataset* pageTable(int page) const { return m_pageTables[size_t(page)]; }
    // The preview's zoom step (2..6), shared by the main window and the message windows.
    int zoomLevel() const { return m_zoomLevel; }
    void setZoomLevel(int level) { m_zoomLevel = level; }
    // The folder page the search started from.
    int pageBeforeSearch() const { return m_pageBeforeSearch; }
    void setPageBeforeSearch(int page) { m_pageBeforeSearch = page; }
    const MarkState& marks() const { return m_marks; }
    // A row's check mark was set or taken off by hand.
    void countMark(int page, bool checked) { m_marks.CheckedCount[size_t(page)] += checked ? 1 : -1; }
    void setMarkedCount(int page, int count) { m_marks.CheckedCount[size_t(page)] = count; }
    FolderCommands* folders() const { return m_folders; }
    // Accounts (by address) whose last receive run was refused or found no server: the server's or library's
    // words. Kept for this run of the program only; a good run takes the account off.
    const QHash<QString, QString>& failedAccounts() const { return m_failedAccounts; }
    // Why the last receive run failed (the words as above); empty when it went well.
    const QString& lastReceiveFailure() const { return m_lastReceiveFailure; }
    // The message the next send run sends: read from the composer when Send was pressed.
    const std::optional<ComposedMessage>& pendingSend() const { return m_pendingSend; }
    // The sender of the message waiting for a Retry, its settings put right meanwhile.
    void setPendingSender(const MailAccount& sender)
    {
        if (m_pendingSend) m_pendingSend->sender = sender;
    }

    // The countdowns of the automatic check (Refresh, 180 s, repeating -> AccountCheck, 5 s -> Receive, 6 s
    // -> the receive run), of Send/Receive (2 s) and of the composer's Send and Retry (3 s).
    enum class Countdown { Refresh, AccountCheck, Receive, SendReceive, Send };
    bool counting(Countdown countdown) const;
    int countdownInterval(Countdown countdown) const;
    void setCountdownInterval(Countdown countdown, int ms);
    void stopCountdown(Countdown countdown);
    // The window is up: the automatic check starts counting.
    void startAutomaticCheck();
    // Retry in the send error window: the same message, three seconds on.
    void retrySend();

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
    // A run goes, waits its turn, or a countdown to one runs (the automatic check's repeating Refresh
    // aside): false means no run starts until something asks for one again.
    bool runDue() const;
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

    QTimer* countdown(Countdown countdown) const;

    Tdm& m_dm;
    MailAccount m_account;
    std::array<Dataset*, 6> m_pageTables{};
    int m_zoomLevel = 4;
    int m_pageBeforeSearch = 0;
    MarkState m_marks; // CheckedCount, SelectAllState
    QHash<QString, QString> m_failedAccounts;
    QString m_lastReceiveFailure;
    FolderCommands* m_folders;
    QTimer* m_timerRefresh;
    QTimer* m_timerMyAcc;
    QTimer* m_timerRecvMail;
    QTimer* m_timerSndRecv;
    QTimer* m_timerSendMail;
    std::optional<ComposedMessage> m_pendingSend;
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
