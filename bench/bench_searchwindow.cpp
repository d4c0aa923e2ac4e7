// Opens the main window on the data folder of the settings and searches its Inbox from the search box, the
// way a user does. Prints what the process's threads spent on the processor while the box waits after the
// last key (wait_cpu_ms), and after a typed search has ended (after_cpu_ms, the idle that follows), and the
// time from Enter to the first and to the last results shown (enter_ms, enter_all_ms). Beside each: which
// threads (of this process and its children) ran, and for the idle after, in which second.
#include "BenchSupport.h"
#include "EngineSetup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <ctime>
#include <map>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Each thread's time on the processor so far (ns), of this process and its children (the browser engine's
// helpers), by process and thread id, with its name.
struct ThreadTimes
{
    std::map<QString, std::pair<QString, qint64>> byId;

    static QList<qint64> processTree()
    {
        std::map<qint64, qint64> parentOf;
        for (const QString& entry :
             QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const qint64 pid = entry.toLongLong(&ok);
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!ok || !stat.open(QIODevice::ReadOnly)) continue;
            const QByteArray line = stat.readAll();
            // After the name in parentheses: state, then the parent's id.
            parentOf[pid] = line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
        }
        QList<qint64> tree;
        const qint64 self = QCoreApplication::applicationPid();
        for (const auto& [pid, parent] : parentOf) {
            qint64 p = pid;
            for (int depth = 0; p > 1 && depth < 16 && p != self; ++depth)
                p = parentOf.count(p) ? parentOf[p] : 0;
            if (p == self) tree << pid;
        }
        return tree;
    }

    static ThreadTimes now()
    {
        ThreadTimes t;
        for (const qint64 pid : processTree()) {
            const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
            for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile sched(tasks.filePath(id + QStringLiteral("/schedstat")));
                QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
                if (!sched.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly)) continue;
                const qint64 ns = sched.readAll().split(' ').value(0).toLongLong();
                const QString name = QString::fromUtf8(comm.readAll()).trimmed();
                t.byId[QStringLiteral("%1/%2").arg(pid).arg(id)] = {
                    pid == QCoreApplication::applicationPid()
                        ? name
                        : QStringLiteral("child %1:%2").arg(pid).arg(name),
                    ns};
            }
        }
        return t;
    }

    qint64 totalNs() const
    {
        qint64 ns = 0;
        for (const auto& [id, named] : byId)
            ns += named.second;
        return ns;
    }

    // The threads that ran over 5 ms since earlier, for the report: "name:ms name:ms".
    QString since(const ThreadTimes& earlier) const
    {
        QStringList busy;
        for (const auto& [id, named] : byId) {
            const auto before = earlier.byId.find(id);
            const qint64 ns = named.second - (before == earlier.byId.end() ? 0 : before->second.second);
            if (ns > 5000000)
                busy << QStringLiteral("%1:%2").arg(named.first).arg(double(ns) / 1e6, 0, 'f', 0);
        }
        return busy.isEmpty() ? QStringLiteral("none") : busy.join(u' ');
    }
};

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
                            : 30000;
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
    const ThreadTimes waitThreads0 = ThreadTimes::now();
    QElapsedTimer wall;
    wall.start();
    // Up to just before the search starts: the wait alone, and the part of it with the wait shown.
    waitFor([&] { return wall.elapsed() >= 1450; }, 5000);
    const double typingCpu = cpuMs() - waitCpu0;
    waitFor([&] { return wall.elapsed() >= 3900; }, 5000);
    const double waitCpu = cpuMs() - waitCpu0;
    const double waitWall = double(wall.elapsed());
    const ThreadTimes waitThreads1 = ThreadTimes::now();
    const QString waitThreads = waitThreads1.since(waitThreads0);
    const double waitTreeMs = double(waitThreads1.totalNs() - waitThreads0.totalNs()) / 1e6;
    if (!waitFor(ended, 120000)) {
        std::fprintf(stderr, "the typed search did not end\n");
        return 1;
    }
    const double typedMs = double(wall.elapsed());
    const double afterCpu0 = cpuMs();
    const ThreadTimes afterThreads0 = ThreadTimes::now();
    // The idle after a search, in seconds: what ran in each, so a late burst shows when it came.
    QStringList afterBySecond;
    for (int s = 0; s * 1000 < afterMs; ++s) {
        const double at = cpuMs();
        QTest::qWait(qMin(1000, afterMs - s * 1000));
        const double ms = cpuMs() - at;
        if (ms > 5) afterBySecond << QStringLiteral("%1s:%2").arg(s + 1).arg(ms, 0, 'f', 0);
    }
    const double afterCpu = cpuMs() - afterCpu0;
    const ThreadTimes afterThreads1 = ThreadTimes::now();
    const QString afterThreads = afterThreads1.since(afterThreads0);
    const double afterTreeMs = double(afterThreads1.totalNs() - afterThreads0.totalNs()) / 1e6;
    std::printf(
        "word=%s\nwait_ms=%.0f\nwait_cpu_ms=%.1f (%.1f with the wait shown; %.1f with child processes)\n"
        "wait_threads=%s\ntyped_to_results_ms=%.0f\nafter_cpu_ms=%.1f (over %d ms; %.1f with child "
        "processes)\n"
        "after_threads=%s\nafter_by_second=%s\n",
        qPrintable(word), waitWall, waitCpu, waitCpu - typingCpu, waitTreeMs, qPrintable(waitThreads),
        typedMs, afterCpu, afterMs, afterTreeMs, qPrintable(afterThreads),
        qPrintable(afterBySecond.join(u' ')));
    std::fflush(stdout);

    // Enter: cleared, typed again, and searched at once.
    box.btnCSrchClick();
    QTest::qWait(200);
    w.edtSearch->setFocus();
    QTest::keyClicks(w.edtSearch, word);
    const double enterCpu0 = cpuMs();
    const ThreadTimes enterThreads0 = ThreadTimes::now();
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
    const double enterCpu = cpuMs() - enterCpu0;
    const QString enterThreads = ThreadTimes::now().since(enterThreads0);
    if (!done || allMs > 3900) {
        std::fprintf(stderr, "Enter did not search at once (%.0f ms)\n", allMs);
        return 1;
    }
    int found = 0;
    qv::guarded(w, [&] { found = results->recordCount(); });
    std::printf("found=%d\nenter_cpu_ms=%.1f\nenter_threads=%s\nenter_ms=%.1f\nenter_all_ms=%.1f\n", found,
                enterCpu, qPrintable(enterThreads), firstMs, allMs);
    return 0;
}
