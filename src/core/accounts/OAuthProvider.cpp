#include "accounts/OAuthProvider.h"

#include <QCoreApplication>

// Packagers who registered their own application pass its client ids at configure time
// (-DQV_OAUTH_GOOGLE_CLIENT_ID=..., -DQV_OAUTH_MICROSOFT_CLIENT_ID=...).
#ifndef QV_OAUTH_GOOGLE_CLIENT_ID
#define QV_OAUTH_GOOGLE_CLIENT_ID ""
#endif
#ifndef QV_OAUTH_MICROSOFT_CLIENT_ID
#define QV_OAUTH_MICROSOFT_CLIENT_ID ""
#endif

namespace qv {

QList<OAuthProvider> OAuthProvider::presets()
{
    OAuthProvider google;
    google.id = QStringLiteral("google");
    google.name = QStringLiteral("Google");
    google.authorizationUrl = QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
    google.tokenUrl = QStringLiteral("https://oauth2.googleapis.com/token");
    // The one scope Gmail's POP3 and SMTP accept; "openid email" names the signed-in address.
    google.scope = QStringLiteral("https://mail.google.com/ openid email");
    // Without these Google gives a refresh token only on the first consent.
    google.extraParameters = {{QStringLiteral("access_type"), QStringLiteral("offline")},
                              {QStringLiteral("prompt"), QStringLiteral("consent")}};
    google.builtInClientId = QString::fromUtf8(QV_OAUTH_GOOGLE_CLIENT_ID);

    OAuthProvider microsoft;
    microsoft.id = QStringLiteral("microsoft");
    microsoft.name = QStringLiteral("Microsoft (Outlook.com, Microsoft 365)");
    microsoft.authorizationUrl =
        QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/authorize");
    microsoft.tokenUrl = QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/token");
    // offline_access is what brings a refresh token.
    microsoft.scope = QStringLiteral("https://outlook.office.com/POP.AccessAsUser.All "
                                     "https://outlook.office.com/SMTP.Send offline_access openid email");
    microsoft.builtInClientId = QString::fromUtf8(QV_OAUTH_MICROSOFT_CLIENT_ID);

    OAuthProvider custom;
    custom.id = customId();
    custom.name = QCoreApplication::translate("OAuthProvider", "Custom");
    return {google, microsoft, custom};
}

OAuthProvider OAuthProvider::byId(const QString& id)
{
    const QList<OAuthProvider> all = presets();
    for (const OAuthProvider& p : all)
        if (p.id == id) return p;
    return all.last();
}

} // namespace qv
