#include "mail/OutgoingMessage.h"

#include "mail/MessageIds.h"
#include "mail/MimeSupport.h"
#include "text/HtmlParse.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace qv {

namespace {

// Header values never carry line breaks of their own: no header can be smuggled in.
QByteArray oneLine(const QString& text)
{
    QString t = text;
    t.replace(u'\r', u' ').replace(u'\n', u' ');
    return t.trimmed().toUtf8();
}

QByteArray addressText(const QString& list)
{
    QString t = list;
    t.replace(u';', u',');
    return oneLine(t);
}

GPtr<InternetAddressList> parseAddresses(const QString& list)
{
    const QByteArray text = addressText(list);
    return GPtr<InternetAddressList>(internet_address_list_parse(nullptr, text.constData()));
}

void collectAddresses(InternetAddressList* list, QStringList& out)
{
    if (!list) return;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a))
            out << QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
        else if (INTERNET_ADDRESS_IS_GROUP(a))
            collectAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)), out);
    }
}

void pinUtf8(InternetAddressList* list)
{
    if (!list) return;
    for (int i = 0; i < internet_address_list_length(list); ++i)
        internet_address_set_charset(internet_address_list_get_address(list, i), "utf-8");
}

// The UTF-8 bytes go in as they are: g_mime_text_part_set_text would convert text that fits Latin-1 into
// Latin-1 bytes, which the utf-8 label would then misname.
GMimeTextPart* textPart(const char* subtype, const QString& text)
{
    GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
    const QByteArray utf8 = text.toUtf8();
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(utf8.constData(), size_t(utf8.size())));
    GPtr<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(GMIME_PART(part), content.get());
    g_mime_text_part_set_charset(part, "utf-8");
    g_mime_part_set_content_encoding(GMIME_PART(part), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    return part;
}

// A display name as one line of text: control characters would end the header or start another.
QString plainName(const QString& name)
{
    QString out;
    for (const QChar c : name)
        out += c.category() == QChar::Other_Control ? u' ' : c;
    return out.simplified();
}

bool plainAddress(const QString& address)
{
    if (address.count(u'@') != 1 || address.startsWith(u'@') || address.endsWith(u'@')) return false;
    for (const QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || QStringLiteral("<>()[],;:\\\"").contains(c) ||
            c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return true;
}

// What may stand between the brackets of a Content-Id: ASCII "local@domain" of atom characters and dots.
bool plainContentId(const QString& id)
{
    if (id.size() > 200 || id.count(u'@') != 1 || id.startsWith(u'@') || id.endsWith(u'@')) return false;
    for (const QChar c : id)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) &&
            !QStringLiteral("!#$%&'*+-/=?^_`{|}~.@").contains(c))
            return false;
    return true;
}

// RFC 2047 allows an encoded word 75 characters at most; GMime writes longer ones for long runs of non-ASCII
// text. Each such word of the header block becomes several UTF-8 words cut between characters, on lines of
// their own (white space between encoded words is not part of the text).
QByteArray shortEncodedWords(const QByteArray& headers)
{
    static const QRegularExpression word(QStringLiteral("=\\?([^?\\s]+)\\?([bBqQ])\\?([^?\\s]*)\\?="));
    constexpr qsizetype kMostBytes = 45; // 60 base64 characters: "=?UTF-8?B?" + 60 + "?=" is 72
    const QString text = QString::fromLatin1(headers);
    QByteArray out;
    qsizetype done = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength() <= 75) continue;
        QByteArray payload = m.captured(3).toLatin1();
        QByteArray bytes;
        if (m.captured(2).compare(QLatin1String("b"), Qt::CaseInsensitive) == 0) {
            bytes = QByteArray::fromBase64(payload);
        } else {
            payload.replace('_', ' ');
            bytes = QByteArray::fromPercentEncoding(payload, '=');
        }
        const QString decoded = textFromBytes(bytes, m.captured(1).toLatin1().constData());
        QList<QByteArray> pieces{QByteArray()};
        for (const char32_t c : decoded.toUcs4()) {
            const QByteArray one = QString::fromUcs4(&c, 1).toUtf8();
            if (pieces.last().size() + one.size() > kMostBytes) pieces.append(QByteArray());
            pieces.last() += one;
        }
        QByteArrayList words;
        for (const QByteArray& p : std::as_const(pieces))
            words << "=?UTF-8?B?" + p.toBase64() + "?=";
        out += headers.mid(done, m.capturedStart() - done) + words.join("\r\n ");
        done = m.capturedEnd();
    }
    return out + headers.mid(done);
}

// A text file's bytes as a reader must decode them: a text part without a charset is read as US-ASCII.
const char* textCharset(const QByteArray& bytes)
{
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    if (ascii) return "us-ascii";
    if (g_utf8_validate(bytes.constData(), gssize(bytes.size()), nullptr)) return "utf-8";
    // Bytes of a one-byte charset, most often this one on files that come from other desktops.
    return "windows-1252";
}

} // namespace

QString newContentId(const QString& name)
{
    QString hint;
    for (const QChar c : QFileInfo(name).completeBaseName())
        if (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'_')) hint += c;
    hint.truncate(32);
    if (hint.isEmpty()) hint = QStringLiteral("image");
    return QStringLiteral("%1.%2@quorvane.invalid")
        .arg(hint)
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

bool OutgoingMessage::AddAttachment(const QString& path, const QString& contentId, const QString& shownName)
{
    // The body names the part by this id: one that would not go out as written is refused, not changed.
    if (!contentId.isEmpty() && !plainContentId(contentId)) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    Part p;
    // A local file's name is outside input too (a downloaded file keeps the name its sender gave).
    p.name = safeFileName(QFileInfo(shownName.isEmpty() ? path : shownName).fileName(),
                          QStringLiteral("attachment"));
    p.contentId = contentId;
    p.mimeType = QMimeDatabase().mimeTypeForFile(path).name().toLatin1();
    p.data = f.readAll();
    // A read that breaks off (a disk or a share going away) would send part of the file as the whole.
    if (f.error() != QFileDevice::NoError) return false;
    m_parts.append(p);
    return true;
}

QString OutgoingMessage::senderAddress() const
{
    const QString address = FromAddress.trimmed();
    return plainAddress(address) ? address : QString();
}

QStringList OutgoingMessage::recipientAddresses() const
{
    QStringList out;
    collectAddresses(parseAddresses(ToAddr).get(), out);
    collectAddresses(parseAddresses(CcAddr).get(), out);
    out.removeDuplicates();
    return out;
}

QByteArray OutgoingMessage::toMime() const
{
    if (!m_frozen.isEmpty()) return m_frozen;
    return build(nullptr, nullptr);
}

MailResult OutgoingMessage::freeze(const Protection& protection)
{
    m_frozen.clear();
    QString why;
    const QByteArray mime = build(&protection, &why);
    if (mime.isEmpty())
        return MailResult::failure(
            MailResult::Kind::Composition,
            why.isEmpty() ? QCoreApplication::translate("OutgoingMessage", "The message could not be built.")
                          : why);
    m_frozen = mime;
    return MailResult::success();
}

QByteArray OutgoingMessage::build(const Protection* protection, QString* why) const
{
    initMime();
    GPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    // From is one mailbox built from its two parts: the library quotes or encodes the name, whatever it
    // holds.
    if (const QString sender = senderAddress(); !sender.isEmpty()) {
        const QByteArray name = plainName(FromName).toUtf8();
        const QByteArray address = sender.toUtf8();
        GPtr<InternetAddress> mailbox(
            internet_address_mailbox_new(name.isEmpty() ? nullptr : name.constData(), address.constData()));
        internet_address_set_charset(mailbox.get(), "utf-8");
        internet_address_list_add(g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_FROM),
                                  mailbox.get());
    }
    for (auto [type, text] :
         {std::pair{GMIME_ADDRESS_TYPE_TO, ToAddr}, std::pair{GMIME_ADDRESS_TYPE_CC, CcAddr}}) {
        auto parsed = parseAddresses(text);
        if (!parsed || internet_address_list_length(parsed.get()) == 0) continue;
        pinUtf8(parsed.get());
        internet_address_list_append(g_mime_message_get_addresses(message.get(), type), parsed.get());
    }
    g_mime_message_set_subject(message.get(), oneLine(Subject).constData(), "utf-8");
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(message.get(), now);
    g_date_time_unref(now);
    const QString sender = senderAddress();
    const QByteArray domain =
        sender.contains(u'@') ? sender.section(u'@', -1).toUtf8() : QByteArray("localhost");
    if (!MessageId.isEmpty()) {
        // GMime writes the angle brackets itself.
        QString bare = MessageId.trimmed();
        if (bare.startsWith(u'<') && bare.endsWith(u'>')) bare = bare.mid(1, bare.size() - 2);
        g_mime_message_set_message_id(message.get(), bare.toUtf8().constData());
    } else {
        GString_ id(g_mime_utils_generate_message_id(domain.constData()));
        g_mime_message_set_message_id(message.get(), id.get());
    }
    if (const QString parent = messageIdText(InReplyTo); !parent.isEmpty())
        g_mime_object_set_header(GMIME_OBJECT(message.get()), "In-Reply-To", parent.toLatin1().constData(),
                                 nullptr);
    if (const QStringList thread = messageIds(References); !thread.isEmpty())
        g_mime_object_set_header(GMIME_OBJECT(message.get()), "References",
                                 thread.join(u' ').toLatin1().constData(), nullptr);

    // text/plain and text/html alternatives; inline images beside the HTML; files around both.
    GPtr<GMimeMultipart> alternative(g_mime_multipart_new_with_subtype("alternative"));
    GPtr<GMimeTextPart> plain(textPart("plain", htmlToPlainText(BodyText)));
    GPtr<GMimeTextPart> html(textPart("html", BodyText));
    g_mime_multipart_add(alternative.get(), GMIME_OBJECT(plain.get()));
    GMimeObject* body = GMIME_OBJECT(alternative.get());

    GPtr<GMimeMultipart> related;
    GPtr<GMimeMultipart> mixed;
    std::vector<GPtr<GMimePart>> parts;
    for (const Part& p : m_parts) {
        const QByteArray type = p.mimeType.isEmpty() ? QByteArray("application/octet-stream") : p.mimeType;
        GPtr<GMimeContentType> ct(g_mime_content_type_parse(nullptr, type.constData()));
        GPtr<GMimePart> part(g_mime_part_new_with_type(g_mime_content_type_get_media_type(ct.get()),
                                                       g_mime_content_type_get_media_subtype(ct.get())));
        GPtr<GMimeStream> stream(
            g_mime_stream_mem_new_with_buffer(p.data.constData(), size_t(p.data.size())));
        GPtr<GMimeDataWrapper> content(
            g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(part.get(), content.get());
        g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
        g_mime_part_set_filename(part.get(), p.name.toUtf8().constData());
        if (qstrcmp(g_mime_content_type_get_media_type(ct.get()), "text") == 0)
            g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.get()), "charset",
                                                     textCharset(p.data));
        if (!p.contentId.isEmpty()) {
            g_mime_object_set_content_id(GMIME_OBJECT(part.get()), p.contentId.toUtf8().constData());
            g_mime_object_set_disposition(GMIME_OBJECT(part.get()), "inline");
            if (!related) related.reset(g_mime_multipart_new_with_subtype("related"));
        } else {
            g_mime_object_set_disposition(GMIME_OBJECT(part.get()), "attachment");
            if (!mixed) mixed.reset(g_mime_multipart_new_with_subtype("mixed"));
        }
        parts.push_back(std::move(part));
    }
    if (related) {
        // The root's type, as multipart/related requires (RFC 2387).
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(related.get()), "type", "text/html");
        g_mime_multipart_add(related.get(), GMIME_OBJECT(html.get()));
        for (int i = 0; i < m_parts.size(); ++i)
            if (!m_parts[i].contentId.isEmpty())
                g_mime_multipart_add(related.get(), GMIME_OBJECT(parts[i].get()));
        g_mime_multipart_add(alternative.get(), GMIME_OBJECT(related.get()));
    } else {
        g_mime_multipart_add(alternative.get(), GMIME_OBJECT(html.get()));
    }
    if (mixed) {
        g_mime_multipart_add(mixed.get(), body);
        for (int i = 0; i < m_parts.size(); ++i)
            if (m_parts[i].contentId.isEmpty())
                g_mime_multipart_add(mixed.get(), GMIME_OBJECT(parts[i].get()));
        body = GMIME_OBJECT(mixed.get());
    }
    GPtr<GMimeObject> wrapped;
    if (protection && protection->wrap) {
        wrapped.reset(protection->wrap(body, *why));
        // Nothing goes out in the clear in place of what could not be protected.
        if (!wrapped) return {};
        body = wrapped.get();
    }
    g_mime_message_set_mime_part(message.get(), body);

    GMimeFormatOptions* options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options, out.get());
    g_mime_format_options_free(options);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    const QByteArray mime(reinterpret_cast<const char*>(bytes->data), int(bytes->len));
    // Only the message's own headers hold encoded words; the parts name their files in RFC 2231 parameters.
    const qsizetype bodyAt = mime.indexOf("\r\n\r\n");
    if (bodyAt < 0) return mime;
    const QByteArray extra = protection ? protection->headers : QByteArray();
    return extra + shortEncodedWords(mime.left(bodyAt)) + mime.mid(bodyAt);
}

} // namespace qv
