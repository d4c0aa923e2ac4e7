#pragma once

#include <QDateTime>
#include <QString>

namespace qv {

// The certificate a POP3 or SMTP server presents, read over a connection of its own that checks nothing,
// sends no log-on and ends after the handshake: only for showing it to the user before they decide.
struct PeerCertificate
{
    QString subject;
    QString issuer;
    QDateTime notBefore;
    QDateTime notAfter;
    QString sha256; // of the whole certificate (DER), upper-case hex pairs joined by ':'
    QString error;  // why it could not be read, or empty

    bool valid() const { return !sha256.isEmpty(); }

    enum class Service { Pop3, Smtp };
    static PeerCertificate fetch(Service service, const QString& host, int port, int sslMode,
                                 int timeoutMs = 10000);
    // From a PEM certificate (what libcurl reports).
    static PeerCertificate fromPem(const QByteArray& pem);
};

} // namespace qv
