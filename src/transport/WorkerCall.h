#pragma once

#include <QEventLoop>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace qv {

// Runs network work on the pool's thread while the calling thread waits in a local event loop, so windows
// keep painting and timers keep ticking during a transfer.
template <class F> auto callOnWorker(QThreadPool& pool, F&& work) -> decltype(work())
{
    using R = decltype(work());
    QFuture<R> future = QtConcurrent::run(&pool, std::forward<F>(work));
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<R> watcher;
        QObject::connect(&watcher, &QFutureWatcher<R>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished()) loop.exec();
    }
    if constexpr (std::is_void_v<R>) {
        future.waitForFinished();
    } else {
        return future.takeResult();
    }
}

} // namespace qv
