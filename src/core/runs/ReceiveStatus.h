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
};

} // namespace qv
