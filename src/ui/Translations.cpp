#include "Translations.h"

#include "desktop/Language.h"
#include "store/Settings.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace qv {

namespace {

const char* const kHolder = "qvTranslations";

// The installed catalogues are children of one object, so they can go together.
QObject* holder()
{
    QObject* app = QCoreApplication::instance();
    if (auto* found = app->findChild<QObject*>(QLatin1String(kHolder), Qt::FindDirectChildrenOnly))
        return found;
    auto* made = new QObject(app);
    made->setObjectName(QLatin1String(kHolder));
    return made;
}

void load(const QString& file, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder)) return;
    translator->setParent(holder());
    QCoreApplication::installTranslator(translator.release());
}

} // namespace

QString installTranslations(const QString& option)
{
    const QString code = Language::choose(option, Settings::language(), QLocale::system().uiLanguages());
    // The system's region stays when it speaks the chosen language (de_AT keeps its own formats).
    const QLocale system = QLocale::system();
    const QLocale locale = Language::code(system.name()) == code ? system : QLocale(code);
    QLocale::setDefault(locale);
    if (code == QLatin1String("en")) {
        load(QStringLiteral("quorvane_en"), QStringLiteral(":/i18n")); // its plural forms ("1 Item")
        return code;
    }
    load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    load(QStringLiteral("quorvane_") + code, QStringLiteral(":/i18n"));
    // Qt mirrors by its own catalogue's say; a missing qtbase catalogue must not leave Arabic unmirrored.
    if (locale.textDirection() == Qt::RightToLeft) QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    return code;
}

void removeTranslations()
{
    delete holder(); // a translator leaves the application as it goes
    QLocale::setDefault(QLocale::system());
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace qv
