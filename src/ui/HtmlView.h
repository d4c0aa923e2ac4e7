#pragma once

#include "WebEngineView.h"

#include <QColor>
#include <QQueue>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QVBoxLayout;

namespace qv {

// An HTML view for mail. Mail is hostile: page scripts never run, and nothing loads from the network or from
// a local file outside the one folder the current document may use (its inline images). Our own calls run in
// a separate script world, which still works with page scripts off.
//
// The browser engine comes from its module when the view starts; until then (and when the module cannot be
// loaded) the view is a blank page of its own, which never starts the engine by being shown.
class HtmlView : public QWidget, private WebViewEvents
{
    Q_OBJECT
  public:
    // deferStart: the browser engine is not started until start() or a call that needs the page (a window
    // that shows its other contents first).
    explicit HtmlView(QWidget* parent = nullptr, bool deferStart = false);
    void start();
    bool started() const { return m_started; }
    // Before start: the view runs in a renderer process of its own, which no other view's document can end.
    void useOwnRenderer() { m_ownRenderer = true; }
    // Whether the engine shows the document (false before start, and when it could not be loaded).
    bool hasEngine() const { return m_engine != nullptr; }
    // A document is on its way: navigated to, and the engine has not finished loading it.
    bool loading() const { return m_engine && !m_loaded; }
    ~HtmlView() override;

    // A new empty document based in folder; local images may come from that folder when allowFolder is set,
    // and from the files allowed one by one afterwards. Nothing else local, nothing remote.
    void navigateBlank(const QString& folder = QString(), bool allowFolder = true);
    // The direction of the pages navigateBlank loads from now on ("ltr", "rtl", "auto"; empty: none set).
    // ownText: the text on the page declares none, so each page's text reads the way its first letters run
    // (German mail in an Arabic window keeps its full stops at the right end).
    void setPageDirection(const QString& direction, bool ownText = false);
    void allowLocalFile(const QString& path);
    // Until the next navigateBlank, pictures and style sheets of the document may come from the web (http and
    // https only); scripts stay off and nothing else loads.
    void allowRemotePictures();
    // Pastes html at the end of the body.
    void AppendHtml(const QString& html);
    // The caret at the start of the document (after what was appended so far).
    void caretToStart();
    // The caret at the end of the document.
    void caretToEnd();
    // The whole document's HTML, handed to done unless context is gone by then; ok is false when the engine
    // did not answer.
    void readDocumentHtml(QObject* context, std::function<void(bool ok, const QString& html)> done);
    // The whole document's HTML when it changed since the last such read (typed into, edited or appended to;
    // a fresh document counts as changed); empty html otherwise. Needs trackEdits.
    void readChangedHtml(QObject* context, std::function<void(bool ok, const QString& html)> done);
    // Whether the user typed into the document since it loaded (or since markUnedited).
    void trackEdits(bool on);
    // The languages the document's spelling is checked in (none: off, or no engine).
    QStringList spellCheckLanguages() const;
    void edited(QObject* context, std::function<void(bool)> done);
    void markUnedited();
    void setDesignMode(bool on);
    // An editing command on the current selection ("bold", "fontname", ...); value may be null.
    void execCommand(const QString& command, const QVariant& value = QVariant());
    void SetZoom(double factor);
    double zoomFactor() const;
    // Print with the print dialog; print preview without prompting.
    void printWithDialog();
    void printPreview();
    // Renders the document into printer, which must outlive the call; done hears whether it worked (false
    // when the view closed meanwhile).
    void printTo(QPrinter* printer, std::function<void(bool)> done);

    // Runs a script in our own world once the document has loaded; done hears its result unless context is
    // gone by then (an invalid one when the engine is missing or did not answer within ten seconds).
    void evaluate(const QString& script, QObject* context, std::function<void(const QVariant&)> done);

    // Requests that were refused, for tests and diagnostics.
    QStringList blockedRequests() const;

  signals:
    // start() has set the engine up (the view may show now without waiting for it).
    void engineStarted();
    // The engine could not be loaded; sent by the first view of the run that found so, after start()
    // returned, so that the user hears it once.
    void engineUnavailable(const QString& text);
    void loadStarted();
    void documentComplete();
    // The user clicked a link of the document (or asked for it in a new window); the view never follows it.
    // text: what the link showed.
    void linkClicked(const QUrl& url, const QString& text);
    // A picture or style sheet from the web was refused in the document on display (once per document).
    void remotePicturesBlocked();
    // The renderer showing the document ended: the document is gone, and what waited on it heard so already.
    // The next navigateBlank shows a new one.
    void rendererEnded();

  private:
    void pageLoadStarted() override;
    void pageLoadFinished() override;
    void linkRequested(const QUrl& url) override;
    void remoteRefused() override;
    void pageRendererEnded() override;
    void showUnavailable();
    void whenLoaded(std::function<void()> call);
    void runScript(const QString& script);
    void installEditTracking();
    void installLinkTracking();

    QVBoxLayout* m_layout;
    std::unique_ptr<WebEngineView> m_engine;
    bool m_loaded = false;
    bool m_started = false;
    QUrl m_base;
    QString m_direction;
    bool m_ownText = false;
    // What the document may load, kept for the engine that starts later.
    QString m_folder;
    QStringList m_files;
    bool m_trackEdits = false;
    // The page's change count when readChangedHtml last had an answer (-1: none yet for this document).
    int m_changesRead = -1;
    bool m_remoteRefused = false;
    QQueue<std::function<void()>> m_pending;
    bool m_ownRenderer = false;
    // The renderer ended and no document was asked for since.
    bool m_ended = false;
    // The evaluations sent and not answered yet.
    struct Evaluation;
    QList<std::weak_ptr<Evaluation>> m_evaluations;
};

QString ColorToHtml(const QColor& color);

} // namespace qv
