// The other side of the crash tests: opens the data module of the settings in HOME and moves the data folder,
// exports the mail, sends one message or writes rows, to be killed along the way.
//   qv-crash-child move <folder> | export <file> | import <file> | write <rows> | index <batch>
//                | send <host> <port> <sslMode> <user> <password> <to> <subject>
//                | replay <host> <port> <user> <password> <accountId>
// "write" adds rows to the Inbox one transaction each, printing "committed <n>" after each, and makes the
// file durable every 20 rows as a receive run does. "index" brings the search indexes up to date, printing
// "batch <n>" as each one is written; it kills itself before batch <batch> commits (0: never).
// QV_KILL_AT=<stage> kills it with SIGKILL at that stage of the move, the import or the send; otherwise the
// test kills it at a time. Prints "ready" once the data module is open. "replay" replays an IMAP account's
// journal over STARTTLS; QV_KILL_AT=<stage>:<n> kills it at the n-th time it reaches that stage.
//   qv-crash-child workers-at-exit
// makes a TLS context on a mail worker (the first to set up libcurl) and returns from main: exits 3, saying
// so on stderr, when OpenSSL's exit clean-up runs while that worker thread is still there.
#include "folders/MailExchange.h"
#include "folders/SearchIndexer.h"
#include "mail/MimeSupport.h"
#include "mail/TIMAP.h"
#include "mail/TSMTP.h"
#include "runs/ImapReplay.h"
#include "runs/SendJob.h"
#include "runs/Worker.h"
#include "store/DataFolderMove.h"
#include "store/MessageRows.h"
#include "store/dmUnit.h"

#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <string>
#include <unistd.h>

namespace {

std::atomic<pid_t> tlsWorker{0};

// Run by OpenSSL's exit clean-up, which frees what every thread's TLS state points into.
void checkTlsWorkerGone()
{
    const std::string task = "/proc/self/task/" + std::to_string(tlsWorker.load());
    if (tlsWorker.load() != 0 && ::access(task.c_str(), F_OK) == 0) {
        std::fputs("a mail worker outlived OpenSSL's exit clean-up\n", stderr);
        std::fflush(stderr);
        ::_exit(3);
    }
}

int workersAtExit()
{
    const bool made = qv::onMailWorker([] {
                          tlsWorker = ::gettid();
                          SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
                          const bool ok = ctx != nullptr;
                          SSL_CTX_free(ctx);
                          return ok;
                      }).result();
    if (!made || OPENSSL_atexit(&checkTlsWorkerGone) != 1) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && argv[1] == std::string("workers-at-exit")) return workersAtExit();
    if (argc < 3) return 2;
    qv::Tdm dm;
    if (!dm.DataModuleCreate()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString where = QString::fromLocal8Bit(argv[2]);
    const QString killAt = qEnvironmentVariable("QV_KILL_AT");
    if (what == QLatin1String("move")) {
        const qv::FolderMove r = qv::moveDataFolder(dm, where, [&killAt](const QString& stage) {
            if (stage == killAt) ::raise(SIGKILL);
        });
        return r.outcome == qv::FolderMove::Moved ? 0 : 1;
    }
    if (what == QLatin1String("export")) return qv::exportMail(dm, where).ok ? 0 : 1;
    if (what == QLatin1String("import")) {
        // QV_KILL_AT=batch: killed once the first batch's files are written, before its rows are committed.
        auto db = qv::SqliteDb::openExisting(dm.mainFilePath());
        return qv::importMail(
                   *db, qv::ExchangeFiles::of(dm), where, {},
                   [&killAt] {
                       if (killAt == QLatin1String("batch")) ::raise(SIGKILL);
                   }).ok
                   ? 0
                   : 1;
    }
    if (what == QLatin1String("send") && argc == 9) {
        qv::initMime();
        qv::ComposedMessage m;
        m.sender.SMTP = where;
        m.sender.SMTPPort = QString::fromLocal8Bit(argv[3]);
        m.sender.SSLMode = QString::fromLocal8Bit(argv[4]).toInt();
        m.sender.Username = QString::fromLocal8Bit(argv[5]);
        m.sender.Password = QString::fromLocal8Bit(argv[6]);
        m.sender.EmailAddress = QString::fromLocal8Bit(argv[7]);
        m.sender.YourName = QStringLiteral("Crash Child");
        m.to = m.sender.EmailAddress;
        m.subject = QString::fromLocal8Bit(argv[8]);
        m.html = QStringLiteral("<html><body><p>Sent by a process that is killed</p></body></html>");
        qv::SendJob sender(dm, m);
        QObject::connect(&sender, &qv::SendJob::progress, &app, [&killAt](qv::SendJob::Stage stage) {
            const QByteArray name = qv::MailJob::stageName(stage).toLower();
            std::printf("%s\n", name.constData());
            std::fflush(stdout);
            if (killAt == QLatin1String(name)) ::raise(SIGKILL);
        });
        bool sent = false;
        QObject::connect(&sender, &qv::SendJob::finished, &app, [&](const qv::RunResult& r) {
            sent = r.count > 0;
            if (!sent) std::fprintf(stderr, "%s\n", qPrintable(r.error.text));
            app.quit();
        });
        sender.start();
        app.exec();
        return sent ? 0 : 1;
    }
    if (what == QLatin1String("replay") && argc == 7) {
        qv::TIMAP imap;
        imap.setTls(qv::TlsMode::StartTls);
        if (!imap.Connect(where, QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]),
                          QString::fromLocal8Bit(argv[5]))
                 .ok())
            return 1;
        const QString stage = killAt.section(u':', 0, 0);
        int left = killAt.section(u':', 1, 1).toInt();
        auto db = qv::SqliteDb::openWorker(dm.mainFilePath());
        const auto out = qv::ImapReplay::run(imap, *db, QString::fromLocal8Bit(argv[6]).toLongLong(),
                                             [&](qv::ImapReplay::Stage at) {
                                                 const QByteArray name = qv::MailJob::stageName(at).toLower();
                                                 if (QLatin1String(name) == stage && --left <= 0)
                                                     ::raise(SIGKILL);
                                             });
        return out.result.ok() ? 0 : 1;
    }
    if (what == QLatin1String("index")) {
        const int killAtBatch = where.toInt();
        int batch = 0;
        auto worker = qv::SqliteDb::openWorker(dm.mainFilePath());
        qv::SearchIndexer::catchUp(*worker, {{}, [&] {
                                                 std::printf("batch %d\n", ++batch);
                                                 std::fflush(stdout);
                                                 if (batch == killAtBatch) ::raise(SIGKILL);
                                             }});
        return 0;
    }
    if (what == QLatin1String("write")) {
        const int rows = where.toInt();
        for (int i = 1; i <= rows; ++i) {
            qv::MessageRows::insert(*dm.Inbox, {{QStringLiteral("Number"), i},
                                                {QStringLiteral("Subject"), QStringLiteral("w%1").arg(i)},
                                                {QStringLiteral("Msg"), QString(2000, u'x')}});
            if (i % 20 == 0) dm.makeDurable();
            std::printf("committed %d\n", i);
            std::fflush(stdout);
        }
        return 0;
    }
    return 2;
}
