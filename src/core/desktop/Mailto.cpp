/*
 * Reads mailto: links, turns plain bodies into composer HTML and words the new-mail notice;
 * parseMailto splits at the first "?", decodes the address part and each &-field with decode, and
 * one bad escape anywhere rejects the whole link.
 */
#include "desktop/Mailto.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace qv {

namespace {

// Percent-decoding as RFC 3986 has it; nothing for a "%" not followed by two hex digits or bytes that are not
// UTF-8. "+" is a plus sign in a mailto: link, never a space.
std::optional<QString> decode(QStringView part)
{
    QByteArray bytes;
    const QByteArray raw = part.toUtf8();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes += raw[i];
            continue;
        }
        // A "%" needs two more characters: in "a%4" i+2 equals the size 3, so the link is rejected
        // rather than read past the end.
        if (i + 2 >= raw.size() || !isxdigit(uchar(raw[i + 1])) || !isxdigit(uchar(raw[i + 2])))
            return std::nullopt;
        bytes += char(QByteArray::fromHex(raw.mid(i + 1, 2)).at(0));
        i += 2;
    }
    // Decoding the collected bytes at once lets %C3%A9 become one character, and hasError catches
    // bytes that are not UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

QStringList addresses(const QString& list)
{
    QStringList out;
    for (const QString& a : list.split(u',', Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty()) out << a.trimmed();
    return out;
}

} // namespace

std::optional<MailtoLink> parseMailto(const QString& uri)
{
    const QString text = uri.trimmed();
    if (!text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return std::nullopt;
    // Seven is the length of "mailto:", which was matched in any case above.
    const QStringView rest = QStringView(text).mid(7);
    const qsizetype q = rest.indexOf(u'?');
    MailtoLink link;
    const auto to = decode(q < 0 ? rest : rest.left(q));
    if (!to) return std::nullopt;
    link.to = addresses(*to);
    if (q < 0) return link;
    for (QStringView field : rest.mid(q + 1).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = field.indexOf(u'=');
        const auto name = decode(eq < 0 ? field : field.left(eq));
        // A field without "=" gets an empty value, which decodes to an empty string.
        const auto value = decode(eq < 0 ? QStringView() : field.mid(eq + 1));
        if (!name || !value) return std::nullopt;
        const QString key = name->toLower();
        // Repeated to and cc fields add to their lists, a later subject or body replaces an
        // earlier one, and bcc only sets the flag when non-blank.
        if (key == QLatin1String("to"))
            link.to << addresses(*value);
        else if (key == QLatin1String("cc"))
            link.cc << addresses(*value);
        else if (key == QLatin1String("bcc"))
            link.hadBcc = link.hadBcc || !value->trimmed().isEmpty();
        else if (key == QLatin1String("subject"))
            link.subject = *value;
        else if (key == QLatin1String("body"))
            link.body = *value;
    }
    return link;
}

QString plainTextAsHtml(const QString& text)
{
    QString lines = text;
    // CRLF is turned into one break before lone CRs are; escaping comes before the <br> is
    // inserted so the tags stay markup.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return lines.toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
}

std::optional<NewMailNotice> newMailNotice(int inboxCount, const QString& sender, const QString& subject)
{
    if (inboxCount <= 0) return std::nullopt;
    if (inboxCount == 1)
        return NewMailNotice{
            QCoreApplication::translate("Mailto", "New mail from %1")
                .arg(sender.isEmpty() ? QCoreApplication::translate("Mailto", "an unknown sender") : sender),
            subject.isEmpty() ? QStringLiteral("[No Subject]") : subject};
    // With %n the count picks the catalogue's plural form, such as "3 new messages".
    return NewMailNotice{QCoreApplication::translate("Mailto", "%n new messages", nullptr, inboxCount),
                         QCoreApplication::translate("Mailto", "in your Inbox")};
}

} // namespace qv
