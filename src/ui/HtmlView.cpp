#include "HtmlView.h"

#include "StartupTrace.h"
#include "WebEngine.h"
#include "WebEngineLoader.h"
#include "text/HtmlParse.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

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

// The page a document is put into; the direction is set on our html element, not on the mail's markup.
QString skeleton(const QString& direction, bool ownText)
{
    QString page = QString::fromLatin1(kSkeleton);
    static const QStringList known{QStringLiteral("ltr"), QStringLiteral("rtl"), QStringLiteral("auto")};
    if (known.contains(direction))
        page.replace(QLatin1String("<html>"), QStringLiteral("<html dir=\"%1\">").arg(direction));
    if (ownText) page.replace(QLatin1String("<body>"), QLatin1String("<body dir=\"auto\">"));
    return page;
}

// Each page fitted into the paper, drawn at no more than 300 dots per inch.
void paintPages(const WebPages& pages, QPrinter* printer)
{
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer)) return;
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const double dpi = std::min(printer->resolution(), 300);
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0) printer->newPage();
        const QSizeF points = pages.pageSize(i);
        if (points.isEmpty()) continue;
        const QImage image = pages.render(i, (points * dpi / 72.0).toSize());
        const QSizeF fitted = points.scaled(paper.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), fitted), image);
    }
}

} // namespace

// Answered once: by the engine, by the time limit, or by the renderer's end, whichever comes first.
struct HtmlView::Evaluation
{
    QPointer<QObject> context;
    std::function<void(const QVariant&)> done;
    bool answered = false;
    void answer(const QVariant& v)
    {
        if (answered) return;
        answered = true;
        if (context && done) done(v);
    }
};

HtmlView::HtmlView(QWidget* parent, bool deferStart) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The white of the page that comes.
    setAutoFillBackground(true);
    QPalette blank = palette();
    blank.setColor(QPalette::Window, Qt::white);
    setPalette(blank);
    m_base = QUrl(QStringLiteral("about:blank"));
    if (!deferStart) start();
}

void HtmlView::start()
{
    if (m_started) return;
    m_started = true;
    startupTrace("engine start");
    WebEngine* engine = WebEngineLoader::engine();
    if (!engine) return showUnavailable();
    m_engine = engine->createView(this, this, m_ownRenderer);
    QWidget* page = m_engine->widget();
    m_layout->addWidget(page);
    setFocusProxy(page);
    m_engine->setFolder(m_folder);
    for (const QString& file : std::as_const(m_files))
        m_engine->allowFile(file);
    // The document asked for before the engine ran (or an empty one).
    m_engine->setZoom(1.0);
    m_engine->loadHtml(skeleton(m_direction, m_ownText), m_base);
    page->show();
    startupTrace("engine started");
    emit engineStarted();
}

void HtmlView::showUnavailable()
{
    m_pending.clear();
    auto* text = new QLabel(tr("Mail cannot be shown here: the browser engine could not be loaded."), this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: #555555;"));
    m_layout->addWidget(text);
    if (!WebEngineLoader::takeFailureNotice()) return;
    // Told from the event loop: whoever started the view (a paint, a zoom, a script) is not held by it.
    const QString said = tr("Quorvane cannot show or edit mail: its browser engine could not be loaded (%1).")
                             .arg(WebEngineLoader::error());
    QTimer::singleShot(0, this, [this, said] { emit engineUnavailable(said); });
}

HtmlView::~HtmlView() = default;

void HtmlView::pageLoadStarted()
{
    emit loadStarted();
}

void HtmlView::pageLoadFinished()
{
    // The load the renderer's end broke off: there is no document to work on.
    if (m_ended) return;
    m_loaded = true;
    m_changesRead = -1;
    installLinkTracking();
    if (m_trackEdits) installEditTracking();
    while (!m_pending.isEmpty())
        m_pending.dequeue()();
    emit documentComplete();
}

void HtmlView::pageRendererEnded()
{
    m_loaded = false;
    m_ended = true;
    // Nothing queued can run, and nothing sent will be answered by the engine.
    m_pending.clear();
    const auto waiting = std::exchange(m_evaluations, {});
    for (const std::weak_ptr<Evaluation>& e : waiting)
        if (const auto call = e.lock()) call->answer(QVariant());
    emit rendererEnded();
}

void HtmlView::remoteRefused()
{
    if (!std::exchange(m_remoteRefused, true)) emit remotePicturesBlocked();
}

QStringList HtmlView::spellCheckLanguages() const
{
    return m_engine ? m_engine->spellCheckLanguages() : QStringList();
}

QStringList HtmlView::blockedRequests() const
{
    return m_engine ? m_engine->blockedRequests() : QStringList();
}

void HtmlView::whenLoaded(std::function<void()> call)
{
    if (m_loaded)
        call();
    else if ((!m_started || m_engine) && !m_ended)
        m_pending.enqueue(std::move(call));
}

void HtmlView::runScript(const QString& script)
{
    whenLoaded([this, script] { m_engine->runScript(script); });
}

void HtmlView::allowRemotePictures()
{
    // Only once the fresh document stands: until then the one shown before still asks for its pictures.
    whenLoaded([this] { m_engine->setRemotePictures(true); });
}

void HtmlView::allowLocalFile(const QString& path)
{
    m_files << path;
    if (m_engine) m_engine->allowFile(path);
}

void HtmlView::navigateBlank(const QString& folder, bool allowFolder)
{
    m_loaded = false;
    m_ended = false;
    m_pending.clear();
    m_folder = allowFolder ? folder : QString();
    m_files.clear();
    m_remoteRefused = false;
    m_base = folder.isEmpty() ? QUrl(QStringLiteral("about:blank"))
                              : QUrl::fromLocalFile(QDir(folder).absolutePath() + u'/');
    if (!m_engine) return; // start() loads it
    m_engine->setFolder(m_folder);
    m_engine->setRemotePictures(false);
    // The zoom belongs to the document on display.
    m_engine->setZoom(1.0);
    m_engine->loadHtml(skeleton(m_direction, m_ownText), m_base);
}

void HtmlView::setPageDirection(const QString& direction, bool ownText)
{
    m_direction = direction;
    m_ownText = ownText;
}

void HtmlView::AppendHtml(const QString& html)
{
    runScript(QStringLiteral("document.body.insertAdjacentHTML('beforeend', %1);"
                             " window.__qvChanges = (window.__qvChanges || 0) + 1;")
                  .arg(jsString(html)));
}

void HtmlView::caretToStart()
{
    runScript(QStringLiteral("(function(){var b=document.body;if(!b)return;var "
                             "r=document.createRange();r.setStart(b,0);r.collapse(true);"
                             "var s=window.getSelection();s.removeAllRanges();s.addRange(r);})();"));
}

void HtmlView::caretToEnd()
{
    runScript(QStringLiteral("(function(){var b=document.body;if(!b)return;var "
                             "r=document.createRange();r.selectNodeContents(b);r.collapse(false);"
                             "var s=window.getSelection();s.removeAllRanges();s.addRange(r);})();"));
}

void HtmlView::evaluate(const QString& script, QObject* context, std::function<void(const QVariant&)> done)
{
    start();
    const auto call = std::make_shared<Evaluation>(Evaluation{context, std::move(done)});
    if (!m_engine || m_ended) {
        QMetaObject::invokeMethod(
            this, [call] { call->answer(QVariant()); }, Qt::QueuedConnection);
        return;
    }
    m_evaluations.removeIf([](const std::weak_ptr<Evaluation>& e) {
        const auto live = e.lock();
        return !live || live->answered;
    });
    m_evaluations << call;
    QPointer<HtmlView> self(this);
    whenLoaded([self, call, script] {
        if (!self || call->answered) return; // timed out while queued: nobody wants the answer
        self->m_engine->runScript(script, [call](const QVariant& v) { call->answer(v); });
    });
    // Other calls queued meanwhile stay queued; only this one is given up.
    QTimer::singleShot(10000, this, [call] { call->answer(QVariant()); });
}

void HtmlView::readDocumentHtml(QObject* context, std::function<void(bool, const QString&)> done)
{
    evaluate(QStringLiteral("document.documentElement ? document.documentElement.outerHTML : ''"), context,
             [done = std::move(done)](const QVariant& html) { done(html.isValid(), html.toString()); });
}

void HtmlView::readChangedHtml(QObject* context, std::function<void(bool, const QString&)> done)
{
    // The page counts its changes and we keep the count last read: a read whose answer never came (the
    // renderer busy past the timeout) is asked again, where a flag cleared in the page would be lost.
    QPointer<HtmlView> self(this);
    evaluate(
        QStringLiteral("(function () { var n = window.__qvChanges || 0; if (n === %1) return [n, ''];"
                       " return [n, document.documentElement ? document.documentElement.outerHTML : '']; "
                       "})()")
            .arg(m_changesRead),
        context, [self, done = std::move(done)](const QVariant& answer) {
            const QVariantList pair = answer.toList();
            if (!answer.isValid() || pair.size() != 2) return done(false, QString());
            if (self) self->m_changesRead = pair.at(0).toInt();
            done(true, pair.at(1).toString());
        });
}

void HtmlView::trackEdits(bool on)
{
    m_trackEdits = on;
}

void HtmlView::installEditTracking()
{
    // The page's own scripts are off; our world still hears what the user types.
    m_engine->runScript(QStringLiteral(
        "window.__qvEdited = false; window.__qvChanges = 1;"
        "document.addEventListener('input', function () { window.__qvEdited = true; window.__qvChanges++; }, "
        "true);"));
}

void HtmlView::installLinkTracking()
{
    // Which link the user clicked, and the text they saw on it: the characters in the order they are drawn
    // (left to right, line by line, whatever direction overrides or style rules did to them), with what
    // stands in for a picture or a form field (alt, value) and what the style sheet draws before or after an
    // element, each in its place. A second reading keeps characters that draw nothing visible (no size, no
    // colour, hidden), so that hiding a letter cannot make the text read as the link's own host.
    m_engine->runScript(QString::fromUtf8(R"JS((function () {
  var styles = new Map();
  var style = function (el) { var s = styles.get(el); if (!s) { s = getComputedStyle(el); styles.set(el, s); }
    return s; };
  var visible = function (el) {
    for (var e = el; e && e.nodeType === 1; e = e.parentElement) { var s = style(e);
      if (s.visibility !== 'visible' || parseFloat(s.opacity) === 0) return false; }
    var c = style(el).color; return !/^rgba\(.*,\s*0\)$/.test(c) && c !== 'transparent'; };
  var quoted = function (content) { var parts = (content || '').match(/"(?:[^"\\]|\\.)*"/g);
    return parts ? parts.map(function (s) { return s.slice(1, -1).replace(/\\(.)/g, '$1'); }).join('') : ''; };
  var items = function (a, drawnOnly) {
    var out = [];
    var add = function (text, r, el) {
      if (!text || out.length > 4000) return;
      if (drawnOnly && (r.width < 0.5 || r.height < 0.5 || !visible(el))) return;
      out.push({t: text, l: r.left, top: r.top, b: r.bottom}); };
    var walk = document.createTreeWalker(a, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (var n = walk.currentNode; n; n = walk.nextNode()) {
      if (n.nodeType === 3) {
        var d = n.data, range = document.createRange();
        for (var i = 0; i < d.length && out.length <= 4000;) {
          var len = d.codePointAt(i) > 0xffff ? 2 : 1;
          range.setStart(n, i); range.setEnd(n, i + len);
          if (range.getClientRects().length)
            add(/\s/.test(d[i]) ? ' ' : d.substr(i, len), range.getBoundingClientRect(), n.parentElement);
          i += len; }
        continue; }
      if (!n.getClientRects().length) continue;
      var r = n.getBoundingClientRect(), tag = n.tagName;
      if (tag === 'IMG') add(n.getAttribute('alt'), r, n);
      if (tag === 'INPUT' && n.type !== 'hidden') add(n.value || n.getAttribute('placeholder'), r, n);
      var before = quoted(getComputedStyle(n, '::before').content);
      var after = quoted(getComputedStyle(n, '::after').content);
      if (before) add(before, {left: r.left - 0.01, top: r.top, bottom: r.bottom, width: 1, height: 1}, n);
      if (after) add(after, {left: r.right, top: r.top, bottom: r.bottom, width: 1, height: 1}, n); }
    return out; };
  var inOrder = function (list) {
    list.sort(function (x, y) { return x.top - y.top || x.l - y.l; });
    var lines = [];
    list.forEach(function (it) {
      var mid = (it.top + it.b) / 2, line = null;
      for (var i = lines.length - 1; i >= 0 && !line; --i) if (mid >= lines[i].top && mid <= lines[i].b) line = lines[i];
      if (!line) { line = {top: it.top, b: it.b, items: []}; lines.push(line); }
      line.items.push(it); });
    return lines.map(function (l) { l.items.sort(function (x, y) { return x.l - y.l; });
      return l.items.map(function (it) { return it.t; }).join(''); }).join('\n').trim(); };
  var drawn = function (a) {
    if (a.tagName === 'AREA') return a.getAttribute('alt') || '';
    var shown = inOrder(items(a, true)), all = inOrder(items(a, false));
    return all && all !== shown ? shown + '\x1e' + all : shown; };
  var note = function (e) {
    var a = e.target && e.target.closest ? e.target.closest('a[href], area[href]') : null;
    window.__qvLink = a ? (drawn(a) || a.getAttribute('title') || '') : null; };
  document.addEventListener('click', note, true);
  document.addEventListener('auxclick', note, true); })();)JS"));
}

void HtmlView::linkRequested(const QUrl& url)
{
    QPointer<HtmlView> self(this);
    // Our listener noted the click before the engine asked where to go.
    m_engine->runScript(
        QStringLiteral("(function () { var t = window.__qvLink; window.__qvLink = null; return t; })()"),
        [self, url](const QVariant& text) {
            if (self) emit self->linkClicked(url, text.toString());
        });
}

void HtmlView::edited(QObject* context, std::function<void(bool)> done)
{
    evaluate(QStringLiteral("window.__qvEdited === true"), context,
             [done = std::move(done)](const QVariant& v) { done(v.toBool()); });
}

void HtmlView::markUnedited()
{
    runScript(QStringLiteral("window.__qvEdited = false;"));
}

void HtmlView::setDesignMode(bool on)
{
    start();
    runScript(
        QStringLiteral("document.designMode = '%1';").arg(on ? QStringLiteral("on") : QStringLiteral("off")));
    // A new message in a right-to-left window: the caret and the lines start at the right.
    if (on && layoutDirection() == Qt::RightToLeft)
        runScript(
            QStringLiteral("if (document.body && (!document.body.hasAttribute('dir') || "
                           "document.body.getAttribute('dir') === 'auto')) document.body.dir = 'rtl';"));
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
    runScript(
        QStringLiteral("(function () { var s = window.getSelection();"
                       " if (document.body && (!s.rangeCount || !document.body.contains(s.anchorNode))) {"
                       " var r = document.createRange(); r.selectNodeContents(document.body);"
                       " r.collapse(false); s.removeAllRanges(); s.addRange(r); } %1 })();")
            .arg(run));
}

void HtmlView::SetZoom(double factor)
{
    start();
    if (m_engine) m_engine->setZoom(factor);
}

double HtmlView::zoomFactor() const
{
    return m_engine ? m_engine->zoom() : 1.0;
}

void HtmlView::printTo(QPrinter* printer, std::function<void(bool)> done)
{
    start();
    if (!m_engine) return done(false);
    // A view closed meanwhile answers too.
    auto answered = std::make_shared<bool>(false);
    auto answer = [answered, done](bool ok) {
        if (*answered) return;
        *answered = true;
        done(ok);
    };
    connect(m_engine->widget(), &QObject::destroyed, this, [answer] { answer(false); });
    m_engine->printTo(printer, answer);
}

void HtmlView::printWithDialog()
{
    start();
    whenLoaded([this] {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        auto* dialog = new QPrintDialog(printer.get(), window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, this,
                [this, printer] { printTo(printer.get(), [printer](bool) {}); });
        dialog->open();
    });
}

void HtmlView::printPreview()
{
    start();
    whenLoaded([this] {
        if (!m_engine) return;
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        QPointer<HtmlView> self(this);
        // The preview draws its pages at once whenever it asks: they are laid out before it opens.
        m_engine->layOutPages(printer->pageLayout(), [self, printer](std::shared_ptr<WebPages> pages) {
            if (!self || !pages) return;
            auto* dialog = new QPrintPreviewDialog(printer.get(), self->window());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                    [pages](QPrinter* p) { paintPages(*pages, p); });
            // The dialog draws into the printer to its end.
            connect(dialog, &QObject::destroyed, [printer] {});
            dialog->open();
        });
    });
}

QString ColorToHtml(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return ColorToHtml(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace qv
