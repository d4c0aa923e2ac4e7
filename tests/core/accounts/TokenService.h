/*
 * Acts as the user's browser against a test token service reached over TLS. TokenService trusts
 * the extra certificates named by QV_CA_FILE on top of the defaults, sends GETs or form POSTs
 * without following redirects, and blocks up to 20 seconds for each reply, handing back its
 * status, body and Location in an Http. stat reads one counter from the service's statistics JSON.
 * completeSignIn chains two GETs: the authorization address, then the loopback address its 302
 * points to.
 */
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>
#include <QUrlQuery>

namespace qv::test {

struct Http
{
    // 0 when no HTTP status arrived, for example after a timeout or a refused connection.
    int status = 0;
    QByteArray body;
    QUrl location;
};

// Plays the user's browser, and pulls the test token service's levers (scripts/token-server.py).
class TokenService
{
  public:
    TokenService()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(qEnvironmentVariable("QV_CA_FILE")));
        m_tls = tls;
    }

    Http get(const QUrl& url) { return send(url, QByteArray(), false); }
    Http post(const QString& path, const QByteArray& form = QByteArray())
    {
        return send(QUrl(qEnvironmentVariable("QV_OAUTH_URL") + path), form, true);
    }
    int stat(const char* name)
    {
        const Http h = get(QUrl(qEnvironmentVariable("QV_OAUTH_URL") + QStringLiteral("/control/stats")));
        // A counter missing from the JSON, or a body that is not JSON, reads as 0.
        return QJsonDocument::fromJson(h.body).object().value(QLatin1String(name)).toInt();
    }

  private:
    Http send(const QUrl& url, const QByteArray& form, bool isPost)
    {
        QNetworkRequest r(url);
        r.setSslConfiguration(m_tls);
        // A 302 must come back to the caller with its Location, since the redirect carries the
        // code the tests pass on or inspect.
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply = isPost ? m_net.post(r, form) : m_net.get(r);
        // A timeout only warns; the unfinished reply is still read, so the caller sees status 0.
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 20000))
            qWarning("no answer from %s", qPrintable(url.toString()));
        Http h;
        h.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        h.body = reply->readAll();
        // Empty when the reply had no Location header.
        h.location = QUrl(QString::fromLatin1(reply->rawHeader("Location")));
        reply->deleteLater();
        return h;
    }
    QNetworkAccessManager m_net;
    QSslConfiguration m_tls;
};

// The browser's part of a sign-in: the authorization address fetched, its redirect followed to the loopback
// answer. The loopback's HTTP status, or 0 when something on the way failed.
inline int completeSignIn(TokenService& browser, const QUrl& authorizationUrl)
{
    const Http redirect = browser.get(authorizationUrl);
    // Anything but a redirect means the loopback was never reached.
    if (redirect.status != 302) return 0;
    return browser.get(redirect.location).status;
}

} // namespace qv::test
