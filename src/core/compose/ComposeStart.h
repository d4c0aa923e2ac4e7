#pragma once

#include <QString>
#include <QStringList>

namespace qv {

struct MailtoLink;

// How a composer starts, handed to it whole when it is made: nothing is set on it from outside afterwards.
struct ComposeStart
{
    enum class Kind { New, Reply, ReplyToAll, Forward, Draft, Mailto };
    Kind kind = Kind::New;
    qint64 draftRowId = 0; // Draft: the Drafts row the composer is filled from (and saves back into)
    QString to;
    QString cc;
    QString subject;
    QString caption;         // the window's title; empty for the composer's own
    QString bodyHtml;        // appended to the empty body once it has loaded; empty: nothing
    QString quotedFolder;    // the quoted message's own inline images (temp/<Ran>), empty when it has none
    QStringList pictures;    // pictures a written message (Sent, Drafts) carried
    QStringList attachments; // files attached from the start (a forward's): the user may remove them
    QString note;            // a line for the composer's status bar, or empty
    QString inReplyTo;       // a reply's or forward's threading headers, from the original ("<id>")
    QString references;      // "<id> <id> ..."
    bool encrypt = false;    // Encrypt starts on (a reply to encrypted mail), whatever the account's default

    bool fromDraft() const { return kind == Kind::Draft; }
};

ComposeStart newMessageStart();
ComposeStart draftStart(qint64 draftRowId);
// To, Cc and Subject as the link gives them; its body as text; a Bcc it named is left out, and said so.
ComposeStart mailtoStart(const MailtoLink& link);

} // namespace qv
