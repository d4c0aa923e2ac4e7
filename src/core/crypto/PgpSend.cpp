/*
 * Turns an outgoing message into its signed and/or encrypted form and adds an Autocrypt header
 * carrying the sender's public key. protectOutgoing picks the signing key (the account's chosen
 * one, else the newest usable one for the sender's address) and, when encrypting, a key for every
 * recipient. It then hands message.freeze a Protection whose headers and wrap callback do the work
 * later. The wrap signs or encrypts through a GMime gpg context of its own, unless some recipient
 * key came from Autocrypt; then encryptBody drives GPGME directly. Any failure comes back as a
 * Composition failure or a why sentence, and the message is not sent.
 */
#include "crypto/PgpSend.h"

#include "crypto/PgpKeys.h"
#include "mail/MimeSupport.h"
#include "mail/OutgoingMessage.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <memory>

namespace qv::pgp {

namespace {

// Takes ownership of err: its message is copied, then err is freed, so callers must not touch it
// afterwards. A null err gives an empty string.
QString errorText(GError* err)
{
    const QString text = err && err->message ? QString::fromUtf8(err->message) : QString();
    if (err) g_error_free(err);
    return text;
}

MailResult failed(const QString& sentence)
{
    return MailResult::failure(MailResult::Kind::Composition, sentence);
}

// Releases data as well: the handle must not be used or released again after this call.
QByteArray gpgmeBytes(gpgme_data_t data)
{
    size_t size = 0;
    char* bytes = gpgme_data_release_and_get_mem(data, &size);
    QByteArray out(bytes, qsizetype(size));
    gpgme_free(bytes);
    return out;
}

// The part is forced to 7bit because its content is either armored ASCII or the one version line.
// The caller owns the returned reference.
GMimePart* sevenBitPart(const char* subtype, const QByteArray& content)
{
    GMimePart* part = g_mime_part_new_with_type("application", subtype);
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(content.constData(), size_t(content.size())));
    GPtr<GMimeDataWrapper> wrapper(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, wrapper.get());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_7BIT);
    return part;
}

// body as multipart/encrypted (RFC 3156), through GPGME itself: GMime's context can only name keys of the
// keyring, and an Autocrypt key is handed to gpg as a file (--recipient-file), never imported.
GMimeObject* encryptBody(GMimeObject* body, const QByteArray& signer, const QStringList& keyring,
                         const QList<QByteArray>& peerKeys, QString& why)
{
    // Returns null so that each failure path can be written as "return fail(err)", with gpgme's
    // own words for err inside the sentence.
    const auto fail = [&why](gpgme_error_t err) -> GMimeObject* {
        why = QCoreApplication::translate("PgpSend",
                                          "The message could not be encrypted (%1), so it was not sent.")
                  .arg(QString::fromLocal8Bit(gpgme_strerror(err)));
        return nullptr;
    };
    KeyringSession gpg;
    if (!gpg.ok()) {
        why = QCoreApplication::translate("PgpSend", "GnuPG cannot be used, so the message was not sent.");
        return nullptr;
    }
    // Armor keeps the ciphertext ASCII, which the 7bit octet-stream part below needs.
    gpgme_set_armor(gpg.get(), 1);
    // Keyring keys by fingerprint; then the peers' key files.
    QByteArray recipients = keyring.join(u'\n').toLatin1();
    // QTemporaryFile deletes its file when destroyed, so the files must stay alive here until gpg
    // has read them during the encrypt call.
    std::vector<std::unique_ptr<QTemporaryFile>> files;
    if (!peerKeys.isEmpty()) recipients += "\n--file";
    for (const QByteArray& key : peerKeys) {
        auto file = std::make_unique<QTemporaryFile>();
        // A short write or failed flush would hand gpg a truncated key, so it is reported as an
        // I/O error instead.
        if (!file->open() || file->write(key) != key.size() || !file->flush()) return fail(GPG_ERR_EIO);
        recipients += "\n" + QFile::encodeName(file->fileName());
        files.push_back(std::move(file));
    }
    gpgme_key_t signKey = nullptr;
    if (!signer.isEmpty()) {
        // The last argument asks for the secret key. The context keeps its own reference to it, so
        // ours is dropped right after adding the signer.
        if (gpgme_error_t err = gpgme_get_key(gpg.get(), signer.constData(), &signKey, 1)) return fail(err);
        gpgme_signers_add(gpg.get(), signKey);
        gpgme_key_unref(signKey);
    }
    // What is encrypted is the entity in its canonical form: CRLF line ends.
    g_mime_object_encode(body, GMIME_ENCODING_CONSTRAINT_7BIT);
    GPtr<GMimeStream> mem(g_mime_stream_mem_new());
    GPtr<GMimeStream> filtered(g_mime_stream_filter_new(mem.get()));
    // unix2dos turns LF into CRLF. The flush pushes any bytes the filter still holds into mem
    // before mem's buffer is read.
    GPtr<GMimeFilter> crlf(g_mime_filter_unix2dos_new(FALSE));
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), crlf.get());
    g_mime_object_write_to_stream(body, nullptr, filtered.get());
    g_mime_stream_flush(filtered.get());
    GByteArray* plainBytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem.get()));
    gpgme_data_t plain = nullptr, cipher = nullptr;
    // The last argument 0 means plain points into mem's buffer without copying, so mem must
    // outlive plain; plain is released below while mem lives to the end.
    if (gpgme_data_new_from_mem(&plain, reinterpret_cast<const char*>(plainBytes->data), plainBytes->len, 0))
        return fail(GPG_ERR_ENOMEM);
    if (gpgme_data_new(&cipher)) {
        gpgme_data_release(plain);
        return fail(GPG_ERR_ENOMEM);
    }
    // ALWAYS_TRUST skips gpg's web-of-trust check; which keys to use was already decided by
    // encryptionKeys.
    const auto flags = gpgme_encrypt_flags_t(GPGME_ENCRYPT_ALWAYS_TRUST);
    const gpgme_error_t err =
        signer.isEmpty()
            ? gpgme_op_encrypt_ext(gpg.get(), nullptr, recipients.constData(), flags, plain, cipher)
            : gpgme_op_encrypt_sign_ext(gpg.get(), nullptr, recipients.constData(), flags, plain, cipher);
    gpgme_data_release(plain);
    const gpgme_encrypt_result_t result = gpgme_op_encrypt_result(gpg.get());
    const QByteArray armored = gpgmeBytes(cipher);
    // An invalid recipient or empty output counts as a failure even when gpgme returned no error;
    // it is then named as an unusable public key.
    if (err || (result && result->invalid_recipients) || armored.isEmpty())
        return fail(err ? err : gpgme_error_t(GPG_ERR_UNUSABLE_PUBKEY));

    GMimeMultipartEncrypted* encrypted = g_mime_multipart_encrypted_new();
    g_mime_multipart_set_boundary(GMIME_MULTIPART(encrypted), nullptr); // a fresh random one
    // Version part first, armored payload second: the order RFC 3156 gives, and the one PgpRead
    // expects when it reads part 1 as the payload.
    GPtr<GMimePart> version(sevenBitPart("pgp-encrypted", "Version: 1\n"));
    GPtr<GMimePart> payload(sevenBitPart("octet-stream", armored));
    g_mime_multipart_add(GMIME_MULTIPART(encrypted), GMIME_OBJECT(version.get()));
    g_mime_multipart_add(GMIME_MULTIPART(encrypted), GMIME_OBJECT(payload.get()));
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(encrypted), "protocol",
                                             "application/pgp-encrypted");
    return GMIME_OBJECT(encrypted);
}

} // namespace

// The keydata is base64 folded into 76-character lines, each opened by CRLF and a space. For
// example, 200 bytes of keydata give 268 base64 characters, which fold into lines of 76, 76, 76
// and 40.
QByteArray autocryptHeader(const QString& address, const QByteArray& keydata, bool preferEncrypt)
{
    QByteArray out = "Autocrypt: addr=" + address.trimmed().toUtf8() + ";";
    if (preferEncrypt) out += " prefer-encrypt=mutual;";
    out += "\r\n keydata=";
    const QByteArray b64 = keydata.toBase64();
    for (qsizetype at = 0; at < b64.size(); at += 76)
        out += "\r\n " + b64.mid(at, 76);
    return out + "\r\n";
}

MailResult protectOutgoing(OutgoingMessage& message, const MailAccount& account, const SendChoice& choice,
                           const PeerKeys& peers)
{
    const QString address = message.senderAddress();
    KeyInfo key;
    // Even with neither sign nor encrypt chosen, an unusable account key just leaves key empty,
    // and the message goes out without an Autocrypt header.
    if (!account.PgpKey.isEmpty()) {
        key = signingKey(account.PgpKey, address);
        // A chosen key that went (expired, revoked, deleted) is never swapped for another without the user.
        if (key.fingerprint.isEmpty() && (choice.sign || choice.encrypt))
            return failed(
                QCoreApplication::translate(
                    "PgpSend",
                    "The account's OpenPGP key %1 is not usable for %2 any more, so the message was "
                    "not sent.")
                    .arg(account.PgpKey, address));
    } else if (choice.sign || choice.encrypt) {
        // signingKeys lists newest first, so first() is the newest usable key.
        const QList<KeyInfo> keys = signingKeys(address);
        if (keys.isEmpty())
            return failed(
                QCoreApplication::translate(
                    "PgpSend", "There is no usable OpenPGP secret key for %1, so the message was not sent.")
                    .arg(address));
        key = keys.first();
    }

    QStringList encryptTo;
    QList<QByteArray> peerKeys;
    if (choice.encrypt) {
        // One recipient without a usable key fails the whole send; the message is never encrypted
        // to only some of them.
        const RecipientKeys found = encryptionKeys(message.recipientAddresses(), peers);
        if (!found.missing.isEmpty())
            return failed(
                QCoreApplication::translate(
                    "PgpSend", "There is no usable OpenPGP key for %1, so the message was not sent.")
                    .arg(found.missing.join(QStringLiteral(", "))));
        encryptTo = found.fingerprints;
        for (const PeerKey& p : found.fromAutocrypt)
            peerKeys << p.keyData;
        // The sender reads their own Sent copy with their own key.
        if (!encryptTo.contains(key.fingerprint)) encryptTo << key.fingerprint;
    }

    OutgoingMessage::Protection protection;
    // The Autocrypt header goes out whenever a usable key is known, even on a message neither
    // signed nor encrypted.
    if (!key.fingerprint.isEmpty()) {
        const QByteArray keydata = minimalPublicKey(key.fingerprint);
        if (!keydata.isEmpty())
            protection.headers = autocryptHeader(address, keydata, account.PgpEncryptWhenAble);
    }
    if (choice.sign || choice.encrypt) {
        const QByteArray signer = key.fingerprint.toLatin1();
        // Captures copies, since the wrap runs later, inside freeze, after this function's locals
        // are gone.
        protection.wrap = [choice, signer, encryptTo, peerKeys](GMimeObject* body,
                                                                QString& why) -> GMimeObject* {
            // Once any recipient key came from Autocrypt, every recipient goes through
            // encryptBody, the keyring keys included.
            if (!peerKeys.isEmpty())
                return encryptBody(body, choice.sign ? signer : QByteArray(), encryptTo, peerKeys, why);
            // A context of this job's own: GPGME contexts are never shared between threads.
            GPtr<GMimeCryptoContext> ctx(g_mime_gpg_context_new());
            if (!ctx) {
                why = QCoreApplication::translate("PgpSend",
                                                  "GnuPG cannot be used, so the message was not sent.");
                return nullptr;
            }
            GError* err = nullptr;
            // Sign only: the body becomes multipart/signed, with the signature as a detached part.
            if (!choice.encrypt) {
                GMimeMultipartSigned* signedPart =
                    g_mime_multipart_signed_sign(ctx.get(), body, signer.constData(), &err);
                if (!signedPart)
                    why = QCoreApplication::translate(
                              "PgpSend", "The message could not be signed (%1), so it was not sent.")
                              .arg(errorText(err));
                return GMIME_OBJECT(signedPart);
            }
            // names holds the Latin-1 bytes that the pointers in recipients point into, so it must
            // outlive the call. g_ptr_array_free frees only the array, not those strings.
            QList<QByteArray> names;
            for (const QString& f : encryptTo)
                names << f.toLatin1();
            GPtrArray* recipients = g_ptr_array_new();
            for (const QByteArray& n : std::as_const(names))
                g_ptr_array_add(recipients, const_cast<char*>(n.constData()));
            // Sign inside the encryption: one OpenPGP message, signed and encrypted (RFC 3156, 6.2).
            GMimeMultipartEncrypted* encrypted = g_mime_multipart_encrypted_encrypt(
                ctx.get(), body, choice.sign ? TRUE : FALSE, choice.sign ? signer.constData() : nullptr,
                GMIME_ENCRYPT_ALWAYS_TRUST, recipients, &err);
            g_ptr_array_free(recipients, TRUE);
            if (!encrypted)
                why = QCoreApplication::translate(
                          "PgpSend", "The message could not be encrypted (%1), so it was not sent.")
                          .arg(errorText(err));
            return GMIME_OBJECT(encrypted);
        };
    }
    // When neither sign nor encrypt was chosen, wrap stays empty and freeze applies only the
    // headers.
    return message.freeze(protection);
}

} // namespace qv::pgp
