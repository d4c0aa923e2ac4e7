// Send benchmark, our side: N messages of about 20 KB HTML with one 100 KB attachment, through the core send
// run (fresh message, build off the window thread, one SMTP connection per message, Sent filed), and the
// same messages written as prepared MIME files for the peer.
//   bench_send send N FOLDER      sends; prints seconds=
//   bench_send prepare N FOLDER   writes FOLDER/N.eml
//   bench_send stall MB FOLDER    sends one message with an attachment of MB megabytes; prints max_stall_ms=
#include "compose/Composition.h"
#include "mail/MimeSupport.h"
#include "runs/SendJob.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>

using namespace qv;

namespace {

MailAccount account()
{
    MailAccount a;
    a.YourName = QStringLiteral("Bench Sender");
    a.EmailAddress = qEnvironmentVariable("QV_MAIL_ADDRESS");
    a.SMTP = QStringLiteral("127.0.0.1");
    a.SMTPPort = qEnvironmentVariable("QV_SMTP_PORT");
    a.Username = qEnvironmentVariable("QV_MAIL_USER");
    a.Password = qEnvironmentVariable("QV_MAIL_PASSWORD");
    a.SSLMode = 2;
    return a;
}

ComposedMessage message(int i, const QString& attachment)
{
    ComposedMessage m;
    m.sender = account();
    m.to = m.sender.EmailAddress;
    m.subject = QStringLiteral("Benchmark message %1").arg(i);
    QString html = QStringLiteral("<html><body>");
    while (html.size() < 20000)
        html += QStringLiteral("<p>Paragraph %1 of a benchmark message, with <b>some</b> markup.</p>")
                    .arg(html.size());
    m.html = html + QStringLiteral("</body></html>");
    m.attachmentFiles = {attachment};
    m.attachmentLines = {attachment};
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const int n = QString::fromLocal8Bit(argv[2]).toInt();
    const QString folder = QString::fromLocal8Bit(argv[3]);
    initMime();
    QDir().mkpath(folder);
    const QString attachment = QDir(folder).filePath(QStringLiteral("report.bin"));
    {
        QFile f(attachment);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        QByteArray block(100 * 1024, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 131 + 7) & 0xff);
        f.write(block);
    }
    if (mode == QLatin1String("prepare")) {
        for (int i = 0; i < n; ++i) {
            const ComposedMessage m = message(i, attachment);
            OutgoingMessage out;
            out.FromName = m.sender.YourName;
            out.FromAddress = m.sender.EmailAddress;
            out.ToAddr = m.to;
            out.Subject = m.subject;
            out.BodyText = m.html;
            out.AddAttachment(attachment);
            QFile f(QDir(folder).filePath(QStringLiteral("%1.eml").arg(i)));
            if (!f.open(QIODevice::WriteOnly)) return 1;
            f.write(out.toMime());
        }
        return 0;
    }
    Settings::setDbLocation(QDir(folder).filePath(QStringLiteral("data")));
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("data")));
    Tdm dm;
    if (!dm.DataModuleCreate()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
        return 1;
    }
    // One send job to its end; the application's loop serves the window's thread meanwhile.
    auto send = [&dm](ComposedMessage& m, QString* error) {
        SendJob job(dm, m);
        bool done = false;
        bool sent = false;
        QObject::connect(&job, &SendJob::finished, [&](const RunResult& r) {
            sent = r.count > 0;
            *error = r.error.text;
            done = true;
        });
        job.start();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return sent;
    };
    if (mode == QLatin1String("stall")) {
        // The longest time the thread the window would run on goes without serving its events.
        const QString big = QDir(folder).filePath(QStringLiteral("big.bin"));
        {
            QFile f(big);
            if (!f.open(QIODevice::WriteOnly)) return 1;
            QByteArray block(1024 * 1024, 'x');
            for (int i = 0; i < n; ++i)
                f.write(block);
        }
        ComposedMessage m = message(0, big);
        QElapsedTimer gap;
        gap.start();
        qint64 worst = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { worst = qMax(worst, gap.restart()); });
        tick.start(5);
        QString error;
        QElapsedTimer total;
        total.start();
        const bool ok = send(m, &error);
        worst = qMax(worst, gap.elapsed());
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("seconds=%.3f\nmax_stall_ms=%lld\n", total.elapsed() / 1000.0, worst);
        return 0;
    }
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        QString error;
        ComposedMessage m = message(i, attachment);
        if (!send(m, &error)) {
            std::fprintf(stderr, "send %d failed: %s\n", i, qPrintable(error));
            return 1;
        }
    }
    std::printf("seconds=%.3f\nsent=%d\n", t.elapsed() / 1000.0, dm.Sent->recordCount());
    return 0;
}
