/*
 * Reads the Autocrypt and Autocrypt-Gossip headers of received mail and keeps one AutocryptPeers
 * row per lower-case address, then hands the stored keys to the sending side or into the GnuPG
 * keyring. parse turns one header value into a Header; update and gossip choose which parsed
 * header, if any, may write a row, and both ask fingerprintOf, through forEachKey and a throwaway
 * Context, whether the key data holds exactly one key. updateFromRow feeds update from a row's
 * values, and autocryptKeyFor and keysFor read the rows back. Every store function returns quietly
 * when the AutocryptPeers table is absent.
 */
#include "crypto/Autocrypt.h"

#include "store/Schema.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <functional>
#include <gpgme.h>
#include <mutex>

namespace qv::Autocrypt {

namespace {

// Owns one OpenPGP GPGME context for a single call; ctx stays null when gpgme_new fails, and every
// user checks it before use.
struct Context
{
    gpgme_ctx_t ctx = nullptr;
    Context()
    {
        // gpgme_check_version must run once per process before any context is made; the once_flag
        // makes that hold across threads.
        static std::once_flag once;
        std::call_once(once, [] { gpgme_check_version(nullptr); });
        if (gpgme_new(&ctx) == 0) gpgme_set_protocol(ctx, GPGME_PROTOCOL_OpenPGP);
    }
    ~Context()
    {
        if (ctx) gpgme_release(ctx);
    }
};

// Keydata is one small key; a larger one would only fill the data file.
constexpr qsizetype kMaxKeyData = 256 * 1024;

// Calls each for every key in keyData; the number of keys.
int forEachKey(const QByteArray& keyData, const std::function<void(gpgme_key_t)>& each)
{
    // A fresh context per call, so concurrent callers share no GPGME state.
    Context c;
    if (!c.ctx) return 0;
    gpgme_data_t d = nullptr;
    // The data object is made without copying, so it reads keyData's buffer in place, and keyData
    // must outlive d, which it does here.
    if (gpgme_data_new_from_mem(&d, keyData.constData(), size_t(keyData.size()), 0) != 0) return 0;
    int count = 0;
    if (gpgme_op_keylist_from_data_start(c.ctx, d, 0) == 0) {
        gpgme_key_t key = nullptr;
        while (gpgme_op_keylist_next(c.ctx, &key) == 0 && key) {
            ++count;
            // The key is unreferenced right after each returns, so the callback must copy what it
            // needs and keep no pointer to key.
            each(key);
            gpgme_key_unref(key);
        }
        gpgme_op_keylist_end(c.ctx);
    }
    gpgme_data_release(d);
    return count;
}

} // namespace

std::optional<Header> parse(const QString& value)
{
    // Attributes are separated by ';' and blank ones are skipped; a repeated attribute keeps its
    // last value.
    Header h;
    bool haveKey = false;
    for (const QString& attribute : value.split(u';')) {
        const QString a = attribute.trimmed();
        if (a.isEmpty()) continue;
        const qsizetype eq = a.indexOf(u'=');
        // A missing '=' or an empty name before it makes the whole header malformed.
        if (eq <= 0) return std::nullopt;
        const QString name = a.left(eq).trimmed();
        const QString v = a.mid(eq + 1);
        if (name == QLatin1String("addr")) {
            h.addr = v.trimmed();
        } else if (name == QLatin1String("prefer-encrypt")) {
            h.preferEncrypt = v.trimmed() == QLatin1String("mutual");
        } else if (name == QLatin1String("keydata")) {
            QByteArray base64 = v.toLatin1();
            // Base64 may be folded across header lines, so all whitespace is stripped before the
            // length check and decoding.
            base64.replace(' ', "").replace('\t', "").replace('\r', "").replace('\n', "");
            // The cap is the base64 length of kMaxKeyData plus one padding group: 262144 / 3 =
            // 87381 in integer division, times 4 is 349524, plus 4 gives 349528 characters.
            if (base64.size() > kMaxKeyData / 3 * 4 + 4) return std::nullopt;
            const auto decoded =
                QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) return std::nullopt;
            h.keyData = *decoded;
            // Keydata that decodes to nothing counts as no key, so the header is rejected below.
            haveKey = !h.keyData.isEmpty();
        } else if (!name.startsWith(u'_')) {
            // An attribute we do not know and may not pass over.
            return std::nullopt;
        }
    }
    if (h.addr.isEmpty() || !haveKey) return std::nullopt;
    return h;
}

QString fingerprintOf(const QByteArray& keyData)
{
    // One key: gpg refuses to encrypt to a file of more.
    QString fpr;
    const int count =
        forEachKey(keyData, [&fpr](gpgme_key_t key) { fpr = QString::fromLatin1(key->fpr ? key->fpr : ""); });
    // Any count other than one, including zero on a GPGME failure, yields an empty fingerprint,
    // which makes callers skip the header.
    return count == 1 ? fpr : QString();
}

void update(SqliteDb& db, const QString& fromAddr, const QDateTime& date, const QStringList& headers)
{
    if (fromAddr.isEmpty() || !db.hasTable(QStringLiteral("AutocryptPeers"))) return;
    const QString addr = fromAddr.trimmed().toLower();
    // A date in the future counts as now.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // An invalid date, as when the row had no date, is treated as now.
    const qint64 effective = date.isValid() ? qMin(date.toSecsSinceEpoch(), now) : now;
    std::optional<Header> found;
    int valid = 0;
    for (const QString& value : headers) {
        std::optional<Header> h = parse(value);
        // Only headers whose addr equals the From address, ignoring case, are counted; the last of
        // them is kept.
        if (!h || h->addr.toLower() != addr) continue;
        ++valid;
        found = h;
    }
    Statement read = db.prepareCached(
        QStringLiteral("SELECT LastSeen, AutocryptTimestamp FROM AutocryptPeers WHERE Addr = ?1"));
    read.bind(1, addr);
    const bool known = read.step();
    const qint64 lastSeen = known ? read.columnInt64(0) : 0;
    const qint64 stamp = known ? read.columnInt64(1) : 0;
    read.reset();
    // A message no newer than the one the stored key came from changes nothing; a gossiped row has
    // stamp 0, so any dated header replaces it.
    if (known && effective <= stamp) return;
    if (valid != 1) {
        // No usable header: the record only learns the sender wrote without one since.
        if (known && effective > lastSeen)
            db.prepareCached(QStringLiteral("UPDATE AutocryptPeers SET LastSeen = ?2 WHERE Addr = ?1"))
                .bind(1, addr)
                .bind(2, effective)
                .run();
        return;
    }
    const QString fpr = fingerprintOf(found->keyData);
    // A header whose keydata is not exactly one key is dropped, and the record, if any, stays as
    // it was.
    if (fpr.isEmpty()) return;
    // Both LastSeen and AutocryptTimestamp take the message's effective time, replacing any
    // earlier row for the address.
    Statement write = db.prepareCached(QStringLiteral(
        "INSERT OR REPLACE INTO AutocryptPeers (Addr, LastSeen, AutocryptTimestamp, KeyData, PreferEncrypt, "
        "Fingerprint) VALUES (?1, ?2, ?2, ?3, ?4, ?5)"));
    write.bind(1, addr)
        .bind(2, effective)
        .bind(3, found->keyData)
        .bind(4, found->preferEncrypt ? 1 : 0)
        .bind(5, fpr);
    write.run();
}

void gossip(SqliteDb& db, const QStringList& headers, const QStringList& recipients)
{
    if (!db.hasTable(QStringLiteral("AutocryptPeers"))) return;
    QStringList to;
    for (const QString& r : recipients) {
        // "Name <address>" or a bare address.
        const qsizetype open = r.lastIndexOf(u'<');
        const qsizetype close = r.lastIndexOf(u'>');
        to << (open >= 0 && close > open ? r.mid(open + 1, close - open - 1) : r).trimmed().toLower();
    }
    for (const QString& value : headers) {
        const std::optional<Header> h = parse(value);
        if (!h || !to.contains(h->addr.toLower())) continue;
        const QString addr = h->addr.toLower();
        // Gossip never replaces a key: only fills a gap, which the peer's own first header replaces (its
        // stamp is 0).
        Statement read =
            db.prepareCached(QStringLiteral("SELECT AutocryptTimestamp FROM AutocryptPeers WHERE Addr = ?1"));
        read.bind(1, addr);
        const bool known = read.step();
        read.reset();
        // Any existing row, whether from the peer or from earlier gossip, makes the gossiped key
        // be ignored.
        if (known) continue;
        const QString fpr = fingerprintOf(h->keyData);
        if (fpr.isEmpty()) continue;
        Statement write = db.prepareCached(
            QStringLiteral("INSERT INTO AutocryptPeers (Addr, LastSeen, AutocryptTimestamp, KeyData, "
                           "PreferEncrypt, Fingerprint) VALUES (?1, 0, 0, ?2, 0, ?3)"));
        write.bind(1, addr).bind(2, h->keyData).bind(3, fpr);
        write.run();
    }
}

void updateFromRow(SqliteDb& db, QVariantHash& values)
{
    if (!values.contains(kHeadersKey)) return;
    // take removes the key so it never reaches the insert as a column name.
    const QStringList headers = values.take(kHeadersKey).toStringList();
    const QVariant date = values.value(messageDateColumn());
    update(db, values.value(QStringLiteral("FromEmailAddress")).toString(),
           date.isNull() ? QDateTime() : QDateTime::fromSecsSinceEpoch(date.toLongLong()), headers);
}

std::optional<Peer> autocryptKeyFor(SqliteDb& db, const QString& addr)
{
    if (!db.hasTable(QStringLiteral("AutocryptPeers"))) return std::nullopt;
    Statement st = db.prepareCached(
        QStringLiteral("SELECT Addr, KeyData, Fingerprint, PreferEncrypt, LastSeen, AutocryptTimestamp FROM "
                       "AutocryptPeers WHERE Addr = ?1"));
    // Rows are stored under trimmed lower-case addresses, so the lookup normalizes the same way.
    st.bind(1, addr.trimmed().toLower());
    std::optional<Peer> p;
    if (st.step())
        p = Peer{st.column(0).toString(), st.column(1).toByteArray(), st.column(2).toString(),
                 st.columnInt64(3) != 0,  st.columnInt64(4),          st.columnInt64(5)};
    st.reset();
    return p;
}

QHash<QString, QByteArray> keysFor(SqliteDb& db, const QStringList& addresses)
{
    QHash<QString, QByteArray> keys;
    for (const QString& address : addresses) {
        // One record per address: the last key the peer sent, or a gossiped one while the peer sent none.
        const std::optional<Peer> p = autocryptKeyFor(db, address);
        // The map is keyed by the stored lower-case address, not the caller's spelling; addresses
        // without a row or key are left out.
        if (p && !p->keyData.isEmpty()) keys.insert(p->addr, p->keyData);
    }
    return keys;
}

bool importKey(const QByteArray& keyData, const QString& addr, QString* why)
{
    // Its user ids become the keyring's word for whose signatures are good and to whom mail is encrypted:
    // one key, of the address that sent it and of no other.
    bool own = false, other = false;
    // Each user id with an e-mail sets own when it equals addr ignoring case and other when it
    // does not; ids without an e-mail are ignored.
    const int count = forEachKey(keyData, [&](gpgme_key_t key) {
        for (gpgme_user_id_t uid = key->uids; uid; uid = uid->next) {
            if (!uid->email || !*uid->email) continue;
            const bool same = QString::fromUtf8(uid->email).compare(addr.trimmed(), Qt::CaseInsensitive) == 0;
            (same ? own : other) = true;
        }
    });
    // Exactly one key, at least one user id for addr and none for any other address, or nothing is
    // imported.
    if (count != 1 || !own || other) {
        if (why) *why = QCoreApplication::translate("Autocrypt", "it is not one key of %1 alone").arg(addr);
        return false;
    }
    Context c;
    gpgme_data_t d = nullptr;
    if (!c.ctx || gpgme_data_new_from_mem(&d, keyData.constData(), size_t(keyData.size()), 0) != 0)
        return false;
    const gpgme_error_t err = gpgme_op_import(c.ctx, d);
    gpgme_data_release(d);
    const gpgme_import_result_t result = gpgme_op_import_result(c.ctx);
    // The import counts only when GPGME considered some key and rejected none; why then takes the
    // text of GPGME's error code.
    if (err || !result || result->considered == 0 || result->not_imported > 0) {
        if (why) *why = QString::fromUtf8(gpgme_strerror(err));
        return false;
    }
    return true;
}

} // namespace qv::Autocrypt
