#pragma once

#include <QString>

namespace qv {

// The port a field or a stored account names: digits only, 1 to 65535; 0 when the text is no port (a letter O
// for a zero, a sign, blanks, other scripts' digits), so the editor and the runs judge a port alike.
int portNumber(const QString& text);

} // namespace qv
