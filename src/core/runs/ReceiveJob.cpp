#include "runs/ReceiveJob.h"

#include "accounts/CertificatePins.h"
#include "accounts/PortNumber.h"
#include "mail/MimeSupport.h"
#include "runs/LogOn.h"
#include "runs/Worker.h"
#include "store/DataFolder.h"
#include "store/DataFolderLock.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qv {

namespace {

// A batch grows to this many messages and bytes. The fetch loop runs ahead of the filer by at most the batch
// being filed and the next one: the rest waits on the server.
constexpr int kMaxBatch = 64;
constexpr qint64 kPendingBytes = 16 * 1024 * 1024;
constexpr qint64 kHeldBytes = 2 * kPendingBytes;
// The window thread shows a batch's rows for this long at most before it paints and answers again: on a
// loaded machine it gets a share of a core, and a whole batch shown at once is a long wait.
constexpr qint64 kShowSliceNs = 8 * 1000 * 1000;
// How far the receive run's threads yield to the window's thread. A nice of 10 left them a tenth of a core
// beside two busy processes of another program, and the run took several times as long.
constexpr int kReceiveNice = 4;

// The fetch loop's own threads, lowered by kReceiveNice only (the shared mail workers are lowered further,
// and a thread's nice cannot come back up). Like the mail workers, they outlive the job: a loop waiting on a
// silent server never holds up the window's thread.
QThreadPool& fetchWorkers()
{
    static QThreadPool pool;
    static const bool ready = [] {
        pool.setMaxThreadCount(4);
        pool.setExpiryTimeout(-1);
        return true;
    }();
    (void)ready;
    return pool;
}

// Counted for a message whose size the server did not list.
constexpr qint64 kUnlistedSize = 256 * 1024;

qint64 countedSize(const TPOP3& pop3, int index)
{
    const qint64 listed = pop3.ListedSize(index);
    return listed > 0 ? listed : kUnlistedSize;
}

bool syncPath(const QString& path, bool folder)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

ReceiveJob::WriteFault faultOfErrno(int err)
{
    switch (StoreError::kindOf(err)) {
    case StoreError::Kind::DiskFull:
        return ReceiveJob::WriteFault::Full;
    case StoreError::Kind::ReadOnly:
        return ReceiveJob::WriteFault::ReadOnly;
    case StoreError::Kind::NoPermission:
        return ReceiveJob::WriteFault::Permission;
    default:
        return ReceiveJob::WriteFault::Other;
    }
}

// A failure the system named no cause for: the folder itself says whether it is full, read-only or closed to
// us.
ReceiveJob::WriteFault faultOfFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs fs
    {
    };
    if (::statvfs(path.constData(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY) return ReceiveJob::WriteFault::ReadOnly;
        if (fs.f_bavail == 0) return ReceiveJob::WriteFault::Full;
    }
    if (::access(path.constData(), W_OK) != 0) {
        const auto fault = faultOfErrno(errno);
        if (fault != ReceiveJob::WriteFault::Other) return fault;
    }
    return ReceiveJob::WriteFault::Other;
}

} // namespace

ReceiveJob::ReceiveJob(Tdm& dm, const MailAccount& account, QObject* parent)
    : MailJob(parent), m_dm(dm), m_account(account), m_downloads(downloadsFolder()), m_temp(tempFolder())
{
    // One batch after the other, in order.
    m_filingWorker.setMaxThreadCount(1);
}

void ReceiveJob::noteStoreFault(int errorNumber, const QString& detail)
{
    // The first cause the system names is the one said.
    if (m_fault != WriteFault::Other) return;
    m_fault = errorNumber ? faultOfErrno(errorNumber) : WriteFault::Other;
    if (m_fault == WriteFault::Other) m_fault = faultOfFolder(resolveDataFolder());
    if (m_fault == WriteFault::Other) m_fault = faultOfFolder(programFolder());
    if (m_faultDetail.isEmpty()) m_faultDetail = detail;
}

QString ReceiveJob::storeFailureText(int stay) const
{
    // One message has a sentence of its own, so English reads right without a catalogue too.
    const bool one = stay == 1;
    switch (m_fault) {
    case WriteFault::Full:
        return one ? QCoreApplication::translate(
                         "ReceiveJob",
                         "The disk holding the data folder is full; 1 message stays on the server")
                   : QCoreApplication::translate(
                         "ReceiveJob",
                         "The disk holding the data folder is full; %n messages stay on the server", nullptr,
                         stay);
    case WriteFault::ReadOnly:
        return one ? QCoreApplication::translate(
                         "ReceiveJob",
                         "The data folder is on a read-only disk; 1 message stays on the server")
                   : QCoreApplication::translate(
                         "ReceiveJob",
                         "The data folder is on a read-only disk; %n messages stay on the server", nullptr,
                         stay);
    case WriteFault::Permission:
        return one ? QCoreApplication::translate("ReceiveJob", "There is no permission to write into the "
                                                               "data folder; 1 message stays on the server")
                   : QCoreApplication::translate("ReceiveJob",
                                                 "There is no permission to write into the data folder; %n "
                                                 "messages stay on the server",
                                                 nullptr, stay);
    case WriteFault::Other:
        break;
    }
    // The rows are there; only their sync failed. Said as it is: they come again as known messages.
    if (m_storeFailures == 0)
        return (one ? QCoreApplication::translate("ReceiveJob",
                                                  "The mail was stored but could not be made safe on disk "
                                                  "(%1); 1 message stays on the server")
                    : QCoreApplication::translate("ReceiveJob",
                                                  "The mail was stored but could not be made safe on disk "
                                                  "(%1); %n messages stay on the server",
                                                  nullptr, stay))
            .arg(m_faultDetail);
    return (one ? QCoreApplication::translate("ReceiveJob",
                                              "Mail could not be stored (%1); 1 message stays on the server")
                : QCoreApplication::translate("ReceiveJob",
                                              "Mail could not be stored (%1); %n messages stay on the server",
                                              nullptr, stay))
        .arg(m_faultDetail);
}

struct ReceiveJob::Listing
{
    MailResult result;
    int count = 0;
    QStringList ids;
    QList<qint64> sizes; // by message number, -1: not listed
};

struct ReceiveJob::Known
{
    ServerKeep::RecordedIds ids;
    QString error;
};

struct ReceiveJob::Durability
{
    MailResult result; // a StoreFault, with the errno of what could not be synced
};

// What the fetch loop on the mail worker and the job share. The loop hands every message to the job's thread
// as it arrives; it waits only while too much is fetched and not yet filed, and stops on cancel() or when
// the job is gone.
struct ReceiveJob::Feed
{
    std::mutex mutex;
    std::condition_variable room;
    ReceiveJob* job = nullptr; // null once the job is gone
    bool stop = false;
    int held = 0; // fetched and not yet through the filer
    qint64 heldBytes = 0;
    int mostHeld = 2; // grows with the batches

    // f(job) on the job's thread; never when the job is gone by then.
    template <class F> void post(F&& f)
    {
        const std::lock_guard lock(mutex);
        if (!job) return;
        QMetaObject::invokeMethod(
            job, [j = job, f = std::forward<F>(f)]() mutable { f(*j); }, Qt::QueuedConnection);
    }
    // Waits until one more message may be fetched; false: fetch nothing more.
    bool waitForRoom()
    {
        std::unique_lock lock(mutex);
        room.wait(lock, [this] { return stop || held == 0 || (held < mostHeld && heldBytes < kHeldBytes); });
        return !stop;
    }
    void hold(qint64 bytes)
    {
        const std::lock_guard lock(mutex);
        ++held;
        heldBytes += bytes;
    }
    void release(int messages, qint64 bytes)
    {
        const std::lock_guard lock(mutex);
        held -= messages;
        heldBytes -= bytes;
        room.notify_all();
    }
    void allow(int messages)
    {
        const std::lock_guard lock(mutex);
        mostHeld = messages;
        room.notify_all();
    }
    void halt(bool jobGone)
    {
        const std::lock_guard lock(mutex);
        stop = true;
        if (jobGone) job = nullptr;
        room.notify_all();
    }
};

// One message as the fetch loop got it.
struct ReceiveJob::Arrival
{
    int index = 0;
    Fetched fetched;
    qint64 bytes = 0;       // counted against what may wait for the filer
    bool connected = false; // the connection still good after it
};

ReceiveJob::~ReceiveJob()
{
    if (m_feed) m_feed->halt(true);
    m_filingWorker.waitForDone();
}

void ReceiveJob::fail(const MailResult& error)
{
    if (m_error.ok()) m_error = error;
}

void ReceiveJob::start()
{
    if (m_running) return;
    m_running = true;
    m_cancelled = false;
    m_connected = false;
    m_count = 0;
    m_ids.clear();
    m_keep = {};
    m_storedNumbers.clear();
    m_announcing = 0;
    m_batched = 0;
    m_cutoff = INT_MAX;
    m_fetchDone = false;
    m_filing = false;
    m_drained = false;
    m_batchCap = 1;
    m_pending.clear();
    m_pendingSizes.clear();
    m_filingCount = 0;
    m_filingBytes = 0;
    m_error = {};
    m_storedButKept = 0;
    m_said.clear();
    m_digests.clear();
    m_removedDigests.clear();
    m_marked = 0;
    m_stored = 0;
    m_storeFailures = 0;
    m_fault = WriteFault::Other;
    m_faultDetail.clear();
    // What a run cut short left half-written; no other run writes here now.
    removePartialFiles(m_downloads);
    removePartialFiles(m_temp);

    const int port = portNumber(m_account.POP3Port.trimmed());
    const auto lock = m_dm.folderLock();
    if (lock && !lock->reassert()) {
        // Its lock file was taken away and another program holds the new one: both would store every message.
        fail(MailResult::failure(
            MailResult::Kind::StoreFault,
            QCoreApplication::translate(
                "ReceiveJob",
                "The lock file of the data folder was removed and another Quorvane now uses the "
                "folder; mail was not received. Close this window.")));
    } else if (port == 0) {
        fail(MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate(
                "ReceiveJob", "The incoming server port \"%1\" of the account is not a port number; mail "
                              "was not received.")
                .arg(m_account.POP3Port)));
    }
    if (!m_error.ok()) {
        // Through the event loop, as every other end: finished never comes from inside start().
        QTimer::singleShot(0, this, &ReceiveJob::finish);
        return;
    }
    m_mailbox = ServerKeep::mailboxOf(m_account);
    m_filer = std::make_shared<ReceivedFiler>(
        ReceivedFiler::Place{m_dm.mainFilePath(), m_downloads, m_temp, m_account.EmailAddress, m_mailbox},
        [this](int index) { emit progress(Stage::Filed, index, 0); });
    m_pop3 = std::make_shared<TPOP3>();
    m_pop3->setTls(tlsModeFrom(m_account.SSLMode),
                   CertificatePins::pinned(m_account.Username, m_account.POP3, port));
    m_pop3->setSpoolFolder(m_temp);
    if (m_feed) m_feed->halt(true);
    m_feed = std::make_shared<Feed>();
    m_feed->job = this;
    connectAndList();
}

void ReceiveJob::cancel()
{
    if (!m_running || m_cancelled) return;
    m_cancelled = true;
    // Filed: what the filer has, and the message being said to be on its way; what the fetch loop brought
    // beyond that stays on the server.
    m_cutoff = qMax(m_announcing, m_batched);
    qint64 dropped = 0;
    int count = 0;
    for (qsizetype i = m_pending.size() - 1; i >= 0; --i)
        if (m_pending.at(i).index > m_cutoff) {
            dropped += m_pendingSizes.takeAt(i);
            m_pending.removeAt(i);
            ++count;
        }
    if (m_feed) {
        m_feed->release(count, dropped);
        m_feed->halt(false);
    }
}

// Log on, then STAT/LIST and UIDL: one worker call.
void ReceiveJob::connectAndList()
{
    emit progress(Stage::Connecting, 0, 0);
    const auto pop3 = m_pop3;
    const MailAccount a = m_account;
    const int port = a.POP3Port.trimmed().toInt();
    whenDone(this, onMailWorker([pop3, a, port] {
                 Listing l;
                 l.result = logOn(a, [&](const QString& bearer) {
                     pop3->setBearer(bearer, a.OAuth.effective().mechanism);
                     return pop3->Connect(a.POP3, port, a.Username, a.Password);
                 });
                 if (!l.result.ok()) return l;
                 const MailAnswer<int> count = pop3->MessageCount();
                 l.result = count.result;
                 l.count = count.value;
                 if (!l.result.ok() || l.count <= 0) return l;
                 for (int n = 1; n <= l.count; ++n)
                     l.sizes << pop3->ListedSize(n);
                 const MailAnswer<QStringList> ids = pop3->UniqueIds();
                 l.result = ids.result;
                 l.ids = ids.value;
                 return l;
             }),
             [this](const Listing& l) {
                 m_connected = m_pop3->Connected();
                 if (!l.result.ok()) {
                     fail(l.result);
                     quit();
                     return;
                 }
                 listIds(l);
             });
}

// Which messages an earlier run stored already (it ended before its QUIT): those are only removed.
void ReceiveJob::listIds(const Listing& listing)
{
    emit progress(Stage::ListingIds, 0, listing.count);
    m_count = listing.count;
    m_sizes = listing.sizes;
    // One id per message, empty where the server gave none: a missing line costs only its own message's id.
    QStringList ids = listing.ids.mid(0, qMax(m_count, 0));
    while (ids.size() < m_count)
        ids << QString();
    // An id the server gives two messages names neither: recorded for the one stored, it would have the other
    // removed unread by a later run. Such messages are fetched as if the server kept no ids.
    QHash<QString, int> uses;
    for (const QString& id : std::as_const(ids))
        ++uses[id];
    QList<int> without;
    for (int n = 1; n <= int(ids.size()); ++n) {
        QString& id = ids[n - 1];
        if (!id.isEmpty() && uses.value(id) > 1) id.clear();
        if (id.isEmpty()) without << n;
    }
    m_ids = ids;
    // Left on the server, such a message cannot be told from a new one by its id: each run fetches it again
    // and knows it by its header block. Said once a run; nothing of it is deleted.
    if (m_account.LeaveOnServer && !without.isEmpty()) {
        if (without.size() == m_count)
            m_said << QCoreApplication::translate(
                "ReceiveJob", "The server gives no message ids: the messages stay on the server as asked, "
                              "and each run downloads them again to tell them from new mail.");
        else {
            QStringList numbers;
            for (const int n : std::as_const(without))
                numbers << QString::number(n);
            m_said << (without.size() == 1
                           ? QCoreApplication::translate(
                                 "ReceiveJob",
                                 "The server gave no usable id for message %1: it stays on the server as "
                                 "asked, and each run downloads it again to tell it from new mail.")
                           : QCoreApplication::translate(
                                 "ReceiveJob",
                                 "The server gave no usable id for messages %1: they stay on the server "
                                 "as asked, and each run downloads them again to tell them from new "
                                 "mail."))
                          .arg(numbers.join(QStringLiteral(", ")));
        }
    }
    if (without.size() == m_count) {
        knownIdsRead({});
        return;
    }
    const auto filer = m_filer;
    whenDone(this,
             QtConcurrent::run(&m_filingWorker,
                               [filer, ids] {
                                   Known k;
                                   try {
                                       k.ids = filer->knownIds(ids);
                                   } catch (const StoreError& e) {
                                       k.error = e.text();
                                   }
                                   return k;
                               }),
             [this](const Known& k) { knownIdsRead(k); });
}

void ReceiveJob::knownIdsRead(const Known& known)
{
    if (!known.error.isEmpty()) {
        fail(MailResult::failure(MailResult::Kind::StoreFault, known.error));
        quit();
        return;
    }
    m_keep = ServerKeep(m_account, m_ids, known.ids, QDateTime::currentSecsSinceEpoch(), m_sizes);
    if (m_count <= 0) {
        quit();
        return;
    }
    const QList<int> numbers = toFetch();
    if (numbers.isEmpty() || m_cancelled) {
        m_fetchDone = true;
        drain();
        return;
    }
    fetch(numbers);
}

QList<int> ReceiveJob::toFetch() const
{
    // Every listed message unless an earlier run stored it (without ids, every one).
    QList<int> numbers;
    for (int n = 1; n <= m_count; ++n)
        if (m_keep.fetches(n)) numbers << n;
    return numbers;
}

QList<int> ReceiveJob::toDelete() const
{
    // What this run stored and may let go, and what earlier runs stored that the account's rule removes now.
    QList<int> numbers = m_storedNumbers;
    for (int n = 1; n <= m_count; ++n)
        if (m_keep.removes(n) && !numbers.contains(n)) numbers << n;
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// One loop on a fetch worker fetches the messages in turn (RETR and parsing), handing each to this thread
// without waiting for it: the connection stays busy while the filer works on what came before.
void ReceiveJob::fetch(const QList<int>& numbers)
{
    const auto pop3 = m_pop3;
    const auto feed = m_feed;
    (void)QtConcurrent::run(&fetchWorkers(), [pop3, feed, numbers] {
        lowerThreadPriority(kReceiveNice);
        pop3->RetrieveMessages(
            numbers,
            // While the filer is behind, the replies already asked for are still read.
            [&feed](int) { return feed->waitForRoom(); },
            [&feed](int index) { feed->post([index](ReceiveJob& job) { job.retrieving(index); }); },
            [&feed, &pop3](int index, const Fetched& fetched) {
                Arrival a;
                a.index = index;
                a.fetched = fetched;
                a.connected = pop3->Connected();
                a.bytes = countedSize(*pop3, index);
                // A message that could not be fetched or written (refused, bigger than announced, a full
                // disk) stays on the server, and the next is tried; only a lost connection ends the fetching.
                const bool next = a.fetched.ok() || a.connected;
                if (a.fetched.ok()) feed->hold(a.bytes);
                feed->post([a = std::move(a)](ReceiveJob& job) { job.arrived(a); });
                return next;
            });
        feed->post([connected = pop3->Connected()](ReceiveJob& job) { job.fetchEnded(connected); });
    });
}

void ReceiveJob::retrieving(int index)
{
    if (index > m_cutoff) return;
    m_announcing = index;
    emit progress(Stage::Retrieving, index, m_count);
    m_announcing = 0;
}

void ReceiveJob::arrived(const Arrival& a)
{
    m_connected = a.connected;
    if (a.index > m_cutoff) {
        // Fetched after cancel(): it stays on the server.
        if (a.fetched.ok()) m_feed->release(1, a.bytes);
        return;
    }
    if (!a.fetched.ok() && a.fetched.result.kind == MailResult::Kind::StoreFault && a.connected) {
        ++m_storeFailures;
        noteStoreFault(a.fetched.result.errorNumber, a.fetched.result.text);
        return;
    }
    if (!a.fetched.ok() && a.connected) {
        // Judged alone: the rest of the run goes on.
        const QString why = a.fetched.result.kind == MailResult::Kind::Refused
                                ? QCoreApplication::translate(
                                      "ReceiveJob", "Message %1 could not be retrieved (the server said: %2)")
                                      .arg(a.index)
                                      .arg(a.fetched.result.text)
                                : a.fetched.result.text;
        m_said << why + QCoreApplication::translate(
                            "ReceiveJob", "; it stays on the server and the next run tries it again.");
        return;
    }
    if (!a.fetched.ok()) {
        // What came whole before is still filed; it stays on the server until a run deletes it.
        fail(a.fetched.result);
        return;
    }
    ReceivedFiler::Incoming in{a.index, m_ids.value(a.index - 1), a.fetched.value};
    in.listed = m_sizes.value(a.index - 1, -1);
    in.byHead = in.uidl.isEmpty() || m_keep.recorded(a.index);
    m_digests.insert(a.index, a.fetched.value->HeaderDigest());
    m_pending << in;
    m_pendingSizes << a.bytes;
    fileMore();
}

void ReceiveJob::fetchEnded(bool connected)
{
    m_connected = connected;
    m_fetchDone = true;
    drain();
}

// What waits goes to the filer as one batch, once the batch before it is done.
void ReceiveJob::fileMore()
{
    if (m_filing || m_pending.isEmpty()) return;
    ReceivedFiler::Batch batch;
    qint64 bytes = 0;
    while (!m_pending.isEmpty() && batch.messages.size() < m_batchCap &&
           (batch.messages.isEmpty() || bytes < kPendingBytes)) {
        batch.messages << m_pending.takeFirst();
        bytes += m_pendingSizes.takeFirst();
        m_batched = batch.messages.last().index;
    }
    m_batchCap = qMin(m_batchCap * 2, kMaxBatch);
    m_feed->allow(int(batch.messages.size()) + m_batchCap);
    m_filing = true;
    m_filingCount = int(batch.messages.size());
    m_filingBytes = bytes;
    const auto filer = m_filer;
    whenDone(this,
             QtConcurrent::run(&m_filingWorker,
                               [filer, batch] {
                                   lowerThreadPriority(kReceiveNice);
                                   return filer->file(batch);
                               }),
             [this](const ReceivedFiler::Filed& f) { filed(f); });
}

void ReceiveJob::filed(const ReceivedFiler::Filed& filed, int from)
{
    if (from == 0) m_feed->release(std::exchange(m_filingCount, 0), std::exchange(m_filingBytes, 0));
    QElapsedTimer slice;
    slice.start();
    {
        // The lists hear of the slice's rows once, as it ends: one change of their shape, not one per row.
        m_dm.Inbox->beginRows();
        m_dm.Spam->beginRows();
        const auto tell = qScopeGuard([this] {
            m_dm.Inbox->endRows();
            m_dm.Spam->endRows();
        });
        for (qsizetype i = from; i < filed.stored.size(); ++i) {
            if (i > from && slice.nsecsElapsed() > kShowSliceNs) {
                // The batch stays the one under way (m_filing) until its last row is shown.
                QTimer::singleShot(0, this, [this, filed, i] { this->filed(filed, int(i)); });
                return;
            }
            const ReceivedFiler::Stored& stored = filed.stored.at(i);
            Dataset* folder = stored.spam ? m_dm.Spam : m_dm.Inbox;
            try {
                // By identity: the row the user has selected stays selected.
                folder->rowInserted(stored.rowId);
            } catch (const StoreError& e) {
                fail(MailResult::failure(MailResult::Kind::StoreFault, e.text()));
            }
            if (m_keep.removesOnceStored(stored.index)) m_storedNumbers << stored.index;
            ++m_stored;
            emit messageStored(stored.spam ? Tdm::pgSpam : Tdm::pgInbox);
            emit progress(Stage::Stored, stored.index, m_count);
        }
    }
    m_filing = false;
    for (const int index : filed.known)
        if (m_keep.removesOnceStored(index)) m_storedNumbers << index;
    m_written << filed.written;
    if (filed.failures > 0) {
        m_storeFailures += filed.failures;
        noteStoreFault(filed.error.errorNumber, filed.error.text);
    }
    fileMore();
    drain();
}

// Once nothing more is fetched and everything fetched is filed, what is stored is made durable.
void ReceiveJob::drain()
{
    if (!m_fetchDone || m_filing || m_drained) return;
    if (!m_pending.isEmpty()) {
        fileMore();
        return;
    }
    m_drained = true;
    makeDurable();
}

// Deletions go to the server only once everything stored is safely on disk; until the QUIT that commits
// them, a failure or a crash leaves the messages on the server. Synced even when the connection is gone: the
// next run (maybe another process) only removes these messages, and owes nothing of them.
void ReceiveJob::makeDurable()
{
    if (toDelete().isEmpty()) {
        quit();
        return;
    }
    emit progress(Stage::MakingDurable, 0, m_count);
    // Syncing waits on the disk: off the window's thread, and off Qt's global pool, whose threads the
    // window's painting waits for.
    const QStringList files = std::exchange(m_written, {});
    const QStringList folders{m_downloads, m_temp};
    const QString mainFile = m_dm.mainFilePath();
    whenDone(this,
             QtConcurrent::run(&m_filingWorker,
                               [files, folders, mainFile] {
                                   Durability o;
                                   QSet<QString> dirs(folders.begin(), folders.end());
                                   for (const QString& f : files) {
                                       if (!syncPath(f, false)) {
                                           const int err = errno;
                                           o.result = MailResult::failure(
                                               MailResult::Kind::StoreFault,
                                               QStringLiteral("%1: %2").arg(
                                                   f, QString::fromLocal8Bit(std::strerror(err))));
                                           o.result.errorNumber = err;
                                           return o;
                                       }
                                       dirs.insert(QFileInfo(f).absolutePath());
                                   }
                                   for (const QString& d : std::as_const(dirs))
                                       syncPath(d, true);
                                   try {
                                       SqliteDb::syncFile(mainFile);
                                   } catch (const StoreError& e) {
                                       o.result = MailResult::failure(MailResult::Kind::StoreFault, e.text());
                                       o.result.errorNumber = e.errorNumber();
                                   }
                                   return o;
                               }),
             [this](const Durability& o) {
                 if (!o.result.ok()) {
                     noteStoreFault(o.result.errorNumber, o.result.text);
                     m_storedButKept = int(toDelete().size());
                     quit();
                     return;
                 }
                 if (!m_connected) {
                     quit();
                     return;
                 }
                 emit progress(Stage::Durable, 0, m_count);
                 deleteStored();
             });
}

// All in one worker call. Also after cancel(): what is stored is on disk now and leaves the server, so no
// run fetches it again.
void ReceiveJob::deleteStored()
{
    const QList<int> numbers = toDelete();
    emit progress(Stage::Deleting, numbers.first(), m_count);
    const auto pop3 = m_pop3;
    const auto feed = m_feed;
    struct Deletion
    {
        MailResult result;
        QList<int> accepted;
        QList<QPair<int, QString>> refused;
    };
    whenDone(this, onMailWorker([pop3, feed, numbers] {
                 Deletion d;
                 d.result = pop3->DeleteMessages(
                     numbers,
                     [&feed, &d](int index) {
                         d.accepted << index;
                         feed->post([index](ReceiveJob& job) { job.deleted(index); });
                     },
                     [&d](int index, const QString& words) { d.refused << qMakePair(index, words); });
                 return d;
             }),
             [this](const Deletion& d) {
                 m_connected = m_pop3->Connected();
                 // Stored all the same; the next run knows it by its id or its header block and only removes
                 // it.
                 for (const auto& [index, words] : d.refused)
                     m_said << QStringLiteral(
                                   "Message %1 could not be deleted on the server (the server said: "
                                   "%2); it stays there and the next run deletes it.")
                                   .arg(index)
                                   .arg(words);
                 if (!d.result.ok() && d.result.kind != MailResult::Kind::Refused) fail(d.result);
                 m_marked = int(d.accepted.size());
                 for (const int n : d.accepted) {
                     if (const QString id = m_ids.value(n - 1); !id.isEmpty()) m_removedIds << id;
                     if (const QByteArray digest = m_digests.value(n); !digest.isEmpty())
                         m_removedDigests << digest;
                 }
                 quit();
             });
}

void ReceiveJob::deleted(int index)
{
    emit progress(Stage::Deleted, index, m_count);
}

void ReceiveJob::quit()
{
    emit progress(Stage::Quitting, 0, m_count);
    const auto pop3 = m_pop3;
    whenDone(this, onMailWorker([pop3] { return pop3->Disconnect(); }), [this](const MailResult& r) {
        m_connected = false;
        emit progress(Stage::Quit, 0, m_count);
        // Only the QUIT's answer makes the removals real; until then the ids still name those messages.
        const QStringList removed = std::exchange(m_removedIds, {});
        const QList<QByteArray> digests = std::exchange(m_removedDigests, {});
        if (!r.ok() && m_marked > 0)
            m_said << (r.kind == MailResult::Kind::Refused
                           ? QCoreApplication::translate(
                                 "ReceiveJob",
                                 "The server refused to end the session (it said: %1): the deletions "
                                 "were not committed, and the messages stay on the server; the next "
                                 "run deletes them.")
                                 .arg(r.text)
                           : QCoreApplication::translate(
                                 "ReceiveJob",
                                 "The connection ended before the server confirmed the deletions (%1): "
                                 "they may not have been committed; the next run deletes what is left.")
                                 .arg(r.text));
        if (!r.ok() || (removed.isEmpty() && digests.isEmpty()) || !m_filer) {
            finish();
            return;
        }
        const auto filer = m_filer;
        whenDone(this,
                 QtConcurrent::run(&m_filingWorker,
                                   [filer, removed, digests] {
                                       try {
                                           filer->forgetIds(removed, digests);
                                       } catch (const StoreError&) {
                                           // Kept, they are forgotten once the server no longer lists them.
                                       }
                                       return true;
                                   }),
                 [this](bool) { finish(); });
    });
}

void ReceiveJob::finish()
{
    if (m_feed) m_feed->halt(true);
    m_feed.reset();
    m_pop3.reset();
    m_filer.reset(); // its connection closes: the filing worker is idle by now
    m_running = false;
    // Said once per run: what could not be stored and why, then what ended the run.
    RunResult result;
    result.job = RunResult::Job::Receive;
    result.count = m_stored;
    QStringList said;
    const int stay = m_storeFailures + m_storedButKept;
    if (stay > 0) said << storeFailureText(stay);
    said << m_said;
    if (!m_error.ok()) said << m_error.text;
    if (stay > 0)
        result.error = MailResult::failure(MailResult::Kind::StoreFault, said.join(u'\n'));
    else if (!m_error.ok())
        result.error = MailResult::failure(m_error.kind, said.join(u'\n'));
    else if (!said.isEmpty())
        result.error = MailResult::failure(MailResult::Kind::Refused, said.join(u'\n'));
    emit finished(result);
}

} // namespace qv
