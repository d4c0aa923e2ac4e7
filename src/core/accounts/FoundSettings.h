#pragma once

#include "accounts/MailAccount.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace qv {

// One server found for an address, and where it was found.
struct FoundServer
{
    QString host;
    int port = 0;
    int sslMode = 0; // as the account's SSLMode: 0 none, 1 TLS on its own port, 2 STARTTLS
    QString username;
    QString source;
    // For an incoming server: which protocol it speaks.
    MailAccount::Incoming kind = MailAccount::Incoming::POP3;
    bool valid() const { return !host.isEmpty() && port > 0; }
};

// What "Find settings" found: the incoming and outgoing server, the user name, and what each source said.
struct FoundSettings
{
    FoundServer incoming;
    FoundServer outgoing;
    // Only unencrypted log-ons were offered: shown as such, never filled without the user's say.
    bool plainOnly = false;
    // The two servers want different TLS modes, which one account cannot hold.
    bool mixedModes = false;
    // Where the incoming server's user name came from.
    QString usernameSource;
    QStringList steps;
    bool found() const { return incoming.valid() && outgoing.valid(); }
};

// The best pair of servers for one account, which has one TLS mode for both: the same mode on both, TLS on
// its own port first, then STARTTLS, in the order offered; unencrypted ones only when nothing else is
// (plainOnly); two encrypted ones of different modes only when no pair agrees (mixedModes). IMAP before POP3
// (the server keeps the mail), unless only POP3 makes a pair of the same mode or an encrypted one. Steps stay
// empty.
FoundSettings pickServers(const QList<FoundServer>& incoming, const QList<FoundServer>& outgoing);

// The account's SSL mode as the user reads it: "TLS", "STARTTLS" or "unencrypted".
QString sslModeName(int sslMode);

// The account's SSL mode's usual ports (995/465, 110/587, 110/25).
int usualPop3Port(int sslMode);
// 993 with TLS on its own port, else 143.
int usualImapPort(int sslMode);
int usualIncomingPort(MailAccount::Incoming kind, int sslMode);
int usualSmtpPort(int sslMode);

} // namespace qv

Q_DECLARE_METATYPE(qv::FoundSettings)
