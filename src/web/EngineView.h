#pragma once

#include "WebEngineView.h"

#include <QWebEngineView>

namespace qv {

class RequestGuard;

// The engine's own view behind WebEngineView: scripts of the page off, every request through the guard,
// links handed to the owner.
class EngineView : public QWebEngineView, public WebEngineView
{
  public:
    EngineView(QWidget* parent, WebViewEvents* events);
    ~EngineView() override;

    QWidget* widget() override { return this; }
    void loadHtml(const QString& html, const QUrl& base) override;
    void setFolder(const QString& folder) override;
    void allowFile(const QString& path) override;
    void setRemotePictures(bool allowed) override;
    QStringList blockedRequests() const override;
    void runScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void setZoom(double factor) override;
    double zoom() const override;
    void printTo(QPrinter* printer, std::function<void(bool)> done) override;
    void layOutPages(const QPageLayout& layout, std::function<void(std::shared_ptr<WebPages>)> done) override;

    void reportLink(const QUrl& url);

  private:
    WebViewEvents* m_events;
    RequestGuard* m_guard;
};

} // namespace qv
