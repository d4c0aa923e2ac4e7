#pragma once

#include <QString>

namespace qv {

class SqliteDb;

// Senders whose messages may load their pictures and style sheets from the web: the user asked for it once
// per sender. An address is kept trimmed and case-folded, so "Ann@Example.COM" and "ann@example.com" are one
// sender. The store may throw (StoreError).
QString remoteSenderKey(const QString& address);
bool remoteAllowedFor(SqliteDb& db, const QString& address);
// An empty address is never kept: it would stand for every message without a sender.
void allowRemoteFor(SqliteDb& db, const QString& address);
// The sender's messages are blocked again, as if never allowed.
void stopRemoteFor(SqliteDb& db, const QString& address);

} // namespace qv
