// The other side of the crash tests: opens the data module of the settings in HOME and moves the data folder
// or exports the mail, to be killed along the way.
//   qv-crash-child move <folder> | export <file> | write <rows>
// "write" adds rows to the Inbox one transaction each, printing "committed <n>" after each, and makes the file
// durable every 20 rows as a receive run does.
// QV_KILL_AT=<stage> kills it with SIGKILL at that stage of the move; otherwise the test kills it at a time.
// Prints "ready" once the data module is open.
#include "folders/MailExchange.h"
#include "store/MessageRows.h"
#include "store/DataFolderMove.h"
#include "store/dmUnit.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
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
    if (what == QLatin1String("write")) {
        const int rows = where.toInt();
        for (int i = 1; i <= rows; ++i) {
            qv::MessageRows::insert(*dm.Inbox, {{QStringLiteral("Number"), i}, {QStringLiteral("Subject"), QStringLiteral("w%1").arg(i)},
                                                {QStringLiteral("Msg"), QString(2000, u'x')}});
            if (i % 20 == 0) dm.makeDurable();
            std::printf("committed %d\n", i);
            std::fflush(stdout);
        }
        return 0;
    }
    return 2;
}
