#pragma once

#include <QString>

namespace qv {

// Certificates the user chose to trust for one log-on at one server although they do not verify
// (self-signed, unknown issuer, another name, expired). A pin is the SHA-256 of the whole certificate, kept
// in the user's settings under the user name and host:port; a connection with a pin accepts exactly that
// certificate and no other, whatever the trust store says.
class CertificatePins
{
  public:
    // The pinned fingerprint (hex pairs joined by ':'), or empty.
    static QString pinned(const QString& user, const QString& host, int port);
    static void pin(const QString& user, const QString& host, int port, const QString& sha256);
    static void unpin(const QString& user, const QString& host, int port);
};

} // namespace qv
