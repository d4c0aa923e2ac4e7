#pragma once

#include "accounts/OAuthProvider.h"

#include <QString>

namespace qv {

// An account's way of logging on: its password (the default) or an OAuth 2.0 sign-in. Kept in the user's
// settings under the account's keyring key (group "OAuth"), beside the account's row rather than in it, so
// the Accounts table and the account file keep their columns. Never a token: those live in OAuthTokens.
struct OAuthSettings
{
    bool enabled = false;
    QString provider = QStringLiteral("google");
    QString clientId;
    // Some providers hand installed applications a client secret as well; it is not confidential there
    // (anyone can read it out of the program, RFC 8252 8.5) and only sent because they ask for it.
    QString clientSecret;
    // Used as typed for the custom provider; the presets bring their own.
    QString authorizationUrl;
    QString tokenUrl;
    QString scope;
    QString mechanism; // empty: the provider's

    // The endpoints, scopes, mechanism and client id this account signs in with.
    OAuthProvider effective() const;
    QString effectiveClientId() const;

    bool operator==(const OAuthSettings&) const = default;

    // What is kept for the account with this keyring key (accountKey()); a key without settings: password.
    static OAuthSettings load(const QString& accountKey);
    static void save(const QString& accountKey, const OAuthSettings& settings);
    static void remove(const QString& accountKey);
};

} // namespace qv
