#pragma once

#include "mail/CurlSupport.h"
#include "mail/ImapLink.h"
#include "mail/MailResult.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace qv {

// Ends, from any thread, a connection that is being made or is in use: its sockets are shut down, so
// whatever waits on them (the greeting of a server that says nothing, a read) fails at once; a connection
// made after the abort fails before it starts.
class ImapConnectAbort
{
  public:
    void abort();
    bool aborted() const;
    // libcurl's socket callbacks (data: this object): the sockets are known while they are open.
    static curl_socket_t openSocket(void* data, curlsocktype purpose, curl_sockaddr* address);
    static int closeSocket(void* data, curl_socket_t socket);

  private:
    mutable std::mutex m_lock;
    bool m_aborted = false;
    std::vector<curl_socket_t> m_sockets;
};

// Where and how to log on to an IMAP server.
struct ImapLogOn
{
    QString host;
    int port = 0;
    TlsMode tls = TlsMode::None;
    QString user;
    QString password;
    QString bearer;                          // an OAuth 2.0 access token; when set, no password is sent
    QString mechanism;                       // for the token: "XOAUTH2" or "OAUTHBEARER"
    QString pin;                             // the certificate pinned for this account and server, if any
    std::shared_ptr<ImapConnectAbort> abort; // optional: ends the connection from another thread
};

// An IMAP connection libcurl made: TCP, TLS (dedicated port or STARTTLS, never "try") with the account's
// certificate checks and pin, the greeting, CAPABILITY and the log-on all happen in libcurl (CONNECT_ONLY),
// which then hands over the logged-on connection; from then on this link only moves bytes on it.
class CurlImapLink : public ImapLink
{
  public:
    static MailAnswer<std::unique_ptr<CurlImapLink>> connect(const ImapLogOn& logOn);
    ~CurlImapLink() override;

    ssize_t read(void* buffer, size_t size) override;
    ssize_t write(const void* data, size_t size) override;
    bool waitForServer(int timeoutMs) override;
    const QByteArray& received() const override { return m_pending; }
    void wake() override;
    void close() override;
    QString failureText() const override { return m_failure; }

  private:
    CurlImapLink();
    // Waits until the socket is ready for events (POLLIN/POLLOUT), or the wake-up, or timeoutMs: 1 ready,
    // 0 timed out, -1 woken or failed.
    int waitSocket(short events, int timeoutMs, bool wakeable);

    std::shared_ptr<ImapConnectAbort> m_abort; // outlives the session, whose sockets it knows
    std::unique_ptr<CurlSession> m_session;
    curl_socket_t m_socket = CURL_SOCKET_BAD;
    int m_wakeFd = -1; // an eventfd
    QByteArray m_pending;
    bool m_eof = false;
    bool m_closed = false;
    QString m_failure;
};

} // namespace qv
