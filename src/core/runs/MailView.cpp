#include "runs/MailView.h"
#include <QCoreApplication>

#include <utility>

namespace qv {

MailView::Shown MailView::howToShow(const RunResult& result)
{
    using Kind = MailResult::Kind;
    const Kind kind = result.error.kind;
    if (kind == Kind::None || kind == Kind::Cancelled) return Shown::Nowhere;
    switch (result.job) {
    case RunResult::Job::Send:
        // A message that went out but could not be filed is not a failed send.
        return result.count > 0 ? Shown::ErrorDisplay : Shown::SendErrorWindow;
    case RunResult::Job::Receive:
        // The automatic check comes back every few minutes: a server out of reach or a refused log-on is said
        // on the status line rather than by a window each time.
        if (kind == Kind::Unreachable || kind == Kind::LoginRefused || kind == Kind::Tls)
            return Shown::StatusLine;
        return Shown::ErrorDisplay;
    case RunResult::Job::AccountTest:
        return Shown::ErrorDisplay;
    }
    return Shown::ErrorDisplay;
}

void MailView::report(const RunResult& result)
{
    if (result.job == RunResult::Job::Receive && result.ok() && std::exchange(m_receiveFailureShown, false))
        showStatus(QString());
    switch (howToShow(result)) {
    case Shown::Nowhere:
        return;
    case Shown::StatusLine:
        m_receiveFailureShown = true;
        showStatus(
            QCoreApplication::translate("MailView", "Mail could not be received: %1").arg(result.error.text));
        return;
    case Shown::ErrorDisplay:
        showError(result.job == RunResult::Job::Send
                      ? QCoreApplication::translate(
                            "MailView", "The message was sent, but it could not be filed in Sent: %1")
                            .arg(result.error.text)
                      : result.error.text);
        return;
    case Shown::SendErrorWindow:
        sendFailed(result.error.text.isEmpty()
                       ? QCoreApplication::translate("MailView", "The message was not sent.")
                       : result.error.text);
        return;
    }
}

} // namespace qv
