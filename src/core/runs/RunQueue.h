#pragma once

#include "accounts/MailAccount.h"
#include "compose/Composition.h"
#include "runs/RunResult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <deque>
#include <functional>
#include <optional>

namespace qv {

class AccountTester;
class AutomaticCheck;
class ImapFetchBody;
class MailJob;
class SendJob;
class Session;

// The one queue of runs: one job at a time, the next started when the last one finished and no folder
// command works. Runs come due by the automatic check's countdowns or by hand; nothing of a run waits on the
// window's thread.
class RunQueue : public QObject
{
    Q_OBJECT
  public:
    RunQueue(Session& session, AutomaticCheck& check);
    ~RunQueue() override;

    // What a queued entry runs.
    enum class Queued { Receive, Send, AccountTest, PushedSync, FetchRest };
    void enqueue(Queued run);
    // The server told a watcher of account's INBOX that something changed: a sync of that account waits its
    // turn like a receive of the automatic check (one per account at most), and says how it went on the
    // status line only.
    void syncPushed(const MailAccount& account);
    // An account test waits its turn like a run: it starts when no run goes and none waits before it. Its
    // window owns it; cancelling it while it waits takes it out of the queue.
    void queueAccountTest(AccountTester* test);

    bool receiving() const { return m_receiveJob != nullptr; }
    bool sending() const { return m_sendJob != nullptr; }
    bool testingAccount() const { return m_testJob != nullptr; }
    bool active() const { return receiving() || sending() || testingAccount() || m_restJob; }
    // Jobs waiting for their turn.
    int queued() const { return int(m_queue.size()); }
    // A send waits in the queue for its turn.
    bool sendWaiting() const;

    // Send pressed: the message is kept in Drafts marked as being sent (message.draftRowId and messageId say
    // where), the status bar shows the run from now, and the run starts 3 s later. False (and the user told)
    // when it could not be kept: nothing is sent then.
    bool startSend(ComposedMessage& message);
    // Retry in the send error window: the same message, three seconds on.
    void retrySend();
    // The message the next send run sends: read from the composer when Send was pressed.
    const std::optional<ComposedMessage>& pendingSend() const { return m_pendingSend; }
    // The sender of the message waiting for a Retry, its settings put right meanwhile.
    void setPendingSender(const MailAccount& sender)
    {
        if (m_pendingSend) m_pendingSend->sender = sender;
    }
    // Send/Receive pressed: the countdown to the run. While a run goes, the receive is queued after it
    // (once, however often it is pressed).
    void prepareSendReceive();
    // The send/receive window showed: receive now unless a run is going.
    void requestReceive();
    // Cancel All.
    void cancelAll();
    // Calls quit at once when no run is going; otherwise cancels the run and calls quit when it has ended.
    void quitWhenIdle(std::function<void()> quit);

    // Accounts (by address) whose last receive run was refused or found no server: the server's or library's
    // words. Kept for this run of the program only; a good run takes the account off.
    const QHash<QString, QString>& failedAccounts() const { return m_failedAccounts; }
    // Why the last receive run failed (the words as above); empty when it went well.
    const QString& lastReceiveFailure() const { return m_lastReceiveFailure; }

    // Starts the next job when none runs and no folder command works.
    void startNext();

    // An IMAP row of table stored as its header block alone (Partial) was opened: its whole message is
    // fetched in its turn (ImapFetchBody). Asked again while it waits or runs, nothing more; after a failure,
    // it is tried again.
    void fetchRest(const QString& table, qint64 rowId);
    // What shows in place of such a row's body: that the rest is on its way, or why it could not be fetched;
    // empty when nothing was asked for it.
    QString restNote(const QString& table, qint64 rowId) const;

  signals:
    // A send run ended; sent tells whether the server took the message.
    void sendRunEnded(bool sent);
    void receiveRunEnded();
    // A job of the queue started.
    void runStarted(qv::RunResult::Job job);
    // The restNote of the row changed (its fetch began or failed; a fetch that worked rewrites the row).
    void restNoteChanged(const QString& table, qint64 rowId);

  private:
    void startReceive(const MailAccount& account, bool pushed);
    void startSend();
    void startFetchRest();
    void receiveEnded(const RunResult& result);
    void sendEnded(const RunResult& result);
    // The test ended, was cancelled while it waited, or went: out of the queue. True when it was the job
    // under way.
    bool forgetAccountTest(AccountTester* test);
    void quitIfAsked();

    Session& m_session;
    AutomaticCheck& m_check;
    std::deque<Queued> m_queue;
    MailJob* m_receiveJob = nullptr;         // a POP3 receive or an IMAP sync, as the account is
    QString m_receiveAccount;                // the address the receive job under way logs on with
    bool m_receivePushed = false;            // the receive under way is a sync a server's push asked for
    std::deque<MailAccount> m_pushedWaiting; // in the order of their places in m_queue
    SendJob* m_sendJob = nullptr;
    AccountTester* m_testJob = nullptr;
    ImapFetchBody* m_restJob = nullptr;
    QList<QPair<QString, qint64>> m_restWaiting; // in the order they were opened
    QHash<QPair<QString, qint64>, QString> m_restNotes;
    std::deque<AccountTester*> m_testsWaiting; // in the order of their places in m_queue
    std::optional<ComposedMessage> m_pendingSend;
    // Sent after the one in pendingSend, in the order Send was pressed; each is held in Drafts already.
    QList<ComposedMessage> m_queuedSends;
    QHash<QString, QString> m_failedAccounts;
    QString m_lastReceiveFailure;
    std::function<void()> m_quit;
};

} // namespace qv
