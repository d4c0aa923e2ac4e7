#pragma once

#include "accounts/MailAccount.h"
#include "crypto/PgpKeys.h"
#include "mail/MailResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv {

class OutgoingMessage;

namespace pgp {

// What the send job asks for one message.
struct SendChoice
{
    bool sign = false;
    bool encrypt = false;
};

// The Autocrypt (Level 1) header line of address's key: "Autocrypt: addr=...; [prefer-encrypt=mutual; ]
// keydata=..." folded on lines of at most 78 characters, CRLF after each.
QByteArray autocryptHeader(const QString& address, const QByteArray& keydata, bool preferEncrypt);

// Makes message (built, its Message-ID fixed) what goes out: signed and/or encrypted as PGP/MIME (RFC 3156)
// with the whole body inside, to every recipient and the sender's own key, with the Autocrypt header of the
// account's key. A recipient without a key in the keyring is encrypted to the key peers (Autocrypt) holds
// for them, which stays out of the keyring. The message is frozen: toMime() gives these bytes, and the Sent
// copy on a server is made of them too. Any failure is one sentence and leaves nothing to send.
MailResult protectOutgoing(OutgoingMessage& message, const MailAccount& account, const SendChoice& choice,
                           const PeerKeys& peers = {});

} // namespace pgp
} // namespace qv
