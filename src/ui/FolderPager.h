#pragma once

#include "store/DatasetModel.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <array>
#include <functional>

namespace qv {

class Tdm;

// The folder pages of the main window: one list per folder and the search results, their captions with
// counts, and the panel that covers an empty list ("no e-mails", "no results", or the wait).
class FolderPager : public QTabWidget
{
    Q_OBJECT
  public:
    enum Page { Inbox = 0, Drafts = 1, Sent = 2, Spam = 3, Trash = 4, Search = 5 };

    // report: where a store error while a list follows its table is told.
    FolderPager(Tdm& dm, const std::function<void(const QString&)>& report, QWidget* parent = nullptr);
    // A folder page's name in the user's language: the tab's caption without its count.
    static QString folderTitle(int page);

    std::array<QWidget*, 6> pages{};
    std::array<QTableView*, 6> grids{};
    std::array<DatasetModel*, 6> models{};
    QFrame* pnNone;
    QLabel* lblMsg;
    QProgressBar* gifWt;
    // Moves the wait shown on while it shows.
    QTimer* waitStep;
    static constexpr int kWaitSteps = 8;
    // The right-click menu of the folder lists.
    QMenu* AdvPopupMenu1;
    QAction* Select1;
    QAction* mnuSelectAll;
    // Beside those: the read state back to unread (Inbox, Spam), and Trash's way back.
    QAction* mnuMarkUnread;
    QAction* mnuRestore;
    // The Inbox tab's count of unread messages, beside its caption (hidden at 0).
    QLabel* lblUnread;
    void showUnread(int count);
    // The results page lists an opened server mailbox (the ServerFolder query) instead of the results; the
    // results stay as they are for when it lists them again.
    void showServerFolder(bool on);
    bool serverFolderShown() const { return m_serverShown; }
    // Whether messages of folder page from may be dropped on the tab of page to.
    std::function<bool(int from, int to)> acceptsDrop;

    // The rows a page's table holds now (0 when closed); the store may throw.
    int rowCount(int page) const;
    // Every folder's caption from its count, in one pass; a store error is handed to report.
    void refreshCaptions(const std::function<void(const QString&)>& report);
    // A folder's count changed: its caption follows, and mail arriving in the page in view hides the panel.
    void folderCountChanged(int page, int count);
    // The page's "no e-mails" panel when it is empty, else none. The store may throw. Returns the count.
    int refreshPanel(int page);
    // The "no e-mails" panel of page over the page in view.
    void showNoMail(int page);
    // The panel with a text of its own over the page in view.
    void showPanel(const QString& text);
    // Keeps the panel over the page in view only: the tab bar stays reachable.
    void placePanel();
    // The wait panel (the moving bar, no text) over the page in view, painted at once without running other
    // events: no run may start inside the command that follows.
    void showWait();
    // The bar goes and the panel's text is back; the panel itself stays as the command left it.
    void endWait();
    // Every folder list in its own order (newest first), its header showing no sort; from then on a header
    // click sorts.
    void showDefaultOrder();
    // The next (or previous) tab shown comes into view, round from the last to the first.
    void stepPage(bool forward);
    // The next (or previous) row of the page in view becomes current and highlighted. The store may throw.
    void stepRow(bool down);

  signals:
    void rowClicked(int page, const QModelIndex& index);
    void rowDoubleClicked(int page);
    void checkToggled(int page, int row, bool checked);
    // A right click on a folder list, on row (-1: below the rows), before its menu opens.
    void menuRequested(int page, int row);
    // Messages of page from (rowIds, the dragged rows) were dropped on the tab of page to.
    void rowsDropped(int from, int to, const QVector<qint64>& rowIds);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildPage(int page, const std::function<void(const QString&)>& report);
    void buildGrid(int page, Dataset* table, const QVector<ModelColumn>& columns, const QString& name,
                   QWidget* parent, const std::function<void(const QString&)>& report, bool server = false);
    void sortOnHeader(int page, QTableView* grid, DatasetModel* model);
    // The folder page and the tab under a drag's data and place; -1 each when it is no drop of ours.
    std::pair<int, int> dropOf(const QMimeData* data, const QPoint& pos) const;
    // A mouse event on a list's check-box column: taken (true) when it ticks or is part of a tick.
    bool tickEvent(QTableView* grid, QEvent* event);
    Tdm& m_dm;
    QPersistentModelIndex m_tickAt; // the check box a press went down on, until its release
    // The sort each folder list shows: column (-1 none) and direction.
    std::array<std::pair<int, Qt::SortOrder>, 6> m_sorted{};
    bool m_sortFollows = false;
    bool m_serverShown = false;
    QTableView* m_resultsGrid = nullptr;
    DatasetModel* m_resultsModel = nullptr;
    QTableView* m_serverGrid = nullptr;
    DatasetModel* m_serverModel = nullptr;
};

} // namespace qv
