#pragma once

class QThreadPool;

namespace qv {

// Gives the calling worker thread a lower share of the processor than the window thread, so bulk work that
// keeps both cores busy never delays painting. Once per thread; later calls cost nothing.
void lowerThreadPriority();
// The same by fewer steps, for work the user waits for (a receive run): it still yields to the window's
// thread, yet keeps a fair share beside other programs' busy processes.
void lowerThreadPriority(int steps);

// For work that waits: on the network (a lookup, a handshake, a token), or on reading a whole file. Not Qt's
// global pool: the window thread paints large areas by handing strips to that pool's threads and waiting for
// them, so work that blocks there freezes the window until it ends.
QThreadPool* waitingWorkPool();

} // namespace qv
