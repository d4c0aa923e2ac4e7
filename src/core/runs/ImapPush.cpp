#include "runs/ImapPush.h"

#include "accounts/CertificatePins.h"
#include "accounts/PortNumber.h"
#include "mail/CurlSupport.h"
#include "mail/TIMAP.h"
#include "runs/LogOn.h"
#include "store/BackgroundThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qv {

namespace {

// A sleep longer than this between two looks at the clocks is taken for a suspend.
constexpr qint64 kJumpMs = 30000;
constexpr int kClockTickMs = 10000;

// The same verified path a sync logs on by: TLS mode, the pinned certificate, an OAuth bearer.
MailResult logOnTo(TIMAP& imap, const MailAccount& account)
{
    const int port = portNumber(account.POP3Port.trimmed());
    imap.setTls(tlsModeFrom(account.SSLMode), CertificatePins::pinned(account.Username, account.POP3, port));
    return logOn(account, [&](const QString& bearer) {
        imap.setBearer(bearer, account.OAuth.effective().mechanism);
        return imap.Connect(account.POP3, port, account.Username, account.Password);
    });
}

} // namespace

struct ImapPush::Watcher
{
    MailAccount account;
    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    bool restart = false;  // log on again now (after a suspend)
    TIMAP* imap = nullptr; // the session under way, for Wake
    std::thread thread;

    // Under lock: ends an IDLE or a wait now, or the next one at once; when stopping, the connection too,
    // also one still being made.
    void wake()
    {
        if (imap) {
            imap->Wake();
            if (stopping) imap->Abort();
        }
        changed.notify_all();
    }
    bool interrupted()
    {
        const std::lock_guard l(lock);
        return stopping || restart;
    }
    // Waits ms unless stopped or asked to log on again first; false when stopped.
    bool pause(int ms)
    {
        std::unique_lock l(lock);
        changed.wait_for(l, std::chrono::milliseconds(ms), [this] { return stopping || restart; });
        return !stopping;
    }
};

ImapPush::ImapPush(QObject* parent) : QObject(parent)
{
    initCurl();
    m_steady.start();
    m_wallAtStart = QDateTime::currentMSecsSinceEpoch();
    m_clock.setInterval(kClockTickMs);
    connect(&m_clock, &QTimer::timeout, this, &ImapPush::checkClock);
}

ImapPush::~ImapPush()
{
    stopAll();
}

template <class F> void ImapPush::post(F&& emitter)
{
    QMetaObject::invokeMethod(this, std::forward<F>(emitter), Qt::QueuedConnection);
}

void ImapPush::watch(const MailAccount& account)
{
    stop(account.AccountId);
    auto watcher = std::make_shared<Watcher>();
    watcher->account = account;
    watcher->thread = std::thread([this, watcher, timing = m_timing] { run(watcher, timing); });
    m_watchers.insert(account.AccountId, watcher);
    if (!m_clock.isActive()) m_clock.start();
}

void ImapPush::stop(qint64 accountId)
{
    const std::shared_ptr<Watcher> watcher = m_watchers.take(accountId);
    if (!watcher) return;
    {
        const std::lock_guard l(watcher->lock);
        watcher->stopping = true;
        watcher->wake();
    }
    watcher->thread.join();
    if (m_watchers.isEmpty()) m_clock.stop();
}

void ImapPush::stopAll()
{
    // All are told first, so their threads wind down side by side.
    for (const auto& watcher : std::as_const(m_watchers)) {
        const std::lock_guard l(watcher->lock);
        watcher->stopping = true;
        watcher->wake();
    }
    for (const auto& watcher : std::exchange(m_watchers, {}))
        watcher->thread.join();
    m_clock.stop();
}

MailAccount ImapPush::account(qint64 accountId) const
{
    const std::shared_ptr<Watcher> watcher = m_watchers.value(accountId);
    return watcher ? watcher->account : MailAccount();
}

void ImapPush::resumed()
{
    for (const auto& watcher : std::as_const(m_watchers)) {
        const std::lock_guard l(watcher->lock);
        watcher->restart = true;
        watcher->wake();
    }
}

void ImapPush::checkClock()
{
    // The steady clock stands still while the machine sleeps; the wall clock does not.
    const qint64 drift = QDateTime::currentMSecsSinceEpoch() - m_wallAtStart - m_steady.elapsed();
    static_assert(kJumpMs > kClockTickMs);
    if (qAbs(drift) > kJumpMs) {
        m_steady.restart();
        m_wallAtStart = QDateTime::currentMSecsSinceEpoch();
        resumed();
    }
}

void ImapPush::run(const std::shared_ptr<Watcher>& w, const Timing timing)
{
    lowerThreadPriority();
    const qint64 id = w->account.AccountId;
    int nextWaitMs = timing.firstRetryMs;
    int retry = 0;
    int waitedMs = 0;
    bool wasUp = false;
    for (;;) {
        TIMAP imap;
        {
            const std::lock_guard l(w->lock);
            if (w->stopping) break;
            w->restart = false;
            w->imap = &imap;
        }
        post([this, id, retry, waitedMs] { emit attempting(id, retry, waitedMs); });
        MailResult r = logOnTo(imap, w->account);
        if (r.ok()) r = imap.Select(QStringLiteral("INBOX"), true).result;
        QElapsedTimer up;
        if (r.ok()) {
            up.start();
            const bool idle = imap.HasCapability(QStringLiteral("IDLE"));
            post([this, id, idle] { emit watching(id, idle); });
            // Mail may have come while the connection was down.
            if (std::exchange(wasUp, true)) post([this, id] { emit changed(id); });
            while (!w->interrupted()) {
                if (!idle && !w->pause(timing.pollMs)) break;
                if (w->interrupted()) break;
                // Without IDLE this is one NOOP.
                const auto end = imap.Idle(timing.idleSeconds);
                if (!end.ok()) {
                    r = end.result;
                    break;
                }
                if (end.value.reason == ImapIdleEnd::Reason::ServerSpoke)
                    post([this, id] { emit changed(id); });
            }
        }
        bool again = false;
        {
            const std::lock_guard l(w->lock);
            w->imap = nullptr;
            if (w->stopping) break;
            again = std::exchange(w->restart, false);
        }
        if (imap.Connected()) imap.Abandon();
        if (again) {
            // Back from a suspend: at once, not after a wait.
            waitedMs = 0;
            continue;
        }
        if (r.kind == MailResult::Kind::LoginRefused) {
            post([this, id, why = r.text] { emit refused(id, why); });
            break;
        }
        post([this, id, why = r.text] { emit dropped(id, why); });
        if (up.isValid() && up.elapsed() >= timing.steadyMs) {
            nextWaitMs = timing.firstRetryMs;
            retry = 0;
        }
        ++retry;
        waitedMs = nextWaitMs;
        if (!w->pause(waitedMs)) break;
        nextWaitMs = int(qMin<qint64>(qint64(nextWaitMs) * 2, timing.lastRetryMs));
    }
    const std::lock_guard l(w->lock);
    w->imap = nullptr;
}

} // namespace qv
