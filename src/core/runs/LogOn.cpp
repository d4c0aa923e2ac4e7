#include "runs/LogOn.h"
#include <QCoreApplication>

#include "accounts/OAuthTokens.h"

namespace qv {

MailResult logOn(const MailAccount& account, const std::function<MailResult(const QString& bearer)>& connect)
{
    if (!account.OAuth.enabled) return connect(QString());
    const bool unchecked = OAuthTokens::accountUnchecked(account.AuthKey);
    MailAnswer<QString> token = OAuthTokens::accessToken(account.AuthKey, account.OAuth, account.Username);
    if (!token.ok()) return token.result;
    MailResult r = connect(token.value);
    if (r.kind == MailResult::Kind::LoginRefused) {
        // The provider may have ended the token early (a changed password, a revoked grant): one new one.
        token = OAuthTokens::accessToken(account.AuthKey, account.OAuth, account.Username, true);
        if (!token.ok()) return token.result;
        r = connect(token.value);
    }
    if (r.kind != MailResult::Kind::LoginRefused) {
        // The server took the token for the account's user: the sign-in is that user's.
        if (r.ok() && unchecked) OAuthTokens::accountChecked(account.AuthKey);
        return r;
    }
    if (unchecked) {
        // Never used with success, and nobody said whose it is: a grant that may be someone else's is not
        // kept.
        OAuthTokens::forget(account.AuthKey);
        r.text = QCoreApplication::translate(
                     "LogOn", "The server did not accept the sign-in for %1 (%2). The provider did not say "
                              "which account signed in, so it may have been another account. Sign in again "
                              "with the account of %1: Accounts..., Change..., \"Sign in\".")
                     .arg(account.Username, r.text);
        return r;
    }
    r.text = OAuthTokens::signInAgainText(account.Username, r.text);
    return r;
}

} // namespace qv
