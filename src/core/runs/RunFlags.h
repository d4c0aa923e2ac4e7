#pragma once

namespace qv {

// Guards against re-entry while windows keep processing events during a run.
struct RunFlags
{
    bool Receiving = false;
    bool Sending = false;
    bool CancelRun = false;
};

} // namespace qv
