#include "mail/MessageIds.h"

#include <QRegularExpression>

namespace qv {

namespace {
// A References line that stays well within a header line's limit, folded or not.
constexpr qsizetype kMostReferenceChars = 900;
constexpr int kMostReferences = 20;
} // namespace

QString messageIdText(const QString& id)
{
    QString bare = id.trimmed();
    if (bare.startsWith(u'<') && bare.endsWith(u'>')) bare = bare.mid(1, bare.size() - 2);
    if (bare.isEmpty() || bare.size() > 250 || bare.count(u'@') != 1 || bare.startsWith(u'@') ||
        bare.endsWith(u'@'))
        return {};
    for (const QChar c : bare)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || c == u'<' || c == u'>' || c == u'"' || c == u'\\')
            return {};
    return u'<' + bare + u'>';
}

QStringList messageIds(const QString& text)
{
    QStringList out;
    static const QRegularExpression bracketed(QStringLiteral("<([^<>]*)>"));
    bool any = false;
    for (auto it = bracketed.globalMatch(text); it.hasNext();) {
        any = true;
        const QString id = messageIdText(it.next().captured(1));
        if (!id.isEmpty()) out << id;
    }
    // Some programs leave the brackets off a single id.
    if (!any) {
        const QString id = messageIdText(text);
        if (!id.isEmpty()) out << id;
    }
    return out;
}

ThreadHeaders replyThread(const QString& messageId, const QString& references, const QString& inReplyTo)
{
    ThreadHeaders t;
    t.inReplyTo = messageIdText(messageId);
    if (t.inReplyTo.isEmpty()) return t;
    QStringList ids = messageIds(references);
    if (ids.isEmpty()) {
        const QStringList parent = messageIds(inReplyTo);
        if (parent.size() == 1) ids = parent;
    }
    ids.removeAll(t.inReplyTo);
    ids << t.inReplyTo;
    // The first id names the thread's start; the latest ones its recent branch.
    auto length = [](const QStringList& list) { return list.join(u' ').size(); };
    while (ids.size() > 2 && (ids.size() > kMostReferences || length(ids) > kMostReferenceChars))
        ids.removeAt(1);
    t.references = ids.join(u' ');
    return t;
}

} // namespace qv
