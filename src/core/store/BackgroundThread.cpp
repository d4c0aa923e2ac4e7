#include "BackgroundThread.h"

#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>

namespace qv {

void lowerThreadPriority()
{
    lowerThreadPriority(10);
}

void lowerThreadPriority(int steps)
{
    // On Linux the nice value belongs to the thread, not the process.
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0 && current < 19) (void)::setpriority(PRIO_PROCESS, 0, std::min(current + steps, 19));
}

QThreadPool* waitingWorkPool()
{
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        // Waiting costs no processor: enough threads that a lookup never queues behind a slow file check.
        p->setMaxThreadCount(8);
        return p;
    }();
    return pool;
}

} // namespace qv
