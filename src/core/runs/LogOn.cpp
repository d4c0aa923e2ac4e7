#include "runs/LogOn.h"

#include "accounts/OAuthTokens.h"

namespace qv {

MailResult logOn(const MailAccount& account, const std::function<MailResult(const QString& bearer)>& connect)
{
    if (!account.OAuth.enabled) return connect(QString());
    MailAnswer<QString> token = OAuthTokens::accessToken(account.AuthKey, account.OAuth, account.Username);
    if (!token.ok()) return token.result;
    MailResult r = connect(token.value);
    if (r.kind != MailResult::Kind::LoginRefused) return r;
    // The provider may have ended the token early (a changed password, a revoked grant): one new one.
    token = OAuthTokens::accessToken(account.AuthKey, account.OAuth, account.Username, true);
    if (!token.ok()) return token.result;
    r = connect(token.value);
    if (r.kind == MailResult::Kind::LoginRefused)
        r.text = OAuthTokens::signInAgainText(account.Username, r.text);
    return r;
}

} // namespace qv
