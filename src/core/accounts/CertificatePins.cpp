#include "accounts/CertificatePins.h"

#include "store/Settings.h"

#include <QUrl>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <set>

namespace qv {

namespace {

QString keyOf(const QString& user, const QString& host, int port)
{
    // Percent-encoded: a user name or host holds no character the settings file gives a meaning to.
    return QStringLiteral("CertificatePins/%1@%2:%3")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(user)),
             QString::fromLatin1(QUrl::toPercentEncoding(host.trimmed().toLower())))
        .arg(port);
}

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

QString CertificatePins::pinned(const QString& user, const QString& host, int port)
{
    return Settings::open()->value(keyOf(user, host, port)).toString();
}

void CertificatePins::pin(const QString& user, const QString& host, int port, const QString& sha256)
{
    const auto s = Settings::open();
    s->setValue(keyOf(user, host, port), sha256);
    s->sync();
}

void CertificatePins::unpin(const QString& user, const QString& host, int port)
{
    const auto s = Settings::open();
    s->remove(keyOf(user, host, port));
    s->sync();
}

void CertificatePins::require(CURL* h, const QString& sha256)
{
    const QByteArray digest = QByteArray::fromHex(sha256.toLatin1());
    if (digest.size() != 32) return; // no pin that could ever match: normal verification stays
    if (curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &installPinCheck) != CURLE_OK) return;
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, const_cast<QByteArray*>(keep(digest)));
    // Peer verification stays on (the pin check is the verification); the name check gives way to the pin,
    // and no session is resumed past the check.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_SESSIONID_CACHE, 0L);
}

} // namespace qv
