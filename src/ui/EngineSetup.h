#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <unistd.h>

namespace qv {

// The browser engine's command line: the user's own flags (QTWEBENGINE_CHROMIUM_FLAGS) kept as given, ours
// added only where the user said nothing of the same.
inline QByteArray browserEngineFlags(QByteArray own, bool softwareGraphics)
{
    // One renderer process for every view (preview, message windows, composers): each more holds tens of MB
    // for pages that run no scripts of their own. A view's guard, settings and profile stay its own.
    if (!own.contains("--renderer-process-limit")) own += " --renderer-process-limit=1";
    // Without a graphics device the engine's GL is a software rasteriser anyway: drawing without it looks the
    // same and leaves its libraries and buffers unloaded.
    if (softwareGraphics && !own.contains("--disable-gpu")) own += " --disable-gpu";
    return own.trimmed();
}

// No display to draw on with a device (offscreen, or an X server such as Xvfb on a machine without a render
// node): every GL context would be drawn in software.
inline bool softwareGraphicsOnly()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return true;
    return QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
}

// Before the QApplication exists: what the browser engine needs from every program that shows a web view.
inline void prepareBrowserEngine()
{
    // Chromium refuses its sandbox as root (CI); elsewhere the sandbox stays on.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const bool software = softwareGraphicsOnly();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            browserEngineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), software));
    // The views' own drawing in software too, unless the user chose a backend.
    if (software && !qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace qv
