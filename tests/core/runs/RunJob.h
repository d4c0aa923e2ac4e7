#pragma once

#include "runs/RunResult.h"

#include <QObject>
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

} // namespace qv::test
