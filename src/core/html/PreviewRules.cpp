/*
 * Helpers for previewing and printing a message: an HTML header block from a row's fields, the
 * attachment names a row lists, copying a downloaded attachment out, and the zoom levels.
 */
#include "html/PreviewRules.h"

#include "store/Dataset.h"
#include "mail/MimeSupport.h"

#include <QDir>
#include <QFile>

namespace qv {

namespace {
// A null value gives empty text; anything else is HTML-escaped before it goes into markup.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().toHtmlEscaped(); }
} // namespace

QString printHeader(const QVariant& fromName, const QVariant& fromAddress, const QVariant& date, const QVariant& to,
                    const QVariant& subject)
{
    const QString style = QStringLiteral("font-size: 10.0pt; font-family: Tahoma,sans-serif");
    return QStringLiteral("<b><span style=\"%1\"><b>From:</b> </span></b><span style=\"%1\">").arg(style) + text(fromName) +
           QStringLiteral(" [") + text(fromAddress) + QStringLiteral("] <br>") + QStringLiteral("<b>Sent:</b> ") + text(date) +
           QStringLiteral("<br>") + QStringLiteral("<b>To:</b> ") + text(to) + QStringLiteral("<br>") +
           QStringLiteral("<b>Subject:</b> ") + text(subject) + QStringLiteral("</span><p><br>");
}

QString printHeaderOfRow(const Dataset* t)
{
    return printHeader(t->value(QStringLiteral("FromName")), t->value(QStringLiteral("FromEmailAddress")),
                       t->value(QStringLiteral("DateTimeStr")), t->value(QStringLiteral("ToEmailAddress")),
                       t->value(QStringLiteral("Subject")));
}

QStringList attachmentTokens(const QString& names, int count)
{
    QStringList tokens;
    if (count <= 0) return tokens;
    // Names are joined by comma and space; empty parts are skipped and at most count are kept.
    for (const QString& part : names.split(QStringLiteral(", "))) {
        if (tokens.size() >= count) break;
        if (!part.isEmpty()) tokens << part;
    }
    return tokens;
}

QString copyAttachment(const QString& downloads, const QString& ran, const QString& name, const QString& folder)
{
    // The name comes from mail: only ever a name inside the chosen folder.
    const QString safe = safeFileName(name);
    // A downloaded file is stored under the message's Ran followed by its name.
    const QString source = QDir(downloads).filePath(ran + safe);
    const QString target = QDir(folder).filePath(safe);
    if (!QFile::exists(source)) return {};
    // Source and target are the same file: removing the target would delete the source, so the
    // target is returned as it is.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) return target;
    // QFile::copy does not overwrite, so an existing target is removed first.
    QFile::remove(target);
    return QFile::copy(source, target) ? target : QString();
}

double zoomFactor(int level)
{
    switch (level) {
    case 2: return 0.5;
    case 3: return 0.75;
    case 5: return 2.0;
    case 6: return 3.0;
    default: return 1.0;
    }
}

int nextZoomLevel(int level, bool zoomOut)
{
    // Levels run from 2 to 6 and stop at the ends: zooming out from 4 gives 3, a factor of 0.75;
    // zooming in from 6 stays at 6.
    return qBound(2, zoomOut ? level - 1 : level + 1, 6);
}

} // namespace qv
