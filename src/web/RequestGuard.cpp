/*
 * Decides for each request of the page whether it may load. data, about and cid requests always
 * load. file requests load only inside the set folder or among allowed files. http and https
 * requests load only for images and stylesheets, and only while remote pictures are on. Every
 * other scheme is refused. Blocked URLs are recorded, and a refused remote picture is announced
 * through remoteRefused on the event loop. The mutex guards the fields that the setters and
 * interceptRequest share.
 */
#include "RequestGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

namespace qv {

void RequestGuard::setFolder(const QString& folder)
{
    QMutexLocker lock(&m_mutex);
    m_files.clear();
    // The trailing slash keeps the prefix test to the folder itself: with /m/a/ set, a file in
    // /m/ab is refused.
    m_folder = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath()) + u'/';
}

void RequestGuard::allowFile(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_files.insert(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QStringList RequestGuard::blocked() const
{
    QMutexLocker lock(&m_mutex);
    return m_blocked;
}

void RequestGuard::setRemote(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_remote = on;
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    bool allow =
        scheme == QLatin1String("data") || scheme == QLatin1String("about") || scheme == QLatin1String("cid");
    bool refusedPicture = false;
    if (scheme == QLatin1String("file")) {
        QMutexLocker lock(&m_mutex);
        const QString path = QDir::cleanPath(url.toLocalFile());
        allow = (!m_folder.isEmpty() && (path + u'/' == m_folder || path.startsWith(m_folder))) ||
                m_files.contains(path);
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // Only what draws the message: no script, frame, font, media, form, ping or request of a script.
        const auto type = info.resourceType();
        const bool picture = type == QWebEngineUrlRequestInfo::ResourceTypeImage ||
                             type == QWebEngineUrlRequestInfo::ResourceTypeStylesheet;
        QMutexLocker lock(&m_mutex);
        allow = picture && m_remote;
        refusedPicture = picture && !m_remote;
    }
    if (!allow) {
        info.block(true);
        QMutexLocker lock(&m_mutex);
        // At most 100 blocked URLs are kept.
        if (m_blocked.size() < 100) m_blocked << url.toString();
    }
    if (refusedPicture)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The call is queued, so the callback runs after the interception has returned.
                if (remoteRefused) remoteRefused();
            },
            Qt::QueuedConnection);
}

} // namespace qv
