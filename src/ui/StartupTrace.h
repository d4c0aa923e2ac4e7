#pragma once

#include <QByteArray>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace qv {

// With QV_TRACE_STARTUP set: a line on stderr with the milliseconds since the process began (the kernel's
// start time, so loading the libraries counts too) and the CPU time used so far, to see where the time before
// the first paint goes.
inline void startupTrace(const char* what)
{
    static const bool on = qEnvironmentVariableIsSet("QV_TRACE_STARTUP");
    if (!on) return;
    static const double startMs = [] {
        // Field 22 of /proc/self/stat: the start in clock ticks since boot.
        double ms = 0;
        if (FILE* f = std::fopen("/proc/self/stat", "r")) {
            char buf[1024] = {};
            const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
            std::fclose(f);
            const QByteArray stat(buf, qsizetype(n));
            const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 19) ms = fields[19].toDouble() * 1000.0 / double(::sysconf(_SC_CLK_TCK));
        }
        return ms;
    }();
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    timespec cpu{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double cpuMs = double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6;
    std::fprintf(stderr, "startup %8.1f ms (cpu %6.1f ms)  %s\n", nowMs - startMs, cpuMs, what);
}

} // namespace qv
