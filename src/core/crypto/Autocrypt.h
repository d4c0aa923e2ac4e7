#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <optional>

namespace qv {

class SqliteDb;

// Autocrypt Level 1, incoming: what the Autocrypt headers of received mail say about each sender's key, kept
// per address in the data file (AutocryptPeers), and the key brought into the user's keyring on request.
namespace Autocrypt {

struct Header
{
    QString addr;
    bool preferEncrypt = false;
    QByteArray keyData; // the binary key
};
// One header's value; nothing for a malformed one (no addr or keydata, an unknown critical attribute).
std::optional<Header> parse(const QString& value);

// Applies a received message's Autocrypt headers (all of them: more than one valid counts as none) to its
// sender's record, by the Level 1 rules: a header only for its own From address; a message older than what
// the record took its key from changes nothing. Throws StoreError.
void update(SqliteDb& db, const QString& fromAddr, const QDateTime& date, const QStringList& headers);

// Autocrypt-Gossip headers of a decrypted message about its recipients ("Name <address>" or addresses): a
// gossiped key is taken only for an address without a record. Throws StoreError.
void gossip(SqliteDb& db, const QStringList& headers, const QStringList& recipients);

// A received row's headers travel to insertRows under this key of its values (it is no column).
inline const QString kHeadersKey = QStringLiteral("\x01Autocrypt");
// Takes them out of values and applies them for the row's sender and date. Throws StoreError.
void updateFromRow(SqliteDb& db, QVariantHash& values);

struct Peer
{
    QString addr;
    QByteArray keyData;
    QString fingerprint;
    bool preferEncrypt = false;
    qint64 lastSeen = 0;
    qint64 timestamp = 0;
};
// The key Autocrypt gave for addr; the sending side shows a key found this way as such. Throws StoreError.
std::optional<Peer> autocryptKeyFor(SqliteDb& db, const QString& addr);

// The Autocrypt keys of those addresses that have a record, by lower-case address: what the sending side
// falls back on when the keyring has no key. Throws StoreError.
QHash<QString, QByteArray> keysFor(SqliteDb& db, const QStringList& addresses);

// The fingerprint of the first key in keyData; empty when it holds none.
QString fingerprintOf(const QByteArray& keyData);
// Imports keyData, the Autocrypt key of addr, into the user's keyring: only one key whose user ids name addr
// and no other address. False with the reason in why when it was not imported.
bool importKey(const QByteArray& keyData, const QString& addr, QString* why = nullptr);

} // namespace Autocrypt
} // namespace qv
