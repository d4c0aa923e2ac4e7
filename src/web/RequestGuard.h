#pragma once

#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>

namespace qv {

// Decides every request a document makes: its own skeleton and inline parts, files of its own folder, and
// pictures from the web only when let in. Asked on the engine's own thread.
class RequestGuard : public QWebEngineUrlRequestInterceptor
{
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void setFolder(const QString& folder);
    void allowFile(const QString& path);
    void setRemote(bool on);
    QStringList blocked() const;
    // Told (on the guard's thread) when a picture or style sheet from the web was refused.
    std::function<void()> remoteRefused;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

  private:
    mutable QMutex m_mutex;
    QString m_folder;
    QSet<QString> m_files;
    QStringList m_blocked;
    bool m_remote = false;
};

} // namespace qv
