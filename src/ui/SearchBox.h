#pragma once

#include <QAction>
#include <QLineEdit>
#include <QObject>
#include <QTimer>
#include <memory>

namespace qv {

class BulkJob;
class Dataset;
class FolderPager;
class Session;
class MailView;

// The search box over the folder lists: typing waits a moment (Enter does not), shows the wait, then scans
// the folder in view on a worker into the results page; the clear button, or another folder chosen, ends the
// search.
class SearchBox : public QObject
{
    Q_OBJECT
  public:
    // The field is made in parent (the left side); errors are told through view.
    SearchBox(Session& session, FolderPager& pager, MailView& view, QWidget* parent);

    QLineEdit* edtSearch;
    QAction* btnCSrch;
    QTimer* timerWt4Search;
    QTimer* timerSearch;
    // The scan under way on the worker (a newer keystroke cancels it); its pages fill the results page.
    std::shared_ptr<BulkJob> searchJob;

    void edtSearchChange(const QString& text);
    // Enter in the box: the search starts at once.
    void searchNow();
    void timerWt4SearchTimer();
    void timerSearchTimer();
    void btnCSrchClick();
    // The pager is about to show page index: a folder chosen while results show ends the search.
    void pageChanging(int index);
    // A result stands for a message of the folder searched: that folder's page, its current row made that
    // message; -1 when there is no result or its message has left the folder.
    int pointAtSource();
    // After a command on a result: a result whose message has left the folder searched leaves the page too.
    void dropIfGone();
    // A server folder takes the results page's place: the box is emptied, since no search filters that
    // folder, and the user's search waits until the results page is shown again.
    void setAside();
    // A search the user ran, in the box or set aside.
    bool hasSearch() const { return !edtSearch->text().isEmpty() || !m_aside.isEmpty(); }

  signals:
    // The clear button brought the folder page back: its buttons follow.
    void cleared(int page);
    // A search is starting while a server folder has the results page's place: the results need it back.
    void resultsWanted();

  private:
    Dataset* folderSearched() const;
    bool command(const std::function<void()>& run);
    void bringBack();
    Session& m_session;
    FolderPager& m_pager;
    MailView& m_view;
    QWidget* m_side;
    quint64 m_generation = 0;
    QString m_aside;           // the text of the search set aside
    bool m_asideUnrun = false; // typed, its scan not yet started
};

} // namespace qv
