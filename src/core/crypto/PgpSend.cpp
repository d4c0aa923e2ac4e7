#include "crypto/PgpSend.h"

#include "crypto/PgpKeys.h"
#include "mail/MimeSupport.h"
#include "mail/OutgoingMessage.h"

#include <QCoreApplication>

namespace qv::pgp {

namespace {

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

} // namespace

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

MailResult protectOutgoing(OutgoingMessage& message, const MailAccount& account, const SendChoice& choice)
{
    const QString address = message.senderAddress();
    KeyInfo key;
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
        const QList<KeyInfo> keys = signingKeys(address);
        if (keys.isEmpty())
            return failed(
                QCoreApplication::translate(
                    "PgpSend", "There is no usable OpenPGP secret key for %1, so the message was not sent.")
                    .arg(address));
        key = keys.first();
    }

    QStringList encryptTo;
    if (choice.encrypt) {
        const RecipientKeys found = encryptionKeys(message.recipientAddresses());
        if (!found.missing.isEmpty())
            return failed(
                QCoreApplication::translate(
                    "PgpSend", "There is no usable OpenPGP key for %1, so the message was not sent.")
                    .arg(found.missing.join(QStringLiteral(", "))));
        encryptTo = found.fingerprints;
        // The sender reads their own Sent copy with their own key.
        if (!encryptTo.contains(key.fingerprint)) encryptTo << key.fingerprint;
    }

    OutgoingMessage::Protection protection;
    if (!key.fingerprint.isEmpty()) {
        const QByteArray keydata = minimalPublicKey(key.fingerprint);
        if (!keydata.isEmpty())
            protection.headers = autocryptHeader(address, keydata, account.PgpEncryptWhenAble);
    }
    if (choice.sign || choice.encrypt) {
        const QByteArray signer = key.fingerprint.toLatin1();
        protection.wrap = [choice, signer, encryptTo](GMimeObject* body, QString& why) -> GMimeObject* {
            // A context of this job's own: GPGME contexts are never shared between threads.
            GPtr<GMimeCryptoContext> ctx(g_mime_gpg_context_new());
            if (!ctx) {
                why = QCoreApplication::translate("PgpSend",
                                                  "GnuPG cannot be used, so the message was not sent.");
                return nullptr;
            }
            GError* err = nullptr;
            if (!choice.encrypt) {
                GMimeMultipartSigned* signedPart =
                    g_mime_multipart_signed_sign(ctx.get(), body, signer.constData(), &err);
                if (!signedPart)
                    why = QCoreApplication::translate(
                              "PgpSend", "The message could not be signed (%1), so it was not sent.")
                              .arg(errorText(err));
                return GMIME_OBJECT(signedPart);
            }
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
    return message.freeze(protection);
}

} // namespace qv::pgp
