#pragma once

#include "accounts/MailAccount.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

class SqliteDb;

// Which waiting messages a receive run fetches and which it removes from the server. A message whose server
// id is recorded was stored by an earlier run and is never fetched again. Without "leave on server" every
// stored message is removed; with it, a recorded message is removed only once it is old enough or its row was
// deleted for good, as the account says. A message without a usable id cannot be recognized later, so it is
// removed once stored unless the account leaves mail on the server; kept, each run fetches it again and knows
// it by its header block (ReceivedFiler). A recorded id the server now lists with another size names another
// message (a server may give an id again): that message is fetched, never removed unread.
class ServerKeep
{
  public:
    // What the store knows of one recorded id.
    struct Recorded
    {
        qint64 storedAt = 0;  // when its row was stored, seconds since 1970 UTC; 0: not known
        bool rowGone = false; // its row is in no folder any more
        qint64 size = 0;      // the size the server listed with it; 0: not known
    };
    using RecordedIds = QHash<QString, Recorded>;

    // Removes everything, fetches everything: a run that has listed nothing yet.
    ServerKeep() = default;
    // ids: the server ids by message number (an empty one is not usable); now: seconds since 1970 UTC;
    // sizes: what LIST gave by message number (-1: nothing).
    ServerKeep(const MailAccount& account, const QStringList& ids, RecordedIds recorded, qint64 now,
               QList<qint64> sizes = {});

    // Message number (from 1) is fetched: no id of it is recorded, or the recorded one names another message.
    bool fetches(int number) const;
    // A recorded message (one not fetched) is removed from the server in this run.
    bool removes(int number) const;
    // The message's id is recorded, also when it names another message now.
    bool recorded(int number) const { return m_recorded.contains(idOf(number)); }
    // A message this run stored is removed from the server once it is safely on disk.
    bool removesOnceStored(int number) const;

    // The message numbers of this run to fetch, and the recorded ones to remove, in server order.
    QList<int> toFetch() const;
    QList<int> toRemove() const;

    // The mailbox the ids of account are recorded for: its user at its incoming server. Not its port: another
    // port (another SSL mode) reaches the same mailbox, whose messages must not come twice.
    static QString mailboxOf(const MailAccount& account);

    // The ids recorded for mailbox, after forgetting those no longer on its server (onServer: its whole list
    // of ids; nothing is forgotten when an entry of it is empty: the missing id may be one recorded). Throws
    // StoreError.
    static RecordedIds recorded(SqliteDb& db, const QString& mailbox, const QStringList& onServer);
    // Forgets these ids of mailbox and the header digests of their messages: the messages are gone from the
    // server, and a later message there may be given one of the ids. Throws StoreError.
    static void forget(SqliteDb& db, const QString& mailbox, const QStringList& ids);

  private:
    QString idOf(int number) const { return m_ids.value(number - 1); }
    bool sizeDiffers(int number) const;

    bool m_leave = false;
    int m_days = 0;
    bool m_whenDeleted = false;
    QStringList m_ids;
    RecordedIds m_recorded;
    qint64 m_now = 0;
    QList<qint64> m_sizes;
};

} // namespace qv
