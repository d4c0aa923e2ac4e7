#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The attachment names of a row ("a.pdf, b.txt") as menu entries, at most count of them.
QStringList attachmentTokens(const QString& names, int count);

// Copies the attachment file of a row (downloads folder, Ran + name) into folder under its own name only;
// when a file of that name is there, as "name (2).ext" (then 3, 4, ...), never replacing anything. Returns
// the path written; empty when nothing was copied, with the reason in why.
QString copyAttachment(const QString& downloads, const QString& ran, const QString& name,
                       const QString& folder, QString* why = nullptr);

// Copies a file a written message was sent or saved with into folder under its own name only, when it is
// still the file that was taken (see MessageFiles::takenFile). As copyAttachment otherwise.
QString copyWrittenAttachment(const QString& file, const QString& folder, QString* why = nullptr);

// The zoom factor of a zoom level (2..6), and the level a button press gives.
double zoomFactor(int level);
int nextZoomLevel(int level, bool zoomOut);

} // namespace qv
