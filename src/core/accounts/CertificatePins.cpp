/*
 * Stores, reads and removes pinned certificate fingerprints in the application settings, one value
 * per user, host and port. Both pin and unpin call sync() immediately after the change.
 */
#include "accounts/CertificatePins.h"

#include "store/Settings.h"

#include <QUrl>

namespace qv {

namespace {

QString keyOf(const QString& user, const QString& host, int port)
{
    // Percent-encoded: a user name or host holds no character the settings file gives a meaning to.
    return QStringLiteral("CertificatePins/%1@%2:%3")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(user)),
             QString::fromLatin1(QUrl::toPercentEncoding(host.trimmed().toLower())))
        .arg(port);
}

} // namespace

QString CertificatePins::pinned(const QString& user, const QString& host, int port)
{
    return Settings::open()->value(keyOf(user, host, port)).toString();
}

void CertificatePins::pin(const QString& user, const QString& host, int port, const QString& sha256)
{
    const auto s = Settings::open();
    s->setValue(keyOf(user, host, port), sha256);
    s->sync();
}

void CertificatePins::unpin(const QString& user, const QString& host, int port)
{
    const auto s = Settings::open();
    s->remove(keyOf(user, host, port));
    s->sync();
}

} // namespace qv
