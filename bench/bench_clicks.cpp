// Opens the main window on the data folder of the settings and clicks through 1,000 rows of the Inbox list,
// timing how long each click keeps the window busy. Prints max_click_ms and the median.
#include "BenchSupport.h"
#include "EngineSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    qv::prepareBrowserEngine();
    QApplication app(argc, argv);
    qv::Tdm dm;
    if (!openStore(dm)) return 1;
    qv::TfrmMain w(&dm);
    if (!showMainWindow(w)) return 1;
    QTableView* grid = w.grids[0];
    QList<double> times;
    int slowest = -1;
    double slowestMs = 0;
    for (int i = 0; i < 1000; ++i) {
        const QModelIndex index = grid->model()->index(i, 4);
        grid->scrollTo(index);
        const QPoint at = grid->visualRect(index).center();
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents(); // the repaint the click causes
        times << double(t.nsecsElapsed()) / 1e6;
        if (times.last() > slowestMs) {
            slowestMs = times.last();
            slowest = i;
        }
        QTest::qWait(2);
    }
    std::sort(times.begin(), times.end());
    std::printf("clicks=%lld\nmedian_click_ms=%.2f\np99_click_ms=%.2f\nmax_click_ms=%.2f (click %d)\n",
                (long long)times.size(), times.at(times.size() / 2), times.at(times.size() * 99 / 100),
                times.last(), slowest + 1);
    return 0;
}
