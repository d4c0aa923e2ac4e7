#pragma once

namespace qv {

// Gives the calling worker thread a lower share of the processor than the window thread, so bulk work that
// keeps both cores busy never delays painting. Once per thread; later calls cost nothing.
void lowerThreadPriority();

} // namespace qv
