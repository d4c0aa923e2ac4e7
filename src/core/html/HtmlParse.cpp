/*
 * Parses HTML with gumbo and walks the resulting tree. One walk gathers readable text; the others
 * collect the src of IMG elements, as text or as attribute pointers. rewriteImageSources uses
 * those pointers to find where each value is written in the UTF-8 source and splices replacements
 * into that text, leaving the rest of the markup byte for byte. Node and attribute pointers are
 * only good while their Document lives.
 */
#include "html/HtmlParse.h"

#include <gumbo.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include <memory>
#include <optional>

namespace qv {

namespace {

bool isBlock(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_BR: case GUMBO_TAG_LI: case GUMBO_TAG_TR:
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
    case GUMBO_TAG_H6: case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_PRE: case GUMBO_TAG_TABLE: case GUMBO_TAG_HR:
        return true;
    default:
        return false;
    }
}

// Appends text in document order and skips the subtrees of script, style, head and title. After a
// block element it adds one newline unless the text already ends with one.
void collect(const GumboNode* node, QString& out)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
        out += QString::fromUtf8(node->v.text.text);
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) return;
    const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                                                      : &node->v.element.children;
    if (node->type == GUMBO_NODE_ELEMENT) {
        const GumboTag tag = node->v.element.tag;
        if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_TITLE) return;
    }
    for (unsigned i = 0; i < children->length; ++i) collect(static_cast<const GumboNode*>(children->data[i]), out);
    if (node->type == GUMBO_NODE_ELEMENT && isBlock(node->v.element.tag) && !out.endsWith(u'\n')) out += u'\n';
}

using Document = std::unique_ptr<GumboOutput, void (*)(GumboOutput*)>;

Document parse(const QByteArray& utf8)
{
    // Parses and frees with the same default options, through the deleter held in the unique_ptr.
    return Document(gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())),
                    [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
}

void collectImages(const GumboNode* node, QStringList& out)
{
    // Template nodes hold element data, so their children are read the same way as an element's.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT && node->type != GUMBO_NODE_TEMPLATE) return;
    const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                                                      : &node->v.element.children;
    if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_IMG) {
        const GumboAttribute* src = gumbo_get_attribute(&node->v.element.attributes, "src");
        QString value = src ? QString::fromUtf8(src->value) : QString();
        // 11 is the length of "about:blank", so "about:blankcid:x" gives "cid:x".
        if (value.startsWith(QLatin1String("about:blank"))) value.remove(0, 11);
        out << value;
    }
    for (unsigned i = 0; i < children->length; ++i) collectImages(static_cast<const GumboNode*>(children->data[i]), out);
}

void collectImageAttributes(const GumboNode* node, std::vector<const GumboAttribute*>& out)
{
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT && node->type != GUMBO_NODE_TEMPLATE) return;
    const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                                                      : &node->v.element.children;
    if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_IMG) {
        if (const GumboAttribute* src = gumbo_get_attribute(&node->v.element.attributes, "src")) out.push_back(src);
    }
    for (unsigned i = 0; i < children->length; ++i)
        collectImageAttributes(static_cast<const GumboNode*>(children->data[i]), out);
}

// Where the value of attribute a is written in text, by the tokenizer's own rule: after the name, "=" and
// white space, to its closing quote, or unquoted to white space or ">". The parser's own value position is
// wrong for some unquoted values with character references, which would leave part of a path behind.
std::optional<std::pair<qsizetype, qsizetype>> writtenValue(const QByteArray& text, const GumboAttribute* a)
{
    const GumboStringPiece& name = a->original_name;
    // The name must point into text itself; a name not taken from it cannot locate a value.
    if (!name.data || name.data < text.constData() || name.data + name.length > text.constData() + text.size()) return {};
    // strchr also finds the terminating zero, so the last test keeps a zero byte from counting as
    // white space.
    auto space = [&text](qsizetype i) { return i < text.size() && std::strchr(" \t\n\f\r", text.at(i)) && text.at(i); };
    qsizetype i = qsizetype(name.data - text.constData()) + qsizetype(name.length);
    while (space(i)) ++i;
    if (i >= text.size() || text.at(i) != '=') return {};
    ++i;
    while (space(i)) ++i;
    if (i >= text.size()) return {};
    const char first = text.at(i);
    if (first == '"' || first == '\'') {
        const qsizetype close = text.indexOf(first, i + 1);
        // A quoted span includes both quotes; an unclosed quote runs to the end of the text.
        return std::make_pair(i, (close < 0 ? text.size() : close + 1) - i);
    }
    qsizetype end = i;
    while (end < text.size() && !space(end) && text.at(end) != '>') ++end;
    return std::make_pair(i, end - i);
}

} // namespace

QString rewriteImageSources(const QString& html, const std::function<std::optional<QString>(const QString&)>& rewrite)
{
    const QByteArray utf8 = html.toUtf8();
    const auto doc = parse(utf8);
    std::vector<const GumboAttribute*> sources;
    // Offsets are bytes of utf8, the buffer the parser read, so the splices are made on it and
    // decoded once at the end.
    collectImageAttributes(doc->document, sources);
    struct Splice
    {
        qsizetype at;
        qsizetype length;
        QByteArray text;
    };
    std::vector<Splice> splices;
    for (const GumboAttribute* a : sources) {
        // rewrite sees the decoded value; returning nullopt leaves that image as written.
        const std::optional<QString> replacement = rewrite(QString::fromUtf8(a->value));
        if (!replacement) continue;
        // Only a value written in the text can be replaced in it.
        const auto written = writtenValue(utf8, a);
        if (!written) continue;
        // The new value is HTML-escaped and always double-quoted, whatever quotes the old span
        // had.
        splices.push_back({written->first, written->second, '"' + replacement->toHtmlEscaped().toUtf8() + '"'});
    }
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.at < b.at; });
    QByteArray out;
    out.reserve(utf8.size());
    qsizetype done = 0;
    for (const Splice& s : splices) {
        // A splice that starts inside one already made is dropped, so spans never overlap.
        if (s.at < done) continue;
        out += utf8.mid(done, s.at - done);
        out += s.text;
        done = s.at + s.length;
    }
    out += utf8.mid(done);
    return QString::fromUtf8(out);
}

QStringList ListImageSources(const QString& html)
{
    const auto doc = parse(html.toUtf8());
    QStringList sources;
    collectImages(doc->document, sources);
    return sources;
}

QString ColorToHtml(int red, int green, int blue)
{
    // Masking keeps each channel to two digits: 255, 0, 16 gives "#FF0010".
    return QStringLiteral("#%1%2%3")
        .arg(red & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(green & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(blue & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString htmlToPlainText(const QString& html)
{
    const auto doc = parse(html.toUtf8());
    QString out;
    collect(doc->document, out);
    // Collapse the runs of blank lines that markup leaves behind.
    QString result;
    int newlines = 0;
    for (const QChar c : out) {
        if (c == u'\n') {
            // Spaces, tabs and carriage returns do not reset the count, so at most two newlines
            // separate text: four newlines between a and b become two.
            if (++newlines > 2) continue;
        } else if (c != u' ' && c != u'\t' && c != u'\r') {
            newlines = 0;
        }
        result += c;
    }
    // Trimming also drops the newline that a leading block adds to empty output.
    return result.trimmed();
}

} // namespace qv
