/*
 * Looks up, checks, makes and exports OpenPGP keys in the user's GnuPG keyring through GPGME. Each
 * public call opens its own KeyringSession, whose constructor first passes engineReady, and walks
 * keys with listKeys, keeping only those that keyUsable, hasSubkeyFor and matchesAddress accept.
 * encryptionKeys falls back on Autocrypt key data through encryptionKeyIn when the keyring has no
 * key for an address. Addresses are screened by searchable before they become search patterns.
 */
#include "crypto/PgpKeys.h"

#include <QCoreApplication>
#include <algorithm>
#include <clocale>
#include <mutex>

namespace qv::pgp {

namespace {

// GPGME's own set-up, once per process before any context.
bool engineReady(QString& why)
{
    // The result of the first check is kept for the whole process: a failed engine check fails
    // every later session too.
    static std::once_flag once;
    static QString failure;
    std::call_once(once, [] {
        gpgme_check_version(nullptr);
        // GPGME is told the process's current character locale, queried by passing null to
        // setlocale, without changing it.
        gpgme_set_locale(nullptr, LC_CTYPE, std::setlocale(LC_CTYPE, nullptr));
        if (gpgme_error_t err = gpgme_engine_check_version(GPGME_PROTOCOL_OpenPGP))
            failure = QCoreApplication::translate("PgpKeys", "GnuPG cannot be used: %1")
                          .arg(QString::fromLocal8Bit(gpgme_strerror(err)));
    });
    why = failure;
    return failure.isEmpty();
}

} // namespace

KeyringSession::KeyringSession()
{
    // m_error carries the cached engine failure, and no context is made.
    if (!engineReady(m_error)) return;
    if (gpgme_error_t err = gpgme_new(&m_ctx)) {
        m_ctx = nullptr;
        m_error = QCoreApplication::translate("PgpKeys", "GnuPG cannot be used: %1")
                      .arg(QString::fromLocal8Bit(gpgme_strerror(err)));
        return;
    }
    gpgme_set_protocol(m_ctx, GPGME_PROTOCOL_OpenPGP);
    // Local mode searches only the keyring, never a key server.
    gpgme_set_keylist_mode(m_ctx, GPGME_KEYLIST_MODE_LOCAL);
}

KeyringSession::~KeyringSession()
{
    if (m_ctx) gpgme_release(m_ctx);
}

namespace {

bool matchesAddress(gpgme_key_t key, const QString& address, QString* userId)
{
    for (gpgme_user_id_t uid = key->uids; uid; uid = uid->next) {
        // Revoked and invalid user ids are skipped; userId receives the full user id text of the
        // first match.
        if (uid->revoked || uid->invalid || !uid->email) continue;
        if (QString::fromUtf8(uid->email).compare(address.trimmed(), Qt::CaseInsensitive) == 0) {
            if (userId) *userId = QString::fromUtf8(uid->uid);
            return true;
        }
    }
    return false;
}

bool keyUsable(gpgme_key_t key)
{
    return !key->revoked && !key->expired && !key->disabled && !key->invalid;
}

// A subkey of key that can do the work now (the primary key counts as one).
bool hasSubkeyFor(gpgme_key_t key, bool sign)
{
    for (gpgme_subkey_t s = key->subkeys; s; s = s->next) {
        if (s->revoked || s->expired || s->disabled || s->invalid) continue;
        // Signing needs the secret part of the subkey to be present; encrypting needs only a
        // capable public subkey.
        if (sign ? (s->can_sign && s->secret) : s->can_encrypt) return true;
    }
    return false;
}

KeyInfo infoOf(gpgme_key_t key, const QString& userId)
{
    KeyInfo k;
    // key->fpr may be null; the first subkey is the primary, and its fingerprint, creation and
    // expiry times stand for the key.
    k.fingerprint = QString::fromLatin1(key->fpr ? key->fpr : key->subkeys->fpr);
    k.userId = userId;
    // Without a matched user id, the key's first user id names it.
    if (k.userId.isEmpty() && key->uids && key->uids->uid) k.userId = QString::fromUtf8(key->uids->uid);
    k.created = key->subkeys ? key->subkeys->timestamp : 0;
    k.expires = key->subkeys ? key->subkeys->expires : 0;
    return k;
}

// The keys a keyring search finds for an address ("<addr>" is GnuPG's exact match on the e-mail part).
template <class Take> void listKeys(KeyringSession& gpg, const QString& pattern, bool secret, Take take)
{
    const QByteArray p = pattern.toUtf8();
    if (gpgme_op_keylist_start(gpg.get(), p.constData(), secret ? 1 : 0) != 0) return;
    gpgme_key_t key = nullptr;
    while (gpgme_op_keylist_next(gpg.get(), &key) == 0) {
        // Each key is unreferenced after take returns, so take must copy what it keeps.
        take(key);
        gpgme_key_unref(key);
    }
    gpgme_op_keylist_end(gpg.get());
}

// An address fit for a keyring search: one plain address, nothing GnuPG would read as another kind of
// pattern.
bool searchable(const QString& address)
{
    const QString a = address.trimmed();
    if (a.count(u'@') != 1 || a.size() > 254) return false;
    for (const QChar c : a)
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString userIdText(const QString& address, const QString& name)
{
    QString clean;
    for (const QChar c : name)
        if (c.category() != QChar::Other_Control && c != u'<' && c != u'>' && c != u'(' && c != u')')
            clean += c;
    clean = clean.simplified();
    return clean.isEmpty() ? address.trimmed() : clean + QStringLiteral(" <") + address.trimmed() + u'>';
}

MailResult gpgFailure(gpgme_error_t err, const char* what)
{
    // what is an untranslated source string marked with QT_TRANSLATE_NOOP; it is looked up here,
    // and %1 takes GPGME's error text.
    return MailResult::failure(
        MailResult::Kind::Settings,
        QCoreApplication::translate("PgpKeys", what).arg(QString::fromLocal8Bit(gpgme_strerror(err))));
}

} // namespace

bool available(QString* why)
{
    // A throwaway session tests both the engine and context creation.
    KeyringSession gpg;
    if (!gpg.ok()) {
        if (why) *why = gpg.error();
        return false;
    }
    return true;
}

QList<KeyInfo> signingKeys(const QString& address)
{
    QList<KeyInfo> keys;
    if (!searchable(address)) return keys;
    KeyringSession gpg;
    if (!gpg.ok()) return keys;
    // The secret keyring is searched, and each hit must still pass the usability, subkey and
    // address checks.
    listKeys(gpg, u'<' + address.trimmed() + u'>', true, [&](gpgme_key_t key) {
        QString uid;
        if (keyUsable(key) && key->can_sign && hasSubkeyFor(key, true) && matchesAddress(key, address, &uid))
            keys << infoOf(key, uid);
    });
    // Newest key first, by the primary key's creation time.
    std::sort(keys.begin(), keys.end(),
              [](const KeyInfo& a, const KeyInfo& b) { return a.created > b.created; });
    return keys;
}

KeyInfo signingKey(const QString& fingerprint, const QString& address)
{
    for (const KeyInfo& k : signingKeys(address))
        if (k.fingerprint.compare(fingerprint.trimmed(), Qt::CaseInsensitive) == 0) return k;
    return {};
}

QString encryptionKeyIn(const QByteArray& keyData)
{
    KeyringSession gpg;
    gpgme_data_t data = nullptr;
    if (!gpg.ok() || keyData.isEmpty() ||
        gpgme_data_new_from_mem(&data, keyData.constData(), size_t(keyData.size()), 0) != 0)
        return {};
    QString fpr;
    if (gpgme_op_keylist_from_data_start(gpg.get(), data, 0) == 0) {
        gpgme_key_t key = nullptr;
        // Only the first key in keyData is examined.
        if (gpgme_op_keylist_next(gpg.get(), &key) == 0 && key) {
            // A key read from data carries no validity of the keyring: its own flags and subkeys decide.
            if (keyUsable(key) && hasSubkeyFor(key, false) && key->fpr) fpr = QString::fromLatin1(key->fpr);
            gpgme_key_unref(key);
        }
        gpgme_op_keylist_end(gpg.get());
    }
    gpgme_data_release(data);
    return fpr;
}

RecipientKeys encryptionKeys(const QStringList& addresses, const PeerKeys& peers)
{
    RecipientKeys out;
    KeyringSession gpg;
    for (const QString& address : addresses) {
        QList<KeyInfo> found;
        if (gpg.ok() && searchable(address))
            listKeys(gpg, u'<' + address.trimmed() + u'>', false, [&](gpgme_key_t key) {
                if (keyUsable(key) && key->can_encrypt && hasSubkeyFor(key, false) &&
                    matchesAddress(key, address, nullptr))
                    found << infoOf(key, QString());
            });
        if (found.isEmpty()) {
            // Autocrypt keys are keyed by trimmed lower-case address, as keysFor returns them.
            const QByteArray keyData = peers.value(address.trimmed().toLower());
            const QString fpr = encryptionKeyIn(keyData);
            if (fpr.isEmpty())
                out.missing << address;
            else
                out.fromAutocrypt << PeerKey{address, fpr, keyData};
            continue;
        }
        std::sort(found.begin(), found.end(),
                  [](const KeyInfo& a, const KeyInfo& b) { return a.created > b.created; });
        // When several keys fit, the newest is used; two addresses sharing one key add its
        // fingerprint once.
        if (!out.fingerprints.contains(found.first().fingerprint))
            out.fingerprints << found.first().fingerprint;
    }
    return out;
}

MailAnswer<KeyInfo> generateKey(const QString& address, const QString& name)
{
    MailAnswer<KeyInfo> answer;
    if (!searchable(address)) {
        answer.result = MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate("PgpKeys", "\"%1\" is not one plain e-mail address.").arg(address));
        return answer;
    }
    KeyringSession gpg;
    if (!gpg.ok()) {
        answer.result = MailResult::failure(MailResult::Kind::Settings, gpg.error());
        return answer;
    }
    const QByteArray uid = userIdText(address, name).toUtf8();
    // An ed25519 primary key for signing and certifying; the force flag makes it even when a key
    // with this user id already exists.
    if (gpgme_error_t err = gpgme_op_createkey(gpg.get(), uid.constData(), "ed25519", 0, 0, nullptr,
                                               GPGME_CREATE_SIGN | GPGME_CREATE_CERT | GPGME_CREATE_FORCE)) {
        answer.result = gpgFailure(err, QT_TRANSLATE_NOOP("PgpKeys", "The key could not be made: %1"));
        return answer;
    }
    gpgme_genkey_result_t made = gpgme_op_genkey_result(gpg.get());
    if (!made || !made->fpr) {
        answer.result =
            gpgFailure(GPG_ERR_GENERAL, QT_TRANSLATE_NOOP("PgpKeys", "The key could not be made: %1"));
        return answer;
    }
    const QByteArray fpr = made->fpr;
    gpgme_key_t key = nullptr;
    gpgme_error_t err = gpgme_get_key(gpg.get(), fpr.constData(), &key, 1);
    // The encryption subkey is added to the new key, fetched with its secret part.
    if (!err) err = gpgme_op_createsubkey(gpg.get(), key, "cv25519", 0, 0, GPGME_CREATE_ENCR);
    if (key) gpgme_key_unref(key);
    if (err) {
        // A key that cannot encrypt would be offered to no one; it goes again.
        gpgme_key_t half = nullptr;
        if (gpgme_get_key(gpg.get(), fpr.constData(), &half, 1) == 0) {
            // The half-made key is removed with its secret part and without asking for
            // confirmation.
            gpgme_op_delete_ext(gpg.get(), half, GPGME_DELETE_ALLOW_SECRET | GPGME_DELETE_FORCE);
            gpgme_key_unref(half);
        }
        answer.result =
            gpgFailure(err, QT_TRANSLATE_NOOP("PgpKeys", "The key's encryption part could not be made: %1"));
        return answer;
    }
    // Reading the key back through signingKeys checks that it is usable and matches address before
    // it is reported as made.
    answer.value = signingKey(QString::fromLatin1(fpr), address);
    if (answer.value.fingerprint.isEmpty())
        answer.result = MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate("PgpKeys", "The new key was made but cannot sign for %1.")
                .arg(address));
    return answer;
}

QByteArray minimalPublicKey(const QString& fingerprint)
{
    KeyringSession gpg;
    if (!gpg.ok() || fingerprint.isEmpty()) return {};
    // Armor off gives binary key data, the form Autocrypt's keydata carries.
    gpgme_set_armor(gpg.get(), 0);
    gpgme_data_t data = nullptr;
    if (gpgme_data_new(&data)) return {};
    const QByteArray fpr = fingerprint.toLatin1();
    QByteArray out;
    if (gpgme_op_export(gpg.get(), fpr.constData(), GPGME_EXPORT_MODE_MINIMAL, data) == 0) {
        size_t size = 0;
        // This frees the data object and hands over its buffer, so only the buffer is freed after
        // copying.
        char* bytes = gpgme_data_release_and_get_mem(data, &size);
        out = QByteArray(bytes, qsizetype(size));
        gpgme_free(bytes);
        return out;
    }
    // On a failed export the data object is released here instead, and the result is empty.
    gpgme_data_release(data);
    return out;
}

} // namespace qv::pgp
