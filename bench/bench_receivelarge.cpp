// The main window shown on the data folder of the settings, the Inbox page in view, while one receive run
// fetches the waiting mail (account from the environment as for qv-receive). Prints the run's seconds, the
// Inbox size before and after, and the longest time the event loop could not run.
#include "../tools/EnvAccount.h"
#include "BenchSupport.h"
#include "EngineSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    qv::prepareBrowserEngine();
    QApplication app(argc, argv);
    qv::Tdm dm;
    if (!openStore(dm)) return 1;
    qv::TfrmMain w(&dm);
    w.session->check().stop(qv::AutomaticCheck::Countdown::Refresh);
    w.session->setAccount(accountFromEnvironment());
    if (!showMainWindow(w)) return 1;
    const int before = dm.Inbox->recordCount();

    StallClock stall;
    stall.start();
    QElapsedTimer run;
    run.start();
    w.session->check().timerRecvMailTimer();
    while (w.session->runs().active() || run.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double seconds = double(run.nsecsElapsed()) / 1e9;
    QTest::qWait(20);
    std::printf("inbox_before=%d\ninbox_after=%d\nseconds=%.3f\nmax_stall_ms=%.1f\n", before,
                dm.Inbox->recordCount(), seconds, stall.worstMs());
    return 0;
}
