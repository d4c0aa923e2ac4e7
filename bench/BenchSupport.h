#pragma once

#include "MainUnit.h"
#include "mail/MimeSupport.h"
#include "store/dmUnit.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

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
    void start()
    {
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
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
