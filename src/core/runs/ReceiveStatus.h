#pragma once

#include <QString>

namespace qv {

// What a receive job tells the window around it while it runs (how it ended comes with its finished signal).
// Every call has a do-nothing default, so a headless run needs none of them.
class ReceiveStatus
{
  public:
    virtual ~ReceiveStatus() = default;
    // Messages are waiting (on) or the run is over (off): the animation and "Send/Receive..." in the status
    // bar.
    virtual void showReceiving(bool on) { (void)on; }
    // The folder page (Inbox or Spam) that is active and now empty shows its "no e-mails" panel.
    virtual int activePage() const { return -1; }
    virtual void showNoMailPanel(int page) { (void)page; }
    // One message has been filed.
    virtual void messageStored(bool spam) { (void)spam; }

    // The steps of a run that change what is on disk or on the server, for tests that stop a run there.
    // Filed (a message's row written, its batch not yet committed) comes from the filing worker's thread,
    // every other step from the window's.
    enum class Step { Retrieving, Stored, Durable, Deleted, Quitting, Quit, Filed };
    virtual void reached(Step step, int index) { (void)step, (void)index; }
};

} // namespace qv
