/*
 * Wraps QWebEngineView behind the WebEngineView interface used to show messages. Every request of
 * the page passes through a RequestGuard. Navigation goes through a LinkPage, which hands clicked
 * links back through reportLink, and page events are forwarded to the WebViewEvents given at
 * construction. Printing and page layout run asynchronously and answer through callbacks. A view
 * given its own profile deletes that profile, after its pages, when it is destroyed.
 */
#include "EngineView.h"

#include "LinkPage.h"
#include "RequestGuard.h"

#include <QImage>
#include <QPdfDocument>
#include <QPointer>
#include <QTemporaryFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace qv {

EngineView::EngineView(QWidget* parent, WebViewEvents* events, QWebEngineProfile* ownProfile)
    : QWebEngineView(parent), m_events(events), m_guard(new RequestGuard(this)), m_profile(ownProfile)
{
    // Refused remote pictures reach the owner through this callback, which the guard calls from a
    // queued call on the event loop.
    m_guard->remoteRefused = [this] { m_events->remoteRefused(); };
    // The page is parented to this view and is not in first-only mode; the new-window pages it
    // creates are parented here too.
    setPage(new LinkPage(ownProfile ? ownProfile : QWebEngineProfile::defaultProfile(), this, false));
    QWebEngineSettings* s = settings();
    // This switch covers the page's own scripts in the main world; runScript runs in the
    // application world.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    page()->setUrlRequestInterceptor(m_guard);
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_events->pageLoadStarted(); });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) { m_events->pageLoadFinished(); });
    connect(page(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { m_events->pageRendererEnded(); });
}

EngineView::~EngineView()
{
    // The guard is detached before the page and view are torn down.
    page()->setUrlRequestInterceptor(nullptr);
    if (!m_profile) return;
    // A profile goes only after every page of it.
    qDeleteAll(findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly));
    delete m_profile;
}

void EngineView::loadHtml(const QString& html, const QUrl& base)
{
    setHtml(html, base);
}

void EngineView::setFolder(const QString& folder)
{
    m_guard->setFolder(folder);
}

void EngineView::allowFile(const QString& path)
{
    m_guard->allowFile(path);
}

void EngineView::setRemotePictures(bool allowed)
{
    m_guard->setRemote(allowed);
}

QStringList EngineView::blockedRequests() const
{
    return m_guard->blocked();
}

QStringList EngineView::spellCheckLanguages() const
{
    const QWebEngineProfile* profile = page()->profile();
    return profile->isSpellCheckEnabled() ? profile->spellCheckLanguages() : QStringList();
}

void EngineView::runScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (done)
        page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
    else
        page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void EngineView::setZoom(double factor)
{
    setZoomFactor(factor);
}

double EngineView::zoom() const
{
    return zoomFactor();
}

void EngineView::printTo(QPrinter* printer, std::function<void(bool)> done)
{
    // The connection lives in a shared_ptr captured by its own slot, so the slot disconnects
    // itself on the first printFinished and a later print never calls this callback again.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &QWebEngineView::printFinished, this, [connection, done](bool ok) {
        QObject::disconnect(*connection);
        if (done) done(ok);
    });
    print(printer);
}

namespace {

class PdfPages : public WebPages
{
  public:
    int count() const override { return m_pdf.pageCount(); }
    QSizeF pageSize(int page) const override { return m_pdf.pagePointSize(page); }
    QImage render(int page, const QSize& pixels) const override
    {
        // QPdfDocument::render is not const, while the interface's render is.
        return const_cast<QPdfDocument&>(m_pdf).render(page, pixels);
    }
    bool load(const QByteArray& pdf)
    {
        // Loaded from a file of its own: that load is done when it returns.
        QTemporaryFile file;
        // A short write or a failed flush returns false, so a partial PDF is never loaded.
        if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) return false;
        return m_pdf.load(file.fileName()) == QPdfDocument::Error::None;
    }

  private:
    QPdfDocument m_pdf;
};

} // namespace

void EngineView::layOutPages(const QPageLayout& layout, std::function<void(std::shared_ptr<WebPages>)> done)
{
    // If the view is destroyed before the PDF arrives, done is never called.
    QPointer<EngineView> self(this);
    page()->printToPdf(
        [self, done](const QByteArray& pdf) {
            if (!self) return;
            auto pages = std::make_shared<PdfPages>();
            // An empty PDF, or one that fails to load, gives done a null pointer.
            done(!pdf.isEmpty() && pages->load(pdf) ? pages : nullptr);
        },
        layout);
}

void EngineView::reportLink(const QUrl& url)
{
    // LinkPage calls this for clicked links and for the first link a new-window page receives.
    m_events->linkRequested(url);
}

} // namespace qv
