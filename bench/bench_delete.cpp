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

    StallClock stall;
    const int rows = dm.Inbox->recordCount();
    stall.start();
    QElapsedTimer run;
    run.start();
    // Both run on the worker: each ends when the folder commands are idle again.
    auto settle = [&] {
        while (w.session->folders()->busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    };
    w.mnuSelectAllClick();
    settle();
    const double markMs = double(run.nsecsElapsed()) / 1e6;
    w.btnDeleteClick();
    settle();
    const double totalMs = double(run.nsecsElapsed()) / 1e6;
    std::printf("rows=%d\ninbox_left=%d\ntrash=%d\nmark_ms=%.1f\ntotal_ms=%.1f\nmax_stall_ms=%.1f\n", rows,
                dm.Inbox->recordCount(), dm.Trash->recordCount(), markMs, totalMs, stall.worstMs());
    return 0;
}
