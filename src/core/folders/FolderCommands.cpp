#include "folders/FolderCommands.h"

#include "folders/ActionButtons.h"
#include "folders/SearchIndexer.h"
#include "store/BackgroundThread.h"
#include "store/KeptCounts.h"
#include "store/MessageRows.h"
#include "store/Schema.h"
#include "store/ServerJournal.h"

#include <utility>

namespace qv {

namespace {
const QString kSelect = QStringLiteral("Select");
const QString kOrigin = QStringLiteral("Origin");
const QString kOriginMailbox = QStringLiteral("OriginMailbox");
constexpr int kTrash = Tdm::pgTrash;

// The carried columns, and the message's own recipients, date and server place where both tables keep them
// (asRead: what the copy reads for each, see MessageRows::carriedValue).
QString columnList(const Dataset& from, const Dataset& to, bool asRead = false)
{
    QStringList quoted;
    for (const QString& c : MessageRows::carriedColumns())
        quoted << quoteIdentifier(c);
    for (const QString& c : recipientColumns() + threadColumns() + QStringList{messageDateColumn()} +
                                serverColumns() + QStringList{QStringLiteral("MessageId")})
        if (from.hasField(c) && to.hasField(c))
            quoted << (asRead ? MessageRows::carriedValue(c) : quoteIdentifier(c));
    return quoted.join(u',');
}
} // namespace

class FolderCommands::Scope
{
  public:
    explicit Scope(FolderCommands& c) : m_c(c) { ++m_c.m_busy; }
    ~Scope()
    {
        if (--m_c.m_busy == 0) emit m_c.finished();
    }

  private:
    FolderCommands& m_c;
};

void FolderCommands::hold(std::function<void(std::shared_ptr<void>)> then)
{
    auto held = std::make_shared<Scope>(*this);
    // The data files may move meanwhile: no worker may still have them open.
    whenIdle([held, then = std::move(then)] {
        if (then) then(held);
    });
}

FolderCommands::FolderCommands(Tdm& dm, MarkState& marks, QObject* parent)
    : QObject(parent), m_dm(dm), m_marks(marks)
{
    // One worker: bulk jobs run one after another, in the order they were started.
    for (QThreadPool* worker : {&m_worker, &m_searchWorker, &m_indexWorker}) {
        worker->setMaxThreadCount(1);
        worker->setExpiryTimeout(-1);
    }
}

FolderCommands::~FolderCommands()
{
    // The workers use this object to the end of their tasks: it cannot go before them.
    for (const auto& job : std::as_const(m_jobs))
        job->cancel();
    m_indexStop = true;
    for (QThreadPool* worker : {&m_worker, &m_searchWorker, &m_indexWorker})
        worker->waitForDone();
}

std::shared_ptr<BulkJob> FolderCommands::startBulk(BulkWork work, BulkDone done)
{
    return start(m_worker, std::move(work), std::move(done));
}

std::shared_ptr<BulkJob> FolderCommands::startSearch(BulkWork work, BulkDone done)
{
    // The user waits for the results: at a lower priority a busy machine left the scan a tenth of a core.
    return start(m_searchWorker, std::move(work), std::move(done), false);
}

std::shared_ptr<BulkJob> FolderCommands::start(QThreadPool& worker, BulkWork work, BulkDone done, bool low)
{
    auto job = std::make_shared<BulkJob>(this, [this](int n, int total) { emit bulkProgress(n, total); });
    job->setDataFile(m_dm.mainFilePath());
    m_jobs.append(job);
    worker.start([this, job, low, work = std::move(work), done = std::move(done)]() mutable {
        if (low) lowerThreadPriority();
        QString error;
        if (!job->cancelled()) {
            try {
                work(*job);
            } catch (const StoreError& e) {
                error = e.text();
            }
        }
        job->closeConnection();
        // The end is handed over even when cancelled: busy() must fall and finished() follow.
        QMetaObject::invokeMethod(
            this,
            [this, job, done = std::move(done), error] {
                if (done) {
                    try {
                        done(error);
                    } catch (const StoreError& e) {
                        emit m_dm.storeFailed(e.text());
                    }
                }
                m_jobs.removeOne(job);
                if (!busy()) emit finished();
                takeEnd();
            },
            Qt::QueuedConnection);
    });
    return job;
}

void FolderCommands::cancelBulk(std::function<void()> ended)
{
    for (const auto& job : std::as_const(m_jobs))
        job->cancel();
    whenIdle(std::move(ended));
}

void FolderCommands::whenIdle(std::function<void()> then)
{
    m_idleWaiters.append(then ? std::move(then) : [] {});
    // What the indexing committed stays; the rest waits for the next start (a search reads those rows
    // meanwhile).
    m_indexStop = true;
    takeEnd();
}

void FolderCommands::takeEnd()
{
    // A worker's end is posted after it closed its connection: with none left, no worker has the file open.
    if (m_idleWaiters.isEmpty() || !m_jobs.isEmpty() || m_indexTasks.load() > 0) return;
    m_indexStop = false;
    const auto waiters = std::exchange(m_idleWaiters, {});
    for (const auto& then : waiters)
        then();
}

void FolderCommands::indexInBackground()
{
    auto db = m_dm.Inbox ? m_dm.Inbox->database() : nullptr;
    // One under way and one after it see every row filed before the later one starts.
    if (!db || m_indexTasks.load() >= 2) return;
    const bool check = !std::exchange(m_countsChecked, true);
    try {
        if (!check && !SearchIndexer::pending(*db)) return;
    } catch (const StoreError&) {
        return;
    }
    ++m_indexTasks;
    m_indexWorker.start([this, check, path = m_dm.mainFilePath()] {
        lowerThreadPriority();
        QStringList rebuilt;
        try {
            auto worker = SqliteDb::openWorker(path);
            const auto stop = [this] { return m_indexStop.load(); };
            if (check) rebuilt = KeptCounts::repair(*worker, stop);
            if (!check || SearchIndexer::pending(*worker)) SearchIndexer::catchUp(*worker, {stop, {}});
        } catch (const StoreError&) {
            // The rows stay waiting, found by the rule meanwhile; the next start tries again.
        }
        if (!rebuilt.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, rebuilt] { relist(rebuilt); }, Qt::QueuedConnection);
        --m_indexTasks;
        QMetaObject::invokeMethod(this, &FolderCommands::takeEnd, Qt::QueuedConnection);
    });
}

void FolderCommands::relist(const QStringList& tables)
{
    for (Dataset* t : {m_dm.Inbox, m_dm.Drafts, m_dm.Sent, m_dm.Spam, m_dm.Trash})
        if (t && t->active() && t->state() == Dataset::State::Browse && tables.contains(t->tableName()))
            t->reloadAfter(Dataset::Change::Updated, t->currentRowId(), t->recNo() - 1);
}

Dataset* FolderCommands::tableOf(int page) const
{
    if (page == Tdm::pgSearch) return m_dm.Search;
    return m_dm.folderOfPage(page);
}

void FolderCommands::recount(int page)
{
    if (page < 0 || page > kTrash) return;
    m_marks.CheckedCount[size_t(page)] = MessageRows::markedCount(*tableOf(page));
}

int FolderCommands::deleteMessages(int page, std::function<void()> then, bool currentOnly)
{
    Dataset* t = tableOf(page);
    if (!t || !t->active() || t->isEmpty()) return 0;
    Dataset* trash = page == Tdm::pgInbox ? m_dm.Trash : nullptr;
    if (currentOnly || page > kTrash || m_marks.CheckedCount[size_t(page)] < 2) {
        Scope scope(*this);
        const qint64 id = t->currentRowId();
        if (!id) return 0;
        if (trash)
            MessageRows::move(*t, id, *trash);
        else
            MessageRows::remove(*t, id);
        recount(page);
        if (then) then();
        return 1;
    }
    return moveMarked(page, trash, std::move(then));
}

int FolderCommands::moveMarked(int page, Dataset* target, std::function<void()> then)
{
    Dataset* t = tableOf(page);
    const int marked = m_marks.CheckedCount[size_t(page)];
    const QString marks = QStringLiteral(" FROM %1 WHERE %2 = 1")
                              .arg(quoteIdentifier(t->tableName()), quoteIdentifier(kSelect));
    // Oldest first, so the copies keep the folder's order among rows of equal Number. A table that keeps
    // where its rows came from (Trash) is told.
    const bool origin = target && target->hasField(kOrigin);
    // An IMAP row keeps its server mailbox too.
    const bool originMailbox =
        origin && target->hasField(kOriginMailbox) && t->hasField(QStringLiteral("AccountId"));
    const QString originCols =
        QStringLiteral(",") + quoteIdentifier(kOrigin) +
        (originMailbox ? QStringLiteral(",") + quoteIdentifier(kOriginMailbox) : QString());
    const QString originValues =
        QStringLiteral(",?1") +
        (originMailbox ? QStringLiteral(",") + MessageRows::originMailboxValue(t->tableName(), 1)
                       : QString());
    const QString copySql =
        target ? QStringLiteral("INSERT INTO %1 (%2,%3%4) SELECT %6,0%5")
                         .arg(quoteIdentifier(target->tableName()), columnList(*t, *target),
                              quoteIdentifier(kSelect), origin ? originCols : QString(),
                              origin ? originValues : QString(), columnList(*t, *target, true)) +
                     marks + QStringLiteral(" ORDER BY rowid")
               : QString();
    const QString source = t->tableName();
    const QString role = target ? target->tableName() : QString();
    const QString deleteSql = QStringLiteral("DELETE") + marks;
    const qint64 keep = t->currentRowId();
    const int at = t->recNo() - 1;
    ++m_markJobs;
    startBulk(
        [copySql, deleteSql, origin, source, role](BulkJob& job) {
            SqliteDb& db = job.db();
            Transaction tx(db.shared_from_this());
            if (!copySql.isEmpty()) {
                Statement copy = db.prepare(copySql);
                if (origin) copy.bind(1, source);
                copy.run();
            }
            // What goes to the server with them (the marked rows are still there).
            if (role.isEmpty())
                ServerJournal::recordRemoval(db, source, 0);
            else
                ServerJournal::recordMove(db, source, 0, role);
            db.prepare(deleteSql).run();
            tx.commit();
        },
        [this, page, t, target, keep, at, then = std::move(then)](const QString& error) {
            if (!error.isEmpty()) emit m_dm.storeFailed(error);
            if (target)
                target->reloadAfter(Dataset::Change::Inserted, target->currentRowId(), target->recNo() - 1);
            t->reloadAfter(Dataset::Change::Deleted, keep, at);
            recount(page);
            --m_markJobs;
            if (then) then();
        });
    return marked;
}

FolderCommands::Drop FolderCommands::dropCommand(int from, int to)
{
    if (from < Tdm::pgInbox || from > kTrash || from == to) return Drop::None;
    // The commands that take a message of that folder into that one, as their buttons are offered.
    const ActionButtons offered = actionButtonsFor(from, 1);
    if (to == Tdm::pgSpam && offered.spam) return Drop::Spam;
    if (to == Tdm::pgInbox && offered.notSpam) return Drop::NotSpam;
    // Delete keeps a message in Trash only when it comes from the Inbox; elsewhere it is gone for good.
    if (to == kTrash && from == Tdm::pgInbox && offered.del) return Drop::Delete;
    return Drop::None;
}

int FolderCommands::dropMessages(int from, int to, qint64 rowId, std::function<void()> then)
{
    const Drop drop = dropCommand(from, to);
    Dataset* t = tableOf(from);
    if (drop == Drop::None || marksPending() || !t->locateRowId(rowId)) return 0;
    const bool many = t->value(kSelect).toBool() && m_marks.CheckedCount[size_t(from)] >= 2;
    // From the Inbox only: into Trash, never for good.
    if (drop == Drop::Delete) return deleteMessages(from, std::move(then), !many);
    Dataset* target = drop == Drop::Spam ? m_dm.Spam : m_dm.Inbox;
    if (many) return moveMarked(from, target, std::move(then));
    if (!moveCurrent(from, *target)) return 0;
    if (then) then();
    return 1;
}

bool FolderCommands::moveCurrent(int page, Dataset& target)
{
    Dataset* t = tableOf(page);
    if (!t || !t->active() || t->isEmpty() || t == &target) return false;
    Scope scope(*this);
    MessageRows::move(*t, t->currentRowId(), target);
    recount(page);
    return true;
}

bool FolderCommands::addSenderOfCurrent(int page, Dataset& list)
{
    Dataset* t = tableOf(page);
    if (!t || !t->active() || t->isEmpty()) return false;
    Scope scope(*this);
    MessageRows::insert(list, {{QStringLiteral("Adrs"), t->value(QStringLiteral("FromEmailAddress"))}});
    return true;
}

void FolderCommands::toggleMark(int page)
{
    Dataset* t = tableOf(page);
    if (page > kTrash || !t || !t->active() || t->isEmpty()) return;
    setMark(page, t->currentRowId(), !t->value(kSelect).toBool());
}

void FolderCommands::setMark(int page, qint64 rowId, bool marked)
{
    Dataset* t = tableOf(page);
    if (page > kTrash || !t || !rowId) return;
    Scope scope(*this);
    MessageRows::setValue(*t, rowId, kSelect, marked);
    recount(page);
}

int FolderCommands::toggleAllMarks(int page, std::function<void()> then)
{
    Dataset* t = tableOf(page);
    if (page < 0 || page > kTrash || !t->active()) return 0; // the results page has no marks of its own
    int& state = m_marks.SelectAllState[size_t(page)];
    const bool marked = state == 0;
    state = marked ? 1 : 0;
    // Only the rows the list shows: those of other accounts stay as they are.
    const QString scope = t->scope().condition(t->tableName());
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NOT %3")
                            .arg(quoteIdentifier(t->tableName()), quoteIdentifier(kSelect))
                            .arg(marked ? 1 : 0) +
                        (scope.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(scope));
    ++m_markJobs;
    startBulk(
        [sql](BulkJob& job) {
            SqliteDb& db = job.db();
            Transaction tx(db.shared_from_this());
            db.prepare(sql).run();
            tx.commit();
        },
        [this, page, t, marked, then = std::move(then)](const QString& error) {
            if (!error.isEmpty()) {
                m_marks.SelectAllState[size_t(page)] = marked ? 0 : 1;
                emit m_dm.storeFailed(error);
            }
            t->reloadAfter(Dataset::Change::Updated, t->currentRowId(), t->recNo() - 1);
            recount(page);
            --m_markJobs;
            if (then) then();
        });
    return state;
}

void FolderCommands::markRead(int page)
{
    if (page != Tdm::pgInbox && page != Tdm::pgSpam) return;
    Dataset* t = tableOf(page);
    const QVariant read = t->value(QStringLiteral("ImgIndex"));
    if (read.isNull() || read.toInt() != 0) return;
    Scope scope(*this);
    MessageRows::setValue(*t, t->currentRowId(), QStringLiteral("ImgIndex"), 5);
}

void FolderCommands::markShown(int page, bool chosen)
{
    if (!chosen && tableOf(page)->currentRowId() == m_keptUnread) return;
    m_keptUnread = 0;
    markRead(page);
}

void FolderCommands::markUnread(int page)
{
    if (page != Tdm::pgInbox && page != Tdm::pgSpam) return;
    Dataset* t = tableOf(page);
    if (!t->active() || t->isEmpty()) return;
    m_keptUnread = t->currentRowId();
    const QVariant read = t->value(QStringLiteral("ImgIndex"));
    if (!read.isNull() && read.toInt() == 0) return;
    Scope scope(*this);
    MessageRows::setValue(*t, t->currentRowId(), QStringLiteral("ImgIndex"), 0);
}

Dataset* FolderCommands::originOf(const QVariant& origin) const
{
    // Only a folder this program has, never whatever text the row holds; rows put in Trash before their
    // folder was kept came from the Inbox (the only folder whose Delete kept them).
    for (Dataset* folder : {m_dm.Inbox, m_dm.Drafts, m_dm.Sent, m_dm.Spam})
        if (origin.toString() == folder->tableName()) return folder;
    return m_dm.Inbox;
}

int FolderCommands::restoreCurrent(int page)
{
    Dataset* t = tableOf(page);
    if (page != kTrash || !t->active() || t->isEmpty()) return -1;
    Scope scope(*this);
    const qint64 id = t->currentRowId();
    // An IMAP row goes back to the server mailbox it came from.
    if (t->hasField(kOriginMailbox) && !t->value(kOriginMailbox).isNull()) {
        const MessageRows::Restored back = MessageRows::restoreToOriginMailbox(*t->database(), id);
        if (back.rowId) {
            t->forgetRow(id);
            recount(page);
            if (!back.note.isEmpty()) emit told(back.note);
            for (int p = Tdm::pgInbox; p < kTrash; ++p) {
                Dataset* folder = tableOf(p);
                if (folder->tableName() != back.table) continue;
                folder->reloadAfter(Dataset::Change::Inserted, folder->currentRowId(), folder->recNo() - 1);
                return p;
            }
            return Tdm::pgSearch; // a server folder, listed in the results' place
        }
    }
    Dataset* target = originOf(t->value(kOrigin));
    MessageRows::move(*t, id, *target);
    recount(page);
    for (int p = Tdm::pgInbox; p < kTrash; ++p)
        if (tableOf(p) == target) return p;
    return Tdm::pgInbox;
}

void FolderCommands::clearAllMarks()
{
    Scope scope(*this);
    for (int page = Tdm::pgInbox; page <= kTrash; ++page) {
        Dataset* t = tableOf(page);
        if (!t || !t->active()) continue;
        try {
            MessageRows::setAllMarks(*t, false);
            m_marks.CheckedCount[size_t(page)] = 0;
        } catch (const StoreError&) {
            // One folder that cannot be written keeps its marks; the others are still cleared.
        }
    }
}

} // namespace qv
