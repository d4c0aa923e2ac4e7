#include "runs/JunkRule.h"

#include "store/MessageRows.h"

namespace qv {

namespace {

// Reads the list without moving its current row: the options window may be showing it.
bool listed(Dataset* list, const QStringList& keys)
{
    for (const QString& key : keys)
        if (MessageRows::contains(*list, QStringLiteral("Adrs"), key, Dataset::CaseInsensitive)) return true;
    return false;
}

} // namespace

bool isJunkSender(Dataset* safeSenders, Dataset* blockedSenders, const QString& address)
{
    const QString sender = address.trimmed();
    if (sender.isEmpty()) return false;
    QStringList keys{sender};
    const qsizetype at = sender.indexOf(u'@');
    if (at >= 0 && at + 1 < sender.size()) {
        const QString domain = sender.mid(at + 1);
        keys << domain << u'@' + domain;
    }
    try {
        if (listed(safeSenders, keys)) return false;
        return listed(blockedSenders, keys);
    } catch (const StoreError&) {
        return false;
    }
}

} // namespace qv
