/*
 * Builds the per-user folder paths under the platform's generic data location and creates them
 * private to the user. resolveDataFolder prefers the stored database location and otherwise uses
 * the program folder; only its result ends in a separator.
 */
#include "store/DataFolder.h"

#include "store/Settings.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>

namespace qv {

QString programFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quorvane");
}

QString downloadsFolder()
{
    return programFolder() + QStringLiteral("/downloads");
}

QString tempFolder()
{
    return programFolder() + QStringLiteral("/temp");
}

void ensurePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (QDir(clean).exists()) return;
    // Create level by level so every folder we make is 0700 from the start.
    QStringList missing;
    QString p = clean;
    // Walks up to the first folder that exists, parents first: for a/b/c with only a present,
    // missing becomes [a/b, a/b/c].
    while (!p.isEmpty() && !QDir(p).exists()) {
        missing.prepend(p);
        const QString parent = QFileInfo(p).path();
        if (parent == p) break;
        p = parent;
    }
    for (const QString& dir : missing) {
        // A mkdir that fails because the folder appeared meanwhile is accepted; only a folder
        // still missing throws.
        if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && !QDir(dir).exists())
            throw StoreError(
                QCoreApplication::translate("DataFolder", "The folder \"%1\" could not be created").arg(dir));
    }
}

void ensureProgramFolders()
{
    ensurePrivateFolder(programFolder());
    ensurePrivateFolder(downloadsFolder());
    ensurePrivateFolder(tempFolder());
}

QString resolveDataFolder()
{
    if (const auto location = Settings::dbLocation()) return QDir::cleanPath(*location) + QLatin1Char('/');
    return programFolder() + QLatin1Char('/');
}

} // namespace qv
