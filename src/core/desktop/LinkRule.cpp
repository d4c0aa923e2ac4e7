#include "desktop/LinkRule.h"

#include "desktop/Mailto.h"

namespace qv {

LinkAction linkAction(const QUrl& url)
{
    if (!url.isValid()) return LinkAction::None;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        // A user name before the host ("https://bank.example@evil.example") only dresses up where it goes.
        return url.host().isEmpty() || !url.userInfo().isEmpty() ? LinkAction::None : LinkAction::Browser;
    if (scheme == QLatin1String("mailto"))
        return parseMailto(url.toString(QUrl::FullyEncoded)) ? LinkAction::Composer : LinkAction::None;
    return LinkAction::None;
}

} // namespace qv
