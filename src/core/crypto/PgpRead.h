#pragma once

#include "mail/TMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace qv {

class SqliteDb;

// Reading signed and encrypted mail (OpenPGP, RFC 3156) through GPGME over the user's own GnuPG keyring; a
// context of its own per call, so any thread may read. Only a message whose whole body is one
// multipart/signed or multipart/encrypted part is read: an encrypted part beside or inside other parts is
// never decrypted (EFAIL: attacker HTML around it could carry the decrypted text away).
namespace PgpRead {

enum class Signature {
    None,             // not signed
    Good,             // a good signature by a key with a user id of the From address
    GoodOtherAddress, // a good signature, but no user id of the key names the From address
    Bad,              // the signed text or the signature was changed
    UnknownKey,       // the signing key is not in the keyring
    Failed,           // it could not be checked (gpg's own words in detail)
};
enum class Encryption {
    None,        // not encrypted
    Decrypted,   // decrypted with its integrity checked; the text is in html
    NoIntegrity, // encrypted without integrity protection (no MDC, no AEAD): refused
    Failed,      // could not be decrypted (no secret key, no passphrase, damaged)
};

struct Reading
{
    Signature signature = Signature::None;
    Encryption encryption = Encryption::None;
    QString fingerprint; // the signing key's
    QString signerIds;   // its user ids' addresses, ", " between them
    QString detail;      // gpg's words for a failure
    // A decrypted body as HTML, for the preview's memory only: never stored, never logged.
    QString html;
    // The decrypted message's own attachments (never the ciphertext), in memory until the user saves one.
    QList<TAttachment> attachments;
    // The Subject the encrypted part protects (protected headers, "v1"); empty when it carries none.
    QString subject;
    // Autocrypt-Gossip header values of the decrypted part.
    QStringList gossip;
};

// Checks and decrypts source, a message kept as it came (TMessage::SignedOrEncryptedSource); fromAddr is
// the address its From names.
Reading read(const QByteArray& source, const QString& fromAddr);
// Whether source is one encrypted message: its whole body one multipart/encrypted part, the only kind read
// decrypts (and so may wait on the user's gpg-agent for a passphrase). Nothing is decrypted to tell.
bool isEncrypted(const QByteArray& source);

// The one-line words of the bar above a message.
QString signatureText(const Reading& r);
QString encryptionText(const Reading& r);
// Said where the user searches: the text of encrypted mail is kept encrypted only, so no search finds it.
QString notSearchedText();

// A kept message source by its row's Ran; empty when none. Throws StoreError.
QByteArray keptSource(SqliteDb& db, qint64 ran);
// Whether db has the table sources are kept in (asked once for a batch of rows, not per row).
bool keepsSources(SqliteDb& db);
// Keeps the source of the row values describe, in db's open transaction, and takes it out of values (it is
// no column). A row without one forgets any source kept under its Ran. keeps: keepsSources(db). Throws
// StoreError.
void keepSource(SqliteDb& db, QVariantHash& values, bool keeps);
// The key of values a row carries its source to keepSource under.
inline const QString kSourceKey = QStringLiteral("\x01PgpSource");

} // namespace PgpRead
} // namespace qv
