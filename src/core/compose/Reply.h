#pragma once

#include "compose/ComposeStart.h"
#include "crypto/PgpRead.h"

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

// shown: the reading of row the user saw decrypted, or null. Then the quote is its decrypted body (its
// pictures inside it as data: URLs, nothing written to a file), the subject its protected one where it has
// one, and a Forward attaches nothing: the row's files are the ciphertext, and the decrypted attachments are
// saved by the user from the preview and attached by hand (a copy in temp would outlive the composer, and
// Encrypt may be turned off before it is sent).
ComposeStart replyStart(const MessageRow& row, ReplyKind kind, const QString& tempFolder,
                        const QStringList& ownAddresses = {}, const QString& downloadsFolder = {},
                        const PgpRead::Reading* shown = nullptr);

} // namespace qv
