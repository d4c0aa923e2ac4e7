/*
 * Builds Reply to All lists: one set of seen addresses, seeded with the user's own, filters the
 * sender, then To, then Cc, so each address appears once and the user's own are dropped.
 */
#include "compose/Recipients.h"

#include <QSet>

namespace qv {

QString entryAddress(const QString& entry)
{
    const qsizetype open = entry.lastIndexOf(u'<');
    const qsizetype close = entry.lastIndexOf(u'>');
    // "Name <a@b>" gives "a@b"; without a '>' after the last '<', the whole entry counts as the
    // address.
    const QString address = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : entry;
    return address.trimmed().toLower();
}

ReplyAllAddresses replyAllAddresses(const QString& sender, const QStringList& to, const QStringList& cc,
                                    const QStringList& ownAddresses)
{
    QSet<QString> seen;
    for (const QString& own : ownAddresses)
        seen.insert(entryAddress(own));
    ReplyAllAddresses out;
    auto add = [&seen](QStringList& into, const QString& entry) {
        const QString address = entryAddress(entry);
        if (address.isEmpty() || seen.contains(address)) return;
        seen.insert(address);
        into << entry.trimmed();
    };
    // Even a message the user sent to himself gets its sender back.
    if (!sender.trimmed().isEmpty()) {
        // The sender's address leaves the seen set just long enough to be added, so it is kept
        // even when it is the user's own.
        seen.remove(entryAddress(sender));
        add(out.to, sender);
        for (const QString& own : ownAddresses)
            seen.insert(entryAddress(own));
    }
    for (const QString& entry : to)
        add(out.to, entry);
    for (const QString& entry : cc)
        add(out.cc, entry);
    return out;
}

} // namespace qv
