// One IMAP sync of the account the environment names (as qv-imapsync: QV_POP3_HOST, QV_RECEIVE_PORT,
// QV_RECEIVE_SSLMODE, QV_MAIL_USER, QV_MAIL_PASSWORD), timed inside the process: prints filed=, open_ms= (the
// data module), logon_ms= (connect, TLS and log-on) and sync_ms= (start to finished, log-on included).
#include "EnvAccount.h"
#include "mail/MimeSupport.h"
#include "runs/ImapSync.h"
#include "store/dmUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qv::initMime();
    QElapsedTimer clock;
    clock.start();
    qv::Tdm dm;
    if (!dm.DataModuleCreate()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
        return 1;
    }
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    qv::MailAccount account = accountFromEnvironment();
    account.IncomingKind = qv::MailAccount::Incoming::IMAP;
    if (qEnvironmentVariableIsSet("QV_WHOLE_UP_TO_KB"))
        account.WholeUpToKB = qEnvironmentVariableIntValue("QV_WHOLE_UP_TO_KB");
    qv::ImapSync job(dm, account, 1);
    std::atomic<qint64> loggedOn{-1};
    qint64 started = 0;
    // From the worker's thread: the log-on is through when the replay begins. QV_BENCH_STAGES=1: each stage
    // and when it began, on stderr.
    const bool stages = qEnvironmentVariableIsSet("QV_BENCH_STAGES");
    QObject::connect(
        &job, &qv::ImapSync::progress, [&](qv::ImapSync::Stage stage, const QString& mailbox, int count) {
            const qint64 at = clock.nsecsElapsed();
            if (stage == qv::ImapSync::Stage::Replaying && loggedOn < 0) loggedOn = at;
            if (stages)
                std::fprintf(stderr, "%9.1f ms %s %s %d\n", double(at - started) / 1e6,
                             qv::MailJob::stageName(stage).constData(), qPrintable(mailbox), count);
        });
    int code = 0;
    QObject::connect(&job, &qv::ImapSync::finished, &app, [&](const qv::RunResult& result) {
        const qint64 ended = clock.nsecsElapsed();
        std::printf("filed=%d\nopen_ms=%.1f\nlogon_ms=%.1f\nsync_ms=%.1f\n", result.count, openMs,
                    double(loggedOn - started) / 1e6, double(ended - started) / 1e6);
        if (!result.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(result.error.text));
            code = 2;
        }
        app.quit();
    });
    started = clock.nsecsElapsed();
    job.start();
    app.exec();
    return code;
}
