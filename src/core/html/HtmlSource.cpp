/*
 * Converts between a whole HTML document and the body the editor holds, lays source out on lines,
 * and reads a message's declared direction. editableBody cuts out the body exactly as written,
 * using gumbo's byte offsets into the UTF-8 text. readableSource and declaredDirection work on the
 * text with regular expressions only, and readableSource inserts nothing but newlines.
 */
#include "html/HtmlSource.h"

#include <QRegularExpression>
#include <QSet>
#include <gumbo.h>
#include <memory>

namespace qv {

namespace {

using Document = std::unique_ptr<GumboOutput, void (*)(GumboOutput*)>;

// Only direct children of an element are searched; the first match wins.
const GumboNode* findChild(const GumboNode* parent, GumboTag tag)
{
    if (!parent || parent->type != GUMBO_NODE_ELEMENT) return nullptr;
    const GumboVector& children = parent->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag) return child;
    }
    return nullptr;
}

} // namespace

QString editableBody(const QString& source)
{
    // A cheap test first: text with none of these tags is returned unchanged, without parsing.
    static const QRegularExpression documentMark(QStringLiteral("<\\s*(!doctype|html|head|body)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (!source.contains(documentMark)) return source;
    const QByteArray utf8 = source.toUtf8();
    Document doc(gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())),
                 [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
    if (!doc) return source;
    const GumboNode* body = findChild(doc->root, GUMBO_TAG_BODY);
    const GumboNode* head = findChild(doc->root, GUMBO_TAG_HEAD);
    qsizetype from = -1;
    qsizetype to = utf8.size();
    // With a written <body> tag the content starts after it and ends at a written </body>, else at
    // the text's end.
    if (body && body->v.element.original_tag.length > 0) {
        from = qsizetype(body->v.element.start_pos.offset + body->v.element.original_tag.length);
        if (body->v.element.original_end_tag.length > 0) to = qsizetype(body->v.element.end_pos.offset);
    } else if (head && head->v.element.original_end_tag.length > 0) {
        from = qsizetype(head->v.element.end_pos.offset + head->v.element.original_end_tag.length);
    } else if (body && body->v.element.children.length > 0) {
        // No body tag and no closed head: the body starts with its first node.
        const auto* first = static_cast<const GumboNode*>(body->v.element.children.data[0]);
        // Text nodes keep their position in v.text, elements in v.element.
        if (first->type == GUMBO_NODE_ELEMENT)
            from = qsizetype(first->v.element.start_pos.offset);
        else if (first->type != GUMBO_NODE_DOCUMENT)
            from = qsizetype(first->v.text.start_pos.offset);
    }
    // Nothing marks where a body begins, so there is no content.
    if (from < 0) return QString();
    // from and to are byte offsets, so the cut is made on utf8 before decoding; qMax keeps the
    // length from going negative.
    QByteArray inner = utf8.mid(from, qMax<qsizetype>(0, to - from));
    // What follows </body> (a closing </html>) is no content.
    static const QRegularExpression trailer(QStringLiteral("\\s*</\\s*html\\s*>\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return QString::fromUtf8(inner).remove(trailer).trimmed();
}

QString readableSource(const QString& html)
{
    static const QSet<QString> blocks{
        QStringLiteral("html"),   QStringLiteral("head"),       QStringLiteral("body"),
        QStringLiteral("meta"),   QStringLiteral("title"),      QStringLiteral("link"),
        QStringLiteral("style"),  QStringLiteral("p"),          QStringLiteral("div"),
        QStringLiteral("table"),  QStringLiteral("thead"),      QStringLiteral("tbody"),
        QStringLiteral("tr"),     QStringLiteral("ul"),         QStringLiteral("ol"),
        QStringLiteral("li"),     QStringLiteral("h1"),         QStringLiteral("h2"),
        QStringLiteral("h3"),     QStringLiteral("h4"),         QStringLiteral("h5"),
        QStringLiteral("h6"),     QStringLiteral("blockquote"), QStringLiteral("pre"),
        QStringLiteral("hr"),     QStringLiteral("section"),    QStringLiteral("article"),
        QStringLiteral("header"), QStringLiteral("footer"),     QStringLiteral("center"),
        QStringLiteral("dl"),     QStringLiteral("dt"),         QStringLiteral("dd")};
    static const QSet<QString> raw{QStringLiteral("pre"), QStringLiteral("textarea"),
                                   QStringLiteral("script"), QStringLiteral("style")};
    // Matches a start or end tag, capturing the slash and the name, or a whole comment; a comment
    // has no name and so is neither block nor raw.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)\\b[^>]*>|<!--.*?-->"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QString out;
    out.reserve(html.size() + html.size() / 16);
    qsizetype at = 0;
    QString inside; // the raw-text element whose end is awaited
    auto breakLine = [&out] {
        if (!out.isEmpty() && !out.endsWith(u'\n')) out += u'\n';
    };
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        // Inside a raw-text element every tag is passed over until its own end tag; the text up to
        // and including that tag is copied unchanged.
        if (!inside.isEmpty()) {
            if (!(closing && name == inside)) continue;
            out += html.mid(at, m.capturedEnd() - at);
            at = m.capturedEnd();
            inside.clear();
            continue;
        }
        out += html.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        const bool block = blocks.contains(name);
        // Only between tags, where a break cannot change what is shown.
        if (block && !closing && (out.isEmpty() || out.endsWith(u'>') || out.endsWith(u'\n'))) breakLine();
        out += m.captured(0);
        // A self-closed raw element such as <script/> opens no raw section.
        if (!closing && raw.contains(name) && !m.captured(0).endsWith(QLatin1String("/>"))) inside = name;
        const bool afterBreak = name == QLatin1String("br") ||
                                (block && (closing || name == QLatin1String("meta") ||
                                           name == QLatin1String("hr") || name == QLatin1String("link")));
        // A newline is added only when another tag follows at once. Example: <div><p>a</p></div>
        // becomes <div>, newline, <p>a</p>, newline, </div>.
        if (afterBreak && at < html.size() && html.at(at) == u'<') out += u'\n';
    }
    // Whatever follows the last tag, including all of an unclosed raw section, is copied
    // unchanged.
    out += html.mid(at);
    return out;
}

QString declaredDirection(const QString& html)
{
    // The lookahead keeps longer names such as <htmlx> out; group 2 is the tag's attribute text.
    static const QRegularExpression tag(QStringLiteral("<(html|body)(?=[\\s/>])([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    // dir must stand at the start or after white space or a quote, so data-dir does not match. Its
    // value must end there, so rtlx does not match, and a quote must close as it opened.
    static const QRegularExpression dir(
        QStringLiteral("(?:^|[\\s\"'])dir\\s*=\\s*([\"']?)(ltr|rtl|auto)\\1(?![\\w-])"),
        QRegularExpression::CaseInsensitiveOption);
    QString found;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch t = it.next();
        const QRegularExpressionMatch d = dir.match(t.captured(2));
        // A later tag's declaration overwrites an earlier one; a body without dir keeps the html
        // tag's.
        if (d.hasMatch()) found = d.captured(2).toLower();
        // Scanning stops at the first body tag, so later tags are never read.
        if (t.captured(1).compare(QLatin1String("body"), Qt::CaseInsensitive) == 0) break;
    }
    return found;
}

QString pageDirection(const QString& html, Qt::LayoutDirection program)
{
    const QString declared = declaredDirection(html);
    if (!declared.isEmpty()) return declared;
    // Any program direction other than right to left gives ltr.
    return program == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

} // namespace qv
