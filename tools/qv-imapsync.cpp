// Runs one IMAP sync headless. The data folder comes from the settings ("DBLocation") or the program folder,
// the account from the environment (see EnvAccount.h; QV_RECEIVE_PORT is the IMAP port) and QV_ACCOUNT_ID
// (its Accounts row, 1 when unset). Prints "filed=<n>"; exits 1 when the data module cannot open, 2 when the
// run ended with an error (said on stderr). QV_KILL_AT=<stage>:<n> kills the process with SIGKILL when the
// run reaches that stage with n messages filed so far, for the crash tests. QV_FETCH_REST=<table>:<rowid>
// fetches the rest of that header-only row instead of syncing; QV_KILL_AT=<stage> then kills it there.
#include "EnvAccount.h"
#include "mail/MimeSupport.h"
#include "runs/ImapFetchBody.h"
#include "runs/ImapSync.h"
#include "store/dmUnit.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

namespace {

// From the mail worker's thread: the stage is where the run is now.
void killAt(qv::ImapSync::Stage stage, const QString&, int count)
{
    static const QByteArray at = qgetenv("QV_KILL_AT");
    if (at == qv::MailJob::stageName(stage) + ':' + QByteArray::number(count)) ::raise(SIGKILL);
}

void killAtRest(qv::ImapFetchBody::Stage stage)
{
    static const QByteArray at = qgetenv("QV_KILL_AT");
    if (at == qv::MailJob::stageName(stage)) ::raise(SIGKILL);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qv::initMime();
    qv::Tdm dm;
    if (!dm.DataModuleCreate()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
        return 1;
    }
    qv::MailAccount account = accountFromEnvironment();
    account.IncomingKind = qv::MailAccount::Incoming::IMAP;
    if (qEnvironmentVariableIsSet("QV_WHOLE_UP_TO_KB"))
        account.WholeUpToKB = qEnvironmentVariableIntValue("QV_WHOLE_UP_TO_KB");
    const qint64 id =
        qEnvironmentVariableIsSet("QV_ACCOUNT_ID") ? qEnvironmentVariableIntValue("QV_ACCOUNT_ID") : 1;
    int code = 0;
    const auto ended = [&](const qv::RunResult& result) {
        std::printf("filed=%d\n", result.count);
        if (!result.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(result.error.text));
            code = 2;
        }
        app.quit();
    };
    const QStringList rest = qEnvironmentVariable("QV_FETCH_REST").split(u':');
    if (rest.size() == 2) {
        qv::ImapFetchBody job(dm, account, rest[0], rest[1].toLongLong());
        QObject::connect(&job, &qv::ImapFetchBody::progress, &killAtRest);
        QObject::connect(&job, &qv::ImapFetchBody::finished, &app, ended);
        job.start();
        app.exec();
        return code;
    }
    qv::ImapSync job(dm, account, id);
    QObject::connect(&job, &qv::ImapSync::progress, &killAt);
    QObject::connect(&job, &qv::ImapSync::finished, &app, ended);
    job.start();
    app.exec();
    return code;
}
