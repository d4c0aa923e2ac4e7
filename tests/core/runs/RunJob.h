#pragma once

#include "mail/CurlSupport.h"
#include "runs/RunResult.h"
#include "store/Dataset.h"

#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QTest>

namespace qv::test {

// Starts a job and lets the test's event loop run until the job has finished; returns how it ended.
template <class Job> RunResult runToEnd(Job& job, int timeoutMs = 180000)
{
    RunResult result;
    bool ended = false;
    const auto c = QObject::connect(&job, &Job::finished, &job, [&](const RunResult& r) {
        result = r;
        ended = true;
    });
    job.start();
    if (!QTest::qWaitFor([&] { return ended; }, timeoutMs))
        result.error =
            MailResult::failure(MailResult::Kind::LostConnection, QStringLiteral("the job never finished"));
    QObject::disconnect(c);
    return result;
}

// Waits until no mail work is under way and what it handed to context's thread has been delivered: a signal
// that has not come by then does not come at all.
inline bool mailWorkDelivered(QObject* context, int timeoutMs = 30000)
{
    if (!QTest::qWaitFor([] { return mailWorkers().activeThreadCount() == 0; }, timeoutMs)) return false;
    // Posted after every answer of the finished work, so delivered after them.
    bool past = false;
    QMetaObject::invokeMethod(
        context, [&past] { past = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&past] { return past; }, timeoutMs);
}

// The subjects of a folder's rows, read again from the file, in sorted order.
inline QStringList subjects(Dataset* folder)
{
    QStringList out;
    folder->requery();
    for (folder->first(); !folder->eof(); folder->next())
        out << folder->value(QStringLiteral("Subject")).toString();
    out.sort();
    return out;
}

// Runs the qv-receive tool against the POP3 port with the settings' data folder (plus env), killed at step
// at (QV_KILL_AT) when it is not empty; true when it was killed.
inline bool receiveInChild(int pop3Port, const QString& at, const QProcessEnvironment& extra = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_RECEIVE_PORT"), QString::number(pop3Port));
    env.insert(QStringLiteral("QV_RECEIVE_SSLMODE"), QStringLiteral("2"));
    env.insert(extra);
    if (!at.isEmpty()) env.insert(QStringLiteral("QV_KILL_AT"), at);
    child.setProcessEnvironment(env);
    // What the child says on stderr (a crash's report among it) goes into the test's log.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../qv-receive"));
    child.waitForFinished(120000);
    return child.exitStatus() == QProcess::CrashExit;
}

} // namespace qv::test
