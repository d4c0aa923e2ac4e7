#pragma once

#include "accounts/MailAccount.h"
#include "runs/MailJob.h"
#include "store/dmUnit.h"

#include <QObject>
#include <QString>
#include <memory>

namespace qv {

// Fetches the whole message of an IMAP row the sync stored as its header block alone (Partial = 1) and
// writes the row again as a message fetched whole would have been: the same columns, its attachments and
// pictures written, Partial cleared, its Ran, place, read state and order kept, in one transaction. The
// fetch is BODY.PEEK[] in a mailbox opened read-only, so it never sets \Seen: the read mark follows the
// user's reading here and the journal. Nothing is written when the message does not come whole, or when the
// row changed meanwhile (moved, removed, fetched already); the row then stays as it was and the next opening
// tries again. finished() comes exactly once per start(); result.error tells why it failed.
class ImapFetchBody : public MailJob
{
    Q_OBJECT
  public:
    ImapFetchBody(Tdm& dm, const MailAccount& account, const QString& table, qint64 rowId,
                  QObject* parent = nullptr);
    ~ImapFetchBody() override;

    // The progress, and the points where tests stop it. Writing: the row rewritten, not yet committed.
    enum class Stage { Connecting, Fetching, Writing, Written, Done };
    Q_ENUM(Stage)

    void start() override;
    void cancel() override;
    bool running() const override { return m_running; }

    // Set after finished(): the server no longer has the message (the next sync removes the row).
    bool gone() const { return m_gone; }

  signals:
    // From the mail worker's thread.
    void progress(qv::ImapFetchBody::Stage stage);

  private:
    struct Shared;
    struct Outcome;
    void finish(const Outcome& outcome);

    Tdm& m_dm;
    const MailAccount m_account;
    const QString m_table;
    const qint64 m_rowId;
    bool m_running = false;
    bool m_gone = false;
    std::shared_ptr<Shared> m_shared;
};

} // namespace qv
