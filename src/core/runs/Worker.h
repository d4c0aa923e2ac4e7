#pragma once

#include "mail/CurlSupport.h"
#include "store/BackgroundThread.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

namespace qv {

// Blocking mail work on a mail worker thread. The work must own what it touches (values, shared pointers):
// its answer may come after the job that asked for it is gone.
template <class F> auto onMailWorker(F&& work)
{
    return QtConcurrent::run(&mailWorkers(), [work = std::forward<F>(work)]() mutable {
        // Transfers yield the processor to the window's thread when both want it.
        lowerThreadPriority();
        return work();
    });
}

// Calls next(result) on context's thread once future has finished; never when context is gone by then.
template <class T, class F> void whenDone(QObject* context, const QFuture<T>& future, F&& next)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, next = std::forward<F>(next)]() mutable {
                         watcher->deleteLater();
                         QFuture<T> done = watcher->future();
                         if constexpr (std::is_void_v<T>)
                             next();
                         else
                             next(done.takeResult());
                     });
    watcher->setFuture(future);
}

} // namespace qv
