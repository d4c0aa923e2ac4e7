#pragma once

#include <QCoreApplication>
#include <unistd.h>

namespace qv {

// Before the QApplication exists: what the browser engine needs from every program that shows a web view.
inline void prepareBrowserEngine()
{
    // Chromium refuses its sandbox as root (CI); elsewhere the sandbox stays on.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace qv
