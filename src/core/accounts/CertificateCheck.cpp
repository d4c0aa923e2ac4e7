/*
 * Probes an account's POP3 and SMTP servers as far as the TLS handshake, on a worker pool, and
 * reports one ServerCertificate per probed server through finished(). check() decides which
 * servers to probe. checkOne() opens a libcurl connection set up with the same common options and
 * stored pin a session uses, then stops after the handshake. Only a verification refusal leads to
 * fetching the presented certificate for the user to judge; other failures carry just libcurl's
 * message.
 */
#include "accounts/CertificateCheck.h"

#include "accounts/CertificatePins.h"
#include "accounts/PortNumber.h"
#include "mail/CurlSupport.h"
#include "store/BackgroundThread.h"

#include <QtConcurrent/QtConcurrentRun>
#include <memory>

namespace qv {

CertificateCheck::CertificateCheck(QObject* parent) : QObject(parent) {}

void CertificateCheck::start(const MailAccount& account)
{
    // A second start while one runs is ignored, not queued. Only after that is the previous
    // watcher deleted.
    if (running()) return;
    delete m_watcher;
    m_watcher = new QFutureWatcher<QList<ServerCertificate>>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this] { emit finished(m_watcher->result()); });
    // The account is captured by value, so the worker holds its own copy and not the caller's
    // object.
    m_watcher->setFuture(QtConcurrent::run(waitingWorkPool(), [account] { return check(account); }));
}

QList<ServerCertificate> CertificateCheck::check(const MailAccount& account)
{
    QList<ServerCertificate> servers;
    if (tlsModeFrom(account.SSLMode) == TlsMode::None) return servers; // no certificate to judge
    const int pop3 = portNumber(account.POP3Port.trimmed());
    const int smtp = portNumber(account.SMTPPort.trimmed());
    // A server is probed only when its host is not blank and portNumber gives a non-zero port.
    if (!account.POP3.trimmed().isEmpty() && pop3)
        servers << checkOne(PeerCertificate::Service::Pop3, account.Username, account.POP3, pop3,
                            account.SSLMode);
    if (!account.SMTP.trimmed().isEmpty() && smtp)
        servers << checkOne(PeerCertificate::Service::Smtp, account.Username, account.SMTP, smtp,
                            account.SSLMode);
    return servers;
}

ServerCertificate CertificateCheck::checkOne(PeerCertificate::Service service, const QString& user,
                                             const QString& host, int port, int sslMode)
{
    ServerCertificate s;
    s.service = service;
    s.user = user;
    s.host = host.trimmed();
    s.port = port;
    s.sslMode = sslMode;
    s.pinned = CertificatePins::pinned(user, s.host, port);
    initCurl();
    // The unique_ptr frees the curl handle on every return path below.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), &curl_easy_cleanup);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const TlsMode mode = tlsModeFrom(sslMode);
    const std::string url = service == PeerCertificate::Service::Pop3
                                ? serverUrl("pop3", "pop3s", mode, s.host, port)
                                : serverUrl("smtp", "smtps", mode, s.host, port);
    applyCommonOptions(h.get(), mode, errorBuffer);
    applyCertificatePin(h.get(), s.pinned);
    curl_easy_setopt(h.get(), CURLOPT_URL, url.c_str());
    // As far as the handshake: no user name is given, so libcurl sends no log-on.
    curl_easy_setopt(h.get(), CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(h.get(), CURLOPT_TIMEOUT, 20L);
    const CURLcode rc = curl_easy_perform(h.get());
    s.trusted = rc == CURLE_OK;
    if (rc == CURLE_OK) return s;
    // libcurl's detailed error buffer is preferred; when it is empty, the generic text for the
    // code is used.
    s.reason = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    if (rc != CURLE_PEER_FAILED_VERIFICATION) return s; // not reached at all: nothing to decide
    s.needsDecision = true;
    // Only a verification refusal reaches this point, so presented stays empty in every other
    // case.
    s.presented = PeerCertificate::fetch(service, s.host, port, sslMode);
    return s;
}

} // namespace qv
