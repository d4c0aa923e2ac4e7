#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

class QTabWidget;

namespace qv {

class Dataset;
class PreviewPane;

// The preview shows the current row of the page in view, however it got there (keys, Delete, Spam, a click,
// another page, a rewrite of the row).
class PreviewFollow : public QObject
{
    Q_OBJECT
  public:
    // tables: the table of each page of pager; show: shows the current row of a page in preview.
    PreviewFollow(const std::array<Dataset*, 6>& tables, QTabWidget& pager, PreviewPane& preview,
                  std::function<void(int page)> show, QObject* parent);
    // One look at where the page in view stands, once the events under way have run.
    void look() { m_timer->start(); }
    bool lookDue() const { return m_timer->isActive(); }

  private:
    void follow();
    // The session's own tables by page: the results page's is the opened server folder's while it shows.
    const std::array<Dataset*, 6>& m_tables;
    QTabWidget& m_pager;
    PreviewPane& m_preview;
    std::function<void(int page)> m_show;
    QTimer* m_timer;
};

} // namespace qv
