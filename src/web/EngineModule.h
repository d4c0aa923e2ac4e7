#pragma once

#include "WebEngine.h"

namespace qv {

// The engine behind WebEngine: one per process, made by the module's entry.
class EngineModule : public WebEngine
{
  public:
    std::unique_ptr<WebEngineView> createView(QWidget* parent, WebViewEvents* events) override;
    void setSpellCheckLanguages(const QStringList& languages) override;
    QStringList spellCheckLanguages() const override;
};

} // namespace qv
