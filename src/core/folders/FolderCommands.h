#pragma once

#include "folders/BulkJob.h"
#include "store/dmUnit.h"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace qv {

// The check-mark bookkeeping of the five folder pages.
struct MarkState
{
    std::array<int, 5> CheckedCount{};
    // 0: the next select-all marks every row; 1: it clears them.
    std::array<int, 5> SelectAllState{};
};

// The commands of the folder pages that write the store. Each works on the page's current row by identity
// (or on the marked rows), in one transaction, without processing window events; on a store error it throws
// StoreError and the data file is as it was. While one runs, busy() is true; finished() follows its end.
class FolderCommands : public QObject
{
    Q_OBJECT
  public:
    FolderCommands(Tdm& dm, MarkState& marks, QObject* parent = nullptr);
    ~FolderCommands() override;

    // A command or a bulk job works.
    bool busy() const { return m_busy > 0 || !m_jobs.isEmpty(); }

    // Bulk store work (search, import, export, contact import, marks and deletes of many rows): work runs on
    // one worker thread, after the jobs started before it, on a connection of its own to the main data file;
    // it throws StoreError to fail. done then runs on this thread with the error text (empty when it went
    // well, also when it was cancelled). busy() stays true until the last job's done has run; finished()
    // follows it.
    using BulkWork = std::function<void(BulkJob&)>;
    using BulkDone = std::function<void(const QString& error)>;
    std::shared_ptr<BulkJob> startBulk(BulkWork work, BulkDone done = {});
    // A search: the same, on a worker of its own, so it never waits behind an import or export (it writes
    // only the results table).
    std::shared_ptr<BulkJob> startSearch(BulkWork work, BulkDone done = {});
    // A select-all or a delete of marked rows is queued or under way (the marks are not yet what they will
    // be).
    bool marksPending() const { return m_markJobs > 0; }
    // Stops every bulk job at its next check (what each committed stays); ended runs once their ends have
    // been taken in and no worker has the data file open.
    void cancelBulk(std::function<void()> ended = {});

    // Delete: with fewer than two marks (or on the results page) the current row goes, from Inbox into Trash,
    // elsewhere for good, at once; otherwise every marked row goes the same way, in one transaction on the
    // worker. then runs when the rows are gone (or the delete failed: the error reaches Tdm::storeFailed).
    // Returns how many rows went (or go). currentOnly: the current row alone, whatever is marked (a search
    // result's message).
    int deleteMessages(int page, std::function<void()> then = {}, bool currentOnly = false);
    // The marked rows of page move to target, or with none go for good, as Delete moves many, on the worker;
    // then runs when they are gone (or the move failed: the error reaches Tdm::storeFailed). Returns how
    // many rows go.
    int moveMarked(int page, Dataset* target, std::function<void()> then = {});
    // Which command a drop of messages of folder page from onto the tab of page to runs: the one that takes a
    // message from there to there (Spam, Not Spam, or Delete from the Inbox into Trash), None for any other.
    enum class Drop { None, Spam, NotSpam, Delete };
    static Drop dropCommand(int from, int to);
    // A drop of the message rowId of page from onto the tab of page to runs dropCommand's command: on the
    // marked rows when the dragged one is among two or more marked (as Delete takes them), else on it alone
    // (it becomes the current row). then runs when they are gone: at once for one row, from the worker for
    // many (or the move failed: the error reaches Tdm::storeFailed). Returns how many rows go, 0 when the
    // drop runs nothing (another tab, the row gone, marks still being written).
    int dropMessages(int from, int to, qint64 rowId, std::function<void()> then);
    // Spam / Not Spam: the current row moves to target.
    bool moveCurrent(int page, Dataset& target);
    // Spam Address / Trusted Address: the current row's sender joins list. False when there is no row.
    bool addSenderOfCurrent(int page, Dataset& list);
    // The "Select" menu item: the current row's mark flips.
    void toggleMark(int page);
    // A grid's check box.
    void setMark(int page, qint64 rowId, bool marked);
    // Select or deselect all, in one statement on the worker; then runs when the marks are written (or the
    // write failed: the error reaches Tdm::storeFailed and the state stays). Returns the page's new
    // SelectAllState.
    int toggleAllMarks(int page, std::function<void()> then = {});
    // The preview shows an unread message: it becomes read.
    void markRead(int page);
    // The preview shows the current row of page; chosen: the user picked it (a click), not the preview
    // following the current row. A row marked unread stays so while only followed; any other shown is read.
    void markShown(int page, bool chosen);
    // "Mark as Unread": the current row of the Inbox or Spam shows as never read again (and stays so while
    // the preview only follows it).
    void markUnread(int page);
    // "Restore": the current row of Trash goes back to the folder it was deleted from (an IMAP row to its
    // server mailbox, see MessageRows::restoreToOriginMailbox; told() says when that mailbox is gone).
    // Returns that folder's page (Tdm::pgSearch for another server mailbox), -1 when nothing moved.
    int restoreCurrent(int page);
    // The folder a Trash row goes back to, by what its Origin column holds.
    Dataset* originOf(const QVariant& origin) const;
    // At exit no mark survives.
    void clearAllMarks();

    // The table of a folder page (0..5), never null for a valid page.
    Dataset* tableOf(int page) const;

    // The search indexes take in the rows that wait for them (mail a run filed), on a worker of their own at
    // a lower priority, after the work queued there; a command never waits for it (busy() stays as it is).
    // Nothing is started when no row waits. The first call of a session also has the folders' kept counts
    // checked against their rows there (another program may have written the file), and the lists of those
    // rebuilt read again.
    void indexInBackground();

    // Holds the folders for work that is not a command of its own (moving the data files): busy() is true at
    // once; then is called with the handle once the bulk jobs under way and queued have ended and their ends
    // were taken in (no worker has the data files open). Runs that come due wait until the handle is
    // released.
    void hold(std::function<void(std::shared_ptr<void>)> then);

  signals:
    void finished();
    // One line for the status bar about a command's result.
    void told(const QString& text);
    // A bulk job's progress: done of total (rows or entries).
    void bulkProgress(int done, int total);

  private:
    class Scope;
    void recount(int page);
    Tdm& m_dm;
    MarkState& m_marks;
    int m_busy = 0;
    QList<std::shared_ptr<BulkJob>> m_jobs;
    int m_markJobs = 0;
    qint64 m_keptUnread = 0; // marked unread by the user, not read by following it
    // low: the work runs behind the window and whatever else the machine runs (no one waits for it).
    std::shared_ptr<BulkJob> start(QThreadPool& worker, BulkWork work, BulkDone done, bool low = true);
    // Index work stops at its next check; every waiter runs once no worker works.
    void whenIdle(std::function<void()> then);
    void takeEnd();
    QList<std::function<void()>> m_idleWaiters;
    QThreadPool m_worker;
    QThreadPool m_searchWorker;
    QThreadPool m_indexWorker;
    std::atomic<bool> m_indexStop{false};
    std::atomic<int> m_indexTasks{0}; // queued or under way on m_indexWorker
    bool m_countsChecked = false;
    // The lists of folders whose kept counts were rebuilt, read again where they stand.
    void relist(const QStringList& tables);
};

} // namespace qv
