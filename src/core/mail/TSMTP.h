#pragma once

#include "mail/CurlSupport.h"
#include "mail/MailResult.h"
#include "mail/OutgoingMessage.h"

#include <memory>

namespace qv {

// SMTP client over libcurl: connect logs in (EHLO, STARTTLS, AUTH), send reuses that session, disconnect
// ends it with QUIT. Every call blocks until the server answered: calls are made on a worker thread, one at
// a time, never on the window's thread. Each returns success or the error in the server's or the library's
// words.
class TSMTP
{
  public:
    TSMTP();
    ~TSMTP();
    TSMTP(const TSMTP&) = delete;
    TSMTP& operator=(const TSMTP&) = delete;

    // pin: the certificate the user trusted for this log-on at this server, or empty (see
    // applyCertificatePin).
    void setTls(TlsMode mode, const QString& pin = {})
    {
        m_tls = mode;
        m_pin = pin;
    }

    QString ServerName;
    QString UserName;
    QString Password;
    // An OAuth 2.0 access token: when set, the log-on uses it (BearerMechanism "XOAUTH2" or "OAUTHBEARER")
    // and no password is sent.
    QString Bearer;
    QString BearerMechanism;
    int PortNumber = 25;
    // The message the next Send() sends.
    OutgoingMessage Message;

    MailResult Connect();
    // Builds the MIME text of Message (which takes time for a large one) and sends it.
    MailResult Send();
    MailResult Disconnect();
    bool Connected() const { return m_connected; }

  private:
    struct Session;
    MailResult failed(CURLcode rc) const;

    std::unique_ptr<Session> m_session;
    TlsMode m_tls = TlsMode::None;
    QString m_pin;
    bool m_connected = false;
};

} // namespace qv
