#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace qv {

class Tdm;
class SqliteDb;

// The files of a message are named after its Ran: temp/<Ran>/ holds its inline images, downloads/<Ran><name>
// its attachments. A row may come from a file made elsewhere (an import, a data folder chosen in Options), so
// a column names a file only when it has the form we write, and a path built from it is used only when it
// still lies in its folder once links are resolved.
namespace MessageFiles {

// A Ran for a new row: used by no row of the five folders, naming no folder in temp, and not refused by
// taken (files of its own the caller is about to write, Rans drawn earlier in the same transaction). So two
// messages never share a file prefix or an inline-image folder.
int freeRan(const Tdm& dm, const std::function<bool(int)>& taken = {});
// The same on a connection of its own (a worker's).
int freeRan(SqliteDb& db, const std::function<bool(int)>& taken = {});

// The decimal text of a Ran; empty when the value is not a whole number from 0 to 2^31 - 1.
QString ranName(const QVariant& ran);

// temp/<Ran> when that folder is there itself (not a link, not outside temp); else empty.
QString imagesFolder(const QString& temp, const QVariant& ran);

// downloads/<Ran><name> (name cut to a safe file name) when that file is there itself; else empty.
QString attachmentFile(const QString& downloads, const QVariant& ran, const QString& name);

// What the Pictures column of a written message gives back: a folder only as a message's images folder in
// temp, a file only when it is a picture the user could have put in (see userFile) or lies in temp.
QStringList pictures(const QString& column, const QString& temp);

// What the AttFiles column of a draft gives back; refused names what is not attached again (see userFile).
struct Files
{
    QStringList kept;
    QStringList refused;
};
Files attachedFiles(const QString& column);

// A received message's attached files for a forward, from the AttName column (names separated by ", "):
// each downloads/<Ran><name> that is there itself, copied to temp/forward-<Ran>/<name> so it goes out under
// the name it came with. A file that is gone or cannot be copied is left out.
QStringList forwardedFiles(const QString& downloads, const QString& temp, const QVariant& ran,
                           const QString& names);

// A file the user may have picked: an absolute path to a regular file of this user's own, with no hidden
// folder on its way (no key ring, no shell or browser profile: where secrets live) once links are resolved.
// Files under the program's folders (received attachments, a message's images) are taken as well.
bool userFile(const QString& path);

// A file taken earlier (picked, or given back by a row), as it stands when it is read: the resolved path when
// nothing on its way is a link (it is still the file that was taken) or when userFile takes it; else empty. A
// file in a folder another user can write to may have become a link to a secret since.
QString takenFile(const QString& path);

} // namespace MessageFiles

} // namespace qv
