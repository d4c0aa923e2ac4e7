#pragma once

#include <QString>

namespace qv {

// The current account: a copy of one Accounts row.
struct MailAccount
{
    QString YourName;
    QString EmailAddress;
    QString POP3;
    QString SMTP;
    QString Username;
    QString Password;
    QString SMTPPort;
    QString POP3Port;
    int SSLMode = 0;
};

} // namespace qv
