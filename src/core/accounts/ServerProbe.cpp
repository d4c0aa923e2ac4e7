/*
 * Checks whether a mail service accepts TLS by letting libcurl connect, read the greeting and
 * finish the handshake without logging in. The certificate is not verified.
 */
#include "accounts/ServerProbe.h"

#include "accounts/LookupRoutes.h"
#include "mail/CurlSupport.h"

namespace qv {

bool ServerProbe::speaksTls(Service service, const QString& host, int port, int sslMode, int timeoutMs,
                            QString* error)
{
    // Mode 1 and mode 2 (STARTTLS) are the only ones probed; any other mode answers false without
    // connecting.
    if (sslMode != 1 && sslMode != 2) return false; // an unencrypted service is never proposed from a probe
    initCurl();
    CURL* h = curl_easy_init();
    if (!h) return false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const TlsMode mode = tlsModeFrom(sslMode);
    const std::string url = service == Service::Imap   ? serverUrl("imap", "imaps", mode, host, port)
                            : service == Service::Pop3 ? serverUrl("pop3", "pop3s", mode, host, port)
                                                       : serverUrl("smtp", "smtps", mode, host, port);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Connection set-up only (greeting, STARTTLS, handshake); with no user name libcurl sends no log-on.
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    // This limit is in whole seconds and at least one: 2500 ms gives 2 s, and 500 ms gives 1 s
    // rather than 0.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, timeoutMs / 1000)));
    if (mode == TlsMode::StartTls) curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
    // routes stays in scope until after the transfer and the handle's cleanup.
    const LookupRoutes::List routes = LookupRoutes::applyConnectTo(h);
    const CURLcode rc = curl_easy_perform(h);
    // The error text is written only on failure and only when a target was given. A failed
    // curl_easy_init() above leaves it untouched.
    if (rc != CURLE_OK && error)
        *error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    curl_easy_cleanup(h);
    return rc == CURLE_OK;
}

} // namespace qv
