#pragma once

#include <QString>
#include <QStringList>

namespace qv {

class Dataset;

// What Reply, Reply to All and Forward put into a fresh composer, from a message row.
struct ReplyStart
{
    QString to;
    QString subject;
    QString caption;
    QString pendingHtml;      // the quote, reduced to safe HTML (see safeQuote); empty: nothing to append
    QString quotedFolder;     // the message's own inline images (temp/<Ran>), empty when it has none
    QStringList pictures;     // pictures a written message (Sent, Drafts) carried
};

enum class ReplyKind { Reply, ReplyToAll, Forward };

// Reads the table's current row; a null column counts as empty text. Reply to All addresses the sender only,
// as Reply does.
ReplyStart replyStart(const Dataset& table, ReplyKind kind, const QString& tempFolder);

} // namespace qv
