#pragma once

#include <QStringList>
#include <functional>

namespace qv {

class SqliteDb;

namespace KeptCounts {

// Another program writing the file (a backup tool, the sqlite3 shell) bypasses the triggers that keep
// FolderCounts and ListBlocks when it replaces a row (INSERT OR REPLACE fires no delete trigger there), and
// the lists then count and place rows wrongly. Compares each folder's kept counts with its rows, reading
// only, and rebuilds those of a folder that disagrees in one short write transaction with a fresh count.
// The folders rebuilt, by table name. stop is asked between folders. Throws StoreError.
QStringList repair(SqliteDb& db, const std::function<bool()>& stop = {});

} // namespace KeptCounts
} // namespace qv
