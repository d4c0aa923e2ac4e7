#include "LinkPage.h"

#include "EngineView.h"

namespace qv {

LinkPage::LinkPage(QWebEngineProfile* profile, EngineView* view, bool firstOnly)
    : QWebEnginePage(profile, view), m_view(view), m_firstOnly(firstOnly)
{
}

bool LinkPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (m_firstOnly) {
        // A form sent to a new window is still a form, and is never sent.
        if (m_view && !m_reported && type != NavigationTypeFormSubmitted) m_view->reportLink(url);
        m_reported = true;
        deleteLater();
        return false;
    }
    // A jump within the document itself (#section) stays allowed.
    if (isMainFrame && url.matches(this->url(), QUrl::RemoveFragment) && url.hasFragment()) return true;
    if (type == NavigationTypeLinkClicked) {
        if (m_view) m_view->reportLink(url);
        return false;
    }
    return type != NavigationTypeFormSubmitted;
}

QWebEnginePage* LinkPage::createWindow(WebWindowType)
{
    return m_firstOnly ? nullptr : new LinkPage(profile(), m_view, true);
}

} // namespace qv
