#pragma once

#include <QString>
#include <functional>

namespace qv {

class Tdm;

struct FolderMove
{
    enum Outcome { Moved, SameFolder, Failed };
    Outcome outcome = Failed;
    // One line for the user: what happened (also when a file already in the chosen folder was kept).
    QString message;
};

// Moves the data files to another folder without ever leaving the mailbox behind: each file is copied with
// SQLite's backup API (committed rows in the log come along), the copy is checked, then the data module and
// "DBLocation" switch to the new folder and only then are the old files removed. On any failure the data
// module stays on the old folder, partial copies are removed, and message says why. A data file already in
// the chosen folder is used, the moved one kept beside it under another name.
// stage, for tests: called at "copied <name>", "verify", "switched" and "removed <name>"; throwing StoreError
// before "switched" fails the move.
FolderMove moveDataFolder(Tdm& dm, const QString& folder,
                          const std::function<void(const QString&)>& stage = nullptr);

} // namespace qv
