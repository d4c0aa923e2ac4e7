#include "folders/PreviewRules.h"

#include "folders/MessageFiles.h"
#include "mail/MimeSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qv {

namespace {

// A copy of source in folder under name, or "name (2).ext" and so on when that is taken: the name comes from
// mail, and a file the user keeps under it is never replaced (the saved file is opened next).
QString copyAsNewFile(const QString& source, const QString& folder, const QString& name, QString* why)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (why) *why = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    const auto close = qScopeGuard([in] { ::close(in); });
    return writeNewFile(
        folder, name,
        [in](int out) {
            char buffer[64 * 1024];
            for (;;) {
                const ssize_t n = ::read(in, buffer, sizeof buffer);
                if (n == 0) return 0;
                if (n < 0) {
                    if (errno == EINTR) continue;
                    return errno;
                }
                for (ssize_t done = 0; done < n;) {
                    const ssize_t w = ::write(out, buffer + done, size_t(n - done));
                    if (w < 0) {
                        if (errno == EINTR) continue;
                        return errno;
                    }
                    done += w;
                }
            }
        },
        why);
}

} // namespace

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
        return fail(QCoreApplication::translate("PreviewRules",
                                                "the received file is no longer in the downloads folder"));
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) return target;
    return copyAsNewFile(source, folder, safe, why);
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
        return fail(QCoreApplication::translate("PreviewRules", "the attached file is no longer there"));
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) return target;
    return copyAsNewFile(source, folder, QFileInfo(target).fileName(), why);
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
