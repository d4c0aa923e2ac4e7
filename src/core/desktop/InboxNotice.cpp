/*
 * Builds the new-mail notice and the tray tip from the Inbox dataset: only when exactly one
 * message arrived is the newest row read for its sender and subject, which newMailNotice then
 * words.
 */
#include "desktop/InboxNotice.h"

#include "store/MessageRows.h"

#include <QCoreApplication>

namespace qv {

std::optional<NewMailNotice> inboxNotice(const Dataset& inbox, int arrived)
{
    if (arrived <= 0) return std::nullopt;
    QString sender, subject;
    // With several arrivals the notice shows only a count, so the store is not read; an inactive
    // or empty dataset leaves both strings empty, worded later as an unknown sender and no
    // subject.
    if (arrived == 1 && inbox.active() && !inbox.isEmpty()) {
        const QVector<QVariantList> rows = MessageRows::newestRows(
            inbox,
            {QStringLiteral("FromName"), QStringLiteral("FromEmailAddress"), QStringLiteral("Subject")}, 1);
        if (!rows.isEmpty()) {
            // A sender without a name goes by the address.
            sender = rows[0][0].toString().isEmpty() ? rows[0][1].toString() : rows[0][0].toString();
            subject = rows[0][2].toString();
        }
    }
    return newMailNotice(arrived, sender, subject);
}

QString unreadTip(const Dataset& inbox)
{
    // An inactive dataset counts as zero unread, which gives the bare program name.
    return unreadTip(inbox.active() ? MessageRows::unreadCount(inbox) : 0);
}

QString unreadTip(int unread)
{
    return unread == 0
               ? QStringLiteral("Quorvane")
               : QCoreApplication::translate("InboxNotice", "Quorvane: %1 unread in the Inbox").arg(unread);
}

} // namespace qv
