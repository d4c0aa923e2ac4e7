#pragma once

#include "accounts/MailAccount.h"
#include "runs/MailJob.h"
#include "store/dmUnit.h"

#include <QObject>
#include <QString>
#include <memory>

namespace qv {

// The sync of one IMAP account into the local store: the server's folder list into ImapMailboxes, then for
// each mailbox that has a role (INBOX, and the RFC 6154 \Sent, \Drafts, \Trash, \Junk) its folder table made
// to follow the server. New messages come whole up to the account's WholeUpToKB, else their header block
// alone (Partial); \Seen reaches the read state; what the server no longer has goes, with its files; after a
// UIDVALIDITY change the rows are matched again by Message-ID. With QRESYNC (RFC 7162) the server names what
// changed since the state saved last; without it the UID lists and flags are compared (RFC 3501). Rows with
// an entry in the journal (a local change not yet on the server) are left as they are. The whole run is one
// loop on a mail worker with a connection of its own to the data file; rows are committed in batches, and a
// mailbox's state is saved only once its rows are, so a run cut short anywhere is taken up by the next one
// without a duplicate or a loss. Before all that the account's journal is replayed (ImapReplay), so what was
// done offline is on the server before the comparison; each entry it drops is one line of the result's text.
// finished() comes exactly once per start().
class ImapSync : public MailJob
{
    Q_OBJECT
  public:
    ImapSync(Tdm& dm, const MailAccount& account, qint64 accountId, QObject* parent = nullptr);
    ~ImapSync() override;

    // The progress, and the points where tests stop a run. Filing: a batch's rows written, not yet
    // committed; Filed: committed. They come from the mail worker's thread.
    enum class Stage {
        Connecting,
        Replaying,
        Listing,
        Selecting,
        Fetching,
        Filing,
        Filed,
        Flags,
        Removing,
        Saved,
        LoggingOut,
        Done
    };
    Q_ENUM(Stage)

    void start() override;
    // Stops after the message under way; what is fetched by then is committed.
    void cancel() override;
    bool running() const override { return m_running; }

  signals:
    // mailbox: the server's name, or empty; count: messages filed by this run so far.
    void progress(qv::ImapSync::Stage stage, const QString& mailbox, int count);

  private:
    struct Shared;
    struct Outcome;
    void finish(const Outcome& outcome);

    Tdm& m_dm;
    const MailAccount m_account;
    const qint64 m_accountId;
    bool m_running = false;
    std::shared_ptr<Shared> m_shared;
};

} // namespace qv
