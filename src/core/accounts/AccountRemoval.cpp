#include "accounts/AccountRemoval.h"

#include "accounts/CertificatePins.h"
#include "accounts/DefaultAccount.h"
#include "accounts/OAuthSettings.h"
#include "accounts/OAuthTokens.h"
#include "accounts/PasswordStore.h"
#include "accounts/PortNumber.h"
#include "store/Dataset.h"

#include <QSet>

namespace qv {

namespace {

// The log-ons of one account row: user@host:port for its incoming and outgoing server.
QSet<QString> logOnsOf(const Dataset& a)
{
    const QString user = a.value(QStringLiteral("Username")).toString();
    QSet<QString> out;
    for (const auto& [host, port] : {std::pair{"POP3", "POP3Port"}, std::pair{"SMTP", "SMTPPort"}}) {
        // Spelt as the pins' keys spell it: "Mail.Example.com" is the server "mail.example.com" is.
        const QString h = a.value(QLatin1String(host)).toString().trimmed().toLower();
        const int p = portNumber(a.value(QLatin1String(port)).toString().trimmed());
        if (!h.isEmpty() && p > 0) out.insert(user + u'\n' + h + u'\n' + QString::number(p));
    }
    return out;
}

} // namespace

void removeCurrentAccount(Dataset& accounts)
{
    if (!accounts.active() || accounts.isEmpty()) return;
    const QString key = accountKey(&accounts);
    QSet<QString> pins = logOnsOf(accounts);
    accounts.deleteRecord();
    if (!key.isEmpty()) PasswordStore::remove(key);
    OAuthTokens::forget(key);
    OAuthSettings::remove(key);
    // A certificate trusted for a server another account still uses stays trusted.
    const int at = accounts.isEmpty() ? -1 : accounts.recNo();
    for (accounts.first(); !accounts.eof(); accounts.next())
        pins -= logOnsOf(accounts);
    if (at > 0) accounts.setRecNo(at);
    for (const QString& logOn : pins) {
        const QStringList parts = logOn.split(u'\n');
        CertificatePins::unpin(parts[0], parts[1], parts[2].toInt());
    }
}

} // namespace qv
