#include "desktop/LinkRule.h"

#include "desktop/Mailto.h"

#include <QRegularExpression>

namespace qv {

namespace {

// A host as compared: ASCII form, lower case, without a final dot or a leading "www.".
QString comparedHost(const QString& host)
{
    QString h = QString::fromLatin1(QUrl::toAce(host.trimmed()));
    if (h.isEmpty()) h = host.trimmed();
    h = h.toLower();
    if (h.endsWith(u'.')) h.chop(1);
    if (h.startsWith(QLatin1String("www."))) h.remove(0, 4);
    return h;
}

QString comparedAddress(const QString& address)
{
    const qsizetype at = address.lastIndexOf(u'@');
    return at < 0 ? address.trimmed().toCaseFolded()
                  : address.left(at).trimmed().toCaseFolded() + u'@' + comparedHost(address.mid(at + 1));
}

// What the text shows: a web host or a mail address (as compared), or nothing.
struct Shown
{
    enum Kind { None, Web, Mail } kind = None;
    QString value;
};

Shown shownAddress(QString text)
{
    text = text.trimmed();
    if (text.size() > 2 && text.front() == u'<' && text.back() == u'>') text = text.mid(1, text.size() - 2);
    static const QRegularExpression space(QStringLiteral("\\s"));
    if (text.isEmpty() || text.contains(space)) return {};
    if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        const auto link = parseMailto(text);
        return link && link->to.size() == 1 ? Shown{Shown::Mail, comparedAddress(link->to.first())} : Shown{};
    }
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*://"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (scheme.match(text).hasMatch()) {
        const QUrl url(text);
        return url.host().isEmpty() ? Shown{} : Shown{Shown::Web, comparedHost(url.host())};
    }
    static const QRegularExpression mail(QStringLiteral("^[^@/:]+@[^@/:]+\\.[^@/:.]+$"));
    if (mail.match(text).hasMatch()) return {Shown::Mail, comparedAddress(text)};
    // Labels of letters, digits and hyphens, the last of letters; a port and a path may follow.
    static const QRegularExpression domain(
        QStringLiteral("^((?:[\\p{L}\\p{N}-]+\\.)+\\p{L}[\\p{L}\\p{N}-]*)\\.?(?::\\d+)?(?:[/?#].*)?$"));
    if (const auto m = domain.match(text); m.hasMatch()) return {Shown::Web, comparedHost(m.captured(1))};
    return {};
}

} // namespace

LinkAction linkAction(const QUrl& url)
{
    if (!url.isValid()) return LinkAction::None;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        // A user name before the host ("https://bank.example@evil.example") only dresses up where it goes.
        return url.host().isEmpty() || !url.userInfo().isEmpty() ? LinkAction::None : LinkAction::Browser;
    if (scheme == QLatin1String("mailto"))
        return parseMailto(url.toString(QUrl::FullyEncoded)) ? LinkAction::Composer : LinkAction::None;
    return LinkAction::None;
}

namespace {

// The shown address is where target leads.
bool leadsTo(const Shown& shown, const QUrl& target)
{
    if (target.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        const auto link = parseMailto(target.toString(QUrl::FullyEncoded));
        return shown.kind == Shown::Mail && link && link->to.size() == 1 &&
               comparedAddress(link->to.first()) == shown.value;
    }
    return shown.kind == Shown::Web && shown.value == comparedHost(target.host());
}

// The text as read: characters that draw nothing (zero-width, soft hyphen, direction marks) left out, and
// the full stops a host name may be written with made plain ones.
QString asRead(QString text)
{
    static const QRegularExpression invisible(QStringLiteral("\\p{Cf}"));
    text.remove(invisible);
    for (const char16_t stop : {u'\u3002', u'\uff0e', u'\uff61'})
        text.replace(QChar(stop), u'.');
    return text;
}

} // namespace

QString misleadingLinkText(const QString& text, const QUrl& target)
{
    const QString read = asRead(text);
    const Shown shown = shownAddress(read);
    if (shown.kind != Shown::None) return leadsTo(shown, target) ? QString() : text.trimmed();
    // Words around an address do not hide it. A word alone counts only with a top-level name of two
    // letters or more: "e.g." is no host.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression edges(QStringLiteral("^[\"'(\\[{,;:!?.]+|[\"')\\]},;:!?.]+$"));
    for (QString word : read.split(space, Qt::SkipEmptyParts)) {
        word.remove(edges);
        const Shown one = shownAddress(word);
        if (one.kind == Shown::None || leadsTo(one, target)) continue;
        if (one.kind == Shown::Web && one.value.section(u'.', -1).size() < 2) continue;
        return text.trimmed();
    }
    return {};
}

} // namespace qv
