/*
 * A worker-side job: it opens its own connection to the data file on first use, and queues
 * progress and results to the home object's thread, dropping them once cancelled.
 */
#include "folders/BulkJob.h"

namespace qv {

BulkJob::BulkJob(QObject* home, std::function<void(int, int)> progress)
    : m_home(home), m_progress(std::move(progress))
{
}

SqliteDb& BulkJob::db()
{
    if (!m_db) m_db = SqliteDb::openWorker(m_path);
    return *m_db;
}

void BulkJob::progress(int done, int total)
{
    if (!m_progress) return;
    post([p = m_progress, done, total] { p(done, total); });
}

void BulkJob::post(std::function<void()> f)
{
    QMetaObject::invokeMethod(
        m_home,
        [self = shared_from_this(), f = std::move(f)] {
            if (!self->cancelled()) f();
        },
        Qt::QueuedConnection);
}

} // namespace qv
