#pragma once

#include "mail/MailResult.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <gpgme.h>

namespace qv::pgp {

// One GPGME context over the user's keyring (GNUPGHOME): made per job and used on one thread only.
class KeyringSession
{
  public:
    KeyringSession();
    ~KeyringSession();
    KeyringSession(const KeyringSession&) = delete;
    KeyringSession& operator=(const KeyringSession&) = delete;

    bool ok() const { return m_ctx != nullptr; }
    // Why there is no context (no GnuPG installed, say), in one sentence.
    QString error() const { return m_error; }
    gpgme_ctx_t get() const { return m_ctx; }

  private:
    gpgme_ctx_t m_ctx = nullptr;
    QString m_error;
};

// One OpenPGP key of the user's GnuPG keyring (GNUPGHOME), as the account editor and the send job name it.
struct KeyInfo
{
    QString fingerprint;
    QString userId; // the user id that holds the address asked for (or the first)
    qint64 created = 0;
    qint64 expires = 0; // 0: never
};

// Whether GnuPG can be used at all; why not in why.
bool available(QString* why = nullptr);

// The secret keys that can sign for address: valid, not expired, revoked or disabled, a user id of exactly
// that address (not revoked), the secret part present. Newest first.
QList<KeyInfo> signingKeys(const QString& address);
// The key of that fingerprint when it still can sign for address; empty fingerprint when not.
KeyInfo signingKey(const QString& fingerprint, const QString& address);

// Keys received through Autocrypt, by lower-case address: never in the keyring, only encrypted to.
using PeerKeys = QHash<QString, QByteArray>;

// A recipient's key that Autocrypt gave (the keyring had none): shown as such, encrypted to from keyData.
struct PeerKey
{
    QString address;
    QString fingerprint;
    QByteArray keyData;
};

// The public keys that can encrypt to each address (one per address: the newest usable one of the keyring,
// else the usable key peers holds for it) and the addresses that have neither.
struct RecipientKeys
{
    QStringList fingerprints; // of the keyring
    QList<PeerKey> fromAutocrypt;
    QStringList missing;
};
RecipientKeys encryptionKeys(const QStringList& addresses, const PeerKeys& peers = {});

// The fingerprint of keyData's first key when that key can encrypt now (not expired, revoked or disabled);
// empty when not.
QString encryptionKeyIn(const QByteArray& keyData);

// A new key for address: an ed25519 signing key with a cv25519 encryption subkey, the address (with name,
// when given) as user id. GnuPG asks for the passphrase through gpg-agent's pinentry; it never passes through
// us.
MailAnswer<KeyInfo> generateKey(const QString& address, const QString& name);

// The public key, binary, with only what a peer needs (no third-party signatures): the keydata of Autocrypt.
QByteArray minimalPublicKey(const QString& fingerprint);

} // namespace qv::pgp
