#pragma once

#include <QString>

namespace qv {

// The per-user folder that holds the default data files and the "downloads" and "temp" folders.
QString programFolder();
QString downloadsFolder();
QString tempFolder();

// Creates a folder (and its missing parents) private to the user. Throws StoreError on failure.
void ensurePrivateFolder(const QString& path);
// The program folder with "downloads" and "temp".
void ensureProgramFolders();

// The folder of the data files, ending in a separator: the "DBLocation" setting, else the program folder.
QString resolveDataFolder();

} // namespace qv
