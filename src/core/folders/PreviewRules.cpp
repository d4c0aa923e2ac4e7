#include "folders/PreviewRules.h"

#include "folders/MessageFiles.h"
#include "mail/MimeSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv {

QStringList attachmentTokens(const QString& names, int count)
{
    QStringList tokens;
    if (count <= 0) return tokens;
    for (const QString& part : names.split(QStringLiteral(", "))) {
        if (tokens.size() >= count) break;
        if (!part.isEmpty()) tokens << part;
    }
    return tokens;
}

QString copyAttachment(const QString& downloads, const QString& ran, const QString& name,
                       const QString& folder, QString* why)
{
    // The name comes from mail: only ever a name inside the chosen folder.
    const QString safe = safeFileName(name);
    // Ran comes from a row: only a file of the downloads folder itself is ever read.
    const QString source = MessageFiles::attachmentFile(downloads, ran, name);
    const QString target = QDir(folder).filePath(safe);
    auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return QString();
    };
    if (source.isEmpty())
        return fail(QStringLiteral("the received file is no longer in the downloads folder"));
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) return target;
    if (QFile::exists(target) && !QFile::remove(target))
        return fail(QStringLiteral("a file of that name there cannot be replaced"));
    QFile in(source);
    if (!in.copy(target)) return fail(in.errorString());
    return target;
}

QString copyWrittenAttachment(const QString& file, const QString& folder, QString* why)
{
    const QString source = MessageFiles::takenFile(file);
    const QString target = QDir(folder).filePath(safeFileName(QFileInfo(file).fileName()));
    auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return QString();
    };
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return fail(QStringLiteral("the attached file is no longer there"));
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) return target;
    if (QFile::exists(target) && !QFile::remove(target))
        return fail(QStringLiteral("a file of that name there cannot be replaced"));
    QFile in(source);
    if (!in.copy(target)) return fail(in.errorString());
    return target;
}

double zoomFactor(int level)
{
    switch (level) {
    case 2:
        return 0.5;
    case 3:
        return 0.75;
    case 5:
        return 2.0;
    case 6:
        return 3.0;
    default:
        return 1.0;
    }
}

int nextZoomLevel(int level, bool zoomOut)
{
    return qBound(2, zoomOut ? level - 1 : level + 1, 6);
}

} // namespace qv
