#pragma once

#include "accounts/MailAccount.h"

#include <QString>
#include <QStringList>

namespace qv {

// A message as the composer held it when Send or Save Draft was pressed, read once before the window closed.
// The send run and the draft writer work from this copy only.
struct ComposedMessage
{
    QString to;
    QString cc;
    QString subject;
    QString html;                 // the whole document
    QStringList attachmentFiles;  // full paths, in the order attached
    QStringList attachmentLines;  // the attachment list as shown (the Att column)
    QStringList insertedPictures; // picture files the user put into this message: the only local images sent
    QString quotedImagesFolder;   // the quoted message's own inline images (temp/<Ran>), or empty
    qint64 draftRowId = 0;        // the Drafts row the composer was opened from (or Send kept it in), or 0
    QString messageId;            // "<id@domain>" once Send kept it in Drafts: the row is being sent
    QString inReplyTo;            // the message this one answers or forwards ("<id>"), or empty
    QString references;           // its thread, "<id> <id> ...", or empty
    MailAccount sender;           // the account chosen in "Send via:", with its own security and password
    bool sign = false;            // OpenPGP: signed with the account's key
    bool encrypt = false;         // OpenPGP: encrypted to every recipient and the sender
};

// The Pictures column of a written message: the inserted pictures, and the quoted message's picture folder,
// so a reopened draft or a forwarded sent message still shows and sends them.
inline QString storedPictures(const ComposedMessage& m)
{
    QStringList all = m.insertedPictures;
    if (!m.quotedImagesFolder.isEmpty()) all << m.quotedImagesFolder;
    return all.join(u'\n');
}

} // namespace qv
