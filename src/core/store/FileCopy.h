#pragma once

#include <QString>

namespace qv {

// A consistent copy of an SQLite file through SQLite's backup API: rows still in the source's log come along,
// and the copy is a file of its own (no log), private to the user. Throws StoreError.
void backupDatabase(const QString& from, const QString& to);

// Removes an SQLite file with its journal, log and shared-memory file.
void removeDatabaseFiles(const QString& path);

// Throws StoreError unless the file passes SQLite's quick check.
void verifyDatabase(const QString& path);

} // namespace qv
