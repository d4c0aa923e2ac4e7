#include "EngineModule.h"

#include "EngineView.h"

#include <QWebEngineProfile>

namespace qv {

std::unique_ptr<WebEngineView> EngineModule::createView(QWidget* parent, WebViewEvents* events,
                                                        bool ownRenderer)
{
    if (!ownRenderer) return std::make_unique<EngineView>(parent, events, nullptr);
    // Chromium never lets two profiles share a renderer. Without a name the profile is off the record: no
    // cookies, cache or storage of the message on disk.
    auto* profile = new QWebEngineProfile;
    applySpellCheck(profile);
    m_ownProfiles.removeAll(nullptr);
    m_ownProfiles << profile;
    return std::make_unique<EngineView>(parent, events, profile);
}

void EngineModule::applySpellCheck(QWebEngineProfile* profile) const
{
    profile->setSpellCheckLanguages(m_languages);
    profile->setSpellCheckEnabled(!m_languages.isEmpty());
}

void EngineModule::setSpellCheckLanguages(const QStringList& languages)
{
    m_languages = languages;
    applySpellCheck(QWebEngineProfile::defaultProfile());
    for (const QPointer<QWebEngineProfile>& profile : std::as_const(m_ownProfiles))
        if (profile) applySpellCheck(profile);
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
