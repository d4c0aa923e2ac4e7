#include "HtmlView.h"

#include "StartupTrace.h"
#include "html/HtmlParse.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMutex>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSet>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace qv {

namespace {

constexpr quint32 kOwnWorld = QWebEngineScript::ApplicationWorld;

QString jsString(const QString& text)
{
    // A JSON string is a valid JavaScript string literal.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

const char* const kSkeleton =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; object-src 'none'\">"
    "<meta name=\"color-scheme\" content=\"light\">"
    // Mail is written for a white page: a message's own colours show as its sender chose, whatever the
    // desktop's.
    "<style>html{background:#ffffff;color:#000000}"
    "body{font-family:'Liberation Sans',Arial,sans-serif;font-size:10pt;margin:8px;word-wrap:break-word}"
    "img{max-width:100%}</style></head><body></body></html>";

} // namespace

// Decides every request a document makes: its own skeleton and inline parts, files of its own folder.
class HtmlView::Guard : public QWebEngineUrlRequestInterceptor
{
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void setFolder(const QString& folder, bool allowed)
    {
        QMutexLocker lock(&m_mutex);
        m_files.clear();
        m_folder =
            folder.isEmpty() || !allowed ? QString() : QDir::cleanPath(QDir(folder).absolutePath()) + u'/';
    }
    void allowFile(const QString& path)
    {
        QMutexLocker lock(&m_mutex);
        m_files.insert(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    }
    QStringList blocked() const
    {
        QMutexLocker lock(&m_mutex);
        return m_blocked;
    }
    void setRemote(bool on)
    {
        QMutexLocker lock(&m_mutex);
        m_remote = on;
    }
    // Told (on the view's thread) when a picture or style sheet from the web was refused.
    std::function<void()> remoteRefused;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        bool allow = scheme == QLatin1String("data") || scheme == QLatin1String("about") ||
                     scheme == QLatin1String("cid");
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
            if (m_blocked.size() < 100) m_blocked << url.toString();
        }
        if (refusedPicture)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (remoteRefused) remoteRefused();
                },
                Qt::QueuedConnection);
    }

  private:
    mutable QMutex m_mutex;
    QString m_folder;
    QSet<QString> m_files;
    QStringList m_blocked;
    bool m_remote = false;
};

// Keeps every document where it is: a clicked link is handed to the view's owner, a form is never sent,
// and a link for a new window opens none (the owner hears of it the same way).
class HtmlView::LinkPage : public QWebEnginePage
{
  public:
    LinkPage(HtmlView* view, bool firstOnly) : QWebEnginePage(view), m_view(view), m_firstOnly(firstOnly) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (m_firstOnly) {
            // The page that stood in for a new window: it only tells which link it was, once. A form sent
            // to a new window is still a form, and is never sent.
            if (m_view && !m_reported && type != NavigationTypeFormSubmitted) m_view->reportLink(url);
            m_reported = true;
            deleteLater();
            return false;
        }
        // A jump within the document itself (#section) stays allowed.
        if (isMainFrame && url.matches(this->url(), QUrl::RemoveFragment) && url.hasFragment()) return true;
        if (type == NavigationTypeLinkClicked) {
            m_view->reportLink(url);
            return false;
        }
        return type != NavigationTypeFormSubmitted;
    }
    QWebEnginePage* createWindow(WebWindowType) override
    {
        return m_firstOnly ? nullptr : new LinkPage(m_view, true);
    }

  private:
    QPointer<HtmlView> m_view;
    bool m_firstOnly;
    bool m_reported = false;
};

HtmlView::HtmlView(QWidget* parent, bool deferStart) : QWebEngineView(parent), m_guard(new Guard(this))
{
    m_base = QUrl(QStringLiteral("about:blank"));
    m_guard->remoteRefused = [this] {
        if (!std::exchange(m_remoteRefused, true)) emit remotePicturesBlocked();
    };
    if (!deferStart) start();
}

void HtmlView::start()
{
    if (m_started) return;
    m_started = true;
    startupTrace("engine start");
    setPage(new LinkPage(this, false));
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    page()->setUrlRequestInterceptor(m_guard);
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
        m_loaded = true;
        installLinkTracking();
        if (m_trackEdits) installEditTracking();
        while (!m_pending.isEmpty())
            m_pending.dequeue()();
        emit documentComplete();
    });
    // The document asked for before the engine ran (or an empty one).
    setZoomFactor(1.0);
    setHtml(QString::fromLatin1(kSkeleton), m_base);
    startupTrace("engine started");
    emit engineStarted();
}

HtmlView::~HtmlView()
{
    if (m_started) page()->setUrlRequestInterceptor(nullptr);
}

QStringList HtmlView::blockedRequests() const
{
    return m_guard->blocked();
}

void HtmlView::whenLoaded(std::function<void()> call)
{
    if (m_loaded)
        call();
    else
        m_pending.enqueue(std::move(call));
}

void HtmlView::allowRemotePictures()
{
    // Only once the fresh document stands: until then the one shown before still asks for its pictures.
    whenLoaded([this] { m_guard->setRemote(true); });
}

void HtmlView::allowLocalFile(const QString& path)
{
    m_guard->allowFile(path);
}

void HtmlView::navigateBlank(const QString& folder, bool allowFolder)
{
    m_loaded = false;
    m_pending.clear();
    m_guard->setFolder(folder, allowFolder);
    m_guard->setRemote(false);
    m_remoteRefused = false;
    m_base = folder.isEmpty() ? QUrl(QStringLiteral("about:blank"))
                              : QUrl::fromLocalFile(QDir(folder).absolutePath() + u'/');
    if (!m_started) return; // start() loads it
    // The zoom belongs to the document on display.
    setZoomFactor(1.0);
    setHtml(QString::fromLatin1(kSkeleton), m_base);
}

void HtmlView::AppendHtml(const QString& html)
{
    const QString script =
        QStringLiteral("document.body.insertAdjacentHTML('beforeend', %1);").arg(jsString(html));
    whenLoaded([this, script] { page()->runJavaScript(script, kOwnWorld); });
}

void HtmlView::caretToStart()
{
    const QString script =
        QStringLiteral("(function(){var b=document.body;if(!b)return;var "
                       "r=document.createRange();r.setStart(b,0);r.collapse(true);"
                       "var s=window.getSelection();s.removeAllRanges();s.addRange(r);})();");
    whenLoaded([this, script] { page()->runJavaScript(script, kOwnWorld); });
}

QVariant HtmlView::evaluate(const QString& script)
{
    start();
    // The answer may come after we stopped waiting: it lands in state we share, never on our stack.
    struct Wait
    {
        QVariant result;
        bool done = false;
        bool abandoned = false;
        QPointer<QEventLoop> loop;
    };
    const auto wait = std::make_shared<Wait>();
    QEventLoop loop;
    wait->loop = &loop;
    QPointer<HtmlView> self(this);
    whenLoaded([self, wait, script] {
        if (!self || wait->abandoned) return; // timed out while queued: nobody wants the answer
        self->page()->runJavaScript(script, kOwnWorld, [wait](const QVariant& v) {
            wait->result = v;
            wait->done = true;
            if (wait->loop) wait->loop->quit();
        });
    });
    if (!wait->done) {
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Other calls queued meanwhile stay queued; only this one is given up.
    if (!wait->done) wait->abandoned = true;
    return wait->result;
}

QString HtmlView::ReadDocumentHtml(bool* ok)
{
    const QVariant html =
        evaluate(QStringLiteral("document.documentElement ? document.documentElement.outerHTML : ''"));
    if (ok) *ok = html.isValid();
    return html.toString();
}

void HtmlView::trackEdits(bool on)
{
    m_trackEdits = on;
}

void HtmlView::installEditTracking()
{
    // The page's own scripts are off; our world still hears what the user types.
    page()->runJavaScript(
        QStringLiteral(
            "window.__qvEdited = false;"
            "document.addEventListener('input', function () { window.__qvEdited = true; }, true);"),
        kOwnWorld);
}

void HtmlView::installLinkTracking()
{
    // Which link the user clicked, and the text they saw on it (hidden text is not part of it; text its
    // style sheet draws before or after an element is).
    page()->runJavaScript(
        QStringLiteral(
            "(function () { var drawn = function (a) { var t = a.innerText || '';"
            " var all = [a].concat(Array.prototype.slice.call(a.querySelectorAll('*')));"
            " all.forEach(function (el) { ['::before', '::after'].forEach(function (p) {"
            " var c = getComputedStyle(el, p).content || '';"
            " var parts = c.match(/\"(?:[^\"\\\\]|\\\\.)*\"/g);"
            " if (parts) t += ' ' + parts.map(function (s) { return s.slice(1, -1).replace(/\\\\(.)/g, "
            "'$1'); }).join(''); }); });"
            " return t.trim(); };"
            " var note = function (e) {"
            " var a = e.target && e.target.closest ? e.target.closest('a[href], area[href]') : null;"
            " window.__qvLink = a ? (drawn(a) || a.getAttribute('title') || '') : null; };"
            " document.addEventListener('click', note, true);"
            " document.addEventListener('auxclick', note, true); })();"),
        kOwnWorld);
}

void HtmlView::reportLink(const QUrl& url)
{
    QPointer<HtmlView> self(this);
    // Our listener noted the click before the engine asked where to go.
    page()->runJavaScript(
        QStringLiteral("(function () { var t = window.__qvLink; window.__qvLink = null; return t; })()"),
        kOwnWorld, [self, url](const QVariant& text) {
            if (self) emit self->linkClicked(url, text.toString());
        });
}

bool HtmlView::edited()
{
    return evaluate(QStringLiteral("window.__qvEdited === true")).toBool();
}

void HtmlView::markUnedited()
{
    whenLoaded([this] { page()->runJavaScript(QStringLiteral("window.__qvEdited = false;"), kOwnWorld); });
}

void HtmlView::setDesignMode(bool on)
{
    start();
    const QString script =
        QStringLiteral("document.designMode = '%1';").arg(on ? QStringLiteral("on") : QStringLiteral("off"));
    whenLoaded([this, script] { page()->runJavaScript(script, kOwnWorld); });
}

void HtmlView::execCommand(const QString& command, const QVariant& value)
{
    start();
    // A command needs a place to act: with no caret in the body (nothing clicked yet) it goes at the end.
    // Without a value the argument is left out: some engines write "null" into the document.
    const QString run = value.isNull()
                            ? QStringLiteral("document.execCommand(%1, false);").arg(jsString(command))
                            : QStringLiteral("document.execCommand(%1, false, %2);")
                                  .arg(jsString(command), jsString(value.toString()));
    const QString script =
        QStringLiteral("(function () { var s = window.getSelection();"
                       " if (document.body && (!s.rangeCount || !document.body.contains(s.anchorNode))) {"
                       " var r = document.createRange(); r.selectNodeContents(document.body);"
                       " r.collapse(false); s.removeAllRanges(); s.addRange(r); } %1 })();")
            .arg(run);
    whenLoaded([this, script] { page()->runJavaScript(script, kOwnWorld); });
}

void HtmlView::SetZoom(double factor)
{
    start();
    setZoomFactor(factor);
}

bool HtmlView::printTo(QPrinter* printer)
{
    start();
    bool ok = false;
    bool done = false;
    QEventLoop loop;
    auto c = connect(this, &QWebEngineView::printFinished, &loop, [&](bool success) {
        ok = success;
        done = true;
        loop.quit();
    });
    print(printer);
    if (!done) loop.exec();
    disconnect(c);
    return ok;
}

void HtmlView::printWithDialog()
{
    start();
    whenLoaded([this] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, window());
        if (dialog.exec() == QDialog::Accepted) printTo(&printer);
    });
}

void HtmlView::printPreview()
{
    start();
    whenLoaded([this] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewDialog dialog(&printer, window());
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { printTo(p); });
        dialog.exec();
    });
}

QString ColorToHtml(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return ColorToHtml(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace qv
