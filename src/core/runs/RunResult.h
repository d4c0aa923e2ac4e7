#pragma once

#include "mail/MailResult.h"

#include <QMetaType>

namespace qv {

// How a receive, send or account-test job ended.
struct RunResult
{
    enum class Job { Receive, Send, AccountTest };
    Job job = Job::Receive;
    // Messages stored (receive) or sent (send).
    int count = 0;
    // Why the job failed, or what went wrong beside it (a sent message that could not be filed in Sent).
    MailResult error;

    bool ok() const { return error.ok(); }
};

} // namespace qv

Q_DECLARE_METATYPE(qv::RunResult)
