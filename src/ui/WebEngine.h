#pragma once

#include <QStringList>
#include <memory>

class QWidget;

namespace qv {

class WebEngineView;
class WebViewEvents;

// The browser engine as the windows see it. It lives in a module of its own (quorvane-web.so) that is loaded
// only when a view first needs it: the engine's libraries are large, and linking them would make every start
// wait for them before the first line of the program runs.
class WebEngine
{
  public:
    virtual ~WebEngine() = default;
    // A view inside parent (its widget is parent's child); events are told on the window thread for as long
    // as the view lives. ownRenderer: the view runs in a renderer process of its own (a profile of its own,
    // nothing written to disk), so that received mail that ends the shared renderer cannot take it along; the
    // profile goes with the view.
    virtual std::unique_ptr<WebEngineView> createView(QWidget* parent, WebViewEvents* events,
                                                      bool ownRenderer) = 0;
    // Spell checking as the user types, in these languages (their dictionaries converted already); none: off.
    // Every view hears it, those with a renderer of their own included.
    virtual void setSpellCheckLanguages(const QStringList& languages) = 0;
    virtual QStringList spellCheckLanguages() const = 0;
};

// Raised whenever this header changes in a way the module sees: a module built against another layout is
// refused, never called.
inline constexpr int kWebEngineInterface = 2;

} // namespace qv

// The module's one entry: its engine, or null when interface is not the one it was built for.
extern "C" {
using QvWebEngineEntry = qv::WebEngine* (*)(int interface);
}
#define QV_WEB_ENGINE_ENTRY "quorvane_web_engine"
