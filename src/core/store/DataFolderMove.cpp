#include "store/DataFolderMove.h"

#include "store/Settings.h"
#include "store/SqliteDb.h"
#include "store/dmUnit.h"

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

// A consistent copy of an SQLite file, the rows still in its log included.
void backupFile(const QString& from, const QString& to)
{
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    auto fail = [&](sqlite3* db, const QString& what) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(src);
        sqlite3_close_v2(dst);
        return StoreError(QStringLiteral("%1: %2").arg(what, why));
    };
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw fail(src, QStringLiteral("\"%1\" could not be read").arg(from));
    if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw fail(dst, QStringLiteral("\"%1\" could not be written").arg(to));
    sqlite3_busy_timeout(src, 5000);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) throw fail(dst, QStringLiteral("\"%1\" could not be copied").arg(from));
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw fail(dst, QStringLiteral("\"%1\" could not be copied").arg(from));
    // The copy lives in its own file only: no log beside it.
    sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close_v2(src);
    sqlite3_close_v2(dst);
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void verifyFile(const QString& path)
{
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    if (result != QLatin1String("ok")) throw StoreError(QStringLiteral("the copy of \"%1\" is damaged").arg(QFileInfo(path).fileName()));
}

void removeDataFile(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

// "quorvane.mdb" -> "quorvane (2).mdb", the first name not taken.
QString besideName(const QString& folder, const QString& name)
{
    const QFileInfo info(name);
    for (int n = 2;; ++n) {
        const QString candidate = QDir(folder).filePath(QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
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
        r.message = QStringLiteral("The data files are in that folder already; nothing was moved.");
        return r;
    }
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    const QStringList names{QStringLiteral("quorvane.mdb"), QStringLiteral("impexp.mdb")};
    QStringList made;    // files written in the new folder
    QStringList kept;    // names of files that were already there
    QString besides;
    const std::optional<QString> previous = Settings::dbLocation();
    bool switched = false;
    try {
        if (!QFileInfo(target).isDir()) throw StoreError(QStringLiteral("\"%1\" is not a folder").arg(target));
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
            backupFile(from, partial);
            if (stage) stage(QStringLiteral("copied ") + name);
            if (stage) stage(QStringLiteral("verify"));
            verifyFile(partial);
            if (!QFile::rename(partial, to)) throw StoreError(QStringLiteral("\"%1\" could not be put in place").arg(to));
            made.removeLast();
            made << to;
        }
        // Switch: the data module reads the new folder, and the next start does too.
        switched = true;
        Settings::setDbLocation(target);
        if (!dm.DataModuleCreate()) throw StoreError(dm.lastError());
    } catch (const StoreError& e) {
        for (const QString& f : std::as_const(made)) removeDataFile(f);
        if (switched) {
            if (previous)
                Settings::setDbLocation(*previous);
            else
                Settings::clearDbLocation();
            dm.DataModuleCreate();
        }
        r.message = QStringLiteral("The data files were not moved (%1); they stay in %2.").arg(e.text(), oldFolder);
        return r;
    }
    // Only now that the new folder works do the old files go.
    for (const QString& name : names) removeDataFile(oldFolder + name);
    r.outcome = FolderMove::Moved;
    r.message = besides.isEmpty()
                    ? QStringLiteral("The data files were moved to %1.").arg(target)
                    : QStringLiteral("%1 already held data files, which are used now; the moved ones are kept there as %2.").arg(target, besides);
    return r;
}

} // namespace qv
