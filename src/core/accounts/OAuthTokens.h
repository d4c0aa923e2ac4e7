#pragma once

#include "accounts/OAuthSettings.h"
#include "accounts/TokenRequest.h"
#include "mail/MailResult.h"

#include <QString>

namespace qv {

// An account's OAuth 2.0 tokens. The refresh token lives in the keyring beside the password (its own key per
// account, see refreshKey()), or in memory for an account not saved yet; the access token lives in memory
// only, with its expiry. Never a file, a setting or a log line. Safe to call from any thread; two runs of one
// account never refresh at once (a rotated refresh token would make the second look revoked).
class OAuthTokens
{
  public:
    // Keeps what a sign-in brought (a granted answer) for the account with this keyring key.
    static void keep(const QString& accountKey, const TokenAnswer& granted);
    // A refresh token is held: the account is signed in as far as we know.
    static bool signedIn(const QString& accountKey);
    static void forget(const QString& accountKey);
    // Hands the tokens of one key to another (an account's sign-in before its row had a key).
    static void move(const QString& fromKey, const QString& toKey);
    // A key for an account not saved yet: its tokens are kept in memory only.
    static QString unsavedKey();
    // The keyring entry of the account's refresh token.
    static QString refreshKey(const QString& accountKey);

    // An access token good for at least another minute, refreshed first when it is not (or always, with
    // renew). Blocks while the token endpoint is asked: for workers. A refresh token the provider refuses is
    // forgotten, and the answer says to sign in again (LoginRefused).
    static MailAnswer<QString> accessToken(const QString& accountKey, const OAuthSettings& settings,
                                           const QString& user, bool renew = false);
    // The provider did not say whose account this sign-in is (no ID token), and no server has taken it for
    // the account's user yet: the loopback answer may have come from another program, with a grant of its
    // own. Held in memory: the first log-on of the run checks it.
    static bool accountUnchecked(const QString& accountKey);
    static void accountChecked(const QString& accountKey);
    // The words that ask the user to sign in again.
    static QString signInAgainText(const QString& user, const QString& why);
};

} // namespace qv
