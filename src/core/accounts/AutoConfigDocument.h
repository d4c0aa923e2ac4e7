#pragma once

#include "accounts/FoundSettings.h"

#include <QByteArray>
#include <QList>

namespace qv {

// A provider's clientConfig document (config-v1.1.xml): its IMAP, POP3 and SMTP servers, user names filled
// in from the address (%EMAILADDRESS%, %EMAILLOCALPART%, %EMAILDOMAIN%). Other server types are ignored.
class AutoConfigDocument
{
  public:
    static AutoConfigDocument parse(const QByteArray& xml, const QString& address);

    QList<FoundServer> incoming;
    QList<FoundServer> outgoing;
    QString error; // why the document could not be read, or empty

    // The best pair for one account (pickServers): IMAP where offered, the same TLS mode on both, TLS on its
    // own port first, then STARTTLS; unencrypted only when nothing else is offered (and then flagged).
    FoundSettings choose(const QString& source) const;
};

} // namespace qv
