#include "text/HtmlParse.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <gumbo.h>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

namespace {

// How many line ends an element puts before and after itself in the plain text: a blank line around
// paragraphs and the like, a line break around other blocks, none around inline elements.
int breaksAround(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_HR:
        return 2;
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_MAIN:
        return 1;
    default:
        return 0;
    }
}

// The text of a document laid out as a browser would break it into lines: white space collapsed outside
// <pre>, line breaks where blocks begin and end, list items led by "- ".
class PlainWriter
{
  public:
    QString out;

    void write(const GumboNode* root)
    {
        // Depth first without recursion: a message nests as deep as it likes.
        struct Open
        {
            const GumboNode* node;
            unsigned next;
        };
        std::vector<Open> open{{root, 0}};
        enter(root);
        while (!open.empty()) {
            const GumboNode* node = open.back().node;
            const GumboVector& children =
                node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
            if (open.back().next >= children.length) {
                leave(node);
                open.pop_back();
                continue;
            }
            const auto* child = static_cast<const GumboNode*>(children.data[open.back().next++]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
                child->type == GUMBO_NODE_CDATA) {
                text(QString::fromUtf8(child->v.text.text));
                continue;
            }
            if (child->type != GUMBO_NODE_ELEMENT) continue;
            const GumboTag tag = child->v.element.tag;
            if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_HEAD ||
                tag == GUMBO_TAG_TITLE || tag == GUMBO_TAG_TEMPLATE)
                continue;
            enter(child);
            open.push_back({child, 0});
        }
    }

  private:
    int m_wanted = 0;     // line ends owed before the next text
    int m_pre = 0;        // depth of <pre>
    int m_lists = 0;      // depth of lists
    QString m_lead;       // what the next text begins with ("- " of a list item)
    bool m_space = false; // white space seen since the last text on this line

    void enter(const GumboNode* node)
    {
        if (node->type != GUMBO_NODE_ELEMENT) return;
        const GumboTag tag = node->v.element.tag;
        if (tag == GUMBO_TAG_BR) {
            // An explicit line break always counts, also several in a row.
            trimLine();
            out += u'\n';
            m_wanted = 0;
            m_space = false;
            return;
        }
        if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) {
            if (!out.isEmpty() && !out.endsWith(u'\n') && m_wanted == 0) {
                trimLine();
                out += u'\t';
                m_space = false;
            }
            return;
        }
        const bool list = tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL;
        // A nested list's items stand right under their parent item.
        want(list && m_lists > 0 ? 1 : breaksAround(tag));
        if (tag == GUMBO_TAG_PRE) ++m_pre;
        if (list) ++m_lists;
        if (tag == GUMBO_TAG_LI) m_lead = QString(2 * qMax(0, m_lists - 1), u' ') + QStringLiteral("- ");
    }

    void leave(const GumboNode* node)
    {
        if (node->type != GUMBO_NODE_ELEMENT) return;
        const GumboTag tag = node->v.element.tag;
        if (tag == GUMBO_TAG_PRE) --m_pre;
        if (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL) --m_lists;
        if (tag == GUMBO_TAG_HR) {
            flush();
            out += QStringLiteral("----");
        }
        // The end of a nested list is not the end of a paragraph of its parent item.
        want((tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL) && m_lists > 0 ? 1 : breaksAround(tag));
    }

    void want(int breaks) { m_wanted = qMax(m_wanted, breaks); }

    void trimLine()
    {
        while (out.endsWith(u' ') || out.endsWith(u'\t'))
            out.chop(1);
    }

    // Writes the line ends owed: never at the start of the text, never more than asked for.
    void flush()
    {
        if (!out.isEmpty() && m_wanted > 0) {
            trimLine();
            int have = 0;
            for (qsizetype i = out.size() - 1; i >= 0 && out.at(i) == u'\n'; --i)
                ++have;
            for (; have < m_wanted; ++have)
                out += u'\n';
            m_space = false;
        }
        m_wanted = 0;
        out += m_lead;
        m_lead.clear();
    }

    void text(const QString& t)
    {
        if (m_pre > 0) {
            if (t.isEmpty()) return;
            flush();
            out += t;
            return;
        }
        QString words;
        bool space = m_space;
        for (const QChar c : t) {
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
                space = true;
                continue;
            }
            if (space && !words.isEmpty()) words += u' ';
            if (space && words.isEmpty() && !out.isEmpty() && !out.endsWith(u'\n') && m_wanted == 0 &&
                m_lead.isEmpty())
                words += u' ';
            space = false;
            words += c;
        }
        m_space = space;
        if (words.isEmpty()) return;
        flush();
        out += words;
    }
};

using Document = std::unique_ptr<GumboOutput, void (*)(GumboOutput*)>;

Document parse(const QByteArray& utf8)
{
    return Document(gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())),
                    [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
}

void collectImages(const GumboNode* node, QStringList& out)
{
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT &&
        node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboVector* children =
        node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children : &node->v.element.children;
    if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_IMG) {
        const GumboAttribute* src = gumbo_get_attribute(&node->v.element.attributes, "src");
        QString value = src ? QString::fromUtf8(src->value) : QString();
        if (value.startsWith(QLatin1String("about:blank"))) value.remove(0, 11);
        out << value;
    }
    for (unsigned i = 0; i < children->length; ++i)
        collectImages(static_cast<const GumboNode*>(children->data[i]), out);
}

void collectImageAttributes(const GumboNode* node, std::vector<const GumboAttribute*>& out)
{
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT &&
        node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboVector* children =
        node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children : &node->v.element.children;
    if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_IMG) {
        if (const GumboAttribute* src = gumbo_get_attribute(&node->v.element.attributes, "src"))
            out.push_back(src);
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
    if (!name.data || name.data < text.constData() ||
        name.data + name.length > text.constData() + text.size())
        return {};
    auto space = [&text](qsizetype i) {
        return i < text.size() && std::strchr(" \t\n\f\r", text.at(i)) && text.at(i);
    };
    qsizetype i = qsizetype(name.data - text.constData()) + qsizetype(name.length);
    while (space(i))
        ++i;
    if (i >= text.size() || text.at(i) != '=') return {};
    ++i;
    while (space(i))
        ++i;
    if (i >= text.size()) return {};
    const char first = text.at(i);
    if (first == '"' || first == '\'') {
        const qsizetype close = text.indexOf(first, i + 1);
        return std::make_pair(i, (close < 0 ? text.size() : close + 1) - i);
    }
    qsizetype end = i;
    while (end < text.size() && !space(end) && text.at(end) != '>')
        ++end;
    return std::make_pair(i, end - i);
}

// Browsers drop tabs and line breaks anywhere in a URL and blanks and control characters around it.
QString urlForm(const QString& value)
{
    QString t;
    for (const QChar c : value)
        if (c != u'\t' && c != u'\n' && c != u'\r') t += c;
    qsizetype from = 0;
    qsizetype to = t.size();
    while (from < to && t.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && t.at(to - 1).unicode() <= 0x20)
        --to;
    return t.mid(from, to - from).toLower();
}

// Where a file: URL starts in lowered text: "file:" at the start or after a character no scheme name holds
// (so "profile:" is not), and "file://" anywhere (a received picture's URL stands wherever its "cid:" stood,
// after any letters); -1 when there is none.
qsizetype fileUrlAt(const QString& lowered, qsizetype from = 0)
{
    for (qsizetype at = lowered.indexOf(QLatin1String("file:"), from); at >= 0;
         at = lowered.indexOf(QLatin1String("file:"), at + 1)) {
        if (at == 0 || lowered.mid(at + 5, 2) == QLatin1String("//")) return at;
        const QChar before = lowered.at(at - 1);
        if (!(before.isLetterOrNumber() && before.unicode() < 0x80) && before != u'+' && before != u'.' &&
            before != u'-')
            return at;
    }
    return -1;
}

bool namesFileUrl(const QString& lowered)
{
    return fileUrlAt(lowered) >= 0;
}

// Where each file: URL in text as written runs, to the next blank, bracket or quote (byte offsets).
std::vector<std::pair<qsizetype, qsizetype>> fileUrlsIn(const QByteArray& written)
{
    // Latin-1 keeps one character per byte, so offsets stay those of the text.
    const QString lowered = QString::fromLatin1(written).toLower();
    std::vector<std::pair<qsizetype, qsizetype>> found;
    for (qsizetype at = fileUrlAt(lowered); at >= 0;) {
        qsizetype end = at;
        while (end < written.size() && !std::strchr(" \t\n\f\r<>\"'", written.at(end)))
            ++end;
        found.emplace_back(at, end - at);
        at = fileUrlAt(lowered, end);
    }
    return found;
}

// A path on this machine written without a scheme: "/home/..." or "\\..." (but not "//host", another
// scheme's).
bool absolutePath(const QString& url)
{
    if (url.startsWith(u'\\')) return true;
    return url.startsWith(u'/') && !url.startsWith(QLatin1String("//"));
}

bool isLocal(const QString& value, bool holdsAddresses)
{
    QString url = urlForm(value);
    // Image sources are read with this prefix taken off (the editor writes it before relative ones), so what
    // follows it is judged on its own: "about:blankfile:/x" names a file.
    if (url.startsWith(QLatin1String("about:blank"), Qt::CaseInsensitive)) url.remove(0, 11);
    if (namesFileUrl(url)) return true;
    if (!holdsAddresses) return false;
    if (absolutePath(url)) return true;
    // Lists of addresses: srcset candidates, ping and archive entries.
    for (const QString& part : url.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts))
        if (absolutePath(part)) return true;
    return false;
}

bool holdsAddresses(const QString& name)
{
    static const QStringList names{
        QStringLiteral("href"),        QStringLiteral("src"),        QStringLiteral("srcset"),
        QStringLiteral("imagesrcset"), QStringLiteral("background"), QStringLiteral("poster"),
        QStringLiteral("data"),        QStringLiteral("action"),     QStringLiteral("formaction"),
        QStringLiteral("cite"),        QStringLiteral("longdesc"),   QStringLiteral("lowsrc"),
        QStringLiteral("dynsrc"),      QStringLiteral("codebase"),   QStringLiteral("code"),
        QStringLiteral("archive"),     QStringLiteral("classid"),    QStringLiteral("usemap"),
        QStringLiteral("manifest"),    QStringLiteral("icon"),       QStringLiteral("profile"),
        QStringLiteral("ping"),        QStringLiteral("xlink:href"), QStringLiteral("xml:base")};
    return names.contains(name.toLower());
}

bool cssSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// One CSS escape at css[i] == '\\': appends what it stands for to out, returns the index after it.
qsizetype cssEscape(const QString& css, qsizetype i, QString& out)
{
    ++i;
    if (i >= css.size()) return i;
    if (css.at(i) == u'\n') return i + 1; // an escaped line break inside a string continues it
    qsizetype j = i;
    while (j < css.size() && j - i < 6 &&
           isxdigit(css.at(j).unicode() < 0x80 ? char(css.at(j).unicode()) : 'g'))
        ++j;
    if (j == i) {
        out += css.at(i);
        return i + 1;
    }
    const uint code = css.mid(i, j - i).toUInt(nullptr, 16);
    const char32_t c =
        code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? 0xFFFD : char32_t(code);
    out += QString::fromUcs4(&c, 1);
    if (j < css.size() && cssSpace(css.at(j))) ++j;
    return j;
}

QString cssUnescaped(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == u'\\') {
            i = cssEscape(text, i, out);
        } else {
            out += text.at(i++);
        }
    }
    return out;
}

QString cleanCssTokens(const QString& css);

// CSS with every local reference emptied: url() and strings that name a file: URL or, as an address (inside a
// function such as url() or image-set(), or after @import), an absolute path; comments naming a file: URL.
// CSS that still spells a file: URL somewhere after that is malformed on purpose, and goes whole.
QString cleanCss(const QString& css)
{
    const QString cleaned = cleanCssTokens(css);
    return namesFileUrl(urlForm(cleaned)) || namesFileUrl(urlForm(cssUnescaped(cleaned))) ? QString()
                                                                                          : cleaned;
}

QString cleanCssTokens(const QString& css)
{
    QString out;
    int depth = 0;
    bool afterImport = false;
    const qsizetype n = css.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = css.at(i);
        if (c == u'/' && i + 1 < n && css.at(i + 1) == u'*') {
            const qsizetype end = css.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            const QString comment = css.mid(i, stop - i);
            out += namesFileUrl(urlForm(cssUnescaped(comment))) ? QStringLiteral("/**/") : comment;
            i = stop;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            while (j < n && css.at(j) != c && css.at(j) != u'\n')
                j += css.at(j) == u'\\' ? 2 : 1;
            const qsizetype stop = qMin(n, j + 1);
            const QString token = css.mid(i, stop - i);
            const QString content = cssUnescaped(css.mid(i + 1, qMin(j, n) - i - 1));
            out += isLocal(content, depth > 0 || afterImport) ? QString(c) + c : token;
            afterImport = false;
            i = stop;
            continue;
        }
        // A name, possibly written with escapes ("u\72l" is "url"), and what follows it.
        if (c.isLetter() || c == u'-' || c == u'_' || c == u'@' || c == u'\\' || c.unicode() >= 0x80) {
            QString name;
            qsizetype j = i;
            if (css.at(j) == u'@') name += css.at(j++);
            while (j < n) {
                const QChar d = css.at(j);
                if (d == u'\\') {
                    j = cssEscape(css, j, name);
                } else if (d.isLetterOrNumber() || d == u'-' || d == u'_' || d.unicode() >= 0x80) {
                    name += d;
                    ++j;
                } else {
                    break;
                }
            }
            if (j == i) { // a lone backslash at the end
                out += c;
                ++i;
                continue;
            }
            const QString lower = name.toLower();
            out += css.mid(i, j - i);
            i = j;
            afterImport = lower == QLatin1String("@import");
            if (i < n && css.at(i) == u'(' && lower == QLatin1String("url")) {
                // url( with an unquoted address runs to ")"; a quoted one is a string, read above.
                out += u'(';
                ++i;
                while (i < n && cssSpace(css.at(i)))
                    out += css.at(i++);
                if (i < n && (css.at(i) == u'"' || css.at(i) == u'\'')) {
                    ++depth;
                    continue;
                }
                qsizetype k = i;
                while (k < n && css.at(k) != u')')
                    k += css.at(k) == u'\\' ? 2 : 1;
                k = qMin(k, n);
                const QString address = css.mid(i, k - i);
                if (!isLocal(cssUnescaped(address), true)) out += address;
                i = k;
            }
            continue;
        }
        if (c == u'(') ++depth;
        if (c == u')' && depth > 0) --depth;
        if (c == u';' || c == u'{' || c == u'}') {
            depth = 0;
            afterImport = false;
        }
        out += c;
        ++i;
    }
    return out;
}

// Elements a quote keeps as they are; any other element not dropped whole gives only its content.
bool quotedElement(GumboTag tag)
{
    static const QSet<int> tags{
        GUMBO_TAG_A,      GUMBO_TAG_ABBR,     GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE,
        GUMBO_TAG_B,      GUMBO_TAG_BDI,      GUMBO_TAG_BDO,     GUMBO_TAG_BIG,     GUMBO_TAG_BLOCKQUOTE,
        GUMBO_TAG_BR,     GUMBO_TAG_CAPTION,  GUMBO_TAG_CENTER,  GUMBO_TAG_CITE,    GUMBO_TAG_CODE,
        GUMBO_TAG_COL,    GUMBO_TAG_COLGROUP, GUMBO_TAG_DD,      GUMBO_TAG_DEL,     GUMBO_TAG_DFN,
        GUMBO_TAG_DIV,    GUMBO_TAG_DL,       GUMBO_TAG_DT,      GUMBO_TAG_EM,      GUMBO_TAG_FIGCAPTION,
        GUMBO_TAG_FIGURE, GUMBO_TAG_FONT,     GUMBO_TAG_FOOTER,  GUMBO_TAG_H1,      GUMBO_TAG_H2,
        GUMBO_TAG_H3,     GUMBO_TAG_H4,       GUMBO_TAG_H5,      GUMBO_TAG_H6,      GUMBO_TAG_HEADER,
        GUMBO_TAG_HR,     GUMBO_TAG_I,        GUMBO_TAG_INS,     GUMBO_TAG_KBD,     GUMBO_TAG_LI,
        GUMBO_TAG_MAIN,   GUMBO_TAG_MARK,     GUMBO_TAG_NAV,     GUMBO_TAG_OL,      GUMBO_TAG_P,
        GUMBO_TAG_PRE,    GUMBO_TAG_Q,        GUMBO_TAG_S,       GUMBO_TAG_SAMP,    GUMBO_TAG_SECTION,
        GUMBO_TAG_SMALL,  GUMBO_TAG_SPAN,     GUMBO_TAG_STRIKE,  GUMBO_TAG_STRONG,  GUMBO_TAG_SUB,
        GUMBO_TAG_SUP,    GUMBO_TAG_TABLE,    GUMBO_TAG_TBODY,   GUMBO_TAG_TD,      GUMBO_TAG_TFOOT,
        GUMBO_TAG_TH,     GUMBO_TAG_THEAD,    GUMBO_TAG_TIME,    GUMBO_TAG_TR,      GUMBO_TAG_TT,
        GUMBO_TAG_U,      GUMBO_TAG_UL,       GUMBO_TAG_VAR,     GUMBO_TAG_WBR};
    return tags.contains(tag);
}

// Elements that go with everything in them: they run code, load or embed something, ask for input, or belong
// to the document's head.
bool droppedWhole(GumboTag tag)
{
    static const QSet<int> tags{
        GUMBO_TAG_HEAD,     GUMBO_TAG_TITLE,    GUMBO_TAG_META,     GUMBO_TAG_LINK,     GUMBO_TAG_BASE,
        GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND,  GUMBO_TAG_STYLE,    GUMBO_TAG_SCRIPT,   GUMBO_TAG_NOSCRIPT,
        GUMBO_TAG_TEMPLATE, GUMBO_TAG_IFRAME,   GUMBO_TAG_FRAME,    GUMBO_TAG_FRAMESET, GUMBO_TAG_NOFRAMES,
        GUMBO_TAG_OBJECT,   GUMBO_TAG_EMBED,    GUMBO_TAG_NOEMBED,  GUMBO_TAG_APPLET,   GUMBO_TAG_PARAM,
        GUMBO_TAG_AUDIO,    GUMBO_TAG_VIDEO,    GUMBO_TAG_SOURCE,   GUMBO_TAG_TRACK,    GUMBO_TAG_CANVAS,
        GUMBO_TAG_MAP,      GUMBO_TAG_AREA,     GUMBO_TAG_INPUT,    GUMBO_TAG_BUTTON,   GUMBO_TAG_SELECT,
        GUMBO_TAG_OPTION,   GUMBO_TAG_OPTGROUP, GUMBO_TAG_DATALIST, GUMBO_TAG_TEXTAREA, GUMBO_TAG_KEYGEN,
        GUMBO_TAG_OUTPUT,   GUMBO_TAG_PROGRESS, GUMBO_TAG_METER,    GUMBO_TAG_ISINDEX,  GUMBO_TAG_MENUITEM};
    return tags.contains(tag);
}

bool voidElement(GumboTag tag)
{
    return tag == GUMBO_TAG_BR || tag == GUMBO_TAG_HR || tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_COL ||
           tag == GUMBO_TAG_WBR;
}

// Attributes that only shape how the text looks (none loads or runs anything).
bool presentational(const QByteArray& name)
{
    static const QSet<QByteArray> names{
        "align",    "valign",  "bgcolor",     "color",       "face",    "size",    "width",
        "height",   "border",  "cellpadding", "cellspacing", "colspan", "rowspan", "span",
        "dir",      "lang",    "title",       "alt",         "start",   "type",    "nowrap",
        "clear",    "hspace",  "vspace",      "summary",     "headers", "scope",   "abbr",
        "datetime", "noshade", "reversed",    "char",        "charoff", "frame",   "rules"};
    return names.contains(name);
}

// An inline style that loads nothing: local references out as for sending, and a style that names any
// function or rule that fetches (url(), image-set(), @import) or runs (expression(), bindings) goes whole.
QString quotedStyle(const QString& css)
{
    const QString cleaned = cleanCss(css);
    static const QStringList fetching{QStringLiteral("url("),       QStringLiteral("image("),
                                      QStringLiteral("image-set("), QStringLiteral("cross-fade("),
                                      QStringLiteral("element("),   QStringLiteral("src("),
                                      QStringLiteral("@import"),    QStringLiteral("expression("),
                                      QStringLiteral("behavior"),   QStringLiteral("binding")};
    for (const QString& form : {urlForm(cleaned), urlForm(cssUnescaped(cleaned))})
        for (const QString& f : fetching)
            if (form.contains(f)) return {};
    return cleaned;
}

// A link's address when it leads to a web page or writes a mail; else empty (the link's text stays).
QString quotedLink(const QString& href)
{
    QString t;
    for (const QChar c : href)
        if (c != u'\t' && c != u'\n' && c != u'\r') t += c;
    while (!t.isEmpty() && t.front().unicode() <= 0x20)
        t.remove(0, 1);
    while (!t.isEmpty() && t.back().unicode() <= 0x20)
        t.chop(1);
    const QString lower = t.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")) ||
        lower.startsWith(QLatin1String("mailto:")))
        return t;
    return {};
}

// A picture inside the message itself (never a request to anywhere); SVG can hold script, so it is not one.
bool inlinePicture(const QString& src)
{
    static const QRegularExpression data(QStringLiteral("^data:image/(png|gif|jpeg|jpg|webp|bmp)[;,]"));
    return data.match(urlForm(src)).hasMatch();
}

QString quotedAttributes(const GumboElement& e)
{
    QString out;
    for (unsigned i = 0; i < e.attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
        if (a->attr_namespace != GUMBO_ATTR_NAMESPACE_NONE) continue;
        const QByteArray name = QByteArray(a->name).toLower();
        const QString value = QString::fromUtf8(a->value);
        QString kept;
        if (name == "style") {
            kept = quotedStyle(value);
        } else if (name == "href" && e.tag == GUMBO_TAG_A) {
            kept = quotedLink(value);
        } else if (presentational(name)) {
            kept = value;
        }
        if (kept.isEmpty()) continue;
        out += u' ' + QString::fromLatin1(name) + QStringLiteral("=\"") + kept.toHtmlEscaped() + u'"';
    }
    return out;
}

struct Splice
{
    qsizetype at;
    qsizetype length;
    QByteArray text;
};

// What stands where markup is taken out between text: nothing that could join the text around it into a tag.
const QByteArray kEmptyComment = QByteArrayLiteral("<!---->");

qsizetype offsetIn(const QByteArray& text, const GumboStringPiece& piece)
{
    if (!piece.data || piece.data < text.constData() ||
        piece.data + piece.length > text.constData() + text.size())
        return -1;
    return qsizetype(piece.data - text.constData());
}

QByteArray applySplices(const QByteArray& utf8, std::vector<Splice>& splices)
{
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.at < b.at; });
    QByteArray out;
    out.reserve(utf8.size());
    qsizetype done = 0;
    for (const Splice& s : splices) {
        if (s.at < done) continue;
        out += utf8.mid(done, s.at - done);
        out += s.text;
        done = s.at + s.length;
    }
    out += utf8.mid(done);
    return out;
}

// Attributes the parser dropped as repeats are still in the text: every reader ignores them, so they go.
void collectRepeatedAttributes(const GumboElement& e, const QByteArray& text, std::vector<Splice>& out)
{
    const qsizetype start = offsetIn(text, e.original_tag);
    if (start < 0 || e.original_tag.length < 2) return;
    const QByteArray tag = text.mid(start, qsizetype(e.original_tag.length));
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
    qsizetype i = 1;
    while (i < tag.size() && !space(tag.at(i)) && tag.at(i) != '/' && tag.at(i) != '>')
        ++i; // the tag name
    QSet<QByteArray> seen;
    while (i < tag.size()) {
        while (i < tag.size() && (space(tag.at(i)) || tag.at(i) == '/'))
            ++i;
        if (i >= tag.size() || tag.at(i) == '>') break;
        const qsizetype from = i;
        qsizetype j = i + 1; // the first character belongs to the name, even "=" or a quote
        while (j < tag.size() && !space(tag.at(j)) && tag.at(j) != '/' && tag.at(j) != '>' &&
               tag.at(j) != '=')
            ++j;
        const QByteArray name = tag.mid(from, j - from).toLower();
        qsizetype k = j;
        while (k < tag.size() && space(tag.at(k)))
            ++k;
        qsizetype end = j;
        if (k < tag.size() && tag.at(k) == '=') {
            ++k;
            while (k < tag.size() && space(tag.at(k)))
                ++k;
            if (k < tag.size() && (tag.at(k) == '"' || tag.at(k) == '\'')) {
                const qsizetype close = tag.indexOf(tag.at(k), k + 1);
                end = close < 0 ? tag.size() : close + 1;
            } else {
                while (k < tag.size() && !space(tag.at(k)) && tag.at(k) != '>')
                    ++k;
                end = k;
            }
        }
        if (seen.contains(name)) out.push_back({start + from, end - from, QByteArray()});
        seen.insert(name);
        i = qMax(end, from + 1);
    }
}

bool rawTextElement(const GumboElement& e)
{
    if (e.tag_namespace != GUMBO_NAMESPACE_HTML) return false;
    switch (e.tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_PLAINTEXT:
        return true;
    default:
        return false;
    }
}

void collectLocalReferences(const GumboNode* node, const QByteArray& text, std::vector<Splice>& out)
{
    if (node->type == GUMBO_NODE_COMMENT) {
        const qsizetype at = offsetIn(text, node->v.text.original_text);
        if (at >= 0 && namesFileUrl(urlForm(QString::fromUtf8(node->v.text.text))))
            out.push_back({at, qsizetype(node->v.text.original_text.length), kEmptyComment});
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT &&
        node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboVector* children =
        node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children : &node->v.element.children;
    if (node->type != GUMBO_NODE_DOCUMENT) {
        const GumboElement& e = node->v.element;
        // A tag that names a file: URL outside its values (a browser splits "<file:///a/b>" into a tag
        // "file:" and attributes "a", "b") goes whole: its names spell the path.
        if (const qsizetype start = offsetIn(text, e.original_tag); start >= 0 && e.original_tag.length > 0) {
            QByteArray names = text.mid(start, qsizetype(e.original_tag.length));
            for (unsigned i = 0; i < e.attributes.length; ++i)
                if (const auto written =
                        writtenValue(text, static_cast<const GumboAttribute*>(e.attributes.data[i])))
                    if (written->first >= start && written->first + written->second <= start + names.size())
                        names.replace(written->first - start, written->second,
                                      QByteArray(written->second, ' '));
            // No name holds "file:" (after other letters too: "<x-file:///a>" splits the same way).
            if (urlForm(QString::fromUtf8(names)).contains(QLatin1String("file:"))) {
                // Without its start tag, the raw text of an iframe, script and the like would be read as
                // markup: such an element goes with everything in it.
                if (rawTextElement(e)) {
                    qsizetype end = text.size();
                    if (const qsizetype at = offsetIn(text, e.original_end_tag);
                        at >= 0 && e.original_end_tag.length > 0)
                        end = at + qsizetype(e.original_end_tag.length);
                    out.push_back({start, end - start, kEmptyComment});
                    return;
                }
                out.push_back({start, names.size(), kEmptyComment});
                if (const qsizetype end = offsetIn(text, e.original_end_tag);
                    end >= 0 && e.original_end_tag.length > 0)
                    out.push_back({end, qsizetype(e.original_end_tag.length), kEmptyComment});
            }
        }
        collectRepeatedAttributes(e, text, out);
        for (unsigned i = 0; i < e.attributes.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
            const QString value = QString::fromUtf8(a->value);
            const QString name =
                QString::fromUtf8(a->original_name.data, qsizetype(a->original_name.length)).toLower();
            QByteArray replacement;
            if (name == QLatin1String("style")) {
                const QString cleaned = cleanCss(value);
                if (cleaned == value) continue;
                replacement = '"' + cleaned.toHtmlEscaped().toUtf8() + '"';
            } else if (isLocal(value, holdsAddresses(name) || holdsAddresses(QString::fromUtf8(a->name)))) {
                replacement = "\"\"";
            } else {
                continue;
            }
            if (const auto written = writtenValue(text, a))
                out.push_back({written->first, written->second, replacement});
        }
        if (e.tag == GUMBO_TAG_STYLE) {
            // The sheet's text: raw in HTML, with character references decoded inside SVG and MathML.
            const bool raw = e.tag_namespace == GUMBO_NAMESPACE_HTML;
            for (unsigned i = 0; i < children->length; ++i) {
                const auto* child = static_cast<const GumboNode*>(children->data[i]);
                if (child->type != GUMBO_NODE_TEXT && child->type != GUMBO_NODE_WHITESPACE &&
                    child->type != GUMBO_NODE_CDATA)
                    continue;
                const QString sheet = QString::fromUtf8(child->v.text.text);
                const QString cleaned = cleanCss(sheet);
                const qsizetype at = offsetIn(text, child->v.text.original_text);
                if (cleaned == sheet || at < 0) continue;
                out.push_back({at, qsizetype(child->v.text.original_text.length),
                               raw ? cleaned.toUtf8() : cleaned.toHtmlEscaped().toUtf8()});
            }
        }
    }
    // Text naming a file: URL (seen or hidden, as a title, in a script) loses the URL where it is written;
    // what a received message's "cid:" became is written out, never as character references.
    for (unsigned i = 0; i < children->length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children->data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_CDATA) {
            const qsizetype at = offsetIn(text, child->v.text.original_text);
            if (at >= 0)
                for (const auto& [from, length] :
                     fileUrlsIn(text.mid(at, qsizetype(child->v.text.original_text.length))))
                    out.push_back({at + from, length, QByteArray()});
        }
        collectLocalReferences(child, text, out);
    }
}

void collectCovered(const GumboNode* node, const QByteArray& text,
                    std::vector<std::pair<qsizetype, qsizetype>>& out)
{
    auto add = [&](const GumboStringPiece& piece) {
        const qsizetype at = offsetIn(text, piece);
        if (at >= 0 && piece.length > 0) out.emplace_back(at, at + qsizetype(piece.length));
    };
    if (node->type == GUMBO_NODE_COMMENT || node->type == GUMBO_NODE_CDATA) {
        add(node->v.text.original_text);
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT &&
        node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboVector* children =
        node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children : &node->v.element.children;
    bool rawText = false;
    if (node->type != GUMBO_NODE_DOCUMENT) {
        add(node->v.element.original_tag);
        rawText = rawTextElement(node->v.element);
    }
    for (unsigned i = 0; i < children->length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children->data[i]);
        if (rawText && (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE))
            add(child->v.text.original_text);
        collectCovered(child, text, out);
    }
}

// Start tags the parser dropped (a cell outside a table, a second body): no reader of the message sees them,
// but their text would still carry what they name. Every "<" and letter outside a tag, comment or raw text
// the tree holds is such a tag, and goes whole.
void collectIgnoredTags(const GumboNode* root, const QByteArray& text, std::vector<Splice>& out)
{
    std::vector<std::pair<qsizetype, qsizetype>> covered;
    collectCovered(root, text, covered);
    std::sort(covered.begin(), covered.end());
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
    size_t next = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        while (next < covered.size() && covered[next].second <= i)
            ++next;
        if (next < covered.size() && covered[next].first <= i) {
            i = covered[next].second;
            continue;
        }
        if (text.at(i) != '<' || i + 1 >= text.size() || !isalpha(uchar(text.at(i + 1)))) {
            ++i;
            continue;
        }
        // The tag runs to the first ">" outside a quoted attribute value.
        // The tokenizer's states, as far as they decide where the tag ends.
        enum class At { Name, BeforeValue, Unquoted } at = At::Name;
        qsizetype j = i + 1;
        char quote = 0;
        for (; j < text.size(); ++j) {
            const char c = text.at(j);
            if (quote) {
                if (c == quote) {
                    quote = 0;
                    at = At::Name;
                }
                continue;
            }
            if (c == '>') break;
            if (at == At::BeforeValue) {
                if (c == '"' || c == '\'') {
                    quote = c;
                } else if (!space(c)) {
                    at = At::Unquoted;
                }
            } else if (at == At::Unquoted) {
                if (space(c)) at = At::Name;
            } else if (c == '=') {
                at = At::BeforeValue;
            }
        }
        const qsizetype end = qMin(j + 1, text.size());
        out.push_back({i, end - i, kEmptyComment});
        i = end;
    }
}

} // namespace

QString rewriteImageSources(const QString& html,
                            const std::function<std::optional<QString>(const QString&)>& rewrite)
{
    const QByteArray utf8 = html.toUtf8();
    const auto doc = parse(utf8);
    std::vector<const GumboAttribute*> sources;
    collectImageAttributes(doc->document, sources);
    std::vector<Splice> splices;
    for (const GumboAttribute* a : sources) {
        const std::optional<QString> replacement = rewrite(QString::fromUtf8(a->value));
        if (!replacement) continue;
        // Only a value written in the text can be replaced in it.
        const auto written = writtenValue(utf8, a);
        if (!written) continue;
        splices.push_back(
            {written->first, written->second, '"' + replacement->toHtmlEscaped().toUtf8() + '"'});
    }
    return QString::fromUtf8(applySplices(utf8, splices));
}

QString removeLocalReferences(const QString& html)
{
    QByteArray utf8 = html.toUtf8();
    // A second look finds what the first change brought to light (an attribute the parser had dropped as a
    // duplicate stays dropped by every reader, and is taken out below).
    for (int pass = 0; pass < 4; ++pass) {
        const auto doc = parse(utf8);
        std::vector<Splice> splices;
        collectLocalReferences(doc->document, utf8, splices);
        collectIgnoredTags(doc->document, utf8, splices);
        if (splices.empty()) break;
        utf8 = applySplices(utf8, splices);
    }
    return QString::fromUtf8(utf8);
}

QString safeQuote(const QString& html, const std::function<bool(const QString&)>& keepImage)
{
    const auto doc = parse(html.toUtf8());
    QString out;
    // Depth first without recursion: a message nests as deep as it likes.
    struct Open
    {
        const GumboNode* node;
        unsigned next;
        QString close;
    };
    std::vector<Open> open{{doc->root, 0, QString()}};
    while (!open.empty()) {
        const GumboVector& children = open.back().node->v.element.children;
        if (open.back().next >= children.length) {
            out += open.back().close;
            open.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[open.back().next++]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
            child->type == GUMBO_NODE_CDATA) {
            out += QString::fromUtf8(child->v.text.text).toHtmlEscaped();
            continue;
        }
        if (child->type != GUMBO_NODE_ELEMENT) continue; // comments, templates
        const GumboElement& e = child->v.element;
        // SVG and MathML can hold script and links of their own.
        if (e.tag_namespace != GUMBO_NAMESPACE_HTML || droppedWhole(e.tag)) continue;
        const QString name = QString::fromLatin1(gumbo_normalized_tagname(e.tag));
        if (e.tag == GUMBO_TAG_IMG) {
            const GumboAttribute* src = gumbo_get_attribute(&e.attributes, "src");
            const QString value = src ? QString::fromUtf8(src->value) : QString();
            if (!value.isEmpty() && (inlinePicture(value) || (keepImage && keepImage(value))))
                out +=
                    QStringLiteral("<img src=\"") + value.toHtmlEscaped() + u'"' + quotedAttributes(e) + u'>';
            continue;
        }
        QString close;
        if (quotedElement(e.tag)) {
            out += u'<' + name + quotedAttributes(e) + u'>';
            // A parser drops one line break right after <pre>: this one, so the text's own first one stays.
            if (e.tag == GUMBO_TAG_PRE) out += u'\n';
            if (!voidElement(e.tag)) close = QStringLiteral("</") + name + u'>';
        }
        if (!voidElement(e.tag)) open.push_back({child, 0, close});
    }
    return out;
}

bool holdsMarkup(const QString& text)
{
    const auto doc = parse(text.toUtf8());
    std::vector<const GumboNode*> pending{doc->document};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_COMMENT) return true;
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) continue;
        if (node->type == GUMBO_NODE_ELEMENT) {
            const GumboElement& e = node->v.element;
            const bool frame = e.tag == GUMBO_TAG_HTML || e.tag == GUMBO_TAG_HEAD || e.tag == GUMBO_TAG_BODY;
            // "Ann <ann@example.com>" parses as an element of no known name: text, not markup.
            if (e.tag != GUMBO_TAG_UNKNOWN && (!frame || !(node->parse_flags & GUMBO_INSERTION_IMPLIED)))
                return true;
        }
        const GumboVector& children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    return false;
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
    return QStringLiteral("#%1%2%3")
        .arg(red & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(green & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(blue & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString htmlToPlainText(const QString& html)
{
    const auto doc = parse(html.toUtf8());
    PlainWriter writer;
    writer.write(doc->document);
    QString result = writer.out;
    // Line ends at the end of lines only, and the text without blank lines around it.
    static const QRegularExpression trailing(QStringLiteral("[ \\t]+\n"));
    result.replace(trailing, QStringLiteral("\n"));
    while (result.endsWith(u'\n') || result.endsWith(u' ') || result.endsWith(u'\t'))
        result.chop(1);
    while (result.startsWith(u'\n'))
        result.remove(0, 1);
    return result;
}

} // namespace qv
