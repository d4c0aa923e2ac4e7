/*
 * Reads a server certificate for display. fetch() opens a libcurl connection that stops after the
 * TLS handshake, with verification off and certificate info on. It takes the PEM text of the first
 * certificate libcurl reports and passes it to fromPem(). fromPem() parses it with OpenSSL into
 * subject, issuer, validity times and a SHA-256 fingerprint. Every failure returns a
 * PeerCertificate whose error says why.
 */
#include "accounts/PeerCertificate.h"

#include "mail/CurlSupport.h"

#include <QCoreApplication>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace qv {

namespace {

// Prints the name in RFC 2253 form. Clearing ASN1_STRFLGS_ESC_MSB leaves bytes above 0x7f
// unescaped, so non-ASCII names decode as UTF-8. The memory BIO's data is not NUL-terminated, so
// its length is passed explicitly.
QString nameText(const X509_NAME* name)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    return QString::fromUtf8(data, len);
}

// A null or unparsable time gives an invalid QDateTime. struct tm counts years from 1900 and
// months from 0, hence the offsets.
QDateTime timeOf(const ASN1_TIME* t)
{
    struct tm tm
    {
    };
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return {};
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                     QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
}

} // namespace

PeerCertificate PeerCertificate::fromPem(const QByteArray& pem)
{
    PeerCertificate c;
    // Only the first PEM certificate in the buffer is read.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  &BIO_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr),
                                                     &X509_free);
    if (!cert) {
        c.error =
            QCoreApplication::translate("PeerCertificate", "the server's certificate could not be read");
        return c;
    }
    c.subject = nameText(X509_get_subject_name(cert.get()));
    c.issuer = nameText(X509_get_issuer_name(cert.get()));
    c.notBefore = timeOf(X509_get0_notBefore(cert.get()));
    c.notAfter = timeOf(X509_get0_notAfter(cert.get()));
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // The digest covers the DER encoding. toHex(':') joins the 32 bytes as "AB:CD:…" pairs. When
    // the digest fails, sha256 stays empty, so valid() is false while error is empty.
    if (X509_digest(cert.get(), EVP_sha256(), md, &len) == 1)
        c.sha256 =
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(len)).toHex(':').toUpper());
    return c;
}

PeerCertificate PeerCertificate::fetch(Service service, const QString& host, int port, int sslMode,
                                       int timeoutMs)
{
    PeerCertificate c;
    const TlsMode mode = tlsModeFrom(sslMode);
    // An unencrypted mode is refused before any connection is made.
    if (mode == TlsMode::None) {
        c.error = QCoreApplication::translate("PeerCertificate", "the connection is not encrypted");
        return c;
    }
    initCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), &curl_easy_cleanup);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string url = service == Service::Pop3 ? serverUrl("pop3", "pop3s", mode, host, port)
                                                     : serverUrl("smtp", "smtps", mode, host, port);
    curl_easy_setopt(h.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(h.get(), CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which matters when this runs off the main
    // thread.
    curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
    // Greeting, STARTTLS and handshake only: with no user name libcurl sends no log-on.
    curl_easy_setopt(h.get(), CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(h.get(), CURLOPT_TIMEOUT_MS, long(timeoutMs));
    // CURLUSESSL_ALL makes the transfer fail when the server does not accept STARTTLS, instead of
    // going on in the clear.
    if (mode == TlsMode::StartTls) curl_easy_setopt(h.get(), CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Read only, to be shown: this connection carries nothing.
    curl_easy_setopt(h.get(), CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(h.get(), CURLOPT_SSL_VERIFYHOST, 0L);
    // Asks libcurl to collect the peer's certificate chain as text fields.
    curl_easy_setopt(h.get(), CURLOPT_CERTINFO, 1L);
    const CURLcode rc = curl_easy_perform(h.get());
    if (rc != CURLE_OK) {
        // libcurl's own message in the error buffer is more specific than the generic text for the
        // code.
        c.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
        return c;
    }
    curl_certinfo* info = nullptr;
    if (curl_easy_getinfo(h.get(), CURLINFO_CERTINFO, &info) != CURLE_OK || !info || info->num_of_certs < 1) {
        c.error = QCoreApplication::translate("PeerCertificate", "the server sent no certificate");
        return c;
    }
    // Only certinfo[0], the first certificate of the chain, is searched. mid(5) drops the "Cert:"
    // label and leaves the PEM text.
    for (curl_slist* field = info->certinfo[0]; field; field = field->next) {
        const QByteArray line(field->data);
        if (line.startsWith("Cert:")) return fromPem(line.mid(5));
    }
    c.error = QCoreApplication::translate("PeerCertificate", "the server sent no certificate");
    return c;
}

} // namespace qv
