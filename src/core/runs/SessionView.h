#pragma once

#include "runs/RunResult.h"

#include <QString>

namespace qv {

// What the session asks of the window that shows it. Every call has a do-nothing default, so a headless
// session (tests, tools) needs none of them.
class SessionView
{
  public:
    virtual ~SessionView() = default;

    // Where an error of a run is shown.
    enum class Shown { Nowhere, StatusLine, ErrorDisplay, SendErrorWindow };
    static Shown howToShow(const RunResult& result);
    // The one way a run's error reaches the windows: by howToShow, to the status line, the error display or
    // the send error window.
    void report(const RunResult& result);

    // The folder page on display (0..5), or -1.
    virtual int activePage() const { return -1; }
    // A failure the user must see (the application's error display).
    virtual void showError(const QString& text) { (void)text; }
    // A word to the user that is not a failure.
    virtual void showInfo(const QString& text) { (void)text; }
    // A failure worth a line but no window (the status bar's message panel).
    virtual void showStatus(const QString& text) { (void)text; }
    // Status panels 4 (animation) and 5 (run text).
    virtual void setRunStatus(bool animate, const QString& text) { (void)animate, (void)text; }
    // Cancel All: panel 1 empty, the animation still.
    virtual void clearStatusPanels() {}
    // The folder page (Inbox or Spam) that is active and now empty shows its "no e-mails" panel.
    virtual void showNoMailPanel(int page) { (void)page; }
    // A run stored rows into the folder of page.
    virtual void folderFilled(int page) { (void)page; }
    // A receive run has ended; sending says whether a send run is still going.
    virtual void runFinished(bool sending) { (void)sending; }
    // A send failed (error: the reason in the server's or library's words): the send error window, modally.
    virtual void sendFailed(const QString& error) { (void)error; }
    // A send run has ended, sent or not.
    virtual void sendRunEnded() {}
    // The automatic check found accounts but no password: ask for one.
    virtual void askPassword() {}
    // The automatic check found no account at all.
    virtual void openAccountList() {}
    virtual bool accountWindowsShowing() const { return false; }

  private:
    // The status line tells of a failed receive: the next one that succeeds takes it away.
    bool m_receiveFailureShown = false;
};

} // namespace qv
