#include "WebEngineLoader.h"

#include "StartupTrace.h"
#include "WebEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <cstdio>
#include <future>

namespace qv {

namespace {

const char* const kModuleFile = "quorvane-web.so";

struct State
{
    bool tried = false;
    WebEngine* engine = nullptr;
    QString error;
    bool noticeTaken = false;
    QString onlyPath;
    std::shared_future<void> preloading;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

QStringList WebEngineLoader::candidates()
{
    if (!state().onlyPath.isEmpty()) return {state().onlyPath};
    const QString own = qEnvironmentVariable("QV_WEB_MODULE");
    if (!own.isEmpty()) return {own};
    const QString file = QLatin1String(kModuleFile);
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList out{program.filePath(file),
                    QDir::cleanPath(program.filePath(QStringLiteral(QV_WEB_MODULE_RELDIR "/") + file))};
#ifdef QV_WEB_MODULE_BUILD_DIR
    out << QDir(QStringLiteral(QV_WEB_MODULE_BUILD_DIR)).filePath(file);
#endif
    out.removeDuplicates();
    return out;
}

void WebEngineLoader::preload(QObject* context, std::function<void()> ready)
{
    State& s = state();
    QPointer<QObject> target(context);
    auto tell = [target, ready = std::move(ready)] {
        if (target) ready();
    };
    if (s.tried || s.preloading.valid()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), tell, Qt::QueuedConnection);
        return;
    }
    const QStringList paths = candidates();
    s.preloading = std::async(std::launch::async, [paths, tell] {
                       // Only the libraries are read here; whether they can be used is found out by engine().
                       for (const QString& path : paths) {
                           if (!QFileInfo::exists(path)) continue;
                           QLibrary library(path);
                           library.setLoadHints(QLibrary::PreventUnloadHint);
                           library.load();
                           break;
                       }
                       startupTrace("engine module read");
                       if (QCoreApplication* app = QCoreApplication::instance())
                           QMetaObject::invokeMethod(app, tell, Qt::QueuedConnection);
                   }).share();
}

WebEngine* WebEngineLoader::engine()
{
    State& s = state();
    if (s.tried) return s.engine;
    if (s.preloading.valid()) s.preloading.wait();
    s.tried = true;
    startupTrace("engine module");
    QStringList tried;
    for (const QString& path : candidates()) {
        if (!QFileInfo::exists(path)) {
            tried << path;
            continue;
        }
        // Never unloaded: the engine keeps threads and handlers of its own until the program ends.
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            s.error = library.errorString();
            break;
        }
        const auto entry = reinterpret_cast<QvWebEngineEntry>(library.resolve(QV_WEB_ENGINE_ENTRY));
        s.engine = entry ? entry(kWebEngineInterface) : nullptr;
        if (s.engine) startupTrace(qPrintable(QStringLiteral("engine module loaded from ") + path));
        if (!s.engine)
            s.error = entry ? QCoreApplication::translate("WebEngineLoader",
                                                          "%1 was built for another version of Quorvane")
                                  .arg(path)
                            : QCoreApplication::translate("WebEngineLoader",
                                                          "%1 is not Quorvane's browser engine module")
                                  .arg(path);
        break;
    }
    if (!s.engine && s.error.isEmpty())
        s.error = QCoreApplication::translate("WebEngineLoader",
                                              "the browser engine module was not found (looked for %1)")
                      .arg(tried.join(QStringLiteral(", ")));
    if (!s.engine) std::fprintf(stderr, "quorvane: %s\n", qPrintable(s.error));
    return s.engine;
}

bool WebEngineLoader::loaded()
{
    return state().engine != nullptr;
}

QString WebEngineLoader::error()
{
    return state().error;
}

bool WebEngineLoader::takeFailureNotice()
{
    State& s = state();
    if (!s.tried || s.engine || s.noticeTaken) return false;
    s.noticeTaken = true;
    return true;
}

void WebEngineLoader::retryWith(const QString& path)
{
    State& s = state();
    s.onlyPath = path;
    if (s.engine) return;
    s.tried = false;
    s.error.clear();
    s.noticeTaken = false;
}

} // namespace qv
