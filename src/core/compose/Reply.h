#pragma once

#include "compose/ComposeStart.h"

#include <QString>
#include <QStringList>

namespace qv {

class SqliteDb;
struct MessageRow;

enum class ReplyKind { Reply, ReplyToAll, Forward };

// What Reply, Reply to All and Forward put into a fresh composer, from a message row. A null column
// counts as empty text. Reply to All addresses the sender (by name, as the message gave it) and the message's
// own To and Cc (where the row kept them), none of ownAddresses (the user's accounts). Forward attaches the
// message's files: a received one's from downloads (copied into temp, see MessageFiles::forwardedFiles), a
// written one's own. All three continue the message's thread (In-Reply-To and References) and quote it under
// a header naming all its recipients.
// Whether a reply to, or forward of, row starts with Encrypt on: row came as one encrypted message (the kind
// shown decrypted), whose text should not go back out in the clear. Throws StoreError.
bool replyEncrypts(SqliteDb& db, const MessageRow& row);

ComposeStart replyStart(const MessageRow& row, ReplyKind kind, const QString& tempFolder,
                        const QStringList& ownAddresses = {}, const QString& downloadsFolder = {});

} // namespace qv
