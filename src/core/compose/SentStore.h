#pragma once

#include "compose/Composition.h"

namespace qv {

class Tdm;

// Files a message the server accepted: a Sent row, and the draft it was opened from removed, in one
// transaction. Returns the Sent row's identity; throws StoreError with the file unchanged.
qint64 fileSent(Tdm& dm, const ComposedMessage& message);

} // namespace qv
