#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The language the windows speak: one run's --lang beats the stored "Language" setting, which beats the
// system's list of languages (LANGUAGE, LC_MESSAGES, LANG). The result is always one we ship a catalogue for.
class Language
{
  public:
    // "en", then the languages with a catalogue.
    static QStringList shipped();
    // The language part of a locale name ("de_DE.UTF-8", "de-AT", "DE" -> "de"); "" when there is none.
    static QString code(const QString& localeName);
    // An empty option or setting passes the choice on; a language we do not ship gives English.
    static QString choose(const QString& option, const QString& setting, const QStringList& uiLanguages);
};

} // namespace qv
