#pragma once

#include <QPointer>
#include <QWebEnginePage>

namespace qv {

class EngineView;

// Keeps every document where it is: a clicked link is handed to the view's owner, a form is never sent, and a
// link for a new window opens none (the owner hears of it the same way).
class LinkPage : public QWebEnginePage
{
  public:
    // firstOnly: the page that stands in for a new window; it only tells which link it was, once.
    LinkPage(QWebEngineProfile* profile, EngineView* view, bool firstOnly);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType) override;

  private:
    QPointer<EngineView> m_view;
    bool m_firstOnly;
    bool m_reported = false;
};

} // namespace qv
