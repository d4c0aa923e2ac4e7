#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace qv {

class WebEngine;

// Finds and loads the browser engine's module once a view first needs it (the main window's preview: after
// its first paint). Only the window thread calls it. A module that is missing or cannot be used is never
// fatal: there is no engine, and error() says why.
class WebEngineLoader
{
  public:
    // The engine, its module loaded on the first call; null when it cannot be loaded.
    static WebEngine* engine();
    // Reads the module and the engine's libraries on a worker thread, so that the window thread is not held
    // while they are mapped and relocated, then calls ready on the window thread (unless context is gone).
    // engine() waits for a read in progress and does the rest.
    static void preload(QObject* context, std::function<void()> ready);
    // Whether the module has been loaded (without loading it).
    static bool loaded();
    static QString error();
    // True once after a failed load: the one caller that tells the user.
    static bool takeFailureNotice();
    // Where the module is looked for, in order: QV_WEB_MODULE when set (that file only); beside the program;
    // where the install puts it, relative to the program; the build tree.
    static QStringList candidates();
    // Forgets a failed load and looks only at path from now on (tests); a loaded module stays.
    static void retryWith(const QString& path);
};

} // namespace qv
