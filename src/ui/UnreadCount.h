#pragma once

#include <QObject>
#include <QString>

class QTimer;
class QWidget;

namespace qv {

class FolderPager;
class MailView;
class Tdm;
class TrayIcon;

// The Inbox's unread count in the window's title, on the Inbox tab and in the tray's tip. Counted again soon
// after the Inbox changes, once for a burst of changes (a thousand messages arriving), through the unread
// rows' index.
class UnreadCount : public QObject
{
    Q_OBJECT
  public:
    UnreadCount(Tdm& dm, QWidget& window, FolderPager& pager, TrayIcon& tray, MailView& view);

    // Counts now and shows it.
    void update();
    // A change is still to be counted.
    bool countDue() const;
    // "Inbox (3 unread) – Quorvane", or the name alone with nothing unread.
    static QString titleFor(int unread);

  private:
    Tdm& m_dm;
    QWidget& m_window;
    FolderPager& m_pager;
    TrayIcon& m_tray;
    MailView& m_view;
    QTimer* m_timer;
};

} // namespace qv
