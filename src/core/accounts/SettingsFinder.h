#pragma once

#include "accounts/FoundSettings.h"

#include <QFutureWatcher>
#include <QObject>
#include <atomic>
#include <memory>

namespace qv {

// "Find settings": from an address's domain, in this order, the provider's clientConfig document (autoconfig
// host, then the domain's well-known path, HTTPS only), DNS SRV records (RFC 6186), then TLS probes of the
// usual host names. IMAP is proposed where a source offers it beside POP3. Each step has a short timeout;
// everything runs off the caller's thread and ends in finished(). Destroying the finder drops a search under
// way (its answer goes nowhere).
class SettingsFinder : public QObject
{
    Q_OBJECT
  public:
    explicit SettingsFinder(QObject* parent = nullptr);
    ~SettingsFinder() override;

    void start(const QString& address);
    bool running() const { return m_watcher && m_watcher->isRunning(); }
    // How long one step (a document, a DNS question, a probe) may take; 5 s unless changed.
    void setStepTimeout(int ms) { m_timeoutMs = ms; }

    // The whole search, on the calling thread.
    static FoundSettings find(const QString& address, int timeoutMs, const std::atomic<bool>& cancelled);

  signals:
    void finished(const qv::FoundSettings& result);

  private:
    QFutureWatcher<FoundSettings>* m_watcher = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    int m_timeoutMs = 5000;
};

} // namespace qv
