#pragma once

#include "accounts/OAuthProvider.h"

#include <QString>

namespace qv {

// What a token endpoint answered (RFC 6749 5.1 and 5.2).
struct TokenAnswer
{
    enum class Outcome {
        Granted, // tokens came
        Refused, // invalid_grant: the code or refresh token is no good any more; only a new sign-in helps
        Failed,  // anything else: the endpoint not reached, another error, an answer that is no answer
    };
    Outcome outcome = Outcome::Failed;
    QString accessToken;
    qint64 expiresAtMs = 0; // when the access token runs out (ms since the epoch)
    QString refreshToken;   // empty when the endpoint kept the old one
    QString identity;       // the signed-in address, when the endpoint said (an ID token's claims)
    QString text;           // why not, in the endpoint's or the library's words; never a token

    bool granted() const { return outcome == Outcome::Granted; }
};

// Requests to an OAuth 2.0 token endpoint, over HTTPS only, with certificate checks as for mail (the system
// store plus SSL_CERT_FILE / SSL_CERT_DIR). Each call blocks until the endpoint answered or 30 s passed:
// called on a worker thread, never on the window's.
class TokenRequest
{
  public:
    // The authorization code grant with its PKCE verifier (RFC 6749 4.1.3, RFC 7636 4.5).
    static TokenAnswer exchangeCode(const OAuthProvider& provider, const QString& clientId,
                                    const QString& clientSecret, const QString& code, const QString& verifier,
                                    const QString& redirectUri);
    // A new access token (and maybe a new refresh token) for a refresh token (RFC 6749 6).
    static TokenAnswer refresh(const OAuthProvider& provider, const QString& clientId,
                               const QString& clientSecret, const QString& refreshToken);
};

} // namespace qv
