#include "app/MainUnit.h"
#include "store/dmUnit.h"

#include <QApplication>
#include <QMessageBox>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // Chromium refuses its sandbox as root (CI); elsewhere the sandbox stays on.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvane"));

    qv::Tdm dm;
    if (!dm.DataModuleCreate()) QMessageBox::critical(nullptr, QStringLiteral("Quorvane"), dm.lastError());

    qv::TfrmMain frmMain(&dm);
    frmMain.show();
    return app.exec();
}
