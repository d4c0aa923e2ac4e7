#pragma once

#include "WebEngineView.h"

#include <QWebEngineView>

class QWebEngineProfile;

namespace qv {

class RequestGuard;

// The engine's own view behind WebEngineView: scripts of the page off, every request through the guard,
// links handed to the owner.
class EngineView : public QWebEngineView, public WebEngineView
{
  public:
    // ownProfile: the view's own, deleted with it (after its pages); null: the default profile.
    EngineView(QWidget* parent, WebViewEvents* events, QWebEngineProfile* ownProfile);
    ~EngineView() override;

    QWidget* widget() override { return this; }
    void loadHtml(const QString& html, const QUrl& base) override;
    void setFolder(const QString& folder) override;
    void allowFile(const QString& path) override;
    void setRemotePictures(bool allowed) override;
    QStringList blockedRequests() const override;
    QStringList spellCheckLanguages() const override;
    void runScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void setZoom(double factor) override;
    double zoom() const override;
    void printTo(QPrinter* printer, std::function<void(bool)> done) override;
    void layOutPages(const QPageLayout& layout, std::function<void(std::shared_ptr<WebPages>)> done) override;

    void reportLink(const QUrl& url);

  private:
    WebViewEvents* m_events;
    RequestGuard* m_guard;
    QWebEngineProfile* m_profile;
};

} // namespace qv
