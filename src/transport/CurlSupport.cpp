/*
 * Shared libcurl setup: maps a numeric SSL setting to a TlsMode, runs global init once, sets
 * timeouts and certificate checks on each easy handle, and builds a server URL whose scheme
 * follows the mode.
 */
#include "transport/CurlSupport.h"

#include <QFile>
#include <QUrl>
#include <mutex>

namespace qv {

TlsMode tlsModeFrom(int sslMode)
{
    // Any value other than 1 or 2, including 0 and negatives, gives no TLS.
    switch (sslMode) {
    case 1: return TlsMode::DedicatedPort;
    case 2: return TlsMode::StartTls;
    default: return TlsMode::None;
    }
}

void initCurl()
{
    static std::once_flag once;
    // call_once makes concurrent first callers wait until the global init has run exactly once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void applyCommonOptions(CURL* h, TlsMode mode, char* errorBuffer)
{
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled server ends the transfer instead of hanging the run.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
    // One run stays on one connection: a silent reconnect would undo deletions and renumber messages.
    curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, 86400L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (mode == TlsMode::StartTls) curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // These environment variables replace libcurl's default certificate locations only when set
    // and non-empty.
    const QByteArray caFile = qgetenv("SSL_CERT_FILE");
    const QByteArray caDir = qgetenv("SSL_CERT_DIR");
    if (!caFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!caDir.isEmpty()) curl_easy_setopt(h, CURLOPT_CAPATH, caDir.constData());
}

std::string serverUrl(const char* plainScheme, const char* tlsScheme, TlsMode mode, const QString& host, int port)
{
    QUrl url;
    // Only DedicatedPort takes the TLS scheme; StartTls keeps the plain scheme and upgrades
    // through CURLOPT_USE_SSL.
    url.setScheme(QString::fromLatin1(mode == TlsMode::DedicatedPort ? tlsScheme : plainScheme));
    url.setHost(host.trimmed());
    url.setPort(port);
    url.setPath(QStringLiteral("/"));
    return url.toString(QUrl::FullyEncoded).toStdString();
}

} // namespace qv
