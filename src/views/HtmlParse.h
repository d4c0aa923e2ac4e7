#pragma once

#include <QString>

namespace qv {

// The readable text of an HTML document: no scripts or styles, a line break per block.
QString htmlToPlainText(const QString& html);

} // namespace qv
