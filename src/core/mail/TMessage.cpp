#include "mail/TMessage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mail/MessageIds.h"
#include "mail/MimeSupport.h"

#include "text/HtmlParse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace qv {

namespace {

QString utf8(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

bool isType(GMimeObject* o, const char* type, const char* subtype)
{
    GMimeContentType* ct = g_mime_object_get_content_type(o);
    return ct && g_mime_content_type_is_type(ct, type, subtype);
}

// Some programs write the body right after the last header line. GMime then reads the first body lines as
// broken headers and drops them; a line that cannot be a header ends the header block instead.
// Where the missing blank line goes (and which line end), or -1 when none is missing.
qsizetype missingHeaderEnd(QByteArrayView raw, QByteArray* lineEnd)
{
    bool sawHeader = false;
    qsizetype at = 0;
    while (at < raw.size()) {
        qsizetype eol = raw.indexOf('\n', at);
        if (eol < 0) eol = raw.size();
        const QByteArrayView line = raw.sliced(at, eol - at);
        if (line.isEmpty() || line == "\r") return -1; // the header block ends as it should
        const char first = line.at(0);
        if (first == ' ' || first == '\t') {
            if (!sawHeader) return -1;
        } else {
            qsizetype i = 0;
            while (i < line.size() && uchar(line[i]) > 32 && uchar(line[i]) < 127 && line[i] != ':')
                ++i;
            qsizetype colon = i;
            while (colon < line.size() && (line[colon] == ' ' || line[colon] == '\t'))
                ++colon;
            const bool header = i > 0 && colon < line.size() && line[colon] == ':';
            if (!header) {
                // Before any header this is no message at all (or an mbox "From " line): left as it is.
                if (!sawHeader) return -1;
                *lineEnd = line.endsWith('\r') ? QByteArray("\r\n") : QByteArray("\n");
                return at;
            }
            sawHeader = true;
        }
        at = eol + 1;
    }
    return -1;
}

// Lines of blanks before the first header (seen from some programs): they would make the header block empty.
qsizetype blankLinesBefore(const QByteArray& raw)
{
    qsizetype at = 0;
    while (at < raw.size()) {
        const qsizetype eol = raw.indexOf('\n', at);
        if (eol < 0) return 0;
        for (qsizetype i = at; i < eol; ++i)
            if (raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') return at;
        at = eol + 1;
    }
    return 0;
}

// Line ends that the header blocks of the message and of its parts are missing, by where they go in raw
// (from: where the message starts).
QList<QPair<qsizetype, QByteArray>> missingHeaderEnds(const QByteArray& raw, qsizetype from)
{
    QList<QPair<qsizetype, QByteArray>> out;
    QByteArray lineEnd;
    if (const qsizetype at = missingHeaderEnd(QByteArrayView(raw).sliced(from), &lineEnd); at >= 0)
        out.append({from + at, lineEnd});
    // A part's header block is mended as the message's is: its first line after a boundary line.
    static const QRegularExpression boundary(QStringLiteral("boundary\\s*=\\s*\"?([^\";\\s]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QSet<QByteArray> seen;
    for (auto it = boundary.globalMatch(QString::fromLatin1(raw)); it.hasNext();) {
        const QByteArray line = "--" + it.next().captured(1).toLatin1();
        if (seen.contains(line)) continue;
        seen.insert(line);
        for (qsizetype at = raw.indexOf(line, from); at >= 0; at = raw.indexOf(line, at + 1)) {
            if (at > 0 && raw[at - 1] != '\n') continue;
            const qsizetype eol = raw.indexOf('\n', at);
            if (eol < 0) break;
            if (!raw.mid(at + line.size(), eol - at - line.size()).trimmed().isEmpty())
                continue; // "--b--" and others
            if (const qsizetype end = missingHeaderEnd(QByteArrayView(raw).sliced(eol + 1), &lineEnd);
                end >= 0)
                out.append({eol + 1 + end, lineEnd});
        }
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// The bytes of fd from offset, up to most of them.
QByteArray readAt(int fd, qint64 offset, qint64 most)
{
    QByteArray out;
    char buf[65536];
    while (out.size() < most) {
        const ssize_t n = ::pread(fd, buf, size_t(qMin<qint64>(sizeof buf, most - out.size())), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, n);
        offset += n;
    }
    return out;
}

// The header block up to its blank line (all of head when it has none), line ends counted as LF, then the
// rest of the message without its CRs: the same message gives the same digest in every session, however the
// server ends its lines, and two messages sharing a header block (a sender's script, a server adding no
// trace lines) do not. head is the whole message, or its start when fd holds all of it.
// SHA-256 through OpenSSL, which uses the processor's hashing instructions: every received byte passes
// through it, and the digests stored by earlier runs stay the same.
class Sha256
{
  public:
    Sha256() : m_ctx(EVP_MD_CTX_new()) { EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr); }
    void addData(QByteArrayView bytes) { EVP_DigestUpdate(m_ctx.get(), bytes.data(), size_t(bytes.size())); }
    QByteArray result()
    {
        QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
        unsigned int n = 0;
        EVP_DigestFinal_ex(m_ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n);
        out.truncate(n);
        return out;
    }

  private:
    struct Free
    {
        void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> m_ctx;
};

QByteArray digestOfMessage(const QByteArray& head, int fd = -1)
{
    Sha256 hash;
    qsizetype at = 0;
    while (at < head.size()) {
        qsizetype end = head.indexOf('\n', at);
        if (end < 0) end = head.size();
        QByteArrayView line = QByteArrayView(head).sliced(at, end - at);
        at = end + 1;
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) break;
        hash.addData(line);
        hash.addData("\n");
    }
    hash.addData("\n");
    // The CRs are stepped over where they stand, not copied out.
    auto addRest = [&hash](QByteArrayView bytes) {
        while (!bytes.isEmpty()) {
            const void* cr = std::memchr(bytes.data(), '\r', size_t(bytes.size()));
            const qsizetype n = cr ? static_cast<const char*>(cr) - bytes.data() : bytes.size();
            hash.addData(bytes.first(n));
            bytes = bytes.sliced(qMin(n + 1, bytes.size()));
        }
    };
    if (fd < 0) {
        if (at < head.size()) addRest(QByteArrayView(head).sliced(at));
        return hash.result();
    }
    for (qint64 offset = at;;) {
        const QByteArray piece = readAt(fd, offset, 1 << 20);
        if (piece.isEmpty()) break;
        addRest(piece);
        offset += piece.size();
    }
    return hash.result();
}

// Whether bytes hold at least one well-formed multi-byte UTF-8 sequence.
bool holdsUtf8Sequence(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        const int more = c >= 0xC2 && c <= 0xDF   ? 1
                         : c >= 0xE0 && c <= 0xEF ? 2
                         : c >= 0xF0 && c <= 0xF4 ? 3
                                                  : 0;
        if (more == 0 || i + more >= bytes.size()) continue;
        bool whole = true;
        for (int k = 1; k <= more; ++k)
            whole = whole && (uchar(bytes[i + k]) & 0xC0) == 0x80;
        if (whole) return true;
    }
    return false;
}

// A header as written, unfolded, with its encoded words made well-formed; null when absent. Raw 8-bit text
// that is UTF-8 but for a stray byte stays UTF-8, the byte one replacement character (GMime would read the
// whole value as Latin-1).
QByteArray rawHeader(GMimeObject* o, const char* name)
{
    GMimeHeader* header = g_mime_header_list_get_header(g_mime_object_get_header_list(o), name);
    const char* raw = header ? g_mime_header_get_raw_value(header) : nullptr;
    if (!raw) return {};
    GString_ unfolded(g_mime_utils_header_unfold(raw));
    QByteArray value = QByteArray(unfolded ? unfolded.get() : raw).trimmed();
    if (!g_utf8_validate(value.constData(), gssize(value.size()), nullptr) && holdsUtf8Sequence(value))
        value = QString::fromUtf8(value).toUtf8();
    return repairEncodedWords(value);
}

// "Big Bug bb@bug.com": no brackets, yet one word is plainly the address and the rest the name.
bool looseMailbox(const QByteArray& raw, QString& name, QString& address)
{
    if (raw.contains('<') || raw.contains(',')) return false;
    static const QRegularExpression word(
        QStringLiteral("(?:^|\\s)([^\\s\"()<>@,;:]+@[^\\s\"()<>@,;:]+)(?=\\s|$)"));
    const QString text = QString::fromUtf8(raw);
    const QRegularExpressionMatch m = word.match(text);
    if (!m.hasMatch()) return false;
    address = m.captured(1);
    QByteArray phrase = (text.left(m.capturedStart(1)) + text.mid(m.capturedEnd(1))).simplified().toUtf8();
    if (phrase.size() >= 2 && phrase.startsWith('"') && phrase.endsWith('"'))
        phrase = phrase.mid(1, phrase.size() - 2);
    GString_ decoded(g_mime_utils_header_decode_phrase(nullptr, phrase.constData()));
    name = cleanText(utf8(decoded.get())).simplified();
    return true;
}

// Repairs what other programs write into a part's own headers: "Content-Type: text" without a subtype (GMime
// files it as application/octet-stream; it is plain text), a type that is no type at all
// ("application-x-gzip": plain text as RFC 2045 5.2 says, its parameters and so its name kept; such parts go
// into retyped) and encoded words in file names.
void repairParts(GMimeObject* o, QSet<GMimeObject*>& retyped)
{
    if (GMIME_IS_MULTIPART(o)) {
        GMimeMultipart* mp = GMIME_MULTIPART(o);
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i)
            repairParts(g_mime_multipart_get_part(mp, i), retyped);
        return;
    }
    if (!GMIME_IS_PART(o)) return;
    const QByteArray type = rawHeader(o, "Content-Type");
    const qsizetype end = type.indexOf(';');
    const QByteArray mediaType = type.left(end < 0 ? type.size() : end).trimmed().toLower();
    const bool noType = !mediaType.isEmpty() && !mediaType.contains('/') && mediaType != "text";
    if (mediaType == "text" || noType) {
        const QByteArray repaired = "text/plain" + (end < 0 ? QByteArray() : type.mid(end));
        if (GPtr<GMimeContentType> parsed{g_mime_content_type_parse(nullptr, repaired.constData())}) {
            g_mime_object_set_content_type(o, parsed.get());
            if (noType) retyped.insert(o);
        }
    } else if (type.contains("=?")) {
        if (GPtr<GMimeContentType> parsed{g_mime_content_type_parse(nullptr, type.constData())})
            g_mime_object_set_content_type(o, parsed.get());
    }
    const QByteArray disposition = rawHeader(o, "Content-Disposition");
    if (disposition.contains("=?"))
        if (GPtr<GMimeContentDisposition> parsed{
                g_mime_content_disposition_parse(nullptr, disposition.constData())})
            g_mime_object_set_content_disposition(o, parsed.get());
}

// A recipient header as entries a reply can address: decoded names, addresses only where there is one.
QStringList recipientList(GMimeObject* o, const char* header)
{
    QStringList out;
    const QByteArray raw = rawHeader(o, header);
    if (raw.isNull()) return out;
    GPtr<InternetAddressList> list(internet_address_list_parse(nullptr, raw.constData()));
    std::function<void(InternetAddressList*)> walk = [&](InternetAddressList* l) {
        for (int i = 0; l && i < internet_address_list_length(l); ++i) {
            InternetAddress* a = internet_address_list_get_address(l, i);
            if (INTERNET_ADDRESS_IS_GROUP(a)) {
                walk(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)));
                continue;
            }
            const QString addr =
                cleanText(utf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)))).trimmed();
            // Line breaks and angle brackets in a name would split or forge an entry.
            QString name = cleanText(utf8(internet_address_get_name(a))).simplified();
            name.remove(u'<').remove(u'>');
            if (addr.isEmpty() || addr.contains(u'\n') || addr.contains(u'<') || addr.contains(u'>'))
                continue;
            out << (name.isEmpty() || name == addr ? addr : name + QStringLiteral(" <") + addr + u'>');
        }
    };
    walk(list.get());
    return out;
}

QString decodedHeaderText(const QByteArray& repaired)
{
    GString_ decoded(g_mime_utils_header_decode_text(nullptr, repaired.constData()));
    return cleanText(utf8(decoded.get())).trimmed();
}

QString plainAsHtml(const QString& text)
{
    // The same escapes as QString::toHtmlEscaped, appended a run at a time rather than a character at a time.
    QString out;
    out.reserve(text.size() + text.size() / 16 + 48);
    out += QLatin1String("<div style=\"white-space: pre-wrap\">");
    const auto* run = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = run + text.size();
    for (const char16_t* p = run; p != end; ++p) {
        QLatin1String escape;
        switch (*p) {
        case u'<':
            escape = QLatin1String("&lt;");
            break;
        case u'>':
            escape = QLatin1String("&gt;");
            break;
        case u'&':
            escape = QLatin1String("&amp;");
            break;
        case u'"':
            escape = QLatin1String("&quot;");
            break;
        default:
            continue;
        }
        out.append(QStringView(run, p));
        out += escape;
        run = p + 1;
    }
    out.append(QStringView(run, end));
    out += QLatin1String("</div>");
    return out;
}

QString extensionFor(GMimeObject* o)
{
    GMimeContentType* ct = g_mime_object_get_content_type(o);
    const QString sub = ct ? utf8(g_mime_content_type_get_media_subtype(ct)).toLower() : QString();
    if (sub == QLatin1String("jpeg")) return QStringLiteral(".jpg");
    if (sub == QLatin1String("plain")) return QStringLiteral(".txt");
    if (sub == QLatin1String("rfc822")) return QStringLiteral(".eml");
    if (!sub.isEmpty() && sub.size() <= 8 && !sub.contains(u'-') && !sub.contains(u'.')) return u'.' + sub;
    return QStringLiteral(".bin");
}

// html with each cid: URL whose Content-ID urlForId names (lower case) replaced by that URL.
QString linkContentIds(const QString& html, const QHash<QString, QString>& urlForId)
{
    if (urlForId.isEmpty()) return html;
    // A cid: URL is percent-encoded (RFC 2392), the Content-ID it names is not.
    static const QRegularExpression cid(QStringLiteral("cid:([^\\s\"'()<>]+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString linked;
    qsizetype done = 0;
    for (auto it = cid.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString url = urlForId.value(QUrl::fromPercentEncoding(match.captured(1).toUtf8()).toLower());
        if (url.isEmpty()) continue;
        linked += QStringView(html).mid(done, match.capturedStart() - done);
        linked += url;
        done = match.capturedEnd();
    }
    linked += QStringView(html).mid(done);
    return linked;
}

} // namespace

// Walks the MIME tree once: picks the HTML and plain bodies, the embedded parts of the HTML body, and the
// attachments, in the order they appear.
struct MessageWalker
{
    TMessage& m;
    bool bodyChosen = false;
    QStringList boundaries;       // of the multiparts being visited, outermost first
    QSet<GMimeObject*> retyped;   // parts whose type was no type: read as text, their name kept
    GMimeObject* whole = nullptr; // the message's whole body

    void setHtml(GMimePart* p)
    {
        if (m.m_html.isNull()) m.m_html = cleanText(decodedText(p));
    }
    void setPlain(GMimePart* p)
    {
        if (m.m_plain.isNull()) m.m_plain = cleanText(decodedText(p));
    }

    void attachment(GMimeObject* o, const QString& name)
    {
        TAttachment a;
        a.m_owner = m.m_message;
        a.m_part = o;
        a.m_name = name;
        m.m_attachments.append(a);
    }

    QString nameOf(GMimeObject* o)
    {
        if (GMIME_IS_PART(o)) {
            const QString n = utf8(g_mime_part_get_filename(GMIME_PART(o)));
            if (!n.isEmpty()) return n;
        }
        if (GMIME_IS_MESSAGE_PART(o)) {
            GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(o));
            const QString subject = inner ? utf8(g_mime_message_get_subject(inner)).trimmed() : QString();
            if (!subject.isEmpty()) return subject + QStringLiteral(".eml");
        }
        return QStringLiteral("attachment%1%2").arg(m.m_attachments.size() + 1).arg(extensionFor(o));
    }

    // How many of an alternative's parts are alternatives. With its parent's boundary, the inner part's
    // closing line closed both, and GMime counts the parent's later parts in; alternatives grow richer, so a
    // part after a richer one belongs to the parent.
    int alternativesIn(GMimeMultipart* mp) const
    {
        const int n = g_mime_multipart_get_count(mp);
        if (boundaries.count(utf8(g_mime_multipart_get_boundary(mp))) <= 1) return n; // only its own
        bool richSeen = false;
        for (int i = 0; i < n; ++i) {
            GMimeObject* child = g_mime_multipart_get_part(mp, i);
            const bool rich = !isType(child, "text", "plain");
            if (richSeen && (!rich || !(isType(child, "text", "html") || GMIME_IS_MULTIPART(child))))
                return i;
            richSeen = richSeen || rich;
        }
        return n;
    }

    // The richest alternative we can show, or null.
    static GMimeObject* richestOf(GMimeMultipart* mp, int n)
    {
        GMimeObject* rich = nullptr;
        for (int i = 0; i < n; ++i) {
            GMimeObject* child = g_mime_multipart_get_part(mp, i);
            if (isType(child, "text", "html") || isType(child, "multipart", "related") ||
                isType(child, "multipart", "mixed") ||
                (!rich && GMIME_IS_PART(child) && isType(child, "text", "plain")))
                rich = child;
        }
        return rich;
    }

    void visitAlternative(GMimeMultipart* mp)
    {
        const int n = alternativesIn(mp);
        // The richest wins; a plain one is kept as the alternative body.
        for (int i = 0; i < n; ++i) {
            GMimeObject* child = g_mime_multipart_get_part(mp, i);
            if (GMIME_IS_PART(child) && isType(child, "text", "plain")) setPlain(GMIME_PART(child));
        }
        GMimeObject* rich = richestOf(mp, n);
        if (rich && !isType(rich, "text", "plain")) visitBody(rich);
        for (int i = n; i < g_mime_multipart_get_count(mp); ++i)
            visit(g_mime_multipart_get_part(mp, i));
    }

    // Alternatives after the body (a list's header came first): one of them joins the body.
    void visitLaterAlternative(GMimeMultipart* mp)
    {
        const int n = alternativesIn(mp);
        if (GMimeObject* rich = richestOf(mp, n)) {
            if (GMIME_IS_PART(rich))
                append(GMIME_PART(rich));
            else
                visit(rich);
        }
        for (int i = n; i < g_mime_multipart_get_count(mp); ++i)
            visit(g_mime_multipart_get_part(mp, i));
    }

    // Further inline text (a list footer, say) belongs to the body; HTML stays markup, never shown as text.
    void append(GMimePart* p)
    {
        const QString more = cleanText(decodedText(p));
        if (isType(GMIME_OBJECT(p), "text", "html")) {
            if (m.m_html.isNull()) m.m_html = plainAsHtml(m.m_plain);
            if (!m.m_plain.isNull()) m.m_plain += u'\n' + htmlToPlainText(more);
            m.m_html += more;
            return;
        }
        if (!m.m_plain.isNull()) m.m_plain += u'\n' + more;
        if (!m.m_html.isNull()) m.m_html += plainAsHtml(more);
    }

    void visitRelated(GMimeMultipart* mp)
    {
        const int n = g_mime_multipart_get_count(mp);
        if (n == 0) return;
        const char* start =
            g_mime_content_type_get_parameter(g_mime_object_get_content_type(GMIME_OBJECT(mp)), "start");
        int root = 0;
        if (start) {
            const QString wanted = utf8(start).remove(u'<').remove(u'>');
            for (int i = 0; i < n; ++i)
                if (utf8(g_mime_object_get_content_id(g_mime_multipart_get_part(mp, i))) == wanted) root = i;
        }
        visitBody(g_mime_multipart_get_part(mp, root));
        for (int i = 0; i < n; ++i) {
            if (i == root) continue;
            GMimeObject* child = g_mime_multipart_get_part(mp, i);
            if (!GMIME_IS_PART(child)) {
                visit(child);
                continue;
            }
            TMessage::Embedded e{GMIME_PART(child), utf8(g_mime_object_get_content_id(child)),
                                 utf8(g_mime_part_get_content_location(GMIME_PART(child))), nameOf(child)};
            m.m_embedded.append(e);
        }
    }

    struct Inside
    {
        MessageWalker& w;
        Inside(MessageWalker& walker, GMimeMultipart* mp) : w(walker)
        {
            w.boundaries.append(utf8(g_mime_multipart_get_boundary(mp)));
        }
        ~Inside() { w.boundaries.removeLast(); }
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;
    };

    // A subtree that holds the message's body.
    void visitBody(GMimeObject* o)
    {
        bodyChosen = true;
        if (GMIME_IS_MULTIPART(o)) {
            const Inside inside(*this, GMIME_MULTIPART(o));
            if (isType(o, "multipart", "alternative"))
                visitAlternative(GMIME_MULTIPART(o));
            else if (isType(o, "multipart", "related"))
                visitRelated(GMIME_MULTIPART(o));
            else
                visitChildren(GMIME_MULTIPART(o));
        } else if (GMIME_IS_PART(o) && isType(o, "text", "html")) {
            setHtml(GMIME_PART(o));
        } else if (GMIME_IS_PART(o) && isType(o, "text", "*")) {
            setPlain(GMIME_PART(o));
        } else {
            bodyChosen = false;
            visit(o);
        }
    }

    // OpenPGP's own parts (RFC 3156) are no files of the sender's: the signature, the encrypted part's
    // version line, and the ciphertext of a message shown decrypted (it is kept as it came for that).
    void visitSecured(GMimeMultipart* mp)
    {
        const bool isSigned = GMIME_IS_MULTIPART_SIGNED(mp);
        const bool shownDecrypted = !isSigned && GMIME_OBJECT(mp) == whole;
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i) {
            GMimeObject* child = g_mime_multipart_get_part(mp, i);
            if (isSigned && i == 1 && isType(child, "application", "pgp-signature")) continue;
            if (!isSigned && (isType(child, "application", "pgp-encrypted") || (shownDecrypted && i == 1)))
                continue;
            visit(child);
        }
    }

    void visitChildren(GMimeMultipart* mp)
    {
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i)
            visit(g_mime_multipart_get_part(mp, i));
    }

    void visit(GMimeObject* o)
    {
        if (GMIME_IS_MESSAGE_PART(o)) {
            attachment(o, nameOf(o));
            return;
        }
        if (GMIME_IS_MULTIPART(o)) {
            if (!bodyChosen && (isType(o, "multipart", "alternative") || isType(o, "multipart", "related"))) {
                visitBody(o);
            } else if (isType(o, "multipart", "alternative")) {
                const Inside inside(*this, GMIME_MULTIPART(o));
                visitLaterAlternative(GMIME_MULTIPART(o));
            } else if (GMIME_IS_MULTIPART_SIGNED(o) || GMIME_IS_MULTIPART_ENCRYPTED(o)) {
                const Inside inside(*this, GMIME_MULTIPART(o));
                visitSecured(GMIME_MULTIPART(o));
            } else {
                const Inside inside(*this, GMIME_MULTIPART(o));
                visitChildren(GMIME_MULTIPART(o));
            }
            return;
        }
        if (!GMIME_IS_PART(o)) return;
        GMimePart* part = GMIME_PART(o);
        // The first plain or HTML part is the body whatever its name (scanners, printers and scripts name
        // theirs) unless its sender marked it an attachment; later named text parts, and named calendars,
        // address cards or tables, are files.
        const bool explicitAttachment = g_mime_part_is_attachment(part);
        const bool named = g_mime_part_get_filename(part) != nullptr;
        const bool readable = isType(o, "text", "plain") || isType(o, "text", "html");
        if (isType(o, "text", "*") && !explicitAttachment && (!named || (!bodyChosen && readable))) {
            // A body chosen but without text yet (a related part whose root was a picture) takes this one.
            if (!bodyChosen || (m.m_plain.isNull() && m.m_html.isNull()))
                visitBody(o);
            else
                append(part);
            // Its sender meant a file: the name stays offered, whatever the text shows.
            if (named && retyped.contains(o)) attachment(o, nameOf(o));
            return;
        }
        attachment(o, nameOf(o));
    }
};

void MessageUnref::operator()(GMimeMessage* m) const
{
    if (m) g_object_unref(m);
}

TMessage::~TMessage() = default;

std::unique_ptr<TMessage> TMessage::parse(const QByteArray& raw)
{
    initMime();
    const qsizetype from = blankLinesBefore(raw);
    QByteArray repaired;
    qsizetype done = from;
    for (const auto& [at, lineEnd] : missingHeaderEnds(raw, from)) {
        repaired += raw.mid(done, at - done) + lineEnd;
        done = at;
    }
    repaired += raw.mid(done);
    GPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(repaired.constData(), size_t(repaired.size())));
    std::unique_ptr<TMessage> m = build(stream.get(), false, [&raw] { return raw; });
    if (m) m->m_headerDigest = digestOfMessage(raw);
    return m;
}

std::unique_ptr<TMessage> TMessage::parseFile(int fd)
{
    initMime();
    struct stat st;
    if (::fstat(fd, &st) != 0) return nullptr;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return nullptr;
    // The parts stay in the file and are read from it when wanted: the message is never in memory whole.
    GPtr<GMimeStream> file(g_mime_stream_fs_new_with_bounds(own, 0, -1));
    GPtr<GMimeStream> stream;
    // The header blocks that need mending are near the start: they are found and mended there.
    QByteArray head = readAt(fd, 0, 1 << 20);
    if (head.size() < st.st_size) head.truncate(head.lastIndexOf('\n') + 1);
    const qsizetype from = blankLinesBefore(head);
    const auto mends = missingHeaderEnds(head, from);
    if (from == 0 && mends.isEmpty()) {
        stream.reset(GMIME_STREAM(g_object_ref(file.get())));
    } else {
        stream.reset(g_mime_stream_cat_new());
        qsizetype done = from;
        for (const auto& [at, lineEnd] : mends) {
            GPtr<GMimeStream> piece(g_mime_stream_substream(file.get(), done, at));
            GPtr<GMimeStream> end(
                g_mime_stream_mem_new_with_buffer(lineEnd.constData(), size_t(lineEnd.size())));
            g_mime_stream_cat_add_source(GMIME_STREAM_CAT(stream.get()), piece.get());
            g_mime_stream_cat_add_source(GMIME_STREAM_CAT(stream.get()), end.get());
            done = at;
        }
        GPtr<GMimeStream> rest(g_mime_stream_substream(file.get(), done, -1));
        g_mime_stream_cat_add_source(GMIME_STREAM_CAT(stream.get()), rest.get());
    }
    std::unique_ptr<TMessage> m = build(stream.get(), true, [fd, &st] { return readAt(fd, 0, st.st_size); });
    if (m) m->m_headerDigest = digestOfMessage(head, fd);
    return m;
}

std::unique_ptr<TMessage> TMessage::build(GMimeStream* stream, bool persist,
                                          const std::function<QByteArray()>& rawBytes)
{
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream));
    g_mime_parser_set_persist_stream(parser.get(), persist ? TRUE : FALSE);
    GMimeMessage* message = g_mime_parser_construct_message(parser.get(), nullptr);
    std::unique_ptr<TMessage> m(new TMessage);
    if (message) m->m_message.reset(message, MessageUnref());
    GMimeMessage* msg = m->m_message.get();
    GMimeHeaderList* headers = msg ? g_mime_object_get_header_list(GMIME_OBJECT(msg)) : nullptr;
    if (!headers || g_mime_header_list_get_count(headers) == 0) {
        // Not a message: kept whole and shown as text, so it is filed once like any other and never retried.
        const QByteArray raw = rawBytes();
        m->m_message.reset();
        m->m_unreadable = true;
        m->m_plain = cleanText(textFromBytes(raw, nullptr));
        // Shown as text wherever a body is shown, never as markup.
        m->m_html = plainAsHtml(m->m_plain);
        m->m_date = QDateTime::currentDateTime();
        m->m_dateText = QLocale::c().toString(m->m_date, QStringLiteral("ddd, d MMM yyyy HH:mm"));
        if (!raw.isEmpty()) {
            TAttachment a;
            a.m_raw = raw;
            a.m_name = QStringLiteral("message.eml");
            m->m_attachments.append(a);
        }
        return m;
    }

    const QByteArray rawFrom = rawHeader(GMIME_OBJECT(msg), "From");
    if (!rawFrom.isNull()) {
        GPtr<InternetAddressList> from(internet_address_list_parse(nullptr, rawFrom.constData()));
        for (int i = 0; from && i < internet_address_list_length(from.get()); ++i) {
            InternetAddress* a = internet_address_list_get_address(from.get(), i);
            if (INTERNET_ADDRESS_IS_GROUP(a)) {
                InternetAddressList* members = internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a));
                if (!members || internet_address_list_length(members) == 0) continue;
                a = internet_address_list_get_address(members, 0);
            }
            if (!INTERNET_ADDRESS_IS_MAILBOX(a)) continue;
            m->m_fromAddr = cleanText(utf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a))));
            m->m_fromName = cleanText(utf8(internet_address_get_name(a)));
            break;
        }
        // "MAILER DAEMON <>": a bounce has a name and no address, and GMime gives no mailbox for it.
        static const QRegularExpression emptyAddress(QStringLiteral("^(.*?)\\s*<\\s*>\\s*$"));
        const QRegularExpressionMatch bounce = emptyAddress.match(QString::fromLatin1(rawFrom));
        if (m->m_fromAddr.isEmpty() && m->m_fromName.isEmpty() && bounce.hasMatch()) {
            QByteArray phrase = bounce.captured(1).toLatin1();
            if (phrase.size() >= 2 && phrase.startsWith('"') && phrase.endsWith('"')) {
                phrase = phrase.mid(1, phrase.size() - 2);
                phrase.replace("\\\"", "\"").replace("\\\\", "\\");
            }
            GString_ name(g_mime_utils_header_decode_phrase(nullptr, phrase.constData()));
            m->m_fromName = cleanText(utf8(name.get())).trimmed();
        }
        if (m->m_fromAddr.isEmpty() && m->m_fromName.isEmpty())
            looseMailbox(rawFrom, m->m_fromName, m->m_fromAddr);
    }
    m->m_subject = decodedHeaderText(rawHeader(GMIME_OBJECT(msg), "Subject"));
    m->m_messageId = utf8(g_mime_message_get_message_id(msg));
    m->m_inReplyTo = messageIds(QString::fromLatin1(rawHeader(GMIME_OBJECT(msg), "In-Reply-To"))).join(u' ');
    m->m_references = messageIds(QString::fromLatin1(rawHeader(GMIME_OBJECT(msg), "References"))).join(u' ');
    m->m_to = recipientList(GMIME_OBJECT(msg), "To");
    m->m_cc = recipientList(GMIME_OBJECT(msg), "Cc");
    m->m_rawDate = decodedHeaderText(rawHeader(GMIME_OBJECT(msg), "Date"));
    QDateTime when;
    // A zone written against the time ("00:01+0000") costs GMime the minutes: read with a blank between.
    static const QRegularExpression gluedZone(QStringLiteral("(\\d:\\d\\d(?::\\d\\d)?)([+-]\\d{4})\\b"));
    if (const QRegularExpressionMatch glued = gluedZone.match(m->m_rawDate); glued.hasMatch()) {
        QString spaced = m->m_rawDate;
        spaced.replace(gluedZone, QStringLiteral("\\1 \\2"));
        if (GDateTime* d = g_mime_utils_header_decode_date(spaced.toUtf8().constData())) {
            when = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(d));
            g_date_time_unref(d);
        }
    }
    if (!when.isValid())
        if (GDateTime* d = g_mime_message_get_date(msg))
            when = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(d));
    // GMime gives up on dates before 1970; the date the message gives is still its date.
    if (!when.isValid()) when = QDateTime::fromString(m->m_rawDate, Qt::RFC2822Date);
    if (!when.isValid()) when = QDateTime::currentDateTime();
    m->m_date = when;
    m->m_dateText = QLocale::c().toString(when.toLocalTime(), QStringLiteral("ddd, d MMM yyyy HH:mm"));

    if (GMimeObject* top = g_mime_message_get_mime_part(msg)) {
        MessageWalker walker{*m, false, {}, {}, top};
        repairParts(top, walker.retyped);
        walker.visit(top);
        // A message that is only another message (forwarded as a whole, some bounces) shows that one's text;
        // it stays an attachment too, the only place its own sender and date are kept.
        if (GMIME_IS_MESSAGE_PART(top))
            if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(top)))
                if (GMimeObject* innerTop = g_mime_message_get_mime_part(inner)) {
                    repairParts(innerTop, walker.retyped);
                    walker.visit(innerTop);
                }
    }
    if (m->m_html.isNull() && m->m_plain.isNull()) m->m_plain = QString(QLatin1String(""));
    return m;
}

QString TMessage::AltBodyText() const
{
    if (m_html.isNull()) return QString(QLatin1String(""));
    return m_plain.isNull() ? htmlToPlainText(m_html) : m_plain;
}

QString TMessage::GetBodyWithEmbeddedObjects(const QString& folder, QStringList* written, QString* error,
                                             int* errorNumber) const
{
    if (m_html.isNull()) return plainAsHtml(m_plain);
    QString html = m_html;
    if (m_embedded.isEmpty()) return html;
    auto fail = [&](const QString& why, int err) {
        if (error) *error = why;
        if (errorNumber) *errorNumber = err;
        return QString();
    };
    // The message's own folder, private like the folders around it.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        const int err = errno;
        return fail(QCoreApplication::translate("TMessage", "The folder \"%1\" could not be created: %2")
                        .arg(folder, QString::fromLocal8Bit(std::strerror(err))),
                    err);
    }
    QHash<QString, QString> urlForId; // lower-case Content-ID to the file's URL
    for (const Embedded& e : m_embedded) {
        QString why;
        int err = 0;
        const QString name = safeFileName(e.name, QStringLiteral("part"));
        GMimePart* part = e.part;
        const QString file = writeNewFile(
            folder, name, [part](int fd) { return writeDecodedContent(part, fd); }, &why, &err);
        // A picture missing from the body is a part of the message lost.
        if (file.isEmpty())
            return fail(QCoreApplication::translate("TMessage", "The picture \"%1\" could not be saved: %2")
                            .arg(name, why),
                        err);
        if (written) *written << file;
        const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        if (!e.contentId.isEmpty()) urlForId.insert(e.contentId.toLower(), url);
        if (!e.location.isEmpty()) html.replace(u'"' + e.location + u'"', u'"' + url + u'"');
    }
    return linkContentIds(html, urlForId);
}

QString TMessage::GetBodyWithInlineObjects() const
{
    if (m_html.isNull()) return plainAsHtml(m_plain);
    QString html = m_html;
    QHash<QString, QString> urlForId;
    for (const Embedded& e : m_embedded) {
        // The type is the sender's: only a well-formed picture type names the data.
        GMimeContentType* ct = g_mime_object_get_content_type(GMIME_OBJECT(e.part));
        QString type = ct ? utf8(g_mime_content_type_get_mime_type(ct)).toLower() : QString();
        static const QRegularExpression picture(QStringLiteral("^image/[a-z0-9.+-]+$"));
        if (!picture.match(type).hasMatch()) type = QStringLiteral("application/octet-stream");
        const QString url = QStringLiteral("data:%1;base64,%2")
                                .arg(type, QString::fromLatin1(decodedContent(e.part).toBase64()));
        if (!e.contentId.isEmpty()) urlForId.insert(e.contentId.toLower(), url);
        if (!e.location.isEmpty()) html.replace(u'"' + e.location + u'"', u'"' + url + u'"');
    }
    return linkContentIds(html, urlForId);
}

QByteArray TAttachment::content() const
{
    if (!m_part) return m_raw;
    if (GMIME_IS_PART(m_part)) return decodedContent(GMIME_PART(m_part));
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    if (GMIME_IS_MESSAGE_PART(m_part)) {
        if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(m_part)))
            g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, out.get());
    } else {
        g_mime_object_write_to_stream(m_part, nullptr, out.get());
    }
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data), int(bytes->len));
}

QString TAttachment::SaveFile(const QString& folder, const QString& prefix, QString* error,
                              int* errorNumber) const
{
    const QString name = prefix + safeFileName(m_name);
    // A part is decoded straight into its file: a large attachment is never held in memory whole.
    const QString path =
        m_part && GMIME_IS_PART(m_part)
            ? writeNewFile(
                  folder, name, [part = GMIME_PART(m_part)](int fd) { return writeDecodedContent(part, fd); },
                  error, errorNumber)
            : writeNewFile(folder, name, content(), error, errorNumber);
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

} // namespace qv

namespace qv {

QByteArray TMessage::SignedOrEncryptedSource() const
{
    if (!m_message) return {};
    GMimeObject* body = g_mime_message_get_mime_part(m_message.get());
    if (!body || !(GMIME_IS_MULTIPART_SIGNED(body) || GMIME_IS_MULTIPART_ENCRYPTED(body))) return {};
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    if (g_mime_object_write_to_stream(GMIME_OBJECT(m_message.get()), nullptr, out.get()) < 0) return {};
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
}

QStringList TMessage::HeaderValues(const char* name) const
{
    QStringList values;
    if (!m_message) return values;
    GMimeHeaderList* list = g_mime_object_get_header_list(GMIME_OBJECT(m_message.get()));
    for (int i = 0; list && i < g_mime_header_list_get_count(list); ++i) {
        GMimeHeader* h = g_mime_header_list_get_header_at(list, i);
        if (g_ascii_strcasecmp(g_mime_header_get_name(h), name) == 0)
            values << QString::fromUtf8(g_mime_header_get_raw_value(h)).simplified();
    }
    return values;
}

} // namespace qv
