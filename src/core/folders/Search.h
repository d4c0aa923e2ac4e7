#pragma once

#include <QString>
#include <QVector>
#include <functional>

namespace qv {

class Dataset;
class SqliteDb;
class Tdm;

// Empties Search and fills it with the rows of folder that match text, in the folder's order: text occurs in
// the plain body, the subject, the sender's or recipient's address or (not in Sent) the sender's name, with
// the letters A to Z compared without case. A null column counts as empty text. A result row holds only a
// reference to the folder's row (Folder, FolderRow) and its message's Ran; the results read the rest there.
// Returns how many rows were found.
int SearchFolder(Tdm& dm, Dataset& folder, const QString& text);

// The same search on a connection of its own (a worker's): Search is filled in pages, newest first, each page
// committed on its own, and its earlier rows are removed once the first page is in; page receives the Search
// rows each page added, in their order. Stops at the next run of rows once stop() says so (the rows found so
// far stay, and so do earlier ones not yet removed). Returns how many rows were found.
struct SearchSink
{
    std::function<bool()> stop;
    std::function<void(const QVector<qint64>& added)> page;
};
int searchInto(SqliteDb& db, const QString& folderTable, const QString& text, const SearchSink& sink);

} // namespace qv
