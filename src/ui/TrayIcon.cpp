/*
 * A tray icon whose menu entries and clicks only emit signals, which the owner connects to the
 * window's actions. The first entry is the menu's default, and a click, double click or notice
 * click all emit showWindow.
 */
#include "TrayIcon.h"

namespace qv {

TrayIcon::TrayIcon(const QIcon& icon, QWidget* window) : QSystemTrayIcon(icon, window)
{
    setToolTip(QStringLiteral("Quorvane"));
    mnuSysTray = new QMenu(window);
    mnuSysTray->setDefaultAction(
        mnuSysTray->addAction(QStringLiteral("Quorvane"), this, &TrayIcon::showWindow));
    mnuSysTray->addAction(tr("Compose"), this, &TrayIcon::compose);
    mnuSysTray->addAction(tr("Send/Receive"), this, &TrayIcon::sendReceive);
    mnuSysTray->addAction(tr("Exit"), this, &TrayIcon::exitProgram);
    setContextMenu(mnuSysTray);
    connect(this, &QSystemTrayIcon::messageClicked, this, &TrayIcon::showWindow);
    connect(this, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons are ignored; the context menu answers the right click itself.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) emit showWindow();
    });
    // Without a system tray, the icon is made but never shown.
    if (QSystemTrayIcon::isSystemTrayAvailable()) show();
}

} // namespace qv
