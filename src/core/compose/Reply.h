#pragma once

#include "compose/ComposeStart.h"

#include <QString>

namespace qv {

class Dataset;

enum class ReplyKind { Reply, ReplyToAll, Forward };

// What Reply, Reply to All and Forward put into a fresh composer, from the table's current row. A null column
// counts as empty text. Reply to All addresses the sender only, as Reply does.
ComposeStart replyStart(const Dataset& table, ReplyKind kind, const QString& tempFolder);

} // namespace qv
