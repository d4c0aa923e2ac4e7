#pragma once

#include "mail/CurlSupport.h"
#include "mail/OutgoingMessage.h"

#include <QObject>
#include <QThreadPool>
#include <memory>

namespace qv {

// SMTP client over libcurl: connect logs in (EHLO, STARTTLS, AUTH), send reuses that session, disconnect
// ends it with QUIT. Network calls run on a worker thread; the caller waits in a local event loop.
class TSMTP : public QObject
{
    Q_OBJECT
public:
    explicit TSMTP(QObject* parent = nullptr);
    ~TSMTP() override;

    void setEnabled(bool on) { m_enabled = on; }
    void setTestMode(bool on) { m_testMode = on; }
    bool testMode() const { return m_testMode; }
    void setTls(TlsMode mode) { m_tls = mode; }

    QString ServerName;
    QString UserName;
    QString Password;
    int PortNumber = 25;
    // The message the next Send() sends.
    OutgoingMessage Message;

    bool Connect();
    bool Send();
    bool Disconnect();
    QString ErrDesc() const { return m_error; }
    bool Connected() const { return m_connected; }
    bool Busy() const { return m_busy; }

private:
    struct Session;
    QThreadPool m_pool;
    std::unique_ptr<Session> m_session;
    TlsMode m_tls = TlsMode::None;
    bool m_enabled = false;
    bool m_testMode = false;
    bool m_connected = false;
    bool m_busy = false;
    QString m_error;
};

} // namespace qv
