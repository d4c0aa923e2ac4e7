#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

namespace qv {

// Files dropped on a widget (or any widget later made inside it, such as a web view's surface) are handed to
// take instead of to the widget: a dropped file is attached, never opened in the page.
class FileDrops : public QObject
{
  public:
    FileDrops(QObject* parent, std::function<void(const QStringList&)> take);
    void watch(QWidget* w);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void(const QStringList&)> m_take;
};

} // namespace qv
