// Store benchmark: "generate FILE N" writes a data file with N Inbox messages;
// (QV_BENCH_BODY_KB=a-b sets the size of the bodies);
// "measure FOLDER KEY" opens the data module there and prints timings as name=value lines;
// "locate FOLDER KEY" times the first locate after opening the Inbox; with QV_BENCH_COLD=1 the data file
// is dropped from the page cache first ("open FOLDER" likewise times opening the Inbox to its first screen).
#include "folders/Search.h"
#include "store/DatasetModel.h"
#include "store/MessageRows.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/dmUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace qv;

namespace {

QString words(QRandomGenerator& rng, int bytes)
{
    static const char* const vocab[] = {"meeting", "invoice",  "report", "tomorrow", "project",
                                        "update",  "please",   "review", "attached", "thanks",
                                        "regards", "schedule", "budget", "team"};
    QString out;
    out.reserve(bytes + 16);
    while (out.size() < bytes) {
        out += QLatin1String(vocab[rng.bounded(int(std::size(vocab)))]);
        out += rng.bounded(12) == 0 ? QLatin1String(".\n") : QLatin1String(" ");
    }
    return out;
}

int generate(const QString& file, int n)
{
    createDataFileIfMissing(file, DataFileKind::Main);
    auto db = SqliteDb::shared(file);
    QRandomGenerator rng(42);
    // QV_BENCH_BODY_KB=a-b: bodies of a to b KB (2-20 by default); a million of the default size make a
    // file of about 16 GB.
    int bodyFrom = 2048, bodySpread = 18 * 1024;
    if (const QStringList kb = qEnvironmentVariable("QV_BENCH_BODY_KB").split(u'-'); kb.size() == 2) {
        bodyFrom = qMax(64, int(kb[0].toDouble() * 1024));
        bodySpread = qMax(1, int(kb[1].toDouble() * 1024) - bodyFrom);
    }
    Statement st = db->prepare(
        QStringLiteral("INSERT INTO Inbox (Number, Ran, MessageId, FromName, FromEmailAddress, "
                       "ToEmailAddress, Subject, DateTimeStr,"
                       " ImgIndex, AttCount, AttImgIndex, AttName, \"Select\", Msg, PureMsg, MsgDate) "
                       "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,0,?13,?14,?15)"));
    db->exec(QStringLiteral("BEGIN"));
    for (int i = 1; i <= n; ++i) {
        const int size = bodyFrom + rng.bounded(bodySpread);
        const QString text = words(rng, size / 2);
        const bool att = i % 100 == 0;
        st.bind(1, i)
            .bind(2, rng.bounded(9999999))
            .bind(3, QStringLiteral("<%1@bench.example>").arg(i))
            .bind(4, QStringLiteral("Sender %1").arg(i % 997))
            .bind(5, QStringLiteral("sender%1@host%2.example.com").arg(i).arg(i % 53))
            .bind(6, QStringLiteral("me@example.org"))
            .bind(7, QStringLiteral("Subject %1 %2").arg(i).arg(words(rng, 30)))
            .bind(8, QStringLiteral("Mon, 07 Dec 2026 10:%1:00 +0000").arg(i % 60, 2, 10, QLatin1Char('0')))
            .bind(9, i % 3 == 0 ? 0 : 2)
            .bind(10, att ? 1 : 0)
            .bind(11, att ? 1 : 5)
            .bind(12, att ? QStringLiteral("report.pdf") : QString(QLatin1String("")))
            .bind(13, QStringLiteral("<html><body><p>") + text + QStringLiteral("</p><p>") + text +
                          QStringLiteral("</p></body></html>"))
            .bind(14, text)
            // Dates in no relation to the order of arrival, as mail of other senders' clocks comes.
            .bind(15, qint64(1'600'000'000) + rng.bounded(200'000'000));
        st.run();
        // Batches keep the log small at a million messages.
        // The store checkpoints on its own schedule, not on commit: here after each batch.
        if (i % 10000 == 0) db->exec(QStringLiteral("COMMIT; PRAGMA wal_checkpoint(TRUNCATE); BEGIN"));
    }
    db->exec(QStringLiteral("COMMIT"));
    SqliteDb::syncFile(file);
    return 0;
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The Inbox as the window opens it: the query and a grid model with its first screen of cells read.
struct OpenInbox
{
    explicit OpenInbox(Tdm& dm)
        : inbox(QStringLiteral("Inbox"), QStringLiteral("Select * from Inbox\nOrder by Number DESC")),
          model(opened(inbox, dm.mainFilePath()),
                {{QStringLiteral("Select"), QString(), ModelColumn::Check},
                 {QStringLiteral("ImgIndex"), QString(), ModelColumn::Icon},
                 {QStringLiteral("AttImgIndex"), QString(), ModelColumn::Icon},
                 {QStringLiteral("FromName"), QStringLiteral("From"), ModelColumn::Text},
                 {QStringLiteral("Subject"), QStringLiteral("Subject"), ModelColumn::Text},
                 {QStringLiteral("DateTimeStr"), QStringLiteral("Received"), ModelColumn::Text}})
    {
        model.setIconProvider([](int i) { return QVariant(i); });
        for (int r = 0; r < 60 && r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c) {
                model.data(model.index(r, c), Qt::DisplayRole);
                model.data(model.index(r, c), Qt::CheckStateRole);
                model.data(model.index(r, c), Qt::DecorationRole);
            }
    }
    static Dataset* opened(Dataset& q, const QString& path)
    {
        q.setConnectionString(path);
        q.open();
        return &q;
    }
    Dataset inbox;
    DatasetModel model;
};

// QV_BENCH_COLD=1: the data file (only it, not the machine's cache) out of the page cache, as after a
// restart; written back first, since dirty pages stay.
bool dropWhenCold(const QString& file)
{
    if (qEnvironmentVariableIntValue("QV_BENCH_COLD") != 1) return true;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    if (!ok) std::fprintf(stderr, "could not drop %s from the page cache\n", qPrintable(file));
    return ok;
}

// Opening the Inbox to its first screen in a new process.
int openOnce(const QString& folder)
{
    Settings::setDbLocation(folder);
    if (!dropWhenCold(QDir(folder).filePath(QStringLiteral("quorvane.mdb")))) return 1;
    QElapsedTimer t;
    t.start();
    Tdm dm;
    if (!dm.DataModuleCreate()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
        return 1;
    }
    // Where a cold open goes: the data module (schema, fixed rows) or the list (its count, ends and screen).
    const double moduleMs = ms(t);
    OpenInbox open(dm);
    std::printf("open_first_screen_ms=%.3f\nopen_module_ms=%.3f\n", ms(t), moduleMs);
    return 0;
}

// The first locate after opening the folder, with the row it lands on.
int locateOnce(const QString& folder, const QString& key)
{
    Settings::setDbLocation(folder);
    Tdm dm;
    if (!dm.DataModuleCreate()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
        return 1;
    }
    OpenInbox open(dm);
    if (!dropWhenCold(dm.mainFilePath())) return 1;
    QElapsedTimer t;
    t.start();
    const bool found = open.inbox.locate(QStringLiteral("FromEmailAddress"), key,
                                         Dataset::CaseInsensitive | Dataset::PartialKey);
    const double locateMs = ms(t);
    std::printf("locate_found=%d\nlocate_recno=%d\nlocate_ms=%.3f\n", found ? 1 : 0,
                found ? open.inbox.recNo() : 0, locateMs);
    return 0;
}

int measure(const QString& folder, const QString& key)
{
    Settings::setDbLocation(folder);
    QElapsedTimer t;
    t.start();
    Tdm dm;
    if (!dm.DataModuleCreate()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
        return 1;
    }
    const double moduleMs = ms(t);

    // (a) a fresh Inbox query and a grid model with its first screen of cells read.
    t.restart();
    OpenInbox open(dm);
    Dataset& inbox = open.inbox;
    DatasetModel& model = open.model;
    const double openMs = ms(t);

    // (b) record count of the open query.
    t.restart();
    const int count = inbox.recordCount();
    const double countMs = ms(t);

    // (c) locate by a case-insensitive prefix of the sender address.
    t.restart();
    const bool found =
        inbox.locate(QStringLiteral("FromEmailAddress"), key, Dataset::CaseInsensitive | Dataset::PartialKey);
    const double locateMs = ms(t);

    // (d) append one row the way the receive path does.
    t.restart();
    inbox.insert();
    inbox.setValue(QStringLiteral("Number"), MessageRows::nextNumber(inbox));
    inbox.setValue(QStringLiteral("FromEmailAddress"), QStringLiteral("new@example.com"));
    inbox.setValue(QStringLiteral("Subject"), QStringLiteral("appended"));
    inbox.setValue(QStringLiteral("Msg"), QStringLiteral("<p>hello</p>"));
    inbox.setValue(QStringLiteral("Select"), false);
    inbox.post();
    const double appendMs = ms(t);
    // Leave the file as it was for the next round.
    inbox.deleteRecord();

    // (e) sorting the list by a column (and back), up to its first screen of rows drawn.
    auto sortMs = [&](const ListOrder& order) {
        t.restart();
        inbox.setListOrder(order);
        for (int r = 0; r < 60 && r < inbox.recordCount(); ++r)
            model.data(model.index(r, 4), Qt::DisplayRole);
        return ms(t);
    };
    const double bySender = sortMs({ListOrder::Sender, false});
    const double bySubjectDown = sortMs({ListOrder::Subject, true});
    const double byDateDown = sortMs({ListOrder::Date, true});
    const double byDefault = sortMs({});

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf(
        "sort_sender_ms=%.3f\nsort_subject_desc_ms=%.3f\nsort_date_desc_ms=%.3f\nsort_default_ms=%.3f\n",
        bySender, bySubjectDown, byDateDown, byDefault);
    std::printf(
        "module_open_ms=%.3f\nopen_ms=%.3f\ncount=%d\ncount_ms=%.4f\nlocate_found=%d\nlocate_ms=%.3f\n"
        "append_ms=%.3f\npeak_rss_mb=%.1f\n",
        moduleMs, openMs, count, countMs, found ? 1 : 0, locateMs, appendMs, double(ru.ru_maxrss) / 1024.0);
    return 0;
}

// Times the folder search for word over the Inbox of the data file in folder.
int search(const QString& folder, const QString& word)
{
    Settings::setDbLocation(folder);
    Tdm dm;
    if (!dm.DataModuleCreate()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    // The first page of rows is what the results page shows first.
    double firstMs = -1;
    SearchSink sink;
    sink.page = [&](const QVector<qint64>&) {
        if (firstMs < 0) firstMs = double(t.nsecsElapsed()) / 1e6;
    };
    const int found = searchInto(*dm.Inbox->database(), dm.Inbox->tableName(), word, sink);
    std::printf("found=%d\nsearch_ms=%.1f\nfirst_page_ms=%.1f\n", found, double(t.nsecsElapsed()) / 1e6,
                firstMs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args[1] == QLatin1String("generate"))
            return generate(args[2], args[3].toInt());
        if (args.size() == 4 && args[1] == QLatin1String("measure")) return measure(args[2], args[3]);
        if (args.size() == 4 && args[1] == QLatin1String("locate")) return locateOnce(args[2], args[3]);
        if (args.size() == 3 && args[1] == QLatin1String("open")) return openOnce(args[2]);
        if (args.size() == 4 && args[1] == QLatin1String("search")) return search(args[2], args[3]);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    std::fprintf(
        stderr,
        "usage: bench_store generate FILE N | measure FOLDER KEY | locate FOLDER KEY | open FOLDER\n");
    return 2;
}
