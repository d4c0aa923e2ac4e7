#include "mail/CurlSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <csignal>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace qv {

namespace {

// The raw digests handed to TLS callbacks live as long as the program (a handful per run).
const QByteArray* keep(const QByteArray& digest)
{
    static std::mutex lock;
    static std::set<QByteArray> digests;
    const std::lock_guard<std::mutex> guard(lock);
    return &*digests.insert(digest).first;
}

int checkPin(X509_STORE_CTX* store, void* arg)
{
    const auto* pin = static_cast<const QByteArray*>(arg);
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (leaf && X509_digest(leaf, EVP_sha256(), md, &len) == 1 && len == unsigned(pin->size()) &&
        CRYPTO_memcmp(md, pin->constData(), len) == 0) {
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
    return 0;
}

CURLcode installPinCheck(CURL*, void* sslContext, void* pin)
{
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(ctx, &checkPin, pin);
    return CURLE_OK;
}

} // namespace

TlsMode tlsModeFrom(int sslMode)
{
    switch (sslMode) {
    case 1:
        return TlsMode::DedicatedPort;
    case 2:
        return TlsMode::StartTls;
    default:
        return TlsMode::None;
    }
}

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // No clean-up of OpenSSL at exit: it frees the state every thread's TLS points into while mail
        // workers (Qt's pool threads, detached, still ending after the pool is gone; a push watcher) can
        // still be freeing their own, a double free that aborts a run which has written the data file.
        // The system takes it all back at exit anyway. First here, before libcurl sets OpenSSL up.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // A server that hangs up while TLS still writes (libcurl's own QUIT and close_notify after ours was
        // answered, or a drop mid-command) raises SIGPIPE, which ends the whole program by default and in
        // test harnesses: the write is to fail with EPIPE instead, which the session reads as a lost
        // connection. Nothing of ours wants the signal.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
    });
}

namespace {
std::atomic<long> serverTimeout{120};
}

void setServerTimeout(long seconds)
{
    serverTimeout = seconds;
}

long serverTimeoutSeconds()
{
    return serverTimeout.load();
}

void applyCommonOptions(CURL* h, TlsMode mode, char* errorBuffer)
{
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled server ends the transfer instead of hanging the run.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, serverTimeout.load());
    // Also a server that never answers a command (no transfer is under way then).
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, serverTimeout.load());
    // One run stays on one connection: a silent reconnect would undo deletions and renumber messages.
    curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, 86400L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (mode == TlsMode::StartTls) curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray caFile = qgetenv("SSL_CERT_FILE");
    const QByteArray caDir = qgetenv("SSL_CERT_DIR");
    if (!caFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!caDir.isEmpty()) curl_easy_setopt(h, CURLOPT_CAPATH, caDir.constData());
}

void applyCertificatePin(CURL* h, const QString& pin)
{
    const QByteArray digest = QByteArray::fromHex(pin.toLatin1());
    if (digest.size() != 32) return; // no pin that could ever match: normal verification stays
    if (curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &installPinCheck) != CURLE_OK) return;
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, const_cast<QByteArray*>(keep(digest)));
    // Peer verification stays on (the pin check is the verification); the name check gives way to the pin,
    // and no session is resumed past the check.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_SESSIONID_CACHE, 0L);
}

void applyBearer(CURL* h, const QString& token, const QString& mechanism)
{
    const bool bearer = mechanism.compare(QLatin1String("OAUTHBEARER"), Qt::CaseInsensitive) == 0;
    // libcurl copies both strings.
    curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, bearer ? "AUTH=OAUTHBEARER" : "AUTH=XOAUTH2");
    curl_easy_setopt(h, CURLOPT_XOAUTH2_BEARER, token.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, nullptr);
}

std::string serverUrl(const char* plainScheme, const char* tlsScheme, TlsMode mode, const QString& host,
                      int port)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(mode == TlsMode::DedicatedPort ? tlsScheme : plainScheme));
    url.setHost(host.trimmed());
    url.setPort(port);
    url.setPath(QStringLiteral("/"));
    return url.toString(QUrl::FullyEncoded).toStdString();
}

CurlSession::CurlSession(bool (*isStatusLine)(const std::string& line),
                         bool (*isRefusal)(const std::string& line))
    : m_h(curl_easy_init()), m_isStatusLine(isStatusLine), m_isRefusal(isRefusal)
{
    curl_easy_setopt(m_h, CURLOPT_HEADERFUNCTION, &CurlSession::onHeader);
    curl_easy_setopt(m_h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_h, CURLOPT_DEBUGFUNCTION, &CurlSession::onDebug);
    curl_easy_setopt(m_h, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(m_h, CURLOPT_VERBOSE, 1L);
}

CurlSession::~CurlSession()
{
    if (m_h) curl_easy_cleanup(m_h);
}

size_t CurlSession::onHeader(char* data, size_t size, size_t count, void* self)
{
    static_cast<CurlSession*>(self)->takeReplyLines(data, size * count);
    return size * count;
}

// Some refusals (POP3 "-ERR" to RETR) never reach the header callback; the library's trace of what the
// server said does carry them. Only lines from the server are looked at, never what was sent.
int CurlSession::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self)
{
    if (type == CURLINFO_HEADER_IN) static_cast<CurlSession*>(self)->takeReplyLines(data, size);
    return 0;
}

void CurlSession::takeReplyLines(const char* data, size_t size)
{
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (!m_isStatusLine(line)) {
        if (line == ".")
            m_listing = m_lines;
        else
            m_lines.push_back(line);
        return;
    }
    m_lines.clear();
    m_lastReply = line;
    if (m_refusal.empty() && m_isRefusal(line)) m_refusal = line;
}

CURLcode CurlSession::perform()
{
    m_errorBuffer[0] = 0;
    m_lastReply.clear();
    m_refusal.clear();
    const CURLcode rc = curl_easy_perform(m_h);
    long connects = 0;
    curl_easy_getinfo(m_h, CURLINFO_NUM_CONNECTS, &connects);
    if (m_loggedIn && connects > 0) m_reconnected = true;
    m_loggedIn = m_loggedIn || rc == CURLE_OK;
    return rc;
}

QString CurlSession::errorText(CURLcode rc, int skip) const
{
    if (m_reconnected)
        return QCoreApplication::translate("CurlSupport", "The connection to the server was lost");
    if (!m_refusal.empty()) return QString::fromUtf8(m_refusal.c_str()).mid(skip).trimmed();
    if (m_errorBuffer[0]) return QString::fromUtf8(m_errorBuffer);
    return QString::fromUtf8(curl_easy_strerror(rc));
}

MailResult::Kind kindOfCurlError(CURLcode rc, bool refused)
{
    switch (rc) {
    case CURLE_LOGIN_DENIED:
        return MailResult::Kind::LoginRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return MailResult::Kind::Unreachable;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return MailResult::Kind::Tls;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return MailResult::Kind::LostConnection;
    default:
        return refused ? MailResult::Kind::Refused : MailResult::Kind::Protocol;
    }
}

MailResult explainPinnedCertificate(MailResult result, const QString& host, const QString& pin)
{
    if (result.kind != MailResult::Kind::Tls || pin.isEmpty()) return result;
    result.text = QStringLiteral("%1 presented another certificate than the one trusted for this account "
                                 "(SHA-256 %2). Test the account's settings to see the new one before "
                                 "trusting it (%3)")
                      .arg(host, pin, result.text);
    return result;
}

QThreadPool& mailWorkers()
{
    static QThreadPool pool;
    static const bool ready = [] {
        initCurl();
        pool.setMaxThreadCount(4);
        pool.setExpiryTimeout(-1);
        return true;
    }();
    (void)ready;
    return pool;
}

} // namespace qv
