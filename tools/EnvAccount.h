#pragma once

#include "accounts/MailAccount.h"

#include <QtGlobal>

// The account of a headless run, from the environment the test servers' script prints.
inline qv::MailAccount accountFromEnvironment()
{
    qv::MailAccount a;
    a.POP3 = qEnvironmentVariable("QV_POP3_HOST");
    a.POP3Port = qEnvironmentVariable("QV_RECEIVE_PORT");
    a.SSLMode = qEnvironmentVariableIntValue("QV_RECEIVE_SSLMODE");
    a.Username = qEnvironmentVariable("QV_MAIL_USER");
    a.Password = qEnvironmentVariable("QV_MAIL_PASSWORD");
    a.EmailAddress = qEnvironmentVariable("QV_MAIL_ADDRESS");
    // QV_RECEIVE_LEAVE=1: received mail stays on the server.
    a.LeaveOnServer = qEnvironmentVariableIntValue("QV_RECEIVE_LEAVE") != 0;
    return a;
}
