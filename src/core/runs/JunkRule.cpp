/*
 * Decides whether a sender is junk from two address lists, read either through Datasets or through
 * a worker's own SQLite connection. Both overloads trim the address and turn it into lookup keys
 * with keysOf. They check the safe list first, so a sender named on both lists is not junk. A
 * StoreError from either lookup counts as not junk.
 */
#include "runs/JunkRule.h"

#include "store/MessageRows.h"

namespace qv {

namespace {

// What an entry may say to name this sender.
QStringList keysOf(const QString& sender)
{
    QStringList keys{sender};
    const qsizetype at = sender.indexOf(u'@');
    if (at >= 0 && at + 1 < sender.size()) {
        const QString domain = sender.mid(at + 1);
        keys << domain << u'@' + domain;
    }
    return keys;
}

// Reads the list without moving its current row: the options window may be showing it.
bool listed(Dataset* list, const QStringList& keys)
{
    for (const QString& key : keys)
        if (MessageRows::contains(*list, QStringLiteral("Adrs"), key, Dataset::CaseInsensitive)) return true;
    return false;
}

bool listed(SqliteDb& db, const QString& table, const QStringList& keys)
{
    // The comparison of MessageRows::contains with CaseInsensitive.
    Statement st = db.prepareCached(QStringLiteral("SELECT 1 FROM %1 WHERE qv_match(Adrs, ?1, 1, 0) LIMIT 1")
                                        .arg(quoteIdentifier(table)));
    for (const QString& key : keys) {
        st.bind(1, key);
        const bool found = st.step();
        // The statement is cached, so it must be reset before the next key is bound or before
        // another caller steps it.
        st.reset();
        if (found) return true;
    }
    return false;
}

} // namespace

bool isJunkSender(Dataset* safeSenders, Dataset* blockedSenders, const QString& address)
{
    const QString sender = address.trimmed();
    // A blank address is never junk, and no list is read for it.
    if (sender.isEmpty()) return false;
    const QStringList keys = keysOf(sender);
    try {
        if (listed(safeSenders, keys)) return false;
        return listed(blockedSenders, keys);
    } catch (const StoreError&) {
        return false;
    }
}

bool isJunkSender(SqliteDb& db, const QString& address)
{
    const QString sender = address.trimmed();
    if (sender.isEmpty()) return false;
    const QStringList keys = keysOf(sender);
    try {
        if (listed(db, QStringLiteral("SafeSenders"), keys)) return false;
        return listed(db, QStringLiteral("BlockedSenders"), keys);
    } catch (const StoreError&) {
        return false;
    }
}

} // namespace qv
