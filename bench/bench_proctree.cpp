// Runs a command, waits for a line on its output, and reports the time until that line and the peak memory
// of the command's whole process tree (children such as the browser engine's helpers included).
//   bench_proctree MARKER COMMAND [ARGS...]   prints marker_ms=<n> and peak_tree_rss_mb=<n>
//   bench_proctree --rest SECONDS MARKER COMMAND [ARGS...]
//       also, SECONDS after the marker: each process of the tree (pss_mb, rss_mb, pages_mb, its kind) and
//       the tree's resident memory as rss_at_rest_mb, then ends the command. at_rest_measure says what was
//       summed: pages (each physical page of the tree once, read from the page maps: needs root), else pss
//       (proportional set size), else rss.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <vector>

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

// The pids of the tree under root, root first.
QList<qint64> treePids(qint64 root)
{
    QHash<qint64, qint64> parentOf;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // pid (comm) state ppid ...: comm may hold spaces, so read after its closing bracket.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1) parentOf.insert(pid, rest.at(1).toLongLong());
    }
    QList<qint64> out{root};
    for (qsizetype i = 0; i < out.size(); ++i)
        for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it)
            if (it.value() == out.at(i)) out << it.key();
    return out;
}

qint64 fieldKb(const QString& file, const QByteArray& name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// What a process of the browser engine is: its --type, or for a child of a zygote (the engine's helpers
// keep the zygote's command line) a renderer.
QByteArray kindOf(qint64 pid, qint64 root, const QHash<qint64, QByteArray>& kinds, qint64 parent)
{
    if (pid == root) return "main";
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return "gone";
    QByteArray type = "other";
    for (const QByteArray& arg : f.readAll().split('\0'))
        if (arg.startsWith("--type=")) type = arg.mid(7);
    if (type == "zygote" && kinds.value(parent) == "zygote") return "renderer";
    return type;
}

// The physical pages a process has resident (its page map; frame numbers need CAP_SYS_ADMIN, without it
// every frame reads as 0 and the set stays empty).
QSet<quint64> residentFrames(qint64 pid)
{
    QSet<quint64> frames;
    QFile maps(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile pagemap(QStringLiteral("/proc/%1/pagemap").arg(pid));
    if (!maps.open(QIODevice::ReadOnly) || !pagemap.open(QIODevice::ReadOnly)) return frames;
    const quint64 page = 4096;
    quint64 from = 0, to = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            from = line.left(dash).toULongLong(nullptr, 16);
            to = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            continue;
        }
        // Only areas with resident pages are read: the engine reserves terabytes it never touches.
        if (!line.startsWith("Rss:") || line.mid(4).trimmed().split(' ').first().toLongLong() == 0) continue;
        std::vector<quint64> entries((to - from) / page);
        if (!pagemap.seek(qint64(from / page * 8))) continue;
        const qint64 got = pagemap.read(reinterpret_cast<char*>(entries.data()), qint64(entries.size() * 8));
        for (qint64 i = 0; i < got / 8; ++i)
            if ((entries[size_t(i)] >> 63) & 1) {
                const quint64 frame = entries[size_t(i)] & ((quint64(1) << 55) - 1);
                if (frame) frames.insert(frame);
            }
    }
    return frames;
}

void printAtRest(qint64 root)
{
    const QList<qint64> pids = treePids(root);
    QHash<qint64, QByteArray> kinds;
    QHash<qint64, qint64> parents;
    for (qint64 pid : pids)
        parents.insert(pid, fieldKb(QStringLiteral("/proc/%1/status").arg(pid), "PPid:"));
    double pss = 0, rss = 0;
    bool proportional = true;
    QSet<quint64> treeFrames;
    for (qint64 pid : pids) {
        const QSet<quint64> frames = residentFrames(pid);
        treeFrames.unite(frames);
        kinds.insert(pid, kindOf(pid, root, kinds, parents.value(pid)));
        const qint64 p = fieldKb(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:");
        const qint64 r = fieldKb(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:");
        if (r < 0) continue;
        if (p < 0) proportional = false;
        pss += double(p < 0 ? r : p) / 1024.0;
        rss += double(r) / 1024.0;
        std::printf("process pid=%lld kind=%s pss_mb=%.1f rss_mb=%.1f pages_mb=%.1f\n", pid,
                    kinds.value(pid).constData(), double(p) / 1024.0, double(r) / 1024.0,
                    double(frames.size()) * 4.0 / 1024.0);
    }
    // Each physical page counted once however many processes of the tree map it, and whoever else on the
    // machine maps it too: the proportional size would shrink as other programs share the engine's library.
    const double unique = double(treeFrames.size()) * 4.0 / 1024.0;
    std::printf("pss_at_rest_mb=%.1f\n", proportional ? pss : -1.0);
    if (!treeFrames.isEmpty()) {
        std::printf(
            "processes_at_rest=%lld\nrss_at_rest_mb=%.1f\nat_rest_measure=pages\nrss_sum_at_rest_mb=%.1f\n",
            qlonglong(pids.size()), unique, rss);
        return;
    }
    std::printf("processes_at_rest=%lld\nrss_at_rest_mb=%.1f\nat_rest_measure=%s\nrss_sum_at_rest_mb=%.1f\n",
                qlonglong(pids.size()), proportional ? pss : rss, proportional ? "pss" : "rss", rss);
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
    int restSeconds = -1;
    if (args.first() == QLatin1String("--rest") && args.size() >= 4) {
        args.takeFirst();
        restSeconds = args.takeFirst().toInt();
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
            if (child.readLine().trimmed() == marker && markerMs < 0) {
                markerMs = clock.elapsed();
                if (restSeconds >= 0)
                    QTimer::singleShot(restSeconds * 1000, &app, [&] {
                        printAtRest(child.processId());
                        child.terminate();
                    });
            }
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
