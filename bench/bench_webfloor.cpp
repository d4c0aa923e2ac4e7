// The floor for any program on this browser engine: one window with one empty web view. Prints "painted"
// once the view has shown its blank document, then quits.
#include "EngineSetup.h"

#include <QApplication>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv)
{
    qv::prepareBrowserEngine();
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(885, 615);
    QObject::connect(&view, &QWebEngineView::loadFinished, [&] {
        QTimer::singleShot(0, [] {
            std::printf("painted\n");
            std::fflush(stdout);
            QApplication::quit();
        });
    });
    view.setHtml(QStringLiteral("<html><body></body></html>"));
    view.show();
    return app.exec();
}
