#include "desktop/LinkRule.h"

#include "desktop/Mailto.h"

#include <QRegularExpression>
#include <memory>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uspoof.h>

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
        if (url.host().isEmpty()) return {};
        // A user name before the host is read as the host ("https://bank.example@evil.example"): such an
        // address shows a place it does not lead to, whatever its target.
        if (!url.userInfo().isEmpty()) return {Shown::Web, url.userInfo() + u'@' + comparedHost(url.host())};
        return {Shown::Web, comparedHost(url.host())};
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

// The text in the order it is drawn, where explicit direction overrides turn it round.
QString visualOrder(const QString& text)
{
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(ubidi_open(), &ubidi_close);
    if (!bidi) return {};
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()),
                  UBIDI_DEFAULT_LTR, nullptr, &error);
    QString out(text.size(), QChar());
    const int32_t n = ubidi_writeReordered(bidi.get(), reinterpret_cast<UChar*>(out.data()),
                                           int32_t(out.size()), UBIDI_REMOVE_BIDI_CONTROLS, &error);
    if (U_FAILURE(error)) return {};
    out.truncate(n);
    return out;
}

bool hasDirectionControls(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200f || u == 0x061c)
            return true;
    }
    return false;
}

// What a reader takes a character for when it is a separator of an address: anything drawn like a full stop,
// a slash, a colon or an at sign (the UTS #39 skeleton after compatibility folding) counts as one. Letters
// and digits are left alone: a look-alike letter makes another host, which the comparison already tells
// apart.
QString asSeparator(char32_t c)
{
    static const auto checker = [] {
        UErrorCode error = U_ZERO_ERROR;
        USpoofChecker* made = uspoof_open(&error);
        return std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)>(U_SUCCESS(error) ? made : nullptr,
                                                                        &uspoof_close);
    }();
    // Full stops of other scripts: a host name may be written with the ideographic ones (IDNA takes them as
    // dots); the Arabic one is drawn as a dot on the line, yet the skeleton makes it a dash.
    if (c == 0x3002 || c == 0xff61 || c == 0x06d4) return QStringLiteral(".");
    const QString one = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC);
    QString folded = one;
    if (checker) {
        UChar skeleton[32];
        UErrorCode error = U_ZERO_ERROR;
        const int32_t n = uspoof_getSkeleton(checker.get(), 0, reinterpret_cast<const UChar*>(one.utf16()),
                                             int32_t(one.size()), skeleton, 32, &error);
        if (U_SUCCESS(error)) folded = QString(reinterpret_cast<const QChar*>(skeleton), n);
    }
    // The skeleton's middle dot stands for every raised dot; between two labels it reads as a full stop.
    folded.replace(QChar(0x00b7), u'.');
    static const QRegularExpression separators(QStringLiteral("^[./:@]+$"));
    if (separators.match(folded).hasMatch()) return folded;
    // Dots the skeleton leaves alone ("RAISED DOT", "DOT ABOVE", the full stops of other scripts) are drawn
    // as one all the same; letters and marks with a dot are letters.
    if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) return {};
    char name[128];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t n = u_charName(UChar32(c), U_UNICODE_CHAR_NAME, name, sizeof name, &error);
    if (U_FAILURE(error) || n <= 0) return {};
    static const QRegularExpression dot(QStringLiteral("\\bDOT\\b|\\bFULL STOP\\b"));
    return dot.match(QLatin1String(name, n)).hasMatch() ? QStringLiteral(".") : QString();
}

// The text as read: characters that draw nothing (zero-width, soft hyphen, direction marks) left out, and
// whatever is drawn like a separator of an address made that separator.
QString asRead(const QString& text)
{
    QString read;
    read.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            read += QChar(char16_t(c));
            continue;
        }
        // Joiners, variation selectors and fillers draw nothing either, whatever their category.
        if (QChar::category(c) == QChar::Other_Format ||
            u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            continue;
        const QString separator = asSeparator(c);
        read += separator.isEmpty() ? QString::fromUcs4(&c, 1) : separator;
    }
    return read;
}

// A dotted IPv4 address, with a port and a path perhaps: a host as much as a name is.
Shown shownIpAddress(const QString& word)
{
    static const QRegularExpression ip(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})(?::\\d+)?(?:[/?#].*)?$"));
    const auto m = ip.match(word);
    if (!m.hasMatch()) return {};
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255) return {};
    return {Shown::Web, QStringLiteral("%1.%2.%3.%4")
                            .arg(m.captured(1).toInt())
                            .arg(m.captured(2).toInt())
                            .arg(m.captured(3).toInt())
                            .arg(m.captured(4).toInt())};
}

} // namespace

QString misleadingLinkText(const QString& text, const QUrl& target)
{
    // Every reading is checked: a host any of them shows counts.
    QStringList readings;
    for (const QString& reading : text.split(kOtherReading)) {
        readings << asRead(reading);
        if (hasDirectionControls(reading)) readings << asRead(visualOrder(reading));
    }
    const QString shownText = text.section(kOtherReading, 0, 0).trimmed();
    // Words are what lies between anything an address is not written with: spaces, quotes of every kind,
    // brackets, dashes, bars, commas. Marks at either end (a full stop closing the sentence) are no part of
    // it.
    static const QRegularExpression between(QStringLiteral("[^\\p{L}\\p{N}\\p{M}\\-._~:/?#\\[\\]@&=%+]+"));
    static const QRegularExpression edges(QStringLiteral("^[.:/?#@&=%+_~-]+|[.:/?#@&=%+_~-]+$"));
    for (const QString& reading : std::as_const(readings)) {
        for (QString word : reading.split(between, Qt::SkipEmptyParts)) {
            word.remove(edges);
            Shown one = shownIpAddress(word);
            if (one.kind == Shown::None) {
                one = shownAddress(word);
                // A name alone counts only with a top-level name of two letters or more: "e.g." is no host.
                if (one.kind == Shown::Web && !word.contains(QLatin1String("://")) &&
                    one.value.section(u'.', -1).size() < 2)
                    continue;
            }
            if (one.kind == Shown::None || leadsTo(one, target)) continue;
            return shownText;
        }
    }
    return {};
}

} // namespace qv
