#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

namespace qv {

// The program's tray icon and its menu; a click on it (or on its notice) brings the window back.
class TrayIcon : public QSystemTrayIcon
{
    Q_OBJECT
  public:
    // The menu belongs to window.
    TrayIcon(const QIcon& icon, QWidget* window);
    QMenu* mnuSysTray;

  signals:
    void showWindow();
    void compose();
    void sendReceive();
    void exitProgram();
};

} // namespace qv
