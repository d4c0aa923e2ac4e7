// Opens the main window on the data folder of the settings and searches its Inbox from the search box, the
// way a user does. Prints what the process's threads spent on the processor while the box waits after the
// last key (wait_cpu_ms), and after a typed search has ended (after_cpu_ms, the idle that follows), and the
// time from Enter to the first and to the last results shown (enter_ms, enter_all_ms).
#include "BenchSupport.h"
#include "EngineSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <ctime>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Waits until done() holds or ms have passed; false on the time out.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(1);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qv::prepareBrowserEngine();
    QApplication app(argc, argv);
    const QString word = qEnvironmentVariable("QV_BENCH_WORD", QStringLiteral("invoice"));
    const int afterMs = qEnvironmentVariableIntValue("QV_BENCH_AFTER_MS") > 0
                            ? qEnvironmentVariableIntValue("QV_BENCH_AFTER_MS")
                            : 10000;
    qv::Tdm dm;
    if (!openStore(dm)) return 1;
    qv::TfrmMain w(&dm);
    if (!showMainWindow(w)) return 1;
    QTest::qWait(1000); // what start-up leaves to do ends first
    qv::SearchBox& box = *w.search;
    qv::Dataset* results = dm.Search;
    auto ended = [&] { return w.opMain->currentIndex() == qv::FolderPager::Search && !box.searchJob; };

    // Typed: the box waits 1.5 s + 2.5 s after the last key before it searches.
    w.edtSearch->setFocus();
    QTest::keyClicks(w.edtSearch, word);
    const double waitCpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    // Up to just before the search starts: the wait alone, and the part of it with the wait shown.
    waitFor([&] { return wall.elapsed() >= 1450; }, 5000);
    const double typingCpu = cpuMs() - waitCpu0;
    waitFor([&] { return wall.elapsed() >= 3900; }, 5000);
    const double waitCpu = cpuMs() - waitCpu0;
    const double waitWall = double(wall.elapsed());
    if (!waitFor(ended, 120000)) {
        std::fprintf(stderr, "the typed search did not end\n");
        return 1;
    }
    const double typedMs = double(wall.elapsed());
    const double afterCpu0 = cpuMs();
    QTest::qWait(afterMs);
    const double afterCpu = cpuMs() - afterCpu0;
    std::printf(
        "word=%s\nwait_ms=%.0f\nwait_cpu_ms=%.1f (%.1f with the wait shown)\ntyped_to_results_ms=%.0f\n"
        "after_cpu_ms=%.1f (over %d ms)\n",
        qPrintable(word), waitWall, waitCpu, waitCpu - typingCpu, typedMs, afterCpu, afterMs);
    std::fflush(stdout);

    // Enter: cleared, typed again, and searched at once.
    box.btnCSrchClick();
    QTest::qWait(200);
    w.edtSearch->setFocus();
    QTest::keyClicks(w.edtSearch, word);
    QElapsedTimer enter;
    enter.start();
    QTest::keyClick(w.edtSearch, Qt::Key_Return);
    double firstMs = -1;
    const bool done = waitFor(
        [&] {
            if (firstMs < 0 && w.opMain->currentIndex() == qv::FolderPager::Search && !results->isEmpty()) {
                w.grids[5]->viewport()->repaint(); // shown: the first screen painted
                firstMs = double(enter.nsecsElapsed()) / 1e6;
            }
            return ended();
        },
        120000);
    const double allMs = double(enter.nsecsElapsed()) / 1e6;
    if (!done || allMs > 3900) {
        std::fprintf(stderr, "Enter did not search at once (%.0f ms)\n", allMs);
        return 1;
    }
    int found = 0;
    qv::guarded(w, [&] { found = results->recordCount(); });
    std::printf("found=%d\nenter_ms=%.1f\nenter_all_ms=%.1f\n", found, firstMs, allMs);
    return 0;
}
