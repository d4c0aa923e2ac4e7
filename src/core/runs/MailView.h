#pragma once

#include "runs/ReceiveJob.h"
#include "runs/RunResult.h"
#include "runs/SendJob.h"

#include <QString>

namespace qv {

// What the session tells the window that shows it, and the few things it asks of it: the one error channel,
// and the runs as they go. The window decides how each shows. Every call has a do-nothing default, so a
// headless session (tests, tools) needs none of them.
class MailView
{
  public:
    virtual ~MailView() = default;

    // Where an error of a run is shown.
    enum class Shown { Nowhere, StatusLine, ErrorDisplay, SendErrorWindow };
    static Shown howToShow(const RunResult& result);
    // The one way a run's error reaches the windows: by howToShow, to the status line, the error display or
    // the send error window.
    void report(const RunResult& result);

    // A failure the user must see (the application's error display).
    virtual void showError(const QString& text) { (void)text; }
    // A word to the user that is not a failure.
    virtual void showInfo(const QString& text) { (void)text; }
    // A failure worth a line but no window.
    virtual void showStatus(const QString& text) { (void)text; }

    // The folder in view (a page of Tdm, the search results included), or -1.
    virtual int activeFolder() const { return -1; }
    // Send/Receive was pressed: its run comes after a short countdown.
    virtual void sendReceivePreparing() {}
    // A run comes due: it starts once its countdown, the run under way or a folder command is over.
    virtual void runDue(RunResult::Job job) { (void)job; }
    virtual void runStarted(RunResult::Job job) { (void)job; }
    // index: the message number while fetching and deleting, else 0; count: the messages on the server.
    virtual void step(ReceiveJob::Stage stage, int index, int count)
    {
        (void)stage, (void)index, (void)count;
    }
    virtual void step(SendJob::Stage stage) { (void)stage; }
    // A received message was filed in folder (Tdm::pgInbox or Tdm::pgSpam).
    virtual void messageStored(int folder) { (void)folder; }
    // Told once per run, beside report(result).
    virtual void runEnded(const RunResult& result) { (void)result; }
    // Cancel All: the runs under way stop.
    virtual void runsCancelled() {}

    // The automatic check found accounts but no password: ask for one.
    virtual void askPassword() {}
    // The automatic check found no account at all.
    virtual void noAccount() {}
    // The check waits while the user edits the accounts.
    virtual bool accountWindowsShowing() const { return false; }
    // A send failed (error: the reason in the server's or library's words): the send error window, modally.
    virtual void sendFailed(const QString& error) { (void)error; }

  private:
    // The status line tells of a failed receive: the next one that succeeds takes it away.
    bool m_receiveFailureShown = false;
};

} // namespace qv
