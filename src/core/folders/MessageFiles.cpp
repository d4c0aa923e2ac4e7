/*
 * Turns a row's Ran and file names into paths under the temp and downloads folders, and judges
 * which user-given paths a message may read. Every path built from row data passes through
 * ranName, which accepts only the decimal form the program writes, and exactlyInside, which keeps
 * only an existing entry directly in its folder whose own name is not a link. freeRan draws random
 * Rans until one is free in the rows, in temp and for the caller. pictures and attachedFiles apply
 * userFile to newline-separated columns, and forwardedFiles copies attachments into a private
 * forward folder in temp.
 */
#include "folders/MessageFiles.h"

#include "mail/MimeSupport.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include "store/dmUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::MessageFiles {

namespace {

// The resolved path of name inside folder, only when resolving changes nothing but the folder's own links.
QString exactlyInside(const QString& folder, const QString& name)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || name.isEmpty() || name.contains(u'/') || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return {};
    const QString expected = root + u'/' + name;
    // canonicalFilePath is empty for a missing entry and differs from expected when name is a
    // link, so both cases give empty; e.g. root /d and name 5 give /d/5 only when /d/5 exists as
    // itself.
    const QString resolved = QFileInfo(expected).canonicalFilePath();
    return resolved == expected ? resolved : QString();
}

bool under(const QString& folder, const QString& resolved)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The trailing slash keeps a sibling such as /x/temp2 from counting as under /x/temp, and
    // keeps the folder itself from counting.
    return !root.isEmpty() && resolved.startsWith(root + u'/');
}

bool inProgramFolders(const QString& resolved)
{
    return under(downloadsFolder(), resolved) || under(tempFolder(), resolved);
}

} // namespace

namespace {

int drawRan(const std::function<bool(int)>& inUse, const std::function<bool(int)>& taken)
{
    const QDir temp(tempFolder());
    for (;;) {
        // bounded gives 0 to 9999998; a draw is retried while any of the three tests claims it, so
        // the loop returns only a value none of them holds.
        const int ran = int(QRandomGenerator::global()->bounded(9999999));
        if (inUse(ran) || QFileInfo::exists(temp.filePath(QString::number(ran))) || (taken && taken(ran)))
            continue;
        return ran;
    }
}

} // namespace

int freeRan(const Tdm& dm, const std::function<bool(int)>& taken)
{
    return drawRan([&dm](int ran) { return dm.ranInUse(ran); }, taken);
}

int freeRan(SqliteDb& db, const std::function<bool(int)>& taken)
{
    return drawRan([&db](int ran) { return MessageRows::ranInUse(db, ran); }, taken);
}

QString ranName(const QVariant& ran)
{
    switch (ran.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = ran.toLongLong(&ok);
        // Numeric values outside 0 to INT_MAX give empty, e.g. -1 or 2147483648.
        if (!ok || n < 0 || n > std::numeric_limits<int>::max()) return {};
        return QString::number(n);
    }
    case QMetaType::QString: {
        // Only the text we write: decimal digits, no sign, blank or leading zero.
        static const QRegularExpression digits(QStringLiteral("^(0|[1-9][0-9]{0,9})$"));
        const QString s = ran.toString();
        // The pattern admits up to ten digits, so the range test still rejects "2147483648"; "007"
        // and "+5" fail the pattern.
        if (!digits.match(s).hasMatch() || s.toLongLong() > std::numeric_limits<int>::max()) return {};
        return s;
    }
    default:
        return {};
    }
}

QString imagesFolder(const QString& temp, const QVariant& ran)
{
    const QString folder = exactlyInside(temp, ranName(ran));
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QString attachmentFile(const QString& downloads, const QVariant& ran, const QString& name)
{
    const QString prefix = ranName(ran);
    const QString safe = safeFileName(name);
    if (prefix.isEmpty() || safe.isEmpty()) return {};
    const QString file = exactlyInside(downloads, prefix + safe);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

QStringList forwardedFiles(const QString& downloads, const QString& temp, const QVariant& ran,
                           const QString& names)
{
    const QString prefix = ranName(ran);
    if (prefix.isEmpty() || names.trimmed().isEmpty()) return {};
    QStringList out;
    const QString folder = QDir(temp).filePath(QStringLiteral("forward-") + prefix);
    for (const QString& name : names.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QString source = attachmentFile(downloads, ran, name);
        if (source.isEmpty()) continue;
        try {
            ensurePrivateFolder(folder);
        } catch (const StoreError&) {
            return out;
        }
        // Only the folder itself, never a link that leads out of temp.
        if (exactlyInside(temp, QStringLiteral("forward-") + prefix).isEmpty()) return out;
        const QString copy = exactlyInside(folder, safeFileName(name));
        // copy is non-empty only when an entry already stands there as itself; otherwise the plain
        // path in folder is the target.
        const QString target = copy.isEmpty() ? QDir(folder).filePath(safeFileName(name)) : copy;
        // A copy left by an earlier forward may be stale or a link planted since: made anew.
        QFile::remove(target);
        // After the removal the name must be gone; if anything still stands there, or the copy
        // fails, the name is skipped rather than written over.
        if (!exactlyInside(folder, safeFileName(name)).isEmpty() || !QFile::copy(source, target)) continue;
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Names that give the same target are listed once.
        if (!out.contains(target)) out << target;
    }
    return out;
}

bool userFile(const QString& path)
{
    if (!QDir::isAbsolutePath(path)) return false;
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isFile()) return false;
    // Files in the downloads or temp folder are taken before the ownership and hidden-folder
    // tests.
    if (inProgramFolders(resolved)) return true;
    struct stat st
    {
    };
    // The resolved file must belong to the running user; a failed stat refuses it.
    if (::stat(QFile::encodeName(resolved).constData(), &st) != 0 || st.st_uid != ::getuid()) return false;
    // Both the path as written and where it leads.
    for (const QString& p : {QDir::cleanPath(info.absoluteFilePath()), resolved})
        for (const QString& part : p.split(u'/', Qt::SkipEmptyParts))
            if (part.startsWith(u'.')) return false;
    return true;
}

QString takenFile(const QString& path)
{
    if (!QDir::isAbsolutePath(path)) return {};
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isFile()) return {};
    // A path with no link on its way comes back resolved as it is; one that goes through a link
    // must pass userFile, so a link into a hidden folder is refused.
    return resolved == QDir::cleanPath(info.absoluteFilePath()) || userFile(path) ? resolved : QString();
}

QStringList pictures(const QString& column, const QString& temp)
{
    QStringList out;
    for (const QString& entry : column.split(u'\n', Qt::SkipEmptyParts)) {
        const QFileInfo info(entry);
        if (info.isDir()) {
            // A quoted message's images: a Ran folder of temp itself.
            const QString folder = imagesFolder(temp, info.fileName());
            // The entry must itself resolve to that temp folder, so a directory with the same name
            // elsewhere is not taken.
            if (!folder.isEmpty() &&
                folder == QFileInfo(QDir::cleanPath(info.absoluteFilePath())).canonicalFilePath())
                out << folder;
            continue;
        }
        if (!userFile(entry)) continue;
        // Shown in the message as a picture: anything else would travel unseen.
        if (!QMimeDatabase()
                 .mimeTypeForFile(entry, QMimeDatabase::MatchContent)
                 .name()
                 .startsWith(QLatin1String("image/")))
            continue;
        out << entry;
    }
    return out;
}

Files attachedFiles(const QString& column)
{
    Files f;
    for (const QString& entry : column.split(u'\n', Qt::SkipEmptyParts))
        (userFile(entry) ? f.kept : f.refused) << entry;
    return f;
}

} // namespace qv::MessageFiles
