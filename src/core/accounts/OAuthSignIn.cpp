#include "accounts/OAuthSignIn.h"

#include "accounts/OAuthTokens.h"
#include "accounts/TokenRequest.h"
#include "store/BackgroundThread.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFutureWatcher>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>
#include <openssl/rand.h>

namespace qv {

namespace {

// A request line and its headers; a browser's redirect is far shorter.
constexpr qsizetype kLongestRequest = 16 * 1024;
// Each accepted connection is aborted after this long, whether it was answered or not.
constexpr int kSocketWaitMs = 10 * 1000;

// Base64url without padding (RFC 7636 appendix A) of bytes from the system's CSPRNG.
QString randomText(int bytes)
{
    QByteArray raw(bytes, '\0');
    // When the random source fails the result is empty, which start reports as an error.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1) return {};
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString s256(const QString& verifier)
{
    // The code_challenge is base64url(SHA-256(verifier)), as the S256 method requires.
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool isHttps(const QString& url)
{
    const QUrl u(url);
    // The address must parse, use the https scheme and name a host.
    return u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty();
}

// Carries the worker's outcome back to the watcher on the object's thread.
struct Exchanged
{
    MailResult result;
    QString identity;
};

} // namespace

OAuthSignIn::OAuthSignIn(QObject* parent) : QObject(parent)
{
    // Single shot, started once per start and stopped in end.
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        // A timeout during the token exchange is ignored; the watcher ends the sign-in instead.
        if (m_exchanging) return;
        end(MailResult::failure(
            MailResult::Kind::Cancelled,
            QCoreApplication::translate("OAuthSignIn",
                                        "No answer came from the browser; the sign-in was given up.")));
    });
}

OAuthSignIn::~OAuthSignIn() = default;

void OAuthSignIn::endLater(const MailResult& result)
{
    // Deferred to the next event-loop turn, so finished is never emitted from inside start.
    QTimer::singleShot(0, this, [this, result] { end(result); });
}

void OAuthSignIn::start(const QString& accountKey, const OAuthSettings& settings, const QString& loginHint)
{
    // A second start while one is running is ignored.
    if (m_running) return;
    m_running = true;
    m_exchanging = false;
    m_key = accountKey;
    m_settings = settings;
    m_loginHint = loginHint.trimmed();
    const OAuthProvider p = settings.effective();
    const QString clientId = settings.effectiveClientId();
    // Each early return goes through endLater, so finished is still emitted and m_running is
    // cleared.
    if (clientId.isEmpty())
        return endLater(MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate(
                "OAuthSignIn",
                "No client id is set for %1: register Quorvane with the provider and enter the "
                "client id it gives.")
                .arg(p.name)));
    if (!isHttps(p.authorizationUrl) || !isHttps(p.tokenUrl))
        return endLater(MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate(
                "OAuthSignIn", "The authorization and token endpoints must both be https:// addresses.")));
    // 32 random bytes: a 43-character verifier, the length RFC 7636 7.1 recommends.
    m_verifier = randomText(32);
    m_state = randomText(16);
    if (m_verifier.isEmpty() || m_state.isEmpty())
        return endLater(MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate("OAuthSignIn", "The system gave no random numbers.")));
    m_server = new QTcpServer(this);
    // The loopback address itself, never "localhost" (which may resolve elsewhere) and never another
    // interface (RFC 8252 7.3, 8.3).
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return endLater(MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate("OAuthSignIn", "No port for the browser's answer could be opened: %1")
                .arg(m_server->errorString())));
    connect(m_server, &QTcpServer::newConnection, this, &OAuthSignIn::accept);
    // Port 0 lets the system pick a free port; the redirect address names the one it picked.
    m_redirectUri = QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort());

    QList<std::pair<QString, QString>> query{
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("client_id"), clientId},
        {QStringLiteral("redirect_uri"), m_redirectUri},
        {QStringLiteral("scope"), p.scope},
        {QStringLiteral("state"), m_state},
        {QStringLiteral("code_challenge"), s256(m_verifier)},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
    };
    if (!m_loginHint.isEmpty()) query.append({QStringLiteral("login_hint"), m_loginHint});
    query.append(p.extraParameters);
    // Every value encoded whole: a '+' in a user name must not become a space.
    QByteArray encoded = QUrl(p.authorizationUrl).query(QUrl::FullyEncoded).toLatin1();
    for (const auto& [name, value] : query)
        encoded += (encoded.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' +
                   QUrl::toPercentEncoding(value);
    m_authorizationUrl = QUrl(p.authorizationUrl);
    // The text is already encoded, so StrictMode sets it as it is.
    m_authorizationUrl.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    m_wait.start(m_waitLimitMs);
    emit browserNeeded(m_authorizationUrl);
}

void OAuthSignIn::cancel()
{
    // Once the code is being exchanged, cancel does nothing.
    if (!m_running || m_exchanging) return;
    end(MailResult::failure(MailResult::Kind::Cancelled,
                            QCoreApplication::translate("OAuthSignIn", "The sign-in was cancelled.")));
}

void OAuthSignIn::stopListening()
{
    if (!m_server) return;
    m_server->close();
    m_server->deleteLater();
    m_server = nullptr;
}

void OAuthSignIn::end(const MailResult& result, const QString& identity)
{
    // This guard makes finished go out only once, however many paths reach here.
    if (!m_running) return;
    m_running = false;
    m_exchanging = false;
    m_wait.stop();
    // The verifier is cleared so it does not outlive the sign-in.
    stopListening();
    m_verifier.clear();
    emit finished(result, identity);
}

void OAuthSignIn::accept()
{
    // One newConnection signal can stand for several connections, so all pending ones are taken.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* s = m_server->nextPendingConnection();
        // Ours, not the listener's: the page still goes out after the listener closed.
        s->setParent(this);
        // A peer that says nothing, or too much, does not hold the listener up.
        connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        // The timer uses the socket as its context, so it is dropped if the socket is deleted
        // first.
        QTimer::singleShot(kSocketWaitMs, s, [s] { s->abort(); });
    }
}

void OAuthSignIn::read(QTcpSocket* socket)
{
    // Once a socket has been answered, further data from it is ignored.
    if (socket->property("answered").toBool()) return;
    // Data can arrive in pieces, so the request is collected across readyRead calls in a property
    // of the socket.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (request.size() > kLongestRequest)
        return answer(socket, 400, QCoreApplication::translate("OAuthSignIn", "Request too long."));
    const qsizetype lineEnd = request.indexOf("\r\n");
    // Only the request line is needed; until it has fully arrived the socket waits.
    if (lineEnd < 0) return;
    // "GET /?code=...&state=... HTTP/1.1"
    const QList<QByteArray> parts = request.left(lineEnd).split(' ');
    if (parts.size() != 3 || parts.at(0) != "GET")
        return answer(
            socket, 400,
            QCoreApplication::translate("OAuthSignIn", "This address only takes the sign-in's answer."));
    const QUrl target(QString::fromLatin1(parts.at(1)), QUrl::StrictMode);
    // After the sign-in ended or a code was taken, every further request gets 404.
    if (!m_running || m_exchanging || target.path() != QLatin1String("/"))
        return answer(socket, 404, QCoreApplication::translate("OAuthSignIn", "Nothing here."));
    // Form-encoded (RFC 6749 appendix B): '+' is a space, a real '+' comes as %2B.
    const QUrlQuery q(target.query(QUrl::FullyEncoded).replace(u'+', QStringLiteral("%20")));
    // Only the answer to our own request counts (RFC 6749 10.12): anything else is turned away and the
    // sign-in waits on.
    if (q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != m_state)
        return answer(socket, 400,
                      QCoreApplication::translate(
                          "OAuthSignIn",
                          "This is not the answer to the sign-in Quorvane started. You can close "
                          "this window."));
    const QString error = q.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    const QString code = q.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    // An error from the provider, or an answer without a code, ends the sign-in as LoginRefused.
    if (!error.isEmpty() || code.isEmpty()) {
        const QString description = q.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded);
        const QString why = error.isEmpty() ? QCoreApplication::translate("OAuthSignIn", "no code came")
                            : description.isEmpty() ? error
                                                    : QStringLiteral("%1: %2").arg(error, description);
        answer(socket, 200,
               QCoreApplication::translate("OAuthSignIn",
                                           "The sign-in was not completed (%1). You can close this window.")
                   .arg(why));
        end(MailResult::failure(
            MailResult::Kind::LoginRefused,
            QCoreApplication::translate("OAuthSignIn", "The provider did not sign you in: %1").arg(why)));
        return;
    }
    answer(socket, 200,
           QCoreApplication::translate(
               "OAuthSignIn",
               "Quorvane received your sign-in. You can close this window and return to Quorvane."));
    // The listener closes before the exchange, so no second redirect is taken; the answered socket
    // still sends its page because it belongs to this object.
    stopListening();
    exchange(code);
}

void OAuthSignIn::answer(QTcpSocket* socket, int status, const QString& text)
{
    socket->setProperty("answered", true);
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    const QByteArray page =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Quorvane"
                       "</title></head><body><p>%1</p></body></html>")
            .arg(text.toHtmlEscaped())
            .toUtf8();
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                  "Connection: close\r\nContent-Length: " +
                  QByteArray::number(page.size()) + "\r\n\r\n" + page);
    socket->disconnectFromHost();
}

void OAuthSignIn::exchange(const QString& code)
{
    // Copies are taken because the worker runs on another thread and must not touch the members.
    m_exchanging = true;
    const QString key = m_key;
    const OAuthSettings settings = m_settings;
    const QString verifier = m_verifier;
    const QString redirect = m_redirectUri;
    auto* watcher = new QFutureWatcher<Exchanged>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const Exchanged e = watcher->result();
        m_exchanging = false;
        end(e.result, e.identity);
    });
    // The keyring is written on the worker too: the window's thread never waits for it.
    watcher->setFuture(QtConcurrent::run(waitingWorkPool(), [key, settings, verifier, redirect, code] {
        Exchanged e;
        const TokenAnswer t = TokenRequest::exchangeCode(settings.effective(), settings.effectiveClientId(),
                                                         settings.clientSecret, code, verifier, redirect);
        // A refusal from the token endpoint becomes LoginRefused; any other failure becomes
        // Unreachable.
        if (!t.granted()) {
            e.result = MailResult::failure(
                t.outcome == TokenAnswer::Outcome::Refused ? MailResult::Kind::LoginRefused
                                                           : MailResult::Kind::Unreachable,
                QCoreApplication::translate("OAuthSignIn", "The sign-in could not be completed: %1")
                    .arg(t.text));
            return e;
        }
        // A grant without a refresh token counts as a failure, and nothing is stored for it.
        if (t.refreshToken.isEmpty()) {
            e.result = MailResult::failure(
                MailResult::Kind::Refused,
                QCoreApplication::translate(
                    "OAuthSignIn", "The provider signed you in but gave no refresh token, so mail could be "
                                   "fetched only for the next hour. Check the scopes (offline access)."));
            return e;
        }
        // The old tokens are dropped before the new ones are kept, so none of the earlier grant is
        // left.
        OAuthTokens::forget(key);
        OAuthTokens::keep(key, t);
        // Only whom the provider named: the typed user name proves nothing, the answer may be another's.
        e.identity = t.identity;
        return e;
    }));
}

} // namespace qv
