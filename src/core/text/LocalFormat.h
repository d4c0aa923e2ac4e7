#pragma once

#include <QString>

namespace qv {

// A file or message size as the user's locale writes it ("1.5 MB", "1,5 MB"); QLocale::setDefault decides.
QString sizeText(qint64 bytes);

} // namespace qv
