#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The readable text of an HTML document: no scripts or styles, a line break per block.
QString htmlToPlainText(const QString& html);

// The src of every IMG element in document order ("about:blank" taken off the front); an IMG without src
// gives an empty text.
QStringList ListImageSources(const QString& html);

// "#RRGGBB" in upper-case hexadecimal.
QString ColorToHtml(int red, int green, int blue);

} // namespace qv
