#pragma once

#include "mail/MailResult.h"
#include "mail/TMessage.h"
#include "runs/ServerKeep.h"
#include "store/SqliteDb.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantHash>
#include <functional>
#include <memory>

namespace qv {

// Files received messages on a worker thread, through a connection of its own to the main data file, so the
// window's thread never waits for the write lock or the disk. A batch's attachments and pictures are written
// first; then its rows, each with its server id, are committed in one transaction. One batch at a time, from
// one thread.
class ReceivedFiler
{
  public:
    struct Place
    {
        QString mainFile;
        QString downloads;
        QString temp;
        QString accountAddress; // ToEmailAddress of every row
        QString mailbox;        // the account's mailbox, as the server ids are recorded
    };
    struct Incoming
    {
        int index = 0; // the message number on the server
        QString uidl;  // its server id, or empty
        std::shared_ptr<TMessage> message;
        qint64 listed = -1; // the size LIST gave it, recorded with its id; -1: none
        // Its id cannot tell whether an earlier run stored it (none, or one recorded for another size): it is
        // known by its header block instead, and not filed again.
        bool byHead = false;
    };
    struct Batch
    {
        QList<Incoming> messages;
    };
    struct Stored
    {
        int index = 0;
        bool spam = false;
        qint64 rowId = 0;
    };
    struct Filed
    {
        QList<Stored> stored; // committed, in message order
        QList<int> known;     // not filed: an earlier run stored them
        QStringList written;  // files of the stored messages, not yet synced to disk
        int failures = 0;     // messages that could not be stored whole (nothing of them is left)
        MailResult error;     // the first failure: a StoreFault, with its errno when the system named one
    };

    // filed(index) is called on the worker once message index's row is written in its open transaction.
    ReceivedFiler(Place place, std::function<void(int)> filed);

    // The ids of the mailbox an earlier run stored, after forgetting those no longer on the server. Throws
    // StoreError.
    ServerKeep::RecordedIds knownIds(const QStringList& onServer);
    // Forgets ids, and header digests, whose messages the server has removed for good. Throws StoreError.
    void forgetIds(const QStringList& ids, const QList<QByteArray>& digests = {});
    Filed file(const Batch& batch);

    // The row a received message becomes, its attachments and pictures written: the same for every kind of
    // incoming server. spam: as a Spam row (its text only, no picture files). rans: Rans the caller's batch
    // took already. On failure (error set) nothing of it is left.
    struct Row
    {
        QVariantHash values;
        QStringList written; // its files, not yet synced to disk
        QString pictures;    // its own folder of inline pictures, or empty
        MailResult error;
        void discard() const;
    };
    // ran: the Ran the row keeps (a row written again whole); -1: a free one.
    Row messageRow(const TMessage& message, bool spam, const QSet<int>& rans, int ran = -1);
    // Appends rows to folder's table, after (and numbered above) every row there, in an open transaction of
    // db; their rowids, in order. Throws StoreError.
    static QList<qint64> insertRows(SqliteDb& db, const QString& folder, QList<QVariantHash> rows);
    // The filer's own connection to the main file. Throws StoreError.
    SqliteDb& connection() { return db(); }

  private:
    struct Prepared;
    SqliteDb& db();
    void buildRow(const TMessage& message, bool spam, const QSet<int>& rans, Row& out, int ran = -1);
    void commit(QList<Prepared>& rows);
    bool storedBefore(const Incoming& in);
    void recordId(const QString& uidl, const QVariant& ran, qint64 storedAt, qint64 listed);

    Place m_place;
    std::function<void(int)> m_filed;
    std::shared_ptr<SqliteDb> m_db;
};

} // namespace qv
