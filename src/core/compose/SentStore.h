#pragma once

#include "compose/Composition.h"

namespace qv {

class Tdm;

// Files a message the server accepted: a Sent row, and the draft it was opened from removed, in one
// transaction. source: the bytes of a signed or encrypted message as they went out, kept with the row (and
// what an IMAP account's server Sent gets); an encrypted message's row keeps no text of its own. Returns the
// Sent row's identity; throws StoreError with the file unchanged.
qint64 fileSent(Tdm& dm, const ComposedMessage& message, const QByteArray& source = {});

} // namespace qv
