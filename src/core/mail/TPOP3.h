#pragma once

#include "mail/CurlSupport.h"
#include "mail/TMessage.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <memory>

namespace qv {

// POP3 client over libcurl: libcurl makes the connection, TLS (also STARTTLS) and the login; after that the
// commands travel on that one connection as plain lines, so a drop can never be followed by a silent
// reconnect, a refusal never closes the connection, and a message counts only once its end line arrived.
// Every network call runs on a worker thread; the caller waits in a local event loop.
class TPOP3 : public QObject
{
    Q_OBJECT
  public:
    explicit TPOP3(QObject* parent = nullptr);
    ~TPOP3() override;

    // The start switch: a switched-off client refuses to connect.
    void setEnabled(bool on) { m_enabled = on; }
    void setTls(TlsMode mode) { m_tls = mode; }
    void setTestMode(bool on) { m_testMode = on; }
    bool testMode() const { return m_testMode; }

    // true when connected and logged in.
    bool Connect(const QString& server, int port, const QString& user, const QString& password);
    // Messages waiting on the server; -1 on failure. Also learns each message's size (LIST), which every
    // retrieved message is checked against.
    int MessageCount();
    // The server's unique id of every waiting message, in message order (UIDL). Empty when the server keeps
    // none; LastCallFailed() then tells a lost session from a server without the command.
    QStringList UniqueIds();
    // Retrieves message index (1-based), whole or not at all. nullptr with LastCallFailed() when it could not
    // be retrieved completely (Connected() tells whether the session is still usable). A message that cannot
    // be parsed still comes back, as its raw text (TMessage::parse).
    std::unique_ptr<TMessage> RetrieveSingleMessage(int index);
    // Marks message index for deletion; the server deletes it when the session ends with QUIT.
    bool DeleteMessage(int index);
    // Ends the session with QUIT, which commits the deletions; on a lost connection nothing is sent.
    bool Disconnect();
    // The closing call at shutdown.
    void Close() { Disconnect(); }

    QString ErrDesc() const { return m_error; }
    bool LastCallFailed() const { return m_failed; }
    // True during a network call and for the whole of a run that uses this client.
    bool Busy() const { return m_busy || m_runs > 0; }
    // A run holds the client from its start to its end (Send/Receive must not re-arm meanwhile).
    void beginRun() { ++m_runs; }
    void endRun() { m_runs = qMax(0, m_runs - 1); }
    bool Connected() const { return m_connected; }

  private:
    struct Session;
    struct Retrieved;
    template <class F> auto run(F&& work);
    bool ready();
    bool failedWith(const QString& error);
    void dropPrefetch();
    QFuture<std::shared_ptr<Retrieved>> fetch(int index);

    // The next message is fetched while the caller stores the current one.
    int m_prefetchIndex = 0;
    QFuture<std::shared_ptr<Retrieved>> m_prefetch;
    int m_count = 0;
    QHash<int, qint64> m_sizes; // LIST: message number -> octets

    QThreadPool m_pool;
    std::shared_ptr<Session> m_session;
    TlsMode m_tls = TlsMode::None;
    bool m_enabled = false;
    bool m_testMode = false;
    bool m_busy = false;
    int m_runs = 0;
    bool m_connected = false;
    bool m_failed = false;
    QString m_error;
};

} // namespace qv
