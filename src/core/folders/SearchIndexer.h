#pragma once

#include <QString>
#include <functional>

namespace qv {

class SqliteDb;

// Brings the folders' search indexes up to the rows that wait for them (received mail is filed without them,
// so a run never pays for its index): a folder's rows above its mark in SearchIndexed are added in rowid
// order, a few at a time, each batch and the raised mark in one transaction, so a kill anywhere leaves the
// indexes holding exactly the rows up to the mark. A search reads the rows above it itself.
class SearchIndexer
{
  public:
    struct Hooks
    {
        std::function<bool()> stop;         // asked between batches: true ends the work there
        std::function<void()> beforeCommit; // each batch is written, not yet committed
    };
    // Runs on a connection of its own (a worker's); bulk transactions, giving way to prompt writers between
    // batches. Returns true once every folder is indexed whole, false when stopped first. Throws StoreError.
    static bool catchUp(SqliteDb& db, const Hooks& hooks = {});
    // Whether any folder has rows waiting.
    static bool pending(SqliteDb& db);
    // The largest rowid of table whose row the indexes hold (all of them: the largest there can be).
    static qint64 indexedUpto(SqliteDb& db, const QString& table);
};

} // namespace qv
