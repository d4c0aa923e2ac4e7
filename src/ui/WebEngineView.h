#pragma once

#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

class QImage;
class QPageLayout;
class QPrinter;
class QSizeF;
class QWidget;

namespace qv {

// What an engine view tells its owner, on the window thread.
class WebViewEvents
{
  public:
    virtual void pageLoadStarted() = 0;
    virtual void pageLoadFinished() = 0;
    // The user clicked a link (or a link asked for a new window): the view never follows it.
    virtual void linkRequested(const QUrl& url) = 0;
    // A picture or style sheet from the web was refused.
    virtual void remoteRefused() = 0;
    // The renderer process showing the document ended (it crashed or was killed): the document is gone, and
    // scripts sent to it are never answered. The next load starts a new renderer.
    virtual void pageRendererEnded() = 0;

  protected:
    ~WebViewEvents() = default;
};

// A document laid out as printed pages, each drawn when asked.
class WebPages
{
  public:
    virtual ~WebPages() = default;
    virtual int count() const = 0;
    // In points.
    virtual QSizeF pageSize(int page) const = 0;
    virtual QImage render(int page, const QSize& pixels) const = 0;
};

// One view of the browser engine, made by WebEngine::createView. Mail is hostile: page scripts never run, and
// a request is let through only when it is data:, about:, cid:, a file of the allowed folder or one of the
// files allowed one by one, or (when allowed) a picture or style sheet from the web.
class WebEngineView
{
  public:
    virtual ~WebEngineView() = default;
    virtual QWidget* widget() = 0;
    virtual void loadHtml(const QString& html, const QUrl& base) = 0;
    // Local files under folder may load (none when folder is empty); forgets the files allowed one by one.
    virtual void setFolder(const QString& folder) = 0;
    virtual void allowFile(const QString& path) = 0;
    virtual void setRemotePictures(bool allowed) = 0;
    // The languages this view's spelling is checked in (none: off).
    virtual QStringList spellCheckLanguages() const = 0;
    // The requests refused so far (the first hundred).
    virtual QStringList blockedRequests() const = 0;
    // Runs script in a world of our own, apart from the page's; done hears its result unless the view is
    // gone by then.
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> done = {}) = 0;
    virtual void setZoom(double factor) = 0;
    virtual double zoom() const = 0;
    // Renders the document into printer; done hears whether it worked.
    virtual void printTo(QPrinter* printer, std::function<void(bool)> done) = 0;
    // The document laid out as layout says, for a preview that draws its pages at once when asked; done hears
    // them (null when it failed) unless the view is gone by then.
    virtual void layOutPages(const QPageLayout& layout,
                             std::function<void(std::shared_ptr<WebPages>)> done) = 0;
};

} // namespace qv
