#include "accounts/TokenRequest.h"

#include "mail/CurlSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <string>

namespace qv {

namespace {

constexpr size_t kLongestAnswer = 1 << 20;

size_t collect(char* data, size_t size, size_t count, void* into)
{
    auto* body = static_cast<std::string*>(into);
    // Returning fewer bytes than given makes libcurl stop the transfer with a write error, so an
    // oversized body ends in the "could not be reached" text.
    if (body->size() + size * count > kLongestAnswer) return 0; // no endpoint answers with that much
    body->append(data, size * count);
    return size * count;
}

// The claims of an ID token, read for its address only: it came straight from the token endpoint over a
// checked TLS connection, which OpenID Connect accepts in place of checking its signature.
QString identityOf(const QString& idToken)
{
    const QStringList parts = idToken.split(u'.');
    // An ID token is three base64url parts, header.claims.signature; anything else yields no
    // identity.
    if (parts.size() != 3) return {};
    const QByteArray claims = QByteArray::fromBase64(parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding);
    const QJsonObject o = QJsonDocument::fromJson(claims).object();
    // An address the provider says it did not check is whatever the account's owner typed: it proves nothing
    // (some providers give it as the string "false").
    const QJsonValue verified = o.value(QLatin1String("email_verified"));
    // The address counts as unchecked when email_verified is false as a boolean or is the string
    // "false" in any case; a missing claim counts as checked.
    const bool unchecked =
        verified.isBool() ? !verified.toBool()
                          : verified.toString().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
    // The first non-empty claim wins, in this order; an unchecked email is skipped, so the answer
    // falls to preferred_username, then upn.
    for (const char* claim : {"email", "preferred_username", "upn"}) {
        if (unchecked && qstrcmp(claim, "email") == 0) continue;
        if (const QString v = o.value(QLatin1String(claim)).toString(); !v.isEmpty()) return v;
    }
    return {};
}

using Form = QList<std::pair<QString, QString>>;

TokenAnswer post(const QString& endpoint, const Form& form)
{
    TokenAnswer answer;
    const QUrl url(endpoint);
    // Codes and tokens travel only over TLS (RFC 6749 3.2).
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        answer.text = QStringLiteral("The token endpoint \"%1\" is not an https:// address.").arg(endpoint);
        return answer;
    }
    initCurl();
    // curl_easy_cleanup frees the handle on each return below.
    const std::unique_ptr<CURL, void (*)(CURL*)> h(curl_easy_init(), &curl_easy_cleanup);
    // Zeroed so that error[0] tells later whether libcurl wrote a message of its own; otherwise
    // curl_easy_strerror's text is used.
    char error[CURL_ERROR_SIZE] = {};
    std::string body;
    const QByteArray target = url.toEncoded();
    // application/x-www-form-urlencoded, every value encoded whole ('+', '&' and '=' included).
    QByteArray fields;
    for (const auto& [name, value] : form)
        fields += (fields.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' +
                  QUrl::toPercentEncoding(value);
    curl_easy_setopt(h.get(), CURLOPT_URL, target.constData());
    // Limits libcurl itself to HTTPS for this transfer, beside the scheme check above.
    curl_easy_setopt(h.get(), CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h.get(), CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h.get(), CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(h.get(), CURLOPT_TIMEOUT, 30L);
    // Both the peer certificate and the host name are checked; 2 requires the name to match.
    curl_easy_setopt(h.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = qgetenv("SSL_CERT_FILE");
    const QByteArray caDir = qgetenv("SSL_CERT_DIR");
    // When set, these environment variables give libcurl a CA file or directory.
    if (!caFile.isEmpty()) curl_easy_setopt(h.get(), CURLOPT_CAINFO, caFile.constData());
    if (!caDir.isEmpty()) curl_easy_setopt(h.get(), CURLOPT_CAPATH, caDir.constData());
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDS, fields.constData());
    // The length is passed so libcurl need not measure the data itself.
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDSIZE, long(fields.size()));
    // The header list must outlive curl_easy_perform; it is freed right after it.
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(h.get());
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) {
        answer.text =
            QCoreApplication::translate("TokenRequest", "The sign-in service %1 could not be reached: %2")
                .arg(url.host(), QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)));
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &status);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    // Granted needs both status 200 and a non-empty access_token; a 200 without one falls through
    // to the error handling below.
    if (status == 200 && !o.value(QLatin1String("access_token")).toString().isEmpty()) {
        answer.outcome = TokenAnswer::Outcome::Granted;
        answer.accessToken = o.value(QLatin1String("access_token")).toString();
        answer.refreshToken = o.value(QLatin1String("refresh_token")).toString();
        // RFC 6749 leaves expires_in optional; without it an hour is assumed, and a refusal still refreshes.
        // More than a year is taken as a year: the milliseconds of a larger number do not fit.
        constexpr double kYear = 365.0 * 24 * 3600;
        const double lifetime = o.value(QLatin1String("expires_in")).toVariant().toDouble();
        // For example, expires_in 3599 gives now + 3,599,000 ms; a value that is missing, zero or
        // below 1 gives 3600 s; 1e9 is cut to 31,536,000 s.
        const qint64 seconds = lifetime >= 1 ? qint64(qMin(lifetime, kYear)) : 3600;
        answer.expiresAtMs = QDateTime::currentMSecsSinceEpoch() + seconds * 1000;
        // identity stays empty when there is no id_token or it yields no address.
        answer.identity = identityOf(o.value(QLatin1String("id_token")).toString());
        return answer;
    }
    const QString code = o.value(QLatin1String("error")).toString();
    const QString description = o.value(QLatin1String("error_description")).toString();
    // When the body has no error code (it is not JSON, or gives none), the HTTP status is reported
    // and the outcome stays Failed.
    if (code.isEmpty()) {
        answer.text = QCoreApplication::translate("TokenRequest",
                                                  "The sign-in service %1 answered with HTTP status %2.")
                          .arg(url.host())
                          .arg(status);
        return answer;
    }
    // RFC 6749 5.2: invalid_grant is a code or refresh token that is expired, revoked or not ours.
    if (code == QLatin1String("invalid_grant")) answer.outcome = TokenAnswer::Outcome::Refused;
    // Any code other than invalid_grant stays Failed; the text is the code alone or "code:
    // description".
    answer.text = description.isEmpty() ? code : QStringLiteral("%1: %2").arg(code, description);
    return answer;
}

// client_secret is sent only when one is given.
Form clientForm(const QString& grant, const QString& clientId, const QString& clientSecret)
{
    Form form{{QStringLiteral("grant_type"), grant}, {QStringLiteral("client_id"), clientId}};
    if (!clientSecret.isEmpty()) form.append({QStringLiteral("client_secret"), clientSecret});
    return form;
}

} // namespace

// The fields go in this order: grant_type, client_id, client_secret if any, code, code_verifier,
// redirect_uri.
TokenAnswer TokenRequest::exchangeCode(const OAuthProvider& provider, const QString& clientId,
                                       const QString& clientSecret, const QString& code,
                                       const QString& verifier, const QString& redirectUri)
{
    Form form = clientForm(QStringLiteral("authorization_code"), clientId, clientSecret);
    form.append({QStringLiteral("code"), code});
    form.append({QStringLiteral("code_verifier"), verifier});
    form.append({QStringLiteral("redirect_uri"), redirectUri});
    return post(provider.tokenUrl, form);
}

// A Refused answer here means the stored refresh token is no longer accepted.
TokenAnswer TokenRequest::refresh(const OAuthProvider& provider, const QString& clientId,
                                  const QString& clientSecret, const QString& refreshToken)
{
    Form form = clientForm(QStringLiteral("refresh_token"), clientId, clientSecret);
    form.append({QStringLiteral("refresh_token"), refreshToken});
    return post(provider.tokenUrl, form);
}

} // namespace qv
