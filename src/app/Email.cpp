#include "EngineSetup.h"
#include "HtmlView.h"
#include "MainUnit.h"
#include "store/dmUnit.h"
#include "mail/MimeSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    qv::prepareBrowserEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvane"));
    qv::initMime();

    qv::Tdm dm;
    if (!dm.DataModuleCreate()) QMessageBox::critical(nullptr, QStringLiteral("Quorvane"), dm.lastError());

    qv::TfrmMain frmMain(&dm);
    // The other windows, in their order; each runs its creation step once now.
    frmMain.recreateSndRecv();
    QApplication::setQuitOnLastWindowClosed(!QSystemTrayIcon::isSystemTrayAvailable());
    if (qEnvironmentVariableIsSet("QV_PROBE_FIRST_PAINT")) {
        // Start-up benchmark: print when the Inbox list has painted, then again once the preview's browser
        // engine has loaded its first document, and leave.
        struct Probe : QObject
        {
            using QObject::QObject;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint && !done) {
                    done = true;
                    std::printf("painted\n");
                    std::fflush(stdout);
                }
                return false;
            }
            bool done = false;
        };
        frmMain.dbgInbox->viewport()->installEventFilter(new Probe(&frmMain));
        QObject::connect(frmMain.wbMain, &qv::HtmlView::documentComplete, &frmMain, [] {
            std::printf("engine\n");
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QApplication::quit(); });
        });
    }
    frmMain.show();
    return app.exec();
}
