/*
 * Keeps the senders allowed remote content as rows of the RemoteSenders table, each stored and
 * looked up under the key remoteSenderKey makes, so reading, allowing and stopping always agree on
 * one form of an address. Both writes commit in a Prompt-priority transaction.
 */
#include "store/RemoteSenders.h"

#include "store/SqliteDb.h"

namespace qv {

QString remoteSenderKey(const QString& address)
{
    return address.trimmed().toCaseFolded();
}

bool remoteAllowedFor(SqliteDb& db, const QString& address)
{
    const QString key = remoteSenderKey(address);
    // A blank or whitespace-only address trims to an empty key and is never allowed.
    if (key.isEmpty()) return false;
    Statement read = db.prepare(QStringLiteral("SELECT 1 FROM RemoteSenders WHERE Address = ?1"));
    read.bind(1, key);
    const bool found = read.step();
    read.reset();
    return found;
}

void allowRemoteFor(SqliteDb& db, const QString& address)
{
    const QString key = remoteSenderKey(address);
    if (key.isEmpty()) return;
    Transaction tx(db.shared_from_this(), Transaction::Priority::Prompt);
    // OR IGNORE makes allowing an already allowed sender a no-op.
    Statement write = db.prepare(QStringLiteral("INSERT OR IGNORE INTO RemoteSenders (Address) VALUES (?1)"));
    write.bind(1, key);
    write.run();
    tx.commit();
}

void stopRemoteFor(SqliteDb& db, const QString& address)
{
    const QString key = remoteSenderKey(address);
    if (key.isEmpty()) return;
    Transaction tx(db.shared_from_this(), Transaction::Priority::Prompt);
    Statement remove = db.prepare(QStringLiteral("DELETE FROM RemoteSenders WHERE Address = ?1"));
    remove.bind(1, key);
    remove.run();
    tx.commit();
}

} // namespace qv
