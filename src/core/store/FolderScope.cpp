/*
 * Builds the SQL condition that limits a folder table to the scope's account, using the account
 * and mailbox numbers only.
 */
#include "store/FolderScope.h"

namespace qv {

QString FolderScope::condition(const QString& table) const
{
    if (table == QLatin1String("ServerFolders")) {
        // "0" is false for each row, so ServerFolders shows nothing without a mailbox.
        if (everyAccountShown() || mailboxId <= 0) return QStringLiteral("0");
        return QStringLiteral(
                   "AccountId = %1 AND Mailbox = (SELECT Name FROM OpenedMailboxes WHERE Id = %2 AND "
                   "AccountId = %1)")
            .arg(accountId)
            .arg(mailboxId);
    }
    if (everyAccountShown()) return {};
    const QString id = QString::number(accountId);
    if (imap) return QStringLiteral("AccountId = ") + id;
    const QString address = QStringLiteral("(SELECT EmailAddress FROM Accounts WHERE Id = %1)").arg(id);
    const QString local = QStringLiteral("AccountId IS NULL AND ");
    // What the account sent or drafted names it as the sender; what came to it, as the recipient.
    if (table == QLatin1String("Drafts") || table == QLatin1String("Sent"))
        return local + QStringLiteral("FromEmailAddress = ") + address;
    // Rows that reached Trash from Drafts or Sent match by sender. All others, a null Origin
    // included, match by recipient.
    if (table == QLatin1String("Trash"))
        return local +
               QStringLiteral("((Origin IN ('Drafts', 'Sent') AND FromEmailAddress = %1) OR "
                              "(coalesce(Origin, '') NOT IN ('Drafts', 'Sent') AND ToEmailAddress = %1))")
                   .arg(address);
    return local + QStringLiteral("ToEmailAddress = ") + address;
}

} // namespace qv
