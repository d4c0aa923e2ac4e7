#include "EngineModule.h"

#include "EngineView.h"

#include <QWebEngineProfile>

namespace qv {

std::unique_ptr<WebEngineView> EngineModule::createView(QWidget* parent, WebViewEvents* events)
{
    return std::make_unique<EngineView>(parent, events);
}

void EngineModule::setSpellCheckLanguages(const QStringList& languages)
{
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    profile->setSpellCheckLanguages(languages);
    profile->setSpellCheckEnabled(!languages.isEmpty());
}

QStringList EngineModule::spellCheckLanguages() const
{
    const QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    return profile->isSpellCheckEnabled() ? profile->spellCheckLanguages() : QStringList();
}

} // namespace qv

extern "C" Q_DECL_EXPORT qv::WebEngine* quorvane_web_engine(int interface)
{
    if (interface != qv::kWebEngineInterface) return nullptr;
    static qv::EngineModule engine;
    return &engine;
}
