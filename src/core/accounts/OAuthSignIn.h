#pragma once

#include "accounts/OAuthSettings.h"
#include "mail/MailResult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace qv {

// The sign-in job: the authorization code flow (RFC 6749 4.1) with PKCE (RFC 7636, S256) through the
// user's browser, which comes back to a loopback redirect (RFC 8252 7.3): a listener on 127.0.0.1 at a port
// the system picks, that takes exactly one request carrying our state, answers it with a short page and
// closes. The code is exchanged on a worker thread; the tokens go to OAuthTokens under the account's key and
// never pass through here to a caller. finished() comes exactly once per start(), never from inside it.
class OAuthSignIn : public QObject
{
    Q_OBJECT
  public:
    explicit OAuthSignIn(QObject* parent = nullptr);
    ~OAuthSignIn() override;

    // loginHint: the account's user name, offered to the provider's sign-in page.
    void start(const QString& accountKey, const OAuthSettings& settings, const QString& loginHint);
    void cancel();
    bool running() const { return m_running; }
    // The browser's address for this sign-in (valid after start()).
    QUrl authorizationUrl() const { return m_authorizationUrl; }
    // How long the browser has before the sign-in is given up (10 minutes; tests shorten it).
    void setWaitLimit(int ms) { m_waitLimitMs = ms; }

  signals:
    // Open this address in the user's browser.
    void browserNeeded(const QUrl& url);
    // identity: whom the provider said it signed in (its ID token), empty when it did not say: then the first
    // log-on checks the grant against the account's user (OAuthTokens::accountUnchecked).
    void finished(const qv::MailResult& result, const QString& identity);

  private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, int status, const QString& text);
    void exchange(const QString& code);
    void end(const MailResult& result, const QString& identity = QString());
    void endLater(const MailResult& result);
    void stopListening();

    QTcpServer* m_server = nullptr;
    QTimer m_wait;
    int m_waitLimitMs = 10 * 60 * 1000;
    bool m_running = false;
    bool m_exchanging = false;
    QString m_key;
    OAuthSettings m_settings;
    QString m_loginHint;
    QString m_verifier;
    QString m_state;
    QString m_redirectUri;
    QUrl m_authorizationUrl;
};

} // namespace qv
