#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace qv {

class SqliteDb;

// The attachment and inline-picture files of exported rows, carried inside the exchange file in a table of
// their own ("Files": Ran, Kind, Name, Part, Data), so the rows work on another machine. Rows find their
// files by their Ran; a file is stored as numbered parts, so no file is ever held in memory whole. Readers
// that do not know the table read the two folder tables as before.
namespace CarriedFiles {

// Adds the files of every Inbox and Spam row of the exchange file attached to db as schema (made anew).
// rowDone is called after each row. Throws StoreError.
void add(SqliteDb& db, const QString& schema, const std::function<void()>& rowDone);

// Whether the exchange file attached as schema carries files (a plain table of the expected columns).
bool present(SqliteDb& db, const QString& schema);

// The files of a row restored under a new Ran into downloads and temp: written whole and synced before they
// appear under their names, so a row that points at them can be committed afterwards.
struct Restored
{
    QStringList files;   // every file made
    QString folder;      // the pictures' folder, when one was made
    QString msg;         // the row's HTML with its pictures' references pointing at the restored files
    QStringList folders; // the folders the names were made in (to sync)
};

// Restores the files of the row whose Ran in the exchange file is oldRan: its attachments named in attNames
// (", " between names) and its pictures, each under a safe name only, inside downloads and temp. A file the
// exchange file holds only in part, or not at all, is left out. Throws StoreError when a file cannot be
// written (a full disk, say); what this call made is removed then.
Restored restore(SqliteDb& db, const QString& schema, const QVariant& oldRan, int newRan,
                 const QString& attNames, const QString& msg);

// Removes what restore made.
void remove(const Restored& r);

// Makes the names and contents of restored files durable.
void sync(const QList<Restored>& restored);

} // namespace CarriedFiles

} // namespace qv
