/*
 * Decides, for each message number of one receive run, whether it is fetched and whether it is
 * removed from the server, using the server's ids and LIST sizes and the ids the store recorded.
 * The static recorded() reads the Received rows of a mailbox and prunes those the server no longer
 * lists, through forget(). Its result feeds the constructor, after which toFetch() and toRemove()
 * walk the numbers from 1 in server order.
 */
#include "runs/ServerKeep.h"

#include "store/SqliteDb.h"

#include <QSet>

namespace qv {

// A negative RemoveAfterDays is clamped to 0, which turns removal by age off.
ServerKeep::ServerKeep(const MailAccount& account, const QStringList& ids, RecordedIds recorded, qint64 now,
                       QList<qint64> sizes)
    : m_leave(account.LeaveOnServer), m_days(qMax(0, account.RemoveAfterDays)),
      m_whenDeleted(account.RemoveWhenDeleted), m_ids(ids), m_recorded(std::move(recorded)), m_now(now),
      m_sizes(std::move(sizes))
{
}

bool ServerKeep::sizeDiffers(int number) const
{
    const qint64 recorded = m_recorded.value(idOf(number)).size;
    // A sizes list shorter than the id list yields -1 here, as if LIST gave nothing.
    const qint64 listed = m_sizes.value(number - 1, -1);
    // An unknown size on either side never counts as a difference: recorded 2048 and listed 2050
    // differ, recorded 0 never does.
    return recorded > 0 && listed >= 0 && listed != recorded;
}

bool ServerKeep::fetches(int number) const
{
    const QString id = idOf(number);
    // An empty id can never be matched against the store, so such a message is always fetched.
    return id.isEmpty() || !m_recorded.contains(id) || sizeDiffers(number);
}

bool ServerKeep::removes(int number) const
{
    // A message fetched in this run is never removed by this decision, so a reused id is never
    // removed unread.
    if (fetches(number)) return false;
    if (!m_leave) return true;
    const Recorded r = m_recorded.value(idOf(number));
    // Example: with 14 days, a row stored exactly 1209600 seconds before now is removed; storedAt
    // 0 is never old.
    if (m_whenDeleted && r.rowGone) return true;
    // A day is 24 hours from the moment it was stored; a date from the future never counts as old.
    return m_days > 0 && r.storedAt > 0 && m_now - r.storedAt >= qint64(m_days) * 86400;
}

bool ServerKeep::removesOnceStored(int number) const
{
    (void)number;
    // Depends only on the account's setting; the message number plays no part.
    return !m_leave;
}

QList<int> ServerKeep::toFetch() const
{
    QList<int> out;
    for (int n = 1; n <= m_ids.size(); ++n)
        if (fetches(n)) out << n;
    return out;
}

QList<int> ServerKeep::toRemove() const
{
    QList<int> out;
    for (int n = 1; n <= m_ids.size(); ++n)
        if (removes(n)) out << n;
    return out;
}

QString ServerKeep::mailboxOf(const MailAccount& account)
{
    // The host is trimmed and lowercased so stray spaces or case do not split one mailbox's
    // records; the user name is kept as typed.
    return account.Username + u'@' + account.POP3.trimmed().toLower();
}

ServerKeep::RecordedIds ServerKeep::recorded(SqliteDb& db, const QString& mailbox,
                                             const QStringList& onServer)
{
    // A row keeps its Ran through every move between folders: no folder holding it means deleted for good.
    auto read = [&] {
        // The fourth column is true only when Ran is set and no folder table holds that Ran; a
        // NULL Ran makes it false.
        Statement st = db.prepare(QStringLiteral(
            "SELECT r.Uidl, r.StoredAt, r.Size, r.Ran IS NOT NULL AND NOT EXISTS (SELECT 1 FROM main.Inbox "
            "WHERE Ran "
            "= "
            "r.Ran) AND NOT EXISTS (SELECT 1 FROM main.Drafts WHERE Ran = r.Ran) AND NOT EXISTS (SELECT 1 "
            "FROM "
            "main.Sent WHERE Ran = r.Ran) AND NOT EXISTS (SELECT 1 FROM main.Spam WHERE Ran = r.Ran) AND NOT "
            "EXISTS (SELECT 1 FROM main.Trash WHERE Ran = r.Ran) FROM Received r WHERE r.Mailbox = ?1"));
        st.bind(1, mailbox);
        RecordedIds ids;
        while (st.step())
            ids.insert(st.column(0).toString(),
                       Recorded{st.columnInt64(1), st.columnInt64(3) != 0, st.columnInt64(2)});
        st.reset();
        return ids;
    };
    RecordedIds ids = read();
    // An empty id in the server's list could be one that is recorded, so nothing is pruned.
    if (onServer.contains(QString())) return ids;
    const QSet<QString> present(onServer.begin(), onServer.end());
    QStringList gone;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        if (!present.contains(it.key())) gone << it.key();
    // Gone from the server: no run can meet it again.
    forget(db, mailbox, gone);
    // Dropped from the result only after forget() has committed; when it throws, the caller gets
    // no result.
    for (const QString& id : std::as_const(gone))
        ids.remove(id);
    return ids;
}

void ServerKeep::forget(SqliteDb& db, const QString& mailbox, const QStringList& ids)
{
    if (ids.isEmpty()) return;
    // One transaction so header digests and id rows go together or not at all.
    Transaction tx(db.shared_from_this(), Transaction::Priority::Prompt);
    Statement heads =
        db.prepare(QStringLiteral("DELETE FROM ReceivedHeads WHERE Mailbox = ?1 AND Ran = (SELECT "
                                  "Ran FROM Received WHERE Mailbox = ?1 AND Uidl = ?2)"));
    Statement st = db.prepare(QStringLiteral("DELETE FROM Received WHERE Mailbox = ?1 AND Uidl = ?2"));
    for (const QString& id : ids) {
        // The header digests go first: their subquery finds the Ran through the Received row that
        // the next statement deletes.
        heads.bind(1, mailbox);
        heads.bind(2, id);
        heads.run();
        st.bind(1, mailbox);
        st.bind(2, id);
        st.run();
    }
    tx.commit();
}

} // namespace qv
