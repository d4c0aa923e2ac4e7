#pragma once

#include "WebEngine.h"

#include <QList>
#include <QPointer>

class QWebEngineProfile;

namespace qv {

// The engine behind WebEngine: one per process, made by the module's entry.
class EngineModule : public WebEngine
{
  public:
    std::unique_ptr<WebEngineView> createView(QWidget* parent, WebViewEvents* events,
                                              bool ownRenderer) override;
    void setSpellCheckLanguages(const QStringList& languages) override;
    QStringList spellCheckLanguages() const override;

  private:
    void applySpellCheck(QWebEngineProfile* profile) const;

    QStringList m_languages;
    // The views' own profiles while their views live.
    QList<QPointer<QWebEngineProfile>> m_ownProfiles;
};

} // namespace qv
