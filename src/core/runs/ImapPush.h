#pragma once

#include "accounts/MailAccount.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <memory>

namespace qv {

// New mail pushed by the server: one watcher per IMAP account, each on a thread and a connection of its own
// (never a mail worker the run queue waits for: an IDLE lasts for minutes), logged on as a sync logs on,
// with INBOX open read-only. It IDLEs (RFC 2177), re-issued well before the server's 30 minutes; where the
// server lacks IDLE it sends a NOOP every poll interval. Anything the server reports (new mail, an expunge, a
// flag change) asks for a sync of that account; nothing is stored here. A lost connection, a BYE or a
// wake from suspend starts again after a wait that doubles from the first retry to the last one, reset only
// once a connection stayed up for a while (a server that takes the log-on and then drops every time is not
// called on every few seconds); a log-on the server refuses stops the watcher until the account is watched
// again.
class ImapPush : public QObject
{
    Q_OBJECT
  public:
    struct Timing
    {
        int idleSeconds = 25 * 60; // one IDLE at most, then DONE and IDLE again
        int pollMs = 60000;        // between NOOPs where the server has no IDLE
        int firstRetryMs = 2000;
        int lastRetryMs = 5 * 60 * 1000;
        int steadyMs = 2 * 60 * 1000; // up this long before a drop: the next wait is the first again
    };

    explicit ImapPush(QObject* parent = nullptr);
    ~ImapPush() override;

    // For the watchers started from now on.
    void setTiming(const Timing& timing) { m_timing = timing; }
    // Starts watching account's INBOX; a watcher already on that account (by AccountId) stops first, so an
    // edited account is watched with its new settings.
    void watch(const MailAccount& account);
    // Stops the account's watcher: ends its connection (a log-on still waiting for the server too) and waits
    // for its thread, which then has nothing left to wait for.
    void stop(qint64 accountId);
    void stopAll();
    // Accounts watched, stopped by a refused log-on included.
    QList<qint64> accounts() const { return m_watchers.keys(); }
    // The settings account is watched with (an empty account when not watched).
    MailAccount account(qint64 accountId) const;
    // The machine may have slept: every watcher drops its connection and logs on again at once.
    void resumed();

  signals:
    // The server reported a change in INBOX, or the watcher is back after a drop: a sync is due.
    void changed(qint64 accountId);
    // A log-on begins; retry counts from 0 (the first one), after waiting waitedMs.
    void attempting(qint64 accountId, int retry, int waitedMs);
    // Logged on and INBOX open; idle tells IDLE from NOOP polling.
    void watching(qint64 accountId, bool idle);
    // The connection was lost (why: the server's or the library's words); a retry follows.
    void dropped(qint64 accountId, const QString& why);
    // The server refused the log-on: this watcher stops until the account is watched again.
    void refused(qint64 accountId, const QString& why);

  private:
    struct Watcher;
    void run(const std::shared_ptr<Watcher>& watcher, Timing timing);
    // Emits on this object's thread, once the watcher's thread has moved on.
    template <class F> void post(F&& emitter);
    void checkClock();

    Timing m_timing;
    QHash<qint64, std::shared_ptr<Watcher>> m_watchers;
    QTimer m_clock; // notices a wall-clock jump: the machine slept
    QElapsedTimer m_steady;
    qint64 m_wallAtStart = 0;
};

} // namespace qv
