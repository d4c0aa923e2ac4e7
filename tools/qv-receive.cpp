// Runs one receive run headless. The data folder comes from the settings ("DBLocation") or the program
// folder, the account from the environment:
//   QV_POP3_HOST, QV_RECEIVE_PORT, QV_RECEIVE_SSLMODE (0/1/2), QV_MAIL_USER, QV_MAIL_PASSWORD,
//   QV_MAIL_ADDRESS, QV_RECEIVE_LEAVE (1: received mail stays on the server)
// Prints "stored=<n>" and the time taken; exits 1 when the data module cannot open, 2 when the run ended with
// an error (said on stderr), 3 when the data file is damaged (said on stderr; nothing is received, the mail
// stays on the server). QV_KILL_AT=<step>:<n> (Retrieving, Stored, Deleted with a message number;
// Durable, Quitting, Quit with 0) kills the process with SIGKILL at that step, for the crash tests;
// "Retrieving" kills it a moment after the retrieval began, while the message is on its way.
#include "EnvAccount.h"
#include "mail/MimeSupport.h"
#include "runs/ReceiveJob.h"
#include "store/dmUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// The kill point of QV_KILL_AT; from the filing worker's thread too (Filed).
void killAt(qv::ReceiveJob::Stage stage, int index)
{
    using Stage = qv::ReceiveJob::Stage;
    static const QByteArray at = qgetenv("QV_KILL_AT");
    if (at != qv::MailJob::stageName(stage) + ':' + QByteArray::number(index)) return;
    if (stage != Stage::Retrieving) ::raise(SIGKILL);
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        ::raise(SIGKILL);
    }).detach();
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
    // The window says so after its first paint; run on its own, this would go on filing into a damaged
    // file where mail can go missing, with nobody told.
    if (const QString damaged = qv::Tdm::checkDataFile(dm.mainFilePath()); !damaged.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(damaged));
        return 3;
    }
    const qv::MailAccount account = accountFromEnvironment();
    qv::ReceiveJob job(dm, account);
    QObject::connect(&job, &qv::ReceiveJob::messageStored, [] {
        if (qEnvironmentVariableIsSet("QV_RECEIVE_TRACE")) {
            std::printf("stored one\n");
            std::fflush(stdout);
        }
    });
    QObject::connect(&job, &qv::ReceiveJob::progress, &killAt);
    QElapsedTimer t;
    int code = 0;
    QObject::connect(&job, &qv::ReceiveJob::finished, &app, [&](const qv::RunResult& result) {
        std::printf("stored=%d\nseconds=%.3f\n", result.count, double(t.nsecsElapsed()) / 1e9);
        if (!result.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(result.error.text));
            code = 2;
        }
        app.quit();
    });
    t.start();
    job.start();
    app.exec();
    return code;
}
