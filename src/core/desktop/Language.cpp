/*
 * Picks the interface language: the first non-blank of the run's option and the stored setting
 * decides alone; otherwise the system list gives the first shipped code, else English.
 */
#include "desktop/Language.h"

#include <QRegularExpression>

namespace qv {

QStringList Language::shipped()
{
    return {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("ar")};
}

QString Language::code(const QString& localeName)
{
    // Two or three letters at the start, ended by a separator or the end: "de_DE.UTF-8" gives
    // "de", while "german" matches nothing.
    static const QRegularExpression head(QStringLiteral("^([A-Za-z]{2,3})(?:[-_.@]|$)"));
    const QRegularExpressionMatch m = head.match(localeName.trimmed());
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QString Language::choose(const QString& option, const QString& setting, const QStringList& uiLanguages)
{
    const QString english = QStringLiteral("en");
    for (const QString& asked : {option, setting}) {
        if (asked.trimmed().isEmpty()) continue;
        const QString c = code(asked);
        // A non-blank option returns here even when unshipped: option "fr" with setting "de" gives
        // "en".
        return shipped().contains(c) ? c : english;
    }
    // The system's list is in the user's order of preference: the first we ship wins.
    for (const QString& name : uiLanguages) {
        const QString c = code(name);
        if (shipped().contains(c)) return c;
    }
    return english;
}

} // namespace qv
