// The main window on the data folder of the settings, the Inbox in view, an IMAP account (from the
// environment as for qv-receive, QV_RECEIVE_PORT the IMAP port) watched by push. N times (QV_PUSH_COUNT, 20):
// a message goes to the account through postfix (SMTP, by Python's smtplib, which notes the wall clock when
// the server's reply to DATA came), and the time until the Inbox list's model has its row is taken. Prints
// each time, then their median as push_ms=.
#include "../tools/EnvAccount.h"
#include "BenchSupport.h"
#include "EngineSetup.h"
#include "runs/ImapPush.h"

#include <QApplication>
#include <QDateTime>
#include <QProcess>
#include <QSignalSpy>
#include <algorithm>
#include <cstdio>

namespace {

// Sends one message; prints the epoch milliseconds at which postfix accepted it.
const char* const kSend = R"(
import os, smtplib, ssl, sys, time
env = os.environ
ctx = ssl.create_default_context(cafile=env["QV_CA_FILE"])
s = smtplib.SMTP("127.0.0.1", int(env["QV_SMTP_PORT"]))
s.starttls(context=ctx)
s.login(env["QV_MAIL_USER"], env["QV_MAIL_PASSWORD"])
msg = ("From: " + env["QV_MAIL_ADDRESS"] + "\r\nTo: " + env["QV_MAIL_ADDRESS"] + "\r\nSubject: " + sys.argv[1] +
       "\r\nMessage-ID: <" + sys.argv[1] + "@push.bench>\r\n\r\npushed\r\n")
s.sendmail(env["QV_MAIL_ADDRESS"], [env["QV_MAIL_ADDRESS"]], msg)
print(int(time.time() * 1000), flush=True)
s.quit()
)";

// Runs the event loop until done() or ms pass; false on the time.
template <class F> bool waitFor(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qv::prepareBrowserEngine();
    QApplication app(argc, argv);
    qv::Tdm dm;
    if (!openStore(dm)) return 1;
    qv::TfrmMain w(&dm);
    w.session->check().stop(qv::AutomaticCheck::Countdown::Refresh);
    qv::MailAccount account = accountFromEnvironment();
    account.IncomingKind = qv::MailAccount::Incoming::IMAP;
    account.AccountId = 1;
    w.session->setAccount(account);
    if (!showMainWindow(w)) return 1;
    const QAbstractItemModel* list = w.grids[qv::Tdm::pgInbox]->model();

    QSignalSpy watching(&w.session->push(), &qv::ImapPush::watching);
    w.session->push().watch(account);
    if (!waitFor([&] { return !watching.isEmpty(); }, 60000)) {
        std::fprintf(stderr, "the watcher did not log on\n");
        return 1;
    }

    const int count =
        qMax(1, qEnvironmentVariableIntValue("QV_PUSH_COUNT") ? qEnvironmentVariableIntValue("QV_PUSH_COUNT")
                                                              : 20);
    QList<qint64> times;
    qint64 rowAt = 0;
    // When the watcher heard of a change (the message, or a read mark going back to the server): what is
    // left after the first one past the message's acceptance is the sync and the list.
    QList<qint64> heard;
    QObject::connect(&w.session->push(), &qv::ImapPush::changed,
                     [&] { heard << QDateTime::currentMSecsSinceEpoch(); });
    QObject::connect(list, &QAbstractItemModel::rowsInserted,
                     [&] { rowAt = QDateTime::currentMSecsSinceEpoch(); });
    for (int i = 0; i < count; ++i) {
        const int before = list->rowCount();
        rowAt = 0;
        heard.clear();
        QProcess send;
        send.start(QStringLiteral("python3"),
                   {QStringLiteral("-c"), QString::fromLatin1(kSend),
                    QStringLiteral("push%1x%2").arg(i).arg(QDateTime::currentMSecsSinceEpoch())});
        if (!waitFor([&] { return send.state() == QProcess::NotRunning; }, 60000) || send.exitCode() != 0) {
            std::fprintf(stderr, "the message could not be sent: %s\n",
                         send.readAllStandardError().constData());
            return 1;
        }
        const qint64 accepted = send.readAllStandardOutput().trimmed().toLongLong();
        if (!waitFor([&] { return list->rowCount() > before && rowAt != 0; }, 60000)) {
            std::fprintf(stderr, "message %d never showed in the list\n", i + 1);
            return 1;
        }
        times << rowAt - accepted;
        const auto heardAt =
            std::find_if(heard.cbegin(), heard.cend(), [&](qint64 t) { return t >= accepted; });
        std::printf("message %2d: %lld ms (the server told the watcher after %lld ms)\n", i + 1,
                    qlonglong(rowAt - accepted),
                    qlonglong(heardAt != heard.cend() ? *heardAt - accepted : -1));
        std::fflush(stdout);
        // The sync that brought it ends before the next message goes.
        waitFor([&] { return !w.session->runs().active() && w.session->runs().queued() == 0; }, 60000);
    }
    w.session->push().stopAll();
    std::sort(times.begin(), times.end());
    const qint64 median = times.size() % 2
                              ? times.at(times.size() / 2)
                              : (times.at(times.size() / 2 - 1) + times.at(times.size() / 2)) / 2;
    std::printf("push_ms=%lld\n", qlonglong(median));
    return 0;
}
