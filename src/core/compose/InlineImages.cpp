#include "compose/InlineImages.h"

#include "folders/MessageFiles.h"
#include "html/HtmlParse.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

namespace qv {

namespace {

QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
}

// The local file an image source names, or empty for anything that is not local.
QString localPath(const QString& src)
{
    QString s = src.trimmed();
    // Read the way the image-source list reads it, so a path behind that prefix is not sent along either.
    if (s.startsWith(QLatin1String("about:blank"))) s.remove(0, 11);
    if (s.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // A file: URL that does not parse still names the disk: local all the same (and so not sent).
        const QString path = QUrl(s).toLocalFile();
        return path.isEmpty() ? s : path;
    }
    if (s.startsWith(u'/')) return s;
    return {};
}

} // namespace

bool LocalImages::allows(const QString& path) const
{
    const QString c = canonical(path);
    for (const QString& f : files)
        if (canonical(f) == c) return true;
    if (folder.isEmpty()) return false;
    const QString root = canonical(folder) + u'/';
    return c.startsWith(root);
}

QString EmbedInlineImages(const QString& html, const LocalImages& allowed, OutgoingMessage& message, QString* error)
{
    QHash<QString, QString> idOfFile; // canonical path -> content id
    QSet<QString> ids;
    bool failed = false;
    const QString body = rewriteImageSources(html, [&](const QString& src) -> std::optional<QString> {
        const QString path = localPath(src);
        if (path.isEmpty() || failed) return std::nullopt;
        // Not put there by the user: neither read nor named in what leaves the machine.
        if (!allowed.allows(path)) return QString();
        // Read where it leads now, and only when that is still the file that was allowed.
        const QString key = MessageFiles::takenFile(path);
        QString id = key.isEmpty() ? QString() : idOfFile.value(key);
        if (id.isEmpty()) {
            // ASCII with a domain of ours, unique: a file's name never becomes header syntax.
            do {
                id = newContentId(path);
            } while (ids.contains(id.toLower()));
            if (key.isEmpty() || !message.AddAttachment(key, id, path)) {
                if (error) *error = QStringLiteral("The picture \"%1\" cannot be read.").arg(path);
                failed = true;
                return std::nullopt;
            }
            ids.insert(id.toLower());
            idOfFile.insert(key, id);
        }
        return QStringLiteral("cid:") + id;
    });
    // Other attributes and styles may name local files too (a background, a style sheet, a frame): none leaves.
    return failed ? QString() : removeLocalReferences(body);
}

} // namespace qv
