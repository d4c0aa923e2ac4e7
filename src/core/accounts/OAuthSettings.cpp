/*
 * Works out which provider and client id an account signs in with, and keeps its OAuth settings in
 * the user's settings in one group per account key. load reads that group, save rewrites it whole,
 * and remove deletes it. With an empty key, load returns the defaults and save and remove do
 * nothing.
 */
#include "accounts/OAuthSettings.h"

#include "store/Settings.h"

#include <QUrl>

namespace qv {

namespace {

// Percent-encoded: the key holds '/', which the settings file reads as a group.
QString groupOf(const QString& accountKey)
{
    // Example: the key "a/b" gives the group "OAuth/a%2Fb".
    return QStringLiteral("OAuth/") + QString::fromLatin1(QUrl::toPercentEncoding(accountKey));
}

} // namespace

OAuthProvider OAuthSettings::effective() const
{
    // byId maps an unknown provider id to the custom entry, so the typed endpoints are used for
    // it.
    OAuthProvider p = OAuthProvider::byId(provider);
    if (p.id == OAuthProvider::customId()) {
        p.authorizationUrl = authorizationUrl.trimmed();
        p.tokenUrl = tokenUrl.trimmed();
        p.scope = scope.trimmed();
    }
    // An empty mechanism keeps the provider's own, which is XOAUTH2 unless the provider sets
    // another.
    if (!mechanism.isEmpty()) p.mechanism = mechanism;
    return p;
}

QString OAuthSettings::effectiveClientId() const
{
    const QString typed = clientId.trimmed();
    // A typed client id, once trimmed, wins over the one built in.
    return typed.isEmpty() ? OAuthProvider::byId(provider).builtInClientId : typed;
}

OAuthSettings OAuthSettings::load(const QString& accountKey)
{
    OAuthSettings o;
    if (accountKey.isEmpty()) return o;
    const auto s = Settings::open();
    s->beginGroup(groupOf(accountKey));
    // The account counts as OAuth only when Method is exactly "OAuth2"; a key with no group loads
    // as password log-on.
    o.enabled = s->value(QStringLiteral("Method")).toString() == QLatin1String("OAuth2");
    // The default provider is kept when none is stored.
    o.provider = s->value(QStringLiteral("Provider"), o.provider).toString();
    o.clientId = s->value(QStringLiteral("ClientId")).toString();
    o.clientSecret = s->value(QStringLiteral("ClientSecret")).toString();
    o.authorizationUrl = s->value(QStringLiteral("AuthorizationUrl")).toString();
    o.tokenUrl = s->value(QStringLiteral("TokenUrl")).toString();
    o.scope = s->value(QStringLiteral("Scope")).toString();
    o.mechanism = s->value(QStringLiteral("Mechanism")).toString();
    s->endGroup();
    return o;
}

void OAuthSettings::save(const QString& accountKey, const OAuthSettings& o)
{
    if (accountKey.isEmpty()) return;
    // Disabling deletes the group, so a later load gives enabled false.
    if (!o.enabled) {
        remove(accountKey);
        return;
    }
    const auto s = Settings::open();
    // The group is cleared first because keep skips empty values; without this, a field emptied
    // since the last save would keep its old value.
    s->remove(groupOf(accountKey));
    s->beginGroup(groupOf(accountKey));
    s->setValue(QStringLiteral("Method"), QStringLiteral("OAuth2"));
    s->setValue(QStringLiteral("Provider"), o.provider);
    auto keep = [&s](const char* name, const QString& value) {
        if (!value.isEmpty()) s->setValue(QLatin1String(name), value);
    };
    keep("ClientId", o.clientId.trimmed());
    keep("ClientSecret", o.clientSecret.trimmed());
    keep("AuthorizationUrl", o.authorizationUrl.trimmed());
    keep("TokenUrl", o.tokenUrl.trimmed());
    keep("Scope", o.scope.trimmed());
    keep("Mechanism", o.mechanism);
    s->endGroup();
    // sync writes to disk at once instead of waiting.
    s->sync();
}

void OAuthSettings::remove(const QString& accountKey)
{
    if (accountKey.isEmpty()) return;
    const auto s = Settings::open();
    s->remove(groupOf(accountKey));
    s->sync();
}

} // namespace qv
