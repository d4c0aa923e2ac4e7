/*
 * Fetches the whole message behind a header-only IMAP row and writes it over the row. start()
 * checks the folder, the data-folder lock and the port on the job's thread, then hands copies to a
 * mail worker that reads the row's server place, logs on, selects read-only, fetches the UID,
 * builds the row, lists its files and rewrites the row in one transaction. Shared is the only
 * state both threads touch. finish() runs back on the job's thread, refreshes the folder's dataset
 * and emits finished.
 */
#include "runs/ImapFetchBody.h"

#include "accounts/CertificatePins.h"
#include "accounts/PortNumber.h"
#include "crypto/PgpRead.h"
#include "mail/TIMAP.h"
#include "mail/TMessage.h"
#include "runs/LogOn.h"
#include "runs/ReceivedFiler.h"
#include "runs/Worker.h"
#include "store/DataFolder.h"
#include "store/DataFolderLock.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace qv {

namespace {

// The row's server place, as the sync stored it.
struct Place
{
    qint64 account = 0;
    QString mailbox;
    quint32 validity = 0;
    quint32 uid = 0;
    // Stays -1 when the row's Ran is NULL; it is passed to messageRow so the rewritten row keeps
    // its Ran.
    int ran = -1;
};

// What a whole fetch writes; the rest (its Ran, read state, order, place, account) the row keeps.
bool rewritten(const QString& column)
{
    // Example: values holding Subject, Ran and Number leave only Subject to rewrite; Ran and
    // Number stay as the sync wrote them.
    static const QStringList kept{QStringLiteral("Select"), QStringLiteral("ImgIndex"), QStringLiteral("Ran"),
                                  QStringLiteral("ToEmailAddress"), QStringLiteral("Number")};
    return !kept.contains(column);
}

// The row's server place while it holds its header block alone; nothing when it is whole already or gone.
std::optional<Place> partialPlace(SqliteDb& db, const QString& table, qint64 rowId)
{
    Statement st = db.prepare(QStringLiteral("SELECT AccountId, Mailbox, UidValidity, Uid, Ran FROM %1 WHERE "
                                             "rowid = ?1 AND Partial = 1 AND Uid IS NOT NULL")
                                  .arg(quoteIdentifier(table)));
    st.bind(1, rowId);
    // No row matched: it is no longer partial, has no Uid, or no longer exists.
    if (!st.step()) return std::nullopt;
    Place place{st.columnInt64(0), st.column(1).toString(), quint32(st.columnInt64(2)),
                quint32(st.columnInt64(3)), st.column(4).isNull() ? -1 : int(st.columnInt64(4))};
    st.reset();
    return place;
}

// The whole message into the row, in one transaction (beforeCommit runs inside it); false when the row was
// no longer as read at place: one moved, removed, fetched or taken anew under another UIDVALIDITY meanwhile
// is left alone.
bool writeWhole(SqliteDb& db, const QString& table, qint64 rowId, const Place& place,
                const ReceivedFiler::Row& row, const std::function<void()>& beforeCommit)
{
    QStringList cols;
    for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
        if (rewritten(it.key())) cols << it.key();
    // Sorted so the order is fixed; the binding below walks the same list, so ?6 upward match
    // their names. Example: keys Body, Ran, Subject give SET Partial = 0, Body = ?6, Subject = ?7,
    // with Ran left out.
    cols.sort();
    QStringList sets{QStringLiteral("Partial = 0")};
    for (qsizetype c = 0; c < cols.size(); ++c)
        sets << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(cols[c])).arg(c + 6);
    Transaction tx(db.shared_from_this(), Transaction::Priority::Prompt);
    // The WHERE repeats the place read before the server was asked: a row moved, fetched whole,
    // removed or refilled under another UIDVALIDITY meanwhile matches nothing, and changes() stays
    // 0.
    Statement up =
        db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?1 AND Partial = 1 AND AccountId = "
                                  "?2 AND Mailbox = ?3 AND Uid = ?4 AND UidValidity = ?5")
                       .arg(quoteIdentifier(table), sets.join(QStringLiteral(", "))));
    up.bind(1, rowId)
        .bind(2, place.account)
        .bind(3, place.mailbox)
        .bind(4, qint64(place.uid))
        .bind(5, qint64(place.validity));
    for (qsizetype c = 0; c < cols.size(); ++c)
        up.bind(int(c) + 6, row.values.value(cols[c]));
    up.run();
    const bool written = db.changes() > 0;
    if (written) {
        QVariantHash values = row.values;
        // Only for a row actually rewritten, and inside the same transaction, so what keepSource
        // writes commits together with the row.
        PgpRead::keepSource(db, values, PgpRead::keepsSources(db));
    }
    // Called whether or not the row was written, so the Writing stage is reported before every
    // commit.
    beforeCommit();
    tx.commit();
    return written;
}

// The row's files, named in a list of the data folder before the row is rewritten: a start after a kill takes
// away those of a row left header-only (removeImportLeftovers). The list goes when the fetch ends.
struct FileList
{
    QFile file;
    ~FileList() { file.remove(); }
    // False when the list cannot be written.
    bool name(const ReceivedFiler::Place& files, const ReceivedFiler::Row& row)
    {
        // Counts across every fetch in the process, so two fetches running at once name two
        // different lists.
        static std::atomic<int> fetches = 0;
        file.setFileName(QDir(QFileInfo(files.mainFile).absolutePath())
                             .filePath(fetchJournalName(QCoreApplication::applicationPid(), ++fetches)));
        // The line is the row's Ran, then the names of the written files that lie directly in the
        // downloads folder, all tab-separated.
        QStringList line{row.values.value(QStringLiteral("Ran")).toString()};
        for (const QString& f : std::as_const(row.written))
            if (QFileInfo(f).absolutePath() == QDir(files.downloads).absolutePath())
                line << QFileInfo(f).fileName();
        // Flushed so the list is on disk before the row is rewritten; a kill after this point
        // leaves it for the next start.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(line.join(u'\t').toUtf8() + '\n') >= 0 && file.flush();
    }
};

} // namespace

struct ImapFetchBody::Shared
{
    std::mutex mutex;
    ImapFetchBody* job = nullptr;
    // Set by cancel() and gone(); the worker reads it once, right after log-on.
    std::atomic<bool> cancelled = false;

    void progress(Stage stage)
    {
        // Emitting under the mutex keeps gone() from clearing job between the check and the emit,
        // so no signal reaches a destroyed job.
        const std::lock_guard lock(mutex);
        if (job) emit job->progress(stage);
    }
    void gone()
    {
        const std::lock_guard lock(mutex);
        job = nullptr;
        cancelled = true;
    }
};

struct ImapFetchBody::Outcome
{
    MailResult error;
    bool gone = false;
    bool written = false;
};

ImapFetchBody::ImapFetchBody(Tdm& dm, const MailAccount& account, const QString& table, qint64 rowId,
                             QObject* parent)
    : MailJob(parent), m_dm(dm), m_account(account), m_table(table), m_rowId(rowId)
{
}

ImapFetchBody::~ImapFetchBody()
{
    // A worker still running holds its own reference to Shared; clearing job here stops its
    // progress from reaching this object.
    if (m_shared) m_shared->gone();
}

void ImapFetchBody::start()
{
    // A second start while one is running is ignored, keeping finished to one per start.
    if (m_running) return;
    m_running = true;
    m_gone = false;
    // A fresh Shared per start, so a cancel flag from an earlier run never reaches this one.
    m_shared = std::make_shared<Shared>();
    m_shared->job = this;

    static const QStringList kFolders{QStringLiteral("Inbox"), QStringLiteral("Drafts"),
                                      QStringLiteral("Sent"), QStringLiteral("Spam"),
                                      QStringLiteral("Trash")};
    Outcome early;
    const auto lock = m_dm.folderLock();
    // Checked in this order and only the first failure is reported; the lock is checked only when
    // the data folder has one.
    if (!kFolders.contains(m_table))
        early.error = MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate("ImapFetchBody", "This message is in no mail folder."));
    else if (lock && !lock->reassert())
        early.error = MailResult::failure(
            MailResult::Kind::StoreFault,
            QCoreApplication::translate(
                "ImapFetchBody",
                "The lock file of the data folder was removed and another Quorvane now uses the folder."));
    else if (portNumber(m_account.POP3Port.trimmed()) == 0)
        early.error = MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate(
                "ImapFetchBody", "The incoming server port \"%1\" of the account is not a port number.")
                .arg(m_account.POP3Port));
    if (!early.error.ok()) {
        // Deferred to the event loop so finished comes after start returns, as it does when the
        // worker answers.
        QTimer::singleShot(0, this, [this, early] { finish(early); });
        return;
    }

    // Copies only: the worker reads no member of this object, which may be destroyed before the
    // worker ends.
    const auto shared = m_shared;
    const MailAccount account = m_account;
    const QString table = m_table;
    const qint64 rowId = m_rowId;
    const ReceivedFiler::Place files{m_dm.mainFilePath(), downloadsFolder(), tempFolder(),
                                     m_account.EmailAddress, QString()};
    whenDone(this, onMailWorker([shared, account, table, rowId, files]() -> Outcome {
                 Outcome o;
                 ReceivedFiler filer(files, {});
                 Place place;
                 try {
                     const std::optional<Place> read = partialPlace(filer.connection(), table, rowId);
                     // The result stays ok with nothing written, so finished reports a count of 0
                     // and no error.
                     if (!read) return o; // whole already, or gone: nothing to fetch
                     place = *read;
                 } catch (const StoreError& e) {
                     o.error = MailResult::failure(MailResult::Kind::StoreFault, e.text());
                     return o;
                 }

                 shared->progress(Stage::Connecting);
                 TIMAP imap;
                 const int port = portNumber(account.POP3Port.trimmed());
                 imap.setTls(tlsModeFrom(account.SSLMode),
                             CertificatePins::pinned(account.Username, account.POP3, port));
                 o.error = logOn(account, [&](const QString& bearer) {
                     imap.setBearer(bearer, account.OAuth.effective().mechanism);
                     return imap.Connect(account.POP3, port, account.Username, account.Password);
                 });
                 if (!o.error.ok()) return o;
                 // The only point where cancel takes effect; once the mailbox is selected the run
                 // goes on to its end.
                 if (shared->cancelled) {
                     imap.Logout();
                     o.error = MailResult::failure(MailResult::Kind::Cancelled, {});
                     return o;
                 }
                 shared->progress(Stage::Fetching);
                 // Read-only: nothing this session does changes a flag on the server.
                 const auto selected = imap.Select(place.mailbox, true);
                 if (!selected.ok()) {
                     o.error = selected.result;
                     return o;
                 }
                 // Under another UIDVALIDITY the UID names another message, if any.
                 if (selected.value.uidValidity != place.validity) {
                     imap.Logout();
                     o.gone = true;
                     return o;
                 }
                 const auto fetched = imap.FetchMessage(place.uid);
                 if (!fetched.ok()) {
                     o.error = fetched.result;
                     return o;
                 }
                 imap.Logout();
                 // The UID names no message in the mailbox any more: reported as gone, with the
                 // row left as it is.
                 if (fetched.value.gone) {
                     o.gone = true;
                     return o;
                 }

                 const auto message = TMessage::parse(fetched.value.bytes);
                 // A row in Spam is built as spam, and place.ran keeps the row's Ran.
                 const ReceivedFiler::Row row =
                     filer.messageRow(*message, table == QLatin1String("Spam"), {}, place.ran);
                 if (!row.error.ok()) {
                     o.error = row.error;
                     return o;
                 }
                 FileList journal;
                 // Without the list the row is not rewritten: its new files are discarded and the
                 // row stays header-only.
                 if (!journal.name(files, row)) {
                     row.discard();
                     o.error = MailResult::failure(MailResult::Kind::StoreFault, journal.file.errorString());
                     return o;
                 }
                 try {
                     o.written = writeWhole(filer.connection(), table, rowId, place, row,
                                            [&] { shared->progress(Stage::Writing); });
                 } catch (const StoreError& e) {
                     row.discard();
                     o.error = MailResult::failure(MailResult::Kind::StoreFault, e.text());
                     // The store's error number travels with the failure.
                     o.error.errorNumber = e.errorNumber();
                     return o;
                 }
                 // The row changed meanwhile, so the files written for it are discarded.
                 if (!o.written) row.discard();
                 // Reported even when nothing was written; o.written tells which.
                 shared->progress(Stage::Written);
                 return o;
             }),
             [this](const Outcome& o) { finish(o); });
}

void ImapFetchBody::cancel()
{
    if (m_running && m_shared) m_shared->cancelled = true;
}

void ImapFetchBody::finish(const Outcome& o)
{
    if (m_shared) m_shared->gone();
    m_shared.reset();
    m_running = false;
    m_gone = o.gone;
    if (o.written) {
        Dataset* folder = nullptr;
        // The dataset whose table is this row's folder; the last match wins, and folder stays null
        // if none matches.
        for (Dataset* d : {m_dm.Inbox, m_dm.Drafts, m_dm.Sent, m_dm.Spam, m_dm.Trash})
            if (d->tableName() == m_table) folder = d;
        try {
            // Only an open list is told of the rewritten row.
            if (folder && folder->active()) folder->rowRewritten(m_rowId);
        } catch (const StoreError&) {
            // The list is read again when it is next shown.
        }
    }
    emit progress(Stage::Done);
    RunResult result;
    result.job = RunResult::Job::Receive;
    result.count = o.written ? 1 : 0;
    result.error = o.error;
    // A message gone from the server replaces any error with a Refused failure, so the caller sees
    // why nothing was written.
    if (o.gone)
        result.error = MailResult::failure(
            MailResult::Kind::Refused,
            QCoreApplication::translate(
                "ImapFetchBody",
                "The message is no longer on the server; it goes at the next synchronization."));
    emit finished(result);
}

} // namespace qv
