#include "compose/InlineImages.h"

#include "folders/MessageFiles.h"
#include "text/HtmlParse.h"

#include <QCoreApplication>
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

MailAnswer<QString> EmbedInlineImages(const QString& html, const LocalImages& allowed,
                                      OutgoingMessage& message)
{
    QHash<QString, QString> idOfFile; // canonical path -> content id
    QSet<QString> ids;
    MailResult failed;
    // A NUL has no meaning in HTML, but it shifts what the parser reads from what is written: none is sent.
    QString written = html;
    written.remove(QChar(0));
    const QString body = rewriteImageSources(written, [&](const QString& src) -> std::optional<QString> {
        const QString path = localPath(src);
        if (path.isEmpty() || !failed.ok()) return std::nullopt;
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
                failed = MailResult::failure(
                    MailResult::Kind::Unreadable,
                    QCoreApplication::translate("InlineImages", "The picture \"%1\" cannot be read.")
                        .arg(path));
                return std::nullopt;
            }
            ids.insert(id.toLower());
            idOfFile.insert(key, id);
        }
        return QStringLiteral("cid:") + id;
    });
    if (!failed.ok()) return {QString(), failed};
    // Other attributes and styles may name local files too (a background, a style sheet, a frame): none
    // leaves. Taking markup out can bring other markup to light (the raw text of a frame whose tag went,
    // say), so the result is read again the way its reader will; what still names a local image after a few
    // rounds is sent as text, never as markup.
    QString cleaned = removeLocalReferences(body);
    for (int round = 0; round < 4; ++round) {
        bool local = false;
        for (const QString& src : ListImageSources(cleaned))
            local = local || !localPath(src).isEmpty();
        if (!local) return {cleaned, {}};
        cleaned = removeLocalReferences(
            rewriteImageSources(cleaned, [](const QString& src) -> std::optional<QString> {
                return localPath(src).isEmpty() ? std::nullopt : std::optional<QString>(QString());
            }));
    }
    return {QStringLiteral("<pre>") + removeLocalReferences(cleaned).toHtmlEscaped() +
                QStringLiteral("</pre>"),
            {}};
}

} // namespace qv
