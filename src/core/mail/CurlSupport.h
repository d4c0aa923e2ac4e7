#pragma once

#include "mail/MailResult.h"

#include <QString>
#include <QThreadPool>
#include <curl/curl.h>
#include <string>
#include <vector>

namespace qv {

// TLS as the account asks for it: 0 none, 1 TLS on a dedicated port, 2 STARTTLS (required, never "try").
enum class TlsMode { None = 0, DedicatedPort = 1, StartTls = 2 };
TlsMode tlsModeFrom(int sslMode);

void initCurl();

// Settings every session shares: certificate and host checks always on, the system trust store plus
// SSL_CERT_FILE / SSL_CERT_DIR when set (libcurl does not read them itself), sane timeouts.
void applyCommonOptions(CURL* h, TlsMode mode, char* errorBuffer);
// How long a server may stay silent before a transfer is given up (120 s; tests shorten it).
void setServerTimeout(long seconds);
long serverTimeoutSeconds();

// Accepts exactly the certificate whose SHA-256 (hex pairs joined by ':') is pin, the one the user trusted
// for this log-on at this server: chain and name checks give way to the pin check, which runs in the
// handshake, before anything is sent. No pin, or a TLS library that cannot take the check: the usual
// verification stays. Call after applyCommonOptions.
void applyCertificatePin(CURL* h, const QString& pin);

// Logs on with an OAuth 2.0 access token instead of a password: SASL XOAUTH2 or OAUTHBEARER (RFC 7628),
// chosen by mechanism; no password is sent. Call after the user name is set.
void applyBearer(CURL* h, const QString& token, const QString& mechanism);

// "scheme://host:port/" for the account; scheme by TLS mode ("pop3"/"pop3s", "smtp"/"smtps").
std::string serverUrl(const char* plainScheme, const char* tlsScheme, TlsMode mode, const QString& host,
                      int port);

// One protocol session on a curl handle. Every command after the login must reuse its connection: a silent
// reconnect would start a new session (undoing POP3 deletions and renumbering messages).
class CurlSession
{
  public:
    // isStatusLine picks the server's status lines out of what it says; isRefusal tells which refuse.
    CurlSession(bool (*isStatusLine)(const std::string& line), bool (*isRefusal)(const std::string& line));
    ~CurlSession(); // ends the session (QUIT) on a live connection
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    CURL* handle() const { return m_h; }
    char* errorBuffer() { return m_errorBuffer; }
    CURLcode perform();
    bool reconnected() const { return m_reconnected; }
    const std::string& lastReply() const { return m_lastReply; }
    // The first refusal of the last call (a QUIT after it may have answered since), or empty.
    const std::string& refusal() const { return m_refusal; }
    // The server's own words when it refused (its reply, minus skip leading characters), else the library's.
    QString errorText(CURLcode rc, int skip = 0) const;
    // The lines of the last listing the server sent (a reply of several lines ending with a lone dot, such
    // as POP3's CAPA), without its status and end lines.
    const std::vector<std::string>& lastListing() const { return m_listing; }

  private:
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onDebug(CURL* h, curl_infotype type, char* data, size_t size, void* self);
    void takeReplyLines(const char* data, size_t size);
    CURL* m_h;
    bool (*m_isStatusLine)(const std::string&);
    bool (*m_isRefusal)(const std::string&);
    std::string m_refusal;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    std::string m_lastReply;
    std::vector<std::string> m_lines; // of the listing being read
    std::vector<std::string> m_listing;
    bool m_loggedIn = false;
    bool m_reconnected = false;
};

// The kind of failure a libcurl error is; refused: the server answered with a refusal.
MailResult::Kind kindOfCurlError(CURLcode rc, bool refused);
// A secure connection refused while a certificate is trusted for this log-on (pin): the server presents
// another one now, which the library's words do not say. Any other result comes back as it was.
MailResult explainPinnedCertificate(MailResult result, const QString& host, const QString& pin);

// The threads mail clients block on, a little nicer than the window's thread. A run keeps its calls in order
// by starting each only when the one before has answered.
QThreadPool& mailWorkers();

} // namespace qv
