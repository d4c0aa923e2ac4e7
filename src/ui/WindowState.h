#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <array>

class QMainWindow;
class QSplitter;
class QTableView;

namespace qv {

// The main window's size and place, the split between list and preview, and the lists' column widths, kept
// in the user's settings whenever the window hides or the program ends, and brought back when it is made.
class WindowState : public QObject
{
  public:
    WindowState(QMainWindow* window, QSplitter* split, const std::array<QTableView*, 6>& lists);
    void save() const;
    // Another splitter whose sizes are kept under key (restored now).
    void keepSplit(QSplitter* split, const QString& key);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void restore();
    QMainWindow* m_window;
    QSplitter* m_split;
    std::array<QTableView*, 6> m_lists;
    QList<QPair<QSplitter*, QString>> m_splits;
};

} // namespace qv
