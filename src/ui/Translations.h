#pragma once

#include <QString>

namespace qv {

// Puts the windows into one of the shipped languages: our catalogue and Qt's own (so standard dialogs
// match), the locale that formats dates and sizes, and the layout direction. Call before any window exists.
// Returns the language code in effect.
QString installTranslations(const QString& option);
// Back to English as built (tests that try several languages in one run).
void removeTranslations();

} // namespace qv
