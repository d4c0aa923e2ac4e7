#pragma once

#include <QEventLoop>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace qv {

// Waits for a future in a local event loop, so windows keep painting and timers keep ticking meanwhile.
template <class T> void waitInEventLoop(const QFuture<T>& future)
{
    if (future.isFinished()) return;
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) loop.exec();
}

template <class T> T waitFor(QFuture<T> future)
{
    waitInEventLoop(future);
    return future.takeResult();
}

// Runs network work on the pool's thread while the caller waits in a local event loop.
template <class F> auto callOnWorker(QThreadPool& pool, F&& work) -> decltype(work())
{
    using R = decltype(work());
    QFuture<R> future = QtConcurrent::run(&pool, std::forward<F>(work));
    waitInEventLoop(future);
    if constexpr (std::is_void_v<R>) {
        future.waitForFinished();
    } else {
        return future.takeResult();
    }
}

} // namespace qv
