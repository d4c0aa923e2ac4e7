// Runs one receive run inside a GUI process showing the Inbox list, and measures the longest gap between
// event-loop ticks while mail moves. Account from the environment as for qv-receive. Prints max_stall_ms.
#include "../tools/EnvAccount.h"
#include "BenchSupport.h"
#include "runs/ReceiveJob.h"
#include "store/DatasetModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <ctime>

// CPU time of the calling thread: the window thread's own work, whatever else the machine runs.
static double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qv::Tdm dm;
    if (!openStore(dm)) return 1;
    qv::DatasetModel model(
        dm.Inbox, {{QStringLiteral("Select"), QString(), qv::ModelColumn::Check},
                   {QStringLiteral("FromName"), QStringLiteral("From"), qv::ModelColumn::Text},
                   {QStringLiteral("Subject"), QStringLiteral("Subject"), qv::ModelColumn::Text},
                   {QStringLiteral("DateTimeStr"), QStringLiteral("Received"), qv::ModelColumn::Text}});
    QTableView view;
    view.setModel(&model);
    view.resize(900, 600);
    view.horizontalHeader()->setStretchLastSection(true);
    view.show();

    const qv::MailAccount account = accountFromEnvironment();
    qv::ReceiveJob receiver(dm, account);

    // A tick every millisecond; the longest gap between two is the longest the window could not respond.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    bool measuring = false;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (measuring) worst = qMax(worst, now - last);
        last = now;
    });
    QTimer::singleShot(300, [&] {
        clock.start();
        last = 0;
        measuring = true;
        tick.start();
        auto* run = new QElapsedTimer;
        run->start();
        const double cpuStart = threadCpuMs();
        QObject::connect(
            &receiver, &qv::ReceiveJob::finished, &app, [&, run, cpuStart](const qv::RunResult& result) {
                const double seconds = double(run->nsecsElapsed()) / 1e9;
                delete run;
                // One more tick closes the last gap.
                const double cpu = threadCpuMs() - cpuStart;
                QTimer::singleShot(5, [&, seconds, cpu, stored = result.count] {
                    measuring = false;
                    std::printf("stored=%d\nseconds=%.3f\nmax_stall_ms=%.1f\nwindow_cpu_ms=%.0f\n", stored,
                                seconds, double(worst) / 1e6, cpu);
                    app.quit();
                });
            });
        receiver.start();
    });
    return app.exec();
}
