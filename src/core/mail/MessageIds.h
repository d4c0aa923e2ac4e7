#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The message ids a header value names ("<a@b> <c@d>", brackets optional, comments and junk between them
// skipped), each as "<id>". Only what goes out safely is kept: printable ASCII without blanks, brackets or
// quotes, one "@", at most 250 characters.
QStringList messageIds(const QString& text);

// One id as "<id>", or empty when it is none.
QString messageIdText(const QString& id);

// The threading headers of a reply or forward to a message (RFC 5322 3.6.4).
struct ThreadHeaders
{
    QString inReplyTo;  // "<id>", or empty
    QString references; // "<id> <id> ...", or empty
};
// From the original's own Message-ID, References and In-Reply-To: References is the original's References
// (or, without any, its one In-Reply-To) followed by its Message-ID, held to the first id and the latest
// ones when long. Empty when the original has no Message-ID.
ThreadHeaders replyThread(const QString& messageId, const QString& references, const QString& inReplyTo);

} // namespace qv
