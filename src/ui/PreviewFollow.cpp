#include "PreviewFollow.h"

#include "PreviewPane.h"
#include "store/Dataset.h"

#include <QTabWidget>

namespace qv {

PreviewFollow::PreviewFollow(const std::array<Dataset*, 6>& tables, QTabWidget& pager, PreviewPane& preview,
                             std::function<void(int page)> show, QObject* parent)
    : QObject(parent), m_tables(tables), m_pager(pager), m_preview(preview), m_show(std::move(show))
{
    // After the table has settled (a delete moves and resets it in one command): one look at where it is.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &PreviewFollow::follow);
    for (Dataset* t : m_tables) {
        connect(t, &Dataset::afterScroll, this, &PreviewFollow::look);
        // A rewritten or re-read row may hold other text now (a draft saved again).
        connect(t, &Dataset::rowsReset, this, &PreviewFollow::look);
        connect(t, &Dataset::rowChanged, this, &PreviewFollow::look);
    }
}

void PreviewFollow::follow()
{
    const int page = m_pager.currentIndex();
    if (page < 0 || page > 5) return;
    // Silent on a store error: the list that failed tells the user once already.
    try {
        Dataset* t = m_tables[size_t(page)];
        if (!t->active() || t->isEmpty())
            m_preview.clear();
        else
            m_show(page);
    } catch (const StoreError&) {
    }
}

} // namespace qv
