#pragma once

#include "store/SqliteDb.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

namespace qv {

// What a piece of bulk store work sees on the worker thread: a connection of its own to the data file (the
// window thread keeps reading and painting on the shared one), whether it was asked to stop, and a way to
// hand progress and results back to the window thread.
class BulkJob : public std::enable_shared_from_this<BulkJob>
{
  public:
    BulkJob(QObject* home, std::function<void(int, int)> progress);

    // Opened on first use, on the worker; closed when the job ends.
    SqliteDb& db();
    void setDataFile(const QString& path) { m_path = path; }
    const QString& dataFile() const { return m_path; }

    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // Safe from any thread: the work stops at its next check, what it committed stays.
    void cancel() { m_cancelled = true; }

    // From the worker: done of total reaches the window thread (FolderCommands::bulkProgress).
    void progress(int done, int total);
    // From the worker: f runs on the window thread, in order with the job's other posts, unless the job was
    // cancelled by then.
    void post(std::function<void()> f);

    void closeConnection() { m_db.reset(); }

  private:
    QObject* m_home; // outlives every job: its owner waits for the worker before it goes
    std::function<void(int, int)> m_progress;
    QString m_path;
    std::shared_ptr<SqliteDb> m_db;
    std::atomic<bool> m_cancelled{false};
};

} // namespace qv
