#pragma once

#include "mail/MailResult.h"
#include "mail/OutgoingMessage.h"

#include <QString>
#include <QStringList>

namespace qv {

// What a message may carry of the local disk: the pictures the user put into it, and the quoted message's own
// inline images (its folder). Nothing else local is ever read for sending.
struct LocalImages
{
    QStringList files;
    QString folder;
    bool allows(const QString& path) const;
};

// The body to send: every image source naming an allowed local file becomes "cid:" + a content id of its own
// and the file an inline part of message; every other local reference (image sources, other attributes,
// styles) is taken out, so the sent HTML names no local path. Remote and cid: references stay.
// A file that cannot be read gives an Unreadable result that names it.
MailAnswer<QString> EmbedInlineImages(const QString& html, const LocalImages& allowed,
                                      OutgoingMessage& message);

} // namespace qv
