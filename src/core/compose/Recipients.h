#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The address part of a recipient entry ("Name <a@b>" or "a@b"), lower-cased for comparing.
QString entryAddress(const QString& entry);

struct ReplyAllAddresses
{
    QStringList to;
    QStringList cc;
};

// Reply to All: the sender and every other recipient of the original, in To and Cc as the original had them,
// each address once, none of the user's own addresses.
ReplyAllAddresses replyAllAddresses(const QString& sender, const QStringList& to, const QStringList& cc,
                                    const QStringList& ownAddresses);

} // namespace qv
