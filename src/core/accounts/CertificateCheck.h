#pragma once

#include "accounts/MailAccount.h"
#include "accounts/PeerCertificate.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>

namespace qv {

// What one server's certificate means for an account.
struct ServerCertificate
{
    PeerCertificate::Service service = PeerCertificate::Service::Pop3;
    QString user;
    QString host;
    int port = 0;
    int sslMode = 0;
    bool trusted = false;       // the handshake passed: verified, or exactly the pinned certificate
    bool needsDecision = false; // it does not verify, or no longer matches its pin: the user decides
    QString reason;             // the library's words for the refusal, or for a failed connection
    QString pinned;             // the fingerprint trusted before, if any
    PeerCertificate presented;  // read only when a decision is needed
};

// Connects to the account's POP3 and SMTP servers as the account would (pins included), only as far as the
// TLS handshake: no log-on is sent. A certificate that is refused is then read over a separate connection, to
// be shown. Off the caller's thread; ends in finished().
class CertificateCheck : public QObject
{
    Q_OBJECT
  public:
    explicit CertificateCheck(QObject* parent = nullptr);
    void start(const MailAccount& account);
    bool running() const { return m_watcher && m_watcher->isRunning(); }

    static QList<ServerCertificate> check(const MailAccount& account);
    static ServerCertificate checkOne(PeerCertificate::Service service, const QString& user,
                                      const QString& host, int port, int sslMode);

  signals:
    void finished(const QList<qv::ServerCertificate>& servers);

  private:
    QFutureWatcher<QList<ServerCertificate>>* m_watcher = nullptr;
};

} // namespace qv

Q_DECLARE_METATYPE(qv::ServerCertificate)
