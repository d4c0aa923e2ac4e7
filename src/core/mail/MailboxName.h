#pragma once

#include <QString>

namespace qv {

// A mailbox name as a server spells it (modified UTF-7 of RFC 3501 5.1.3) in the letters a user reads. A name
// that is not valid modified UTF-7 is shown as it stands: it still names its mailbox.
QString decodeMailboxName(const QString& name);

} // namespace qv
