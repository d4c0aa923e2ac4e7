#include "UnreadCount.h"

#include "FolderPager.h"
#include "StoreGuard.h"
#include "TrayIcon.h"
#include "desktop/InboxNotice.h"
#include "store/MessageRows.h"
#include "store/dmUnit.h"

#include <QTimer>
#include <QWidget>

namespace qv {

UnreadCount::UnreadCount(Tdm& dm, QWidget& window, FolderPager& pager, TrayIcon& tray, MailView& view)
    : QObject(&window), m_dm(dm), m_window(window), m_pager(pager), m_tray(tray), m_view(view),
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &UnreadCount::update);
    auto mayChange = [this] {
        if (!m_timer->isActive()) m_timer->start();
    };
    for (auto signal : {&Dataset::rowsReset, &Dataset::afterPost, &Dataset::afterDelete})
        connect(dm.Inbox, signal, this, mayChange);
}

bool UnreadCount::countDue() const
{
    return m_timer->isActive();
}

void UnreadCount::update()
{
    m_timer->stop();
    int unread = 0;
    guarded(m_view, [&] {
        // Counted once: on a large Inbox each count reads the unread rows' index.
        if (m_dm.Inbox->active()) unread = MessageRows::unreadCount(*m_dm.Inbox);
        m_tray.setToolTip(unreadTip(unread));
    });
    m_window.setWindowTitle(titleFor(unread));
    m_pager.showUnread(unread);
}

QString UnreadCount::titleFor(int unread)
{
    return unread > 0 ? tr("Inbox (%n unread) \u2013 Quorvane", nullptr, unread) : QStringLiteral("Quorvane");
}

} // namespace qv
