#pragma once

#include "accounts/MailAccount.h"
#include "mail/TPOP3.h"
#include "runs/ReceiveStatus.h"
#include "runs/RunResult.h"
#include "store/dmUnit.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv {

// The receive job: fetch every waiting message of an account, file it in Inbox or Spam, save its
// attachments, and remove it from the server once it is safely stored. The POP3 calls run on a mail worker
// one after the other; the window's thread only files each message as it arrives (a short write) and never
// waits for the server. finished() comes exactly once per start(), also after cancel().
class ReceiveJob : public QObject
{
    Q_OBJECT
  public:
    ReceiveJob(Tdm& dm, const MailAccount& account, ReceiveStatus& status, QObject* parent = nullptr);
    ~ReceiveJob() override;

    enum class Stage { Connecting, ListingIds, Fetching, MakingDurable, Deleting, Quitting };
    Q_ENUM(Stage)

    void start();
    // Stops before the next message: what is stored stays and leaves the server once it is on disk; the rest
    // stays on the server.
    void cancel();
    bool running() const { return m_running; }

    bool IsJunkSender(const QString& address);
    // Append one row; false (and nothing left behind) when the message could not be stored completely.
    bool StoreInInbox(const TMessage& message);
    bool StoreInSpam(const TMessage& message);
    int storedCount() const { return m_stored; }

    // Why something could not be written, as far as the system tells.
    enum class WriteFault { Other, Full, ReadOnly, Permission };

  signals:
    // index: the message number while fetching and deleting, else 0; count: the messages on the server.
    void progress(qv::ReceiveJob::Stage stage, int index, int count);
    void finished(const qv::RunResult& result);

  private:
    using Fetched = MailAnswer<std::shared_ptr<TMessage>>;
    struct Listing;
    struct Durability;

    // The steps, in order.
    void connectAndList();
    void listIds(const Listing& listing);
    void fetchNext(int index);
    void file(int index, const Fetched& fetched);
    void makeDurable();
    void deleteNext(int position);
    void quit();
    void finish();

    // Network work in order: what was fetched ahead is waited for (and dropped) first.
    void afterPrefetch(std::function<void()> next);
    QFuture<Fetched> fetch(int index);
    void fail(const MailResult& error);

    bool store(Dataset* folder, const TMessage& message, bool spam);
    void noteStoreFault(int errorNumber, const QString& detail);
    QString storeFailureText(int stay) const;
    void UpdateNoMailPanel();
    void reached(ReceiveStatus::Step step, int index = 0) { m_status.reached(step, index); }

    Tdm& m_dm;
    const MailAccount m_account;
    ReceiveStatus& m_status;
    std::shared_ptr<TPOP3> m_pop3;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_connected = false;
    int m_count = 0;
    QStringList m_ids;     // server ids by message number, or empty
    QSet<QString> m_known; // ids stored by an earlier run
    QList<int> m_storedNumbers;
    int m_prefetchIndex = 0;
    QFuture<Fetched> m_prefetch;
    MailResult m_error;      // what ended the run early
    int m_storedButKept = 0; // stored, but not safely on disk, so left on the server
    QString m_downloads;
    QString m_temp;
    QStringList m_written; // files of this run not yet synced to disk
    int m_stored = 0;
    int m_storeFailures = 0; // messages of this run that could not be stored
    WriteFault m_fault = WriteFault::Other;
    QString m_faultDetail;
    QString m_mailbox; // the account's mailbox, as the server ids are recorded
    QString m_uidl;    // the server id of the message being filed, when the server keeps ids
};

} // namespace qv
