// With the main window shown on the data folder of the settings: mark every Inbox row and delete them all
// (they move to Trash). Prints the time taken and the longest time the event loop could not run.
#include "BenchSupport.h"
#include "EngineSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

int main(int argc, char** argv)
{
    qv::prepareBrowserEngine();
    QApplication app(argc, argv);
    qv::Tdm dm;
    if (!openStore(dm)) return 1;
    qv::TfrmMain w(&dm);
    if (!showMainWindow(w)) return 1;

    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = qMax(worst, now - last);
        last = now;
    });
    const int rows = dm.Inbox->recordCount();
    clock.start();
    tick.start();
    QElapsedTimer run;
    run.start();
    w.mnuSelectAllClick();
    const double markMs = double(run.nsecsElapsed()) / 1e6;
    w.btnDeleteClick();
    const double totalMs = double(run.nsecsElapsed()) / 1e6;
    worst = qMax(worst, clock.nsecsElapsed() - last);
    std::printf("rows=%d\ninbox_left=%d\ntrash=%d\nmark_ms=%.1f\ntotal_ms=%.1f\nmax_stall_ms=%.1f\n", rows,
                dm.Inbox->recordCount(), dm.Trash->recordCount(), markMs, totalMs, double(worst) / 1e6);
    return 0;
}
