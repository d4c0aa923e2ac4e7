#include "store/DataFolderMove.h"

#include "store/DataFolderLock.h"
#include "store/FileCopy.h"
#include "store/Settings.h"
#include "store/SqliteDb.h"
#include "store/dmUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace qv {

namespace {

QString canonicalFolder(const QString& folder)
{
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : c;
}

void removeDataFile(const QString& path)
{
    removeDatabaseFiles(path);
}

// "quorvane.mdb" -> "quorvane (2).mdb", the first name not taken.
QString besideName(const QString& folder, const QString& name)
{
    const QFileInfo info(name);
    for (int n = 2;; ++n) {
        const QString candidate = QDir(folder).filePath(
            QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

} // namespace

FolderMove moveDataFolder(Tdm& dm, const QString& folder, const std::function<void(const QString&)>& stage)
{
    FolderMove r;
    const QString oldFolder = dm.DataFolder;
    if (folder.isEmpty() || canonicalFolder(folder) == canonicalFolder(oldFolder)) {
        r.outcome = FolderMove::SameFolder;
        r.message = QCoreApplication::translate(
            "DataFolderMove", "The data files are in that folder already; nothing was moved.");
        return r;
    }
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    const QStringList names{QStringLiteral("quorvane.mdb"), QStringLiteral("impexp.mdb")};
    QStringList made; // files written in the new folder
    QStringList kept; // names of files that were already there
    QString besides;
    const std::optional<QString> previous = Settings::dbLocation();
    bool switched = false;
    // Held to the end: the old folder's until its files are gone, the new one's from before anything is
    // written there (a program using that folder keeps it to itself).
    const std::shared_ptr<DataFolderLock> oldLock = dm.folderLock();
    std::shared_ptr<DataFolderLock> newLock;
    bool lockMade = false;
    try {
        if (!QFileInfo(target).isDir())
            throw StoreError(QStringLiteral("\"%1\" is not a folder").arg(target));
        lockMade = !QFileInfo::exists(target + DataFolderLock::fileName());
        newLock = DataFolderLock::acquire(target);
        if (newLock->firstUse()) removeLeftovers(target);
        // Nothing of ours may hold the files open while they are copied: every row committed is in the copy.
        dm.makeDurable();
        for (const QString& name : names) {
            const QString from = oldFolder + name;
            if (!QFileInfo::exists(from)) continue;
            QString to = target + name;
            if (QFileInfo::exists(to)) {
                kept << name;
                to = besideName(target, name);
                besides += (besides.isEmpty() ? QString() : QStringLiteral(", ")) + QFileInfo(to).fileName();
            }
            const QString partial = to + QStringLiteral(".partial");
            made << partial;
            backupDatabase(from, partial);
            if (stage) stage(QStringLiteral("copied ") + name);
            if (stage) stage(QStringLiteral("verify"));
            verifyDatabase(partial);
            if (!QFile::rename(partial, to))
                throw StoreError(QStringLiteral("\"%1\" could not be put in place").arg(to));
            made.removeLast();
            made << to;
        }
        // Switch: the data module reads the new folder, and the next start does too.
        switched = true;
        Settings::setDbLocation(target);
        if (!dm.DataModuleCreate()) throw StoreError(dm.lastError());
        if (stage) stage(QStringLiteral("switched"));
    } catch (const StoreError& e) {
        for (const QString& f : std::as_const(made))
            removeDataFile(f);
        // Removed while still held: the folder is left as it was found.
        if (newLock && lockMade) QFile::remove(target + DataFolderLock::fileName());
        if (switched) {
            if (previous)
                Settings::setDbLocation(*previous);
            else
                Settings::clearDbLocation();
            dm.DataModuleCreate();
        }
        QString why = e.text();
        if (why.endsWith(u'.')) why.chop(1);
        r.message = QCoreApplication::translate("DataFolderMove",
                                                "The data files were not moved (%1); they stay in %2.")
                        .arg(why, oldFolder);
        return r;
    }
    // Only now that the new folder works do the old files go.
    for (const QString& name : names) {
        removeDataFile(oldFolder + name);
        if (stage) stage(QStringLiteral("removed ") + name);
    }
    // Still held, so no other program locks the name now; one that opened it before checks it after locking.
    QFile::remove(oldFolder + DataFolderLock::fileName());
    r.outcome = FolderMove::Moved;
    r.message =
        besides.isEmpty()
            ? QCoreApplication::translate("DataFolderMove", "The data files were moved to %1.").arg(target)
            : QStringLiteral(
                  "%1 already held data files, which are used now; the moved ones are kept there as %2.")
                  .arg(target, besides);
    return r;
}

} // namespace qv
