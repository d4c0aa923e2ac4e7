#include "crypto/PgpRead.h"

#include "mail/MimeSupport.h"
#include "mail/TMessage.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <gpgme.h>
#include <mutex>

namespace qv::PgpRead {

namespace {

void initGpgme()
{
    static std::once_flag once;
    std::call_once(once, [] { gpgme_check_version(nullptr); });
}

struct Context
{
    gpgme_ctx_t ctx = nullptr;
    Context()
    {
        initGpgme();
        if (gpgme_new(&ctx) != 0) return;
        gpgme_set_protocol(ctx, GPGME_PROTOCOL_OpenPGP);
        // Reading stays off the network (no key server, whatever gpg.conf says): a fetch would tell the
        // sender that and when the message was read.
        gpgme_set_offline(ctx, 1);
    }
    ~Context()
    {
        if (ctx) gpgme_release(ctx);
    }
};

struct Data
{
    gpgme_data_t d = nullptr;
    Data() { gpgme_data_new(&d); }
    explicit Data(const QByteArray& bytes)
    {
        gpgme_data_new_from_mem(&d, bytes.constData(), size_t(bytes.size()), 1);
    }
    ~Data()
    {
        if (d) gpgme_data_release(d);
    }
    QByteArray take()
    {
        size_t length = 0;
        char* bytes = gpgme_data_release_and_get_mem(d, &length);
        d = nullptr;
        QByteArray out(bytes, qsizetype(length));
        gpgme_free(bytes);
        return out;
    }
};

// What decrypting may give at most: anyone can encrypt to the user, and a small compressed message can
// unpack to gigabytes.
constexpr qsizetype kMaxDecrypted = 128 * 1024 * 1024;

// Decrypted bytes, held in memory up to kMaxDecrypted; more fails the decryption.
struct CappedOutput
{
    QByteArray bytes;
    bool tooLarge = false;
    gpgme_data_cbs cbs{nullptr,
                       [](void* handle, const void* buffer, size_t size) -> ssize_t {
                           auto* self = static_cast<CappedOutput*>(handle);
                           if (size > size_t(kMaxDecrypted - self->bytes.size())) {
                               self->tooLarge = true;
                               errno = EFBIG;
                               return -1;
                           }
                           self->bytes.append(static_cast<const char*>(buffer), qsizetype(size));
                           return ssize_t(size);
                       },
                       nullptr, nullptr};
    gpgme_data_t d = nullptr;
    CappedOutput() { gpgme_data_new_from_cbs(&d, &cbs, this); }
    ~CappedOutput()
    {
        if (d) gpgme_data_release(d);
    }
};

QString gpgText(gpgme_error_t err)
{
    return QString::fromUtf8(gpgme_strerror(err));
}

QString notASignature()
{
    return QCoreApplication::translate("PgpRead", "its signature part is no OpenPGP signature");
}

// RFC 3156: the signed text is checked in its canonical form, every line ending in CRLF.
QByteArray canonical(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 40);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

GMimeObject* parseEntity(const QByteArray& bytes, GPtr<GMimeParser>& keep, GPtr<GMimeStream>& stream)
{
    initMime();
    stream.reset(g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    keep.reset(g_mime_parser_new_with_stream(stream.get()));
    return g_mime_parser_construct_part(keep.get(), nullptr);
}

// The first part of a multipart/signed entity exactly as it stands between its first two delimiters: the
// bytes the signature was made over (its line ends made canonical). Null when the delimiters are not there.
QByteArray signedBytes(const QByteArray& entity, const QByteArray& boundary)
{
    if (boundary.isEmpty()) return {};
    const QByteArray delimiter = "--" + boundary;
    // The body begins after the header block; a delimiter starts a line.
    qsizetype bodyAt = entity.indexOf("\n\n");
    const qsizetype crlf = entity.indexOf("\r\n\r\n");
    if (crlf >= 0 && (bodyAt < 0 || crlf < bodyAt)) bodyAt = crlf + 2;
    if (bodyAt < 0) return {};
    auto delimiterAt = [&](qsizetype from) -> qsizetype {
        for (qsizetype at = entity.indexOf(delimiter, from); at >= 0;
             at = entity.indexOf(delimiter, at + 1)) {
            const qsizetype after = at + delimiter.size();
            const bool lineStart = at == 0 || entity[at - 1] == '\n';
            const bool ends = after >= entity.size() || entity[after] == '\r' || entity[after] == '\n' ||
                              entity[after] == ' ' || entity[after] == '\t';
            if (lineStart && ends) return at;
        }
        return -1;
    };
    const qsizetype first = delimiterAt(bodyAt);
    if (first < 0) return {};
    const qsizetype start = entity.indexOf('\n', first);
    if (start < 0) return {};
    const qsizetype next = delimiterAt(start + 1);
    if (next < 0) return {};
    // The line end before the delimiter belongs to the delimiter (RFC 2046).
    qsizetype end = next - 1;
    if (end > start && entity[end - 1] == '\r') --end;
    return canonical(entity.mid(start + 1, end - start - 1));
}

bool keyNames(gpgme_ctx_t ctx, const char* fingerprint, const QString& address, QString* ids)
{
    gpgme_key_t key = nullptr;
    if (gpgme_get_key(ctx, fingerprint, &key, 0) != 0 || !key) return false;
    bool match = false;
    QStringList all;
    for (gpgme_user_id_t uid = key->uids; uid; uid = uid->next) {
        if (!uid->email || uid->revoked || uid->invalid) continue;
        const QString email = QString::fromUtf8(uid->email);
        all << email;
        if (!address.isEmpty() && email.compare(address, Qt::CaseInsensitive) == 0) match = true;
    }
    gpgme_key_unref(key);
    *ids = all.join(QStringLiteral(", "));
    return match;
}

// The state of the first signature of the last verify (or decrypt-and-verify) of ctx.
void takeSignature(gpgme_ctx_t ctx, const QString& fromAddr, Reading& r)
{
    const gpgme_verify_result_t result = gpgme_op_verify_result(ctx);
    if (!result || !result->signatures) return;
    const gpgme_signature_t s = result->signatures;
    r.fingerprint = QString::fromLatin1(s->fpr ? s->fpr : "");
    switch (gpgme_err_code(s->status)) {
    case GPG_ERR_NO_ERROR:
        r.signature =
            keyNames(ctx, s->fpr, fromAddr, &r.signerIds) ? Signature::Good : Signature::GoodOtherAddress;
        break;
    case GPG_ERR_BAD_SIGNATURE:
        r.signature = Signature::Bad;
        break;
    case GPG_ERR_NO_PUBKEY:
        r.signature = Signature::UnknownKey;
        break;
    default:
        r.signature = Signature::Failed;
        r.detail = gpgText(s->status);
        break;
    }
}

void verifyDetached(const QByteArray& text, const QByteArray& signature, const QString& fromAddr, Reading& r)
{
    Context c;
    if (!c.ctx || text.isNull()) {
        r.signature = Signature::Failed;
        return;
    }
    Data sig(signature), signedText(text);
    const gpgme_error_t err = gpgme_op_verify(c.ctx, sig.d, signedText.d, nullptr);
    if (err) {
        r.signature = Signature::Failed;
        r.detail = gpgText(err);
        return;
    }
    takeSignature(c.ctx, fromAddr, r);
    // No signature at all in it: a signed message of other text, say.
    if (r.signature == Signature::None) {
        r.signature = Signature::Failed;
        r.detail = notASignature();
    }
}

// The signature part of a multipart/signed: its second part, typed as one (RFC 3156). gpg finds an armored
// signature after any text, so a part of another type would be shown as the sender's words beside it.
GMimePart* signaturePart(GMimeMultipart* mp)
{
    GMimeObject* sig = g_mime_multipart_get_count(mp) == 2 ? g_mime_multipart_get_part(mp, 1) : nullptr;
    if (!sig || !GMIME_IS_PART(sig)) return nullptr;
    GMimeContentType* type = g_mime_object_get_content_type(sig);
    if (!type || !g_mime_content_type_is_type(type, "application", "pgp-signature")) return nullptr;
    return GMIME_PART(sig);
}

void collectGossip(GMimeObject* o, QStringList& into)
{
    GMimeHeaderList* list = g_mime_object_get_header_list(o);
    for (int i = 0; list && i < g_mime_header_list_get_count(list); ++i) {
        GMimeHeader* h = g_mime_header_list_get_header_at(list, i);
        if (g_ascii_strcasecmp(g_mime_header_get_name(h), "Autocrypt-Gossip") == 0)
            into << QString::fromUtf8(g_mime_header_get_raw_value(h)).simplified();
    }
}

// The index of content's legacy display part (a text/rfc822-headers part marked protected-headers "v1",
// the headers for readers that know nothing of them), or -1.
int legacyDisplayAt(GMimeObject* content)
{
    if (!content || !GMIME_IS_MULTIPART(content)) return -1;
    GMimeMultipart* mp = GMIME_MULTIPART(content);
    for (int i = 0; i < g_mime_multipart_get_count(mp); ++i) {
        GMimeObject* part = g_mime_multipart_get_part(mp, i);
        GMimeContentType* ct = g_mime_object_get_content_type(part);
        const char* v = ct ? g_mime_content_type_get_parameter(ct, "protected-headers") : nullptr;
        if (ct && g_mime_content_type_is_type(ct, "text", "rfc822-headers") && v &&
            g_ascii_strcasecmp(v, "v1") == 0)
            return i;
    }
    return -1;
}

// The Subject content protects, when its writer marked its headers as the message's own (protected-headers
// "v1"): on the part itself, or on a text/rfc822-headers part just inside it (the legacy display part).
QString protectedSubject(GMimeObject* content)
{
    auto marked = [](GMimeObject* o) {
        GMimeContentType* ct = g_mime_object_get_content_type(o);
        const char* v = ct ? g_mime_content_type_get_parameter(ct, "protected-headers") : nullptr;
        return v && g_ascii_strcasecmp(v, "v1") == 0;
    };
    auto subjectOf = [](GMimeObject* o) {
        const char* raw = g_mime_object_get_header(o, "Subject");
        if (!raw) return QString();
        char* decoded = g_mime_utils_header_decode_text(nullptr, raw);
        const QString subject = QString::fromUtf8(decoded ? decoded : raw).simplified();
        g_free(decoded);
        return subject;
    };
    if (!content) return {};
    if (marked(content) && g_mime_object_get_header(content, "Subject")) return subjectOf(content);
    const int legacy = legacyDisplayAt(content);
    if (legacy < 0) return {};
    GMimeObject* part = g_mime_multipart_get_part(GMIME_MULTIPART(content), legacy);
    // Its body is a header block: parsed as one, nothing of it shown as markup.
    const QByteArray block = GMIME_IS_PART(part) ? decodedContent(GMIME_PART(part)) : QByteArray();
    GPtr<GMimeParser> parser;
    GPtr<GMimeStream> stream;
    GPtr<GMimeObject> headers(parseEntity(block + "\r\n", parser, stream));
    return headers ? subjectOf(headers.get()) : QString();
}

// The shown body of a decrypted entity as HTML, its embedded pictures in it and its attachments in memory:
// nothing of it is written anywhere.
void takeBody(const QByteArray& entity, Reading& r)
{
    // The legacy display part is for readers that show no protected headers: ours shows them above.
    QByteArray shown = entity;
    GPtr<GMimeParser> parser;
    GPtr<GMimeStream> stream;
    GPtr<GMimeObject> top(parseEntity(entity, parser, stream));
    if (const int legacy = legacyDisplayAt(top.get()); legacy >= 0) {
        GPtr<GMimeObject> removed(g_mime_multipart_remove_at(GMIME_MULTIPART(top.get()), legacy));
        GPtr<GMimeStream> out(g_mime_stream_mem_new());
        g_mime_object_write_to_stream(top.get(), nullptr, out.get());
        GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
        shown = QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
    }
    // A MIME entity has no header of a message's own: the parser would take it for no message at all.
    const auto m = TMessage::parse("MIME-Version: 1.0\r\n" + shown);
    if (!m) return;
    r.html = m->GetBodyWithInlineObjects();
    r.attachments = m->Attachments();
}

} // namespace

Reading read(const QByteArray& source, const QString& fromAddr)
{
    Reading r;
    GPtr<GMimeParser> parser;
    GPtr<GMimeStream> stream;
    GPtr<GMimeObject> top(parseEntity(source, parser, stream));
    if (!top) return r;
    if (GMIME_IS_MULTIPART_SIGNED(top.get())) {
        GMimeMultipart* mp = GMIME_MULTIPART(top.get());
        GMimePart* sig = signaturePart(mp);
        if (!sig) {
            r.signature = Signature::Failed;
            r.detail = notASignature();
            return r;
        }
        verifyDetached(signedBytes(source, g_mime_multipart_get_boundary(mp)), decodedContent(sig), fromAddr,
                       r);
        return r;
    }
    if (!GMIME_IS_MULTIPART_ENCRYPTED(top.get())) return r;
    GMimeMultipart* mp = GMIME_MULTIPART(top.get());
    GMimeObject* payload = g_mime_multipart_get_count(mp) == 2 ? g_mime_multipart_get_part(mp, 1) : nullptr;
    r.encryption = Encryption::Failed;
    if (!payload || !GMIME_IS_PART(payload)) return r;
    Context c;
    if (!c.ctx) return r;
    Data cipher(decodedContent(GMIME_PART(payload)));
    CappedOutput plain;
    // gpg names a missing MDC (and AEAD) in a status line only; the result's flag covers legacy ciphers.
    bool unprotected = false;
    gpgme_set_ctx_flag(c.ctx, "full-status", "1");
    gpgme_set_status_cb(
        c.ctx,
        [](void* opaque, const char* keyword, const char* args) -> gpgme_error_t {
            if (keyword && args && std::strcmp(keyword, "DECRYPTION_INFO") == 0) {
                const QList<QByteArray> fields = QByteArray(args).split(' ');
                // <mdc_method> <sym_algo> [<aead_algo>]
                *static_cast<bool*>(opaque) = fields.value(0) == "0" && fields.value(2, "0") == "0";
            }
            return 0;
        },
        &unprotected);
    const gpgme_error_t err = gpgme_op_decrypt_verify(c.ctx, cipher.d, plain.d);
    const gpgme_decrypt_result_t result = gpgme_op_decrypt_result(c.ctx);
    // Without an integrity check a changed ciphertext decrypts to the attacker's choice: never shown.
    if (unprotected || (result && result->legacy_cipher_nomdc)) {
        r.encryption = Encryption::NoIntegrity;
        return r;
    }
    if (plain.tooLarge) {
        r.detail = QCoreApplication::translate("PgpRead", "it is larger than %1 MB decrypted")
                       .arg(kMaxDecrypted / (1024 * 1024));
        return r;
    }
    if (err) {
        r.detail = gpgText(err);
        return r;
    }
    const QByteArray entity = plain.bytes;
    r.encryption = Encryption::Decrypted;
    GPtr<GMimeParser> innerParser;
    GPtr<GMimeStream> innerStream;
    GPtr<GMimeObject> inner(parseEntity(entity, innerParser, innerStream));
    if (inner) collectGossip(inner.get(), r.gossip);
    if (inner && GMIME_IS_MULTIPART_SIGNED(inner.get())) {
        GMimeMultipart* signedPart = GMIME_MULTIPART(inner.get());
        GMimePart* sig = signaturePart(signedPart);
        const QByteArray text = signedBytes(entity, g_mime_multipart_get_boundary(signedPart));
        if (sig) {
            verifyDetached(text, decodedContent(sig), fromAddr, r);
        } else {
            r.signature = Signature::Failed;
            r.detail = notASignature();
        }
        if (GMimeObject* content = g_mime_multipart_get_part(signedPart, 0)) {
            collectGossip(content, r.gossip);
            r.subject = protectedSubject(content);
        }
        takeBody(text, r);
    } else {
        // Signed and encrypted in one (RFC 3156 6.2).
        takeSignature(c.ctx, fromAddr, r);
        r.subject = protectedSubject(inner.get());
        takeBody(entity, r);
    }
    return r;
}

bool isEncrypted(const QByteArray& source)
{
    if (source.isEmpty()) return false;
    GPtr<GMimeParser> parser;
    GPtr<GMimeStream> stream;
    GPtr<GMimeObject> top(parseEntity(source, parser, stream));
    return top && GMIME_IS_MULTIPART_ENCRYPTED(top.get());
}

QString signatureText(const Reading& r)
{
    auto tr = [](const char* s) { return QCoreApplication::translate("PgpRead", s); };
    switch (r.signature) {
    case Signature::None:
        return {};
    case Signature::Good:
        return tr("Good signature by %1 (key %2).").arg(r.signerIds, r.fingerprint.right(16));
    case Signature::GoodOtherAddress:
        return tr("Good signature, but by a key of %1, not of the sender's address (key %2).")
            .arg(r.signerIds.isEmpty() ? tr("another address") : r.signerIds, r.fingerprint.right(16));
    case Signature::Bad:
        return tr("Bad signature: the message was changed after it was signed.");
    case Signature::UnknownKey:
        return tr("Signed by a key that is not in your keyring (key %1).").arg(r.fingerprint.right(16));
    case Signature::Failed:
        return tr("The signature could not be checked: %1").arg(r.detail);
    }
    return {};
}

QString encryptionText(const Reading& r)
{
    auto tr = [](const char* s) { return QCoreApplication::translate("PgpRead", s); };
    switch (r.encryption) {
    case Encryption::None:
        return {};
    case Encryption::Decrypted:
        return tr("Encrypted: shown decrypted; the decrypted text is not stored or searched.");
    case Encryption::NoIntegrity:
        return tr("Encrypted without an integrity check: not decrypted, as it may have been changed.");
    case Encryption::Failed:
        return tr("Encrypted: it could not be decrypted (%1).")
            .arg(r.detail.isEmpty() ? tr("not a readable OpenPGP message") : r.detail);
    }
    return {};
}

QString notSearchedText()
{
    return QCoreApplication::translate("PgpRead",
                                       "Encrypted messages are not searched: their text is kept only "
                                       "encrypted.");
}

QByteArray keptSource(SqliteDb& db, qint64 ran)
{
    if (!db.hasTable(QStringLiteral("PgpSources"))) return {};
    Statement st = db.prepareCached(QStringLiteral("SELECT Source FROM PgpSources WHERE Ran = ?1"));
    st.bind(1, ran);
    const QByteArray source = st.step() ? st.column(0).toByteArray() : QByteArray();
    st.reset();
    return source;
}

bool keepsSources(SqliteDb& db)
{
    return db.hasTable(QStringLiteral("PgpSources"));
}

void keepSource(SqliteDb& db, QVariantHash& values, bool keeps)
{
    const QByteArray source = values.take(kSourceKey).toByteArray();
    const QVariant ran = values.value(QStringLiteral("Ran"));
    if (ran.isNull() || !keeps) return;
    if (source.isEmpty()) {
        db.prepareCached(QStringLiteral("DELETE FROM PgpSources WHERE Ran = ?1")).bind(1, ran).run();
        return;
    }
    Statement st =
        db.prepareCached(QStringLiteral("INSERT OR REPLACE INTO PgpSources (Ran, Source) VALUES (?1, ?2)"));
    st.bind(1, ran).bind(2, source).run();
}

} // namespace qv::PgpRead
