#pragma once

#include <QList>
#include <QString>

namespace qv {

// Where an account's OAuth 2.0 sign-in happens: the provider's authorization and token endpoints, the scopes
// its POP3 and SMTP servers want, and the SASL mechanism they speak. The presets hold the large providers'
// public endpoints; "custom" holds whatever the user typed.
struct OAuthProvider
{
    QString id;   // "google", "microsoft", "custom"
    QString name; // as the account editor lists it
    QString authorizationUrl;
    QString tokenUrl;
    QString scope;
    // "XOAUTH2" or "OAUTHBEARER" (RFC 7628)
    QString mechanism = QStringLiteral("XOAUTH2");
    // Added to the authorization request: what a provider needs before it hands out a refresh token.
    QList<std::pair<QString, QString>> extraParameters;
    // The client id a packager built in for this provider (may be empty: the user registers their own).
    QString builtInClientId;

    static QList<OAuthProvider> presets();
    // The preset with this id; the custom entry (empty endpoints) for any other.
    static OAuthProvider byId(const QString& id);
    static QString customId() { return QStringLiteral("custom"); }
};

} // namespace qv
