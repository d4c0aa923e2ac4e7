#pragma once

#include "accounts/MailAccount.h"
#include "mail/MailResult.h"

#include <functional>

namespace qv {

// Logs on for a run, on its worker: connect(bearer) makes the connection and log-on, with an empty bearer
// for a password account. An OAuth account first gets an access token good for another minute (refreshed
// when needed); a token the server refuses is renewed once and tried again. A refusal after that, or a
// refresh token the provider no longer takes, comes back as LoginRefused with words asking to sign in again.
MailResult logOn(const MailAccount& account, const std::function<MailResult(const QString& bearer)>& connect);

} // namespace qv
