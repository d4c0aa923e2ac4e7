#pragma once

#include "MainUnit.h"
#include "mail/MimeSupport.h"
#include "store/dmUnit.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <functional>
#include <pthread.h>
#include <thread>
#include <time.h>
#include <unistd.h>

// Opens the data module on the data folder the settings name; false after saying why not.
inline bool openStore(qv::Tdm& dm)
{
    qv::initMime();
    if (dm.DataModuleCreate()) return true;
    std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
    return false;
}

// Shows the main window at a fixed size and waits until it has settled.
inline bool showMainWindow(qv::TfrmMain& w)
{
    w.resize(1100, 700);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    QTest::qWait(300);
    return true;
}

// The longest gap between ticks of a 1 ms timer: the longest the event loop could not run.
struct StallClock
{
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    QTimer tick;
    // Told of every gap over 50 ms: when it ended and how long it was (ms).
    std::function<void(double at, double gap)> onLongGap;
    // QV_BENCH_STACKS=1: the window thread's stack, on stderr, each time it has not ticked for 40 ms.
    std::atomic<qint64> lastMono{0};
    std::atomic<bool> stopWatch{false};
    std::thread watch;
    static qint64 monoNs()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    ~StallClock()
    {
        stopWatch = true;
        if (watch.joinable()) watch.join();
    }
    void startWatch()
    {
        std::signal(SIGPROF, [](int) {
            void* frames[48];
            const int n = backtrace(frames, 48);
            const char line[] = "---- window thread stalled:\n";
            (void)!write(2, line, sizeof line - 1);
            backtrace_symbols_fd(frames, n, 2);
        });
        const pthread_t window = pthread_self();
        watch = std::thread([this, window] {
            qint64 sampledFor = -1;
            while (!stopWatch) {
                ::usleep(5000);
                const qint64 last = lastMono.load();
                if (last != sampledFor && monoNs() - last > 40000000) {
                    sampledFor = last;
                    pthread_kill(window, SIGPROF);
                }
            }
        });
    }
    void start()
    {
        tick.setInterval(1);
        if (qEnvironmentVariableIsSet("QV_BENCH_STACKS")) startWatch();
        QObject::connect(&tick, &QTimer::timeout, [this] {
            lastMono = monoNs();
            const qint64 now = clock.nsecsElapsed();
            if (onLongGap && now - last > 50000000) onLongGap(double(now) / 1e6, double(now - last) / 1e6);
            worst = qMax(worst, now - last);
            last = now;
        });
        clock.start();
        tick.start();
    }
    double worstMs()
    {
        worst = qMax(worst, clock.nsecsElapsed() - last);
        return double(worst) / 1e6;
    }
};
