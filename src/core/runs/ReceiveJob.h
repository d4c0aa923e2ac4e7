#pragma once

#include "accounts/MailAccount.h"
#include "mail/TPOP3.h"
#include "runs/MailJob.h"
#include "runs/ReceivedFiler.h"
#include "runs/ServerKeep.h"
#include "store/dmUnit.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace qv {

// The receive job: fetch every waiting message of an account, file it in Inbox or Spam, save its
// attachments, and remove it from the server once it is safely stored. The messages are fetched one after
// the other by one loop on a mail worker, which hands each to the window's thread and goes on with the next
// at once; they are filed in batches on a filing worker of their own (ReceivedFiler) while the next ones come
// over the network. The window's thread only tells its lists of the new rows and never waits for the server,
// the write lock or the disk, and the connection never waits for the window's thread. finished() comes
// exactly once per start(), also after cancel().
class ReceiveJob : public MailJob
{
    Q_OBJECT
  public:
    ReceiveJob(Tdm& dm, const MailAccount& account, QObject* parent = nullptr);
    ~ReceiveJob() override;

    // Also the points where tests stop a run: Retrieving (a message asked for), Filed (its row written, its
    // batch not yet committed; the only stage that comes from the filing worker's thread), Stored, Durable,
    // Deleted (the server took its DELE), Quitting and Quit (the server answered QUIT).
    enum class Stage {
        Connecting,
        ListingIds,
        Retrieving,
        Filed,
        Stored,
        MakingDurable,
        Durable,
        Deleting,
        Deleted,
        Quitting,
        Quit
    };
    Q_ENUM(Stage)

    void start() override;
    // Fetches nothing more: what the filer has already is filed, and so is the message being said to be on
    // its way (Stage::Retrieving) when cancel() comes; what is stored leaves the server once it is on disk;
    // the rest stays on the server.
    void cancel() override;
    bool running() const override { return m_running; }
    int storedCount() const { return m_stored; }

    // Why something could not be written, as far as the system tells.
    enum class WriteFault { Other, Full, ReadOnly, Permission };

  signals:
    // index: the message number while fetching and deleting, else 0; count: the messages on the server.
    void progress(qv::ReceiveJob::Stage stage, int index, int count);
    // One message has been filed, in folder (Tdm::pgInbox or Tdm::pgSpam); Stage::Stored follows.
    void messageStored(int folder);

  private:
    using Fetched = MailAnswer<std::shared_ptr<TMessage>>;
    struct Listing;
    struct Durability;
    struct Known;
    struct Feed;
    struct Arrival;

    // The steps, in order.
    void connectAndList();
    void listIds(const Listing& listing);
    void knownIdsRead(const Known& known);
    void fetch(const QList<int>& numbers);
    void retrieving(int index);
    void arrived(const Arrival& arrival);
    void fetchEnded(bool connected);
    void fileMore();
    // Shows the batch's rows from the one at from on, a slice per turn of the event loop.
    void filed(const ReceivedFiler::Filed& filed, int from = 0);
    void drain();
    void makeDurable();
    void deleteStored();
    void deleted(int index);
    void quit();
    void finish();

    // Which messages are fetched, and which leave the server: the stored ones, and those an earlier run
    // stored already.
    QList<int> toFetch() const;
    QList<int> toDelete() const;

    void fail(const MailResult& error);
    void noteStoreFault(int errorNumber, const QString& detail);
    QString storeFailureText(int stay) const;

    Tdm& m_dm;
    const MailAccount m_account;
    std::shared_ptr<TPOP3> m_pop3;
    std::shared_ptr<ReceivedFiler> m_filer;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_connected = false;
    int m_count = 0;
    QStringList m_ids;          // server ids by message number, or empty
    ServerKeep m_keep;          // which messages are fetched and which removed
    QList<int> m_storedNumbers; // stored by this run
    QStringList m_removedIds;   // of the messages this run removed, once the server took every DELE
    std::shared_ptr<Feed> m_feed;
    int m_announcing = 0;     // the message being said to be on its way, while it is
    int m_batched = 0;        // the last message handed to the filer
    int m_cutoff = 0;         // after cancel(): messages above it are not filed
    bool m_fetchDone = false; // nothing more is fetched (all there, cancelled, or the connection failed)
    bool m_filing = false;    // a batch is on the filing worker
    bool m_drained = false;   // everything fetched is filed; making durable has begun
    int m_batchCap = 1;       // messages in the next batch at most: the first rows show at once
    QList<ReceivedFiler::Incoming> m_pending; // fetched, waiting for the filer
    QList<qint64> m_pendingSizes;
    int m_filingCount = 0; // the batch on the filing worker: its messages and their listed bytes
    qint64 m_filingBytes = 0;
    MailResult m_error;    // what ended the run early
    QStringList m_said;    // what the user is told beside it: messages skipped, kept or not deleted
    QList<qint64> m_sizes; // LIST by message number
    QHash<int, QByteArray> m_digests;   // header digests of the messages fetched, by number
    QList<QByteArray> m_removedDigests; // of the messages this run removed, once the server took the DELE
    int m_marked = 0;                   // deletions the server took, to be committed by the QUIT
    int m_storedButKept = 0;            // stored, but not safely on disk, so left on the server
    QString m_downloads;
    QString m_temp;
    QStringList m_written; // files of this run not yet synced to disk
    int m_stored = 0;
    int m_storeFailures = 0; // messages of this run that could not be stored
    WriteFault m_fault = WriteFault::Other;
    QString m_faultDetail;
    QString m_mailbox; // the account's mailbox, as the server ids are recorded
    // Last: it goes first, waiting for the batch under way.
    QThreadPool m_filingWorker;
};

} // namespace qv
