/*
 * Chooses one incoming and one outgoing server from what a lookup found, and maps SSL modes to
 * their display names and usual ports. pickServers splits the incoming servers by protocol, runs
 * pickPair on each group against the same outgoing list, and keeps the better of the two by rank,
 * with IMAP winning ties. pickPair tries, in this order: a pair of the same encrypted mode, any
 * two encrypted servers (mixedModes), and finally pairs that include an unencrypted server
 * (plainOnly). When nothing pairs, the result stays empty. The port helpers take the same 0/1/2
 * mode values as FoundServer::sslMode.
 */
#include "accounts/FoundSettings.h"

#include <QCoreApplication>

namespace qv {

namespace {
const FoundServer* firstOf(const QList<FoundServer>& servers, int sslMode)
{
    // Only valid entries (a host and a positive port) count, and the first in list order wins, so
    // the order offered breaks ties; the pointer refers into the caller's list.
    for (const FoundServer& s : servers)
        if (s.valid() && s.sslMode == sslMode) return &s;
    return nullptr;
}

FoundSettings pickPair(const QList<FoundServer>& incoming, const QList<FoundServer>& outgoing)
{
    FoundSettings r;
    // Mode 1 comes before mode 2, so when both sides offer both, TLS on its own port wins over
    // STARTTLS.
    for (int mode : {1, 2}) {
        const FoundServer* in = firstOf(incoming, mode);
        const FoundServer* out = firstOf(outgoing, mode);
        if (in && out) {
            r.incoming = *in;
            r.outgoing = *out;
            return r;
        }
    }
    // Each side prefers TLS over STARTTLS on its own, so an incoming server with only TLS and an
    // outgoing one with only STARTTLS end up here and are flagged mixedModes.
    const FoundServer* in = firstOf(incoming, 1) ? firstOf(incoming, 1) : firstOf(incoming, 2);
    const FoundServer* out = firstOf(outgoing, 1) ? firstOf(outgoing, 1) : firstOf(outgoing, 2);
    if (in && out) {
        r.incoming = *in;
        r.outgoing = *out;
        r.mixedModes = true;
        return r;
    }
    // Nothing encrypted on at least one side: whatever is offered, flagged so it is never taken silently.
    const FoundServer* plainIn = in ? in : firstOf(incoming, 0);
    const FoundServer* plainOut = out ? out : firstOf(outgoing, 0);
    if (plainIn && plainOut) {
        r.incoming = *plainIn;
        r.outgoing = *plainOut;
        r.plainOnly = true;
    }
    // With no pair at all, r keeps its defaults and found() is false.
    return r;
}

// 0 the best: a pair of one encrypted mode, then encrypted ones of two modes, then unencrypted, then none.
int rank(const FoundSettings& r)
{
    if (!r.found()) return 3;
    if (r.plainOnly) return 2;
    return r.mixedModes ? 1 : 0;
}

} // namespace

FoundSettings pickServers(const QList<FoundServer>& incoming, const QList<FoundServer>& outgoing)
{
    QList<FoundServer> imap, pop3;
    for (const FoundServer& s : incoming)
        (s.kind == MailAccount::Incoming::IMAP ? imap : pop3).append(s);
    const FoundSettings viaImap = pickPair(imap, outgoing);
    const FoundSettings viaPop3 = pickPair(pop3, outgoing);
    // Only a strictly better rank picks POP3. Example: IMAP gives mixedModes (rank 1) and POP3
    // gives a same-mode pair (rank 0), so POP3 is taken; with equal ranks IMAP stays.
    return rank(viaPop3) < rank(viaImap) ? viaPop3 : viaImap;
}

QString sslModeName(int sslMode)
{
    switch (sslMode) {
    case 1:
        return QStringLiteral("TLS");
    case 2:
        return QStringLiteral("STARTTLS");
    default:
        return QCoreApplication::translate("FoundSettings", "unencrypted");
    }
}

int usualPop3Port(int sslMode)
{
    // Every mode other than 1, STARTTLS and unencrypted alike, gets 110.
    return sslMode == 1 ? 995 : 110;
}

int usualImapPort(int sslMode)
{
    return sslMode == 1 ? 993 : 143;
}

int usualIncomingPort(MailAccount::Incoming kind, int sslMode)
{
    return kind == MailAccount::Incoming::IMAP ? usualImapPort(sslMode) : usualPop3Port(sslMode);
}

int usualSmtpPort(int sslMode)
{
    switch (sslMode) {
    case 1:
        return 465;
    case 2:
        return 587;
    default:
        return 25;
    }
}

} // namespace qv
