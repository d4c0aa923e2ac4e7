// Runs a command, waits for a line on its output, and reports the time until that line and the peak memory
// of the command's whole process tree (children such as the browser engine's helpers included).
//   bench_proctree MARKER COMMAND [ARGS...]   prints marker_ms=<n> and peak_tree_rss_mb=<n>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTimer>
#include <cstdio>

namespace {

qint64 treeRssKb(qint64 root)
{
    QHash<qint64, qint64> parentOf;
    QHash<qint64, qint64> rss;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok) continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly)) continue;
        qint64 ppid = 0, kb = 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:")) ppid = line.mid(5).trimmed().toLongLong();
            if (line.startsWith("VmRSS:")) kb = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        parentOf.insert(pid, ppid);
        rss.insert(pid, kb);
    }
    qint64 total = 0;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        qint64 p = it.key();
        for (int depth = 0; p > 1 && depth < 16; ++depth, p = parentOf.value(p)) {
            if (p == root) {
                total += rss.value(it.key());
                break;
            }
        }
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_proctree MARKER COMMAND [ARGS...]\n");
        return 2;
    }
    const QByteArray marker = args.takeFirst().toUtf8();
    const QString program = args.takeFirst();
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    qint64 markerMs = -1;
    qint64 peakKb = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { peakKb = qMax(peakKb, treeRssKb(child.processId())); });
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        while (child.canReadLine())
            if (child.readLine().trimmed() == marker && markerMs < 0) markerMs = clock.elapsed();
    });
    QObject::connect(&child, &QProcess::finished, &app, &QCoreApplication::quit);
    QTimer::singleShot(120000, &app, [&] { child.kill(); });
    clock.start();
    child.start(program, args);
    if (!child.waitForStarted()) return 1;
    sampler.start(5);
    app.exec();
    std::printf("marker_ms=%lld\npeak_tree_rss_mb=%.1f\n", markerMs, double(peakKb) / 1024.0);
    return markerMs < 0 ? 1 : 0;
}
