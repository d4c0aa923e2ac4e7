#include "runs/ImapSync.h"

#include "accounts/CertificatePins.h"
#include "accounts/PortNumber.h"
#include "folders/MessageFiles.h"
#include "mail/MimeSupport.h"
#include "mail/TIMAP.h"
#include "mail/TMessage.h"
#include "runs/ImapReplay.h"
#include "runs/JunkRule.h"
#include "runs/LogOn.h"
#include "runs/ReceivedFiler.h"
#include "runs/Worker.h"
#include "store/DataFolder.h"
#include "store/DataFolderLock.h"
#include "store/MessageRows.h"
#include "store/OpenedMailboxes.h"
#include "store/ServerJournal.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace qv {

namespace {

// A batch is committed at this many messages or bytes, whichever comes first.
constexpr int kBatchMessages = 32;
constexpr qint64 kBatchBytes = 8 * 1024 * 1024;
// New messages asked for in one UID FETCH, at most (and at most kBatchBytes of them).
constexpr qsizetype kFetchMessages = 64;

const QString kSeen = QStringLiteral("\\Seen");

// The folder table a mailbox fills: INBOX, and the special-use mailboxes of RFC 6154.
QString roleOf(const ImapFolder& f)
{
    if (f.name.compare(QLatin1String("INBOX"), Qt::CaseInsensitive) == 0) return QStringLiteral("Inbox");
    static const QHash<QString, QString> uses{{QStringLiteral("\\Sent"), QStringLiteral("Sent")},
                                              {QStringLiteral("\\Drafts"), QStringLiteral("Drafts")},
                                              {QStringLiteral("\\Trash"), QStringLiteral("Trash")},
                                              {QStringLiteral("\\Junk"), QStringLiteral("Spam")}};
    return uses.value(f.specialUse);
}

// A store failure with its cause, so the end of the run can say a full disk as such.
MailResult storeFault(const StoreError& e)
{
    MailResult r = MailResult::failure(MailResult::Kind::StoreFault, e.text());
    r.errorNumber = e.errorNumber();
    return r;
}

// The read state of a row, as the lists show it.
int imageOf(bool read)
{
    return read ? 5 : 0;
}

// A row of the mailbox as the data file has it.
struct LocalRow
{
    qint64 rowId = 0;
    QVariant ran;
    bool read = false;
    bool journaled = false; // a local change to it is not yet on the server
};

// A row that may be the same message as one the server has under a new UID: its UIDVALIDITY changed, or it
// has none yet (a draft not yet uploaded, a row moved by a server without UIDPLUS).
struct Candidate
{
    qint64 rowId = 0;
    bool taken = false;
};

} // namespace

// What the loop on the mail worker and the job share: the job while it is there, and the stop.
struct ImapSync::Shared
{
    std::mutex mutex;
    ImapSync* job = nullptr;
    std::atomic<bool> cancelled = false;

    // f(job) on the job's thread; never when the job is gone by then.
    template <class F> void post(F&& f)
    {
        const std::lock_guard lock(mutex);
        if (!job) return;
        QMetaObject::invokeMethod(
            job, [j = job, f = std::forward<F>(f)]() mutable { f(*j); }, Qt::QueuedConnection);
    }
    // On the worker's thread, so a kill point stops the run exactly there.
    void progress(Stage stage, const QString& mailbox, int count)
    {
        const std::lock_guard lock(mutex);
        if (job) emit job->progress(stage, mailbox, count);
    }
    void gone()
    {
        const std::lock_guard lock(mutex);
        job = nullptr;
        cancelled = true;
    }
};

struct ImapSync::Outcome
{
    MailResult error;
    QStringList said; // mailboxes that could not be synced, beside a run that went on
    int filed = 0;
};

namespace {

// What changed in one folder table, for its list.
struct Changes
{
    QString table;
    QList<qint64> inserted;
    QList<qint64> rewritten;
    QList<qint64> removed;
};

// The run itself, on the mail worker.
class SyncRun
{
  public:
    SyncRun(const MailAccount& account, qint64 accountId, ReceivedFiler::Place place,
            std::function<void(ImapSync::Stage, const QString&, int)> progress,
            const std::atomic<bool>& cancelled, std::function<void(const Changes&)> changed)
        : m_account(account), m_accountId(accountId), m_place(place), m_filer(place, {}),
          m_progress(std::move(progress)), m_cancelled(cancelled), m_changed(std::move(changed)),
          m_journal(QDir(QFileInfo(place.mainFile).absolutePath())
                        .filePath(syncJournalName(QCoreApplication::applicationPid())))
    {
    }

    ~SyncRun() { m_journal.remove(); }

    MailResult run(QStringList& said, int& filed);

  private:
    struct Box;
    MailResult syncMailbox(const QString& name, const QString& table);
    void readLocal(Box& box);
    QMap<QString, QString> saveFolders(const QList<ImapFolder>& folders);
    bool fetchNew(Box& box, const QList<ImapMessageInfo>& fresh, MailResult& error);
    bool fetchOneMatching(Box& box, const ImapMessageInfo& info, bool spam, MailResult& error);
    bool fetchOne(Box& box, const ImapMessageInfo& info, bool partial, bool spam, MailResult& error);
    bool fileFetched(Box& box, const ImapMessageInfo& info, const QByteArray& bytes, bool partial, bool spam);
    void flush(Box& box);
    bool junkRowHolds(const Box& box, quint32 uid);
    void updateFlags(Box& box, const QList<ImapMessageInfo>& infos);
    void removeRows(Box& box, const QList<quint32>& uids, bool leftovers);
    void saveState(const QString& name, const ImapMailbox& state);
    void removeFilesOf(const QList<QPair<QVariant, QString>>& rows);
    SqliteDb& db() { return m_filer.connection(); }

    const MailAccount m_account;
    const qint64 m_accountId;
    ReceivedFiler::Place m_place;
    ReceivedFiler m_filer;
    std::function<void(ImapSync::Stage, const QString&, int)> m_progress;
    const std::atomic<bool>& m_cancelled;
    std::function<void(const Changes&)> m_changed;
    TIMAP m_imap;
    int m_filed = 0;
    int m_junked = 0; // new mail of INBOX filed in Spam, its move to the server's Junk in the journal
    // Each row's files are named here before its row is committed: when the process is killed, the next
    // start takes away those of rows never committed (removeImportLeftovers).
    QFile m_journal;
};

// One mailbox under way.
struct SyncRun::Box
{
    QString name;
    QString table;
    quint32 uidValidity = 0;
    QMap<quint32, LocalRow> local;             // by UID, of the current UIDVALIDITY
    QMultiHash<QString, Candidate> candidates; // by Message-ID
    QSet<QString> journalRans;
    QSet<quint32> journalUids;
    // Fetched and not yet committed.
    QList<QVariantHash> rows;
    QList<ReceivedFiler::Row> files;
    QList<QPair<qint64, QVariantHash>> adopted; // candidate rows given their new place
    QList<QVariantHash> junk;                   // INBOX rows of blocked senders, filed in Spam
    qint64 bytes = 0;
    QSet<int> rans;
    MailResult storeError;

    bool journaled(const QVariant& ran, quint32 uid) const
    {
        return journalUids.contains(uid) || (!ran.isNull() && journalRans.contains(ran.toString()));
    }
};

MailResult SyncRun::run(QStringList& said, int& filed)
{
    m_progress(ImapSync::Stage::Connecting, {}, 0);
    if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return MailResult::failure(MailResult::Kind::StoreFault, m_journal.errorString());
    const int port = portNumber(m_account.POP3Port.trimmed());
    m_imap.setTls(tlsModeFrom(m_account.SSLMode),
                  CertificatePins::pinned(m_account.Username, m_account.POP3, port));
    MailResult r = logOn(m_account, [&](const QString& bearer) {
        m_imap.setBearer(bearer, m_account.OAuth.effective().mechanism);
        return m_imap.Connect(m_account.POP3, port, m_account.Username, m_account.Password);
    });
    if (!r.ok()) return r;
    // What the user did while offline reaches the server before the sync compares, or the comparison would
    // take it back.
    m_progress(ImapSync::Stage::Replaying, {}, 0);
    const ImapReplay::Outcome replayed = ImapReplay::run(m_imap, db(), m_accountId);
    said << replayed.dropped;
    if (!replayed.result.ok()) {
        if (m_imap.Connected()) m_imap.Logout();
        return replayed.result;
    }
    m_progress(ImapSync::Stage::Listing, {}, 0);
    const auto listed = m_imap.ListFolders();
    if (!listed.ok()) return listed.result;
    QMap<QString, QString> roles;
    try {
        roles = saveFolders(listed.value);
    } catch (const StoreError& e) {
        return storeFault(e);
    }
    // INBOX first: it is what the user waits for.
    for (const char* role : {"Inbox", "Drafts", "Sent", "Trash", "Spam"}) {
        if (m_cancelled) break;
        const QString name = roles.value(QLatin1String(role));
        if (name.isEmpty()) continue;
        r = syncMailbox(name, QLatin1String(role));
        if (r.ok() && m_junked > 0) {
            // The junk rule's moves go to the server now, so the Junk mailbox synced below already has them
            // where the rows say.
            m_junked = 0;
            const ImapReplay::Outcome moved = ImapReplay::run(m_imap, db(), m_accountId);
            said << moved.dropped;
            r = moved.result;
        }
        if (r.ok()) continue;
        // A mailbox the server refuses (or a row that cannot be stored) does not hold up the others; a lost
        // connection or a full disk ends the run.
        if (r.kind != MailResult::Kind::Refused) break;
        said << QCoreApplication::translate(
                    "ImapSync", "The folder \"%1\" could not be synchronized (the server said: %2).")
                    .arg(name, r.text);
        r = {};
    }
    // The other mailboxes the user opened, into the table of server folders, the same way.
    QStringList opened;
    if (r.ok() && !m_cancelled) {
        try {
            opened = openedMailboxes(db(), m_accountId);
        } catch (const StoreError& e) {
            r = MailResult::failure(MailResult::Kind::StoreFault, e.text());
        }
    }
    for (const QString& name : std::as_const(opened)) {
        if (m_cancelled) break;
        r = syncMailbox(name, QStringLiteral("ServerFolders"));
        if (r.ok()) continue;
        if (r.kind != MailResult::Kind::Refused) break;
        said << QCoreApplication::translate(
                    "ImapSync", "The folder \"%1\" could not be synchronized (the server said: %2).")
                    .arg(name, r.text);
        r = {};
    }
    filed = m_filed;
    m_progress(ImapSync::Stage::LoggingOut, {}, m_filed);
    if (m_imap.Connected()) m_imap.Logout();
    return r;
}

// The server's folders as they are now, each with its role; a folder no longer listed is forgotten. Returns
// the mailbox of each role (the first one the server lists of that use).
QMap<QString, QString> SyncRun::saveFolders(const QList<ImapFolder>& folders)
{
    QMap<QString, QString> roles;
    Transaction tx(db().shared_from_this(), Transaction::Priority::Prompt);
    Statement put = db().prepare(QStringLiteral(
        "INSERT INTO ImapMailboxes (AccountId, Name, Role, Delimiter, Subscribed) VALUES (?1, ?2, ?3, ?4, "
        "?5) "
        "ON CONFLICT (AccountId, Name) DO UPDATE SET Role = excluded.Role, Delimiter = excluded.Delimiter, "
        "Subscribed = excluded.Subscribed"));
    // A set: an account may have thousands of folders.
    QSet<QString> names;
    names.reserve(folders.size());
    for (const ImapFolder& f : folders) {
        QString role = f.selectable && TIMAP::Sendable(f.name) ? roleOf(f) : QString();
        if (!role.isEmpty() && roles.contains(role)) role.clear();
        if (!role.isEmpty()) roles.insert(role, f.name);
        put.bind(1, m_accountId);
        put.bind(2, f.name);
        put.bind(3, role.isEmpty() ? QVariant() : QVariant(role));
        put.bind(4, f.delimiter.isNull() ? QVariant() : QVariant(QString(f.delimiter)));
        put.bind(5, f.subscribed ? 1 : 0);
        put.run();
        names.insert(f.name);
    }
    Statement old = db().prepare(QStringLiteral("SELECT Name FROM ImapMailboxes WHERE AccountId = ?1"));
    old.bind(1, m_accountId);
    QStringList gone;
    while (old.step())
        if (const QString n = old.column(0).toString(); !names.contains(n)) gone << n;
    old.reset();
    Statement forget =
        db().prepare(QStringLiteral("DELETE FROM ImapMailboxes WHERE AccountId = ?1 AND Name = ?2"));
    for (const QString& n : std::as_const(gone)) {
        forget.bind(1, m_accountId);
        forget.bind(2, n);
        forget.run();
    }
    tx.commit();
    return roles;
}

MailResult SyncRun::syncMailbox(const QString& name, const QString& table)
{
    m_progress(ImapSync::Stage::Selecting, name, m_filed);
    Box box;
    box.name = name;
    box.table = table;
    quint32 knownValidity = 0;
    quint64 knownModSeq = 0;
    try {
        Statement st = db().prepare(QStringLiteral(
            "SELECT UidValidity, HighestModSeq FROM ImapMailboxes WHERE AccountId = ?1 AND Name = ?2"));
        st.bind(1, m_accountId);
        st.bind(2, name);
        if (st.step()) {
            knownValidity = quint32(st.columnInt64(0));
            knownModSeq = quint64(st.columnInt64(1));
        }
        st.reset();
    } catch (const StoreError& e) {
        return storeFault(e);
    }
    // RFC 7162: with QRESYNC the SELECT itself names what vanished and what changed since the known state.
    const bool qresync = m_imap.HasCapability(QStringLiteral("QRESYNC")) && knownValidity && knownModSeq;
    ImapKnownState known;
    known.uidValidity = knownValidity;
    known.highestModSeq = knownModSeq;
    const auto selected = m_imap.Select(name, false, qresync ? &known : nullptr);
    if (!selected.ok()) return selected.result;
    const ImapMailbox& state = selected.value;
    box.uidValidity = state.uidValidity;

    try {
        readLocal(box);
    } catch (const StoreError& e) {
        return storeFault(e);
    }

    const bool sameValidity = knownValidity == state.uidValidity;
    const quint32 highest = box.local.isEmpty() ? 0 : box.local.lastKey();
    QList<ImapMessageInfo> fresh;
    QList<ImapMessageInfo> flagged;
    QList<quint32> gone;
    if (qresync && sameValidity) {
        for (auto it = box.local.cbegin(); it != box.local.cend(); ++it)
            for (const ImapUidRange& range : state.vanished)
                if (range.contains(it.key())) gone << it.key();
        flagged = state.changed;
        if (state.exists > 0) {
            const auto infos = m_imap.FetchInfo(highest + 1, 0);
            if (!infos.ok()) return infos.result;
            for (const ImapMessageInfo& i : infos.value)
                if (i.uid > highest) fresh << i;
        }
    } else {
        // RFC 3501 alone: the UID list and the flags of every message, compared with ours.
        QList<ImapMessageInfo> all;
        if (state.exists > 0) {
            const auto infos = m_imap.FetchInfo(1, 0);
            if (!infos.ok()) return infos.result;
            all = infos.value;
        }
        QSet<quint32> there;
        for (const ImapMessageInfo& i : std::as_const(all)) {
            there.insert(i.uid);
            (box.local.contains(i.uid) ? flagged : fresh) << i;
        }
        for (auto it = box.local.cbegin(); it != box.local.cend(); ++it)
            if (!there.contains(it.key())) gone << it.key();
    }
    std::sort(fresh.begin(), fresh.end(),
              [](const ImapMessageInfo& a, const ImapMessageInfo& b) { return a.uid < b.uid; });

    MailResult error;
    const bool complete = fetchNew(box, fresh, error);
    if (!box.storeError.ok()) return box.storeError;
    try {
        m_progress(ImapSync::Stage::Flags, name, m_filed);
        updateFlags(box, flagged);
        m_progress(ImapSync::Stage::Removing, name, m_filed);
        removeRows(box, gone, complete && error.ok());
    } catch (const StoreError& e) {
        return storeFault(e);
    }
    if (!error.ok()) return error;
    if (!complete) return {};
    // A row kept back for its journal entry while the server had dropped its message: the state saved must
    // let the next run hear of it again (QRESYNC names a vanished message once), after the replay.
    ImapMailbox saved = state;
    for (const quint32 uid : std::as_const(gone))
        if (box.local.value(uid).journaled) saved.highestModSeq = knownModSeq;
    try {
        saveState(name, saved);
    } catch (const StoreError& e) {
        return storeFault(e);
    }
    m_progress(ImapSync::Stage::Saved, name, m_filed);
    return {};
}

// What the data file holds of the mailbox: its rows by UID, the rows that may be matched again, and the
// journal's entries. Throws StoreError.
void SyncRun::readLocal(Box& box)
{
    const QString t = quoteIdentifier(box.table);
    Transaction tx(db().shared_from_this(), Transaction::Priority::Prompt);
    // Rows of another UIDVALIDITY (RFC 3501 2.3.1.1) no longer name a message by their UID: they give up
    // the UID and keep the old UIDVALIDITY, so they can be matched again below and the rest removed
    // once the mailbox is through (also by a later run, after a kill).
    Statement detach = db().prepare(
        QStringLiteral("UPDATE %1 SET Uid = NULL WHERE AccountId = ?1 AND Mailbox = ?2 AND Uid IS NOT NULL "
                       "AND UidValidity IS NOT ?3")
            .arg(t));
    detach.bind(1, m_accountId);
    detach.bind(2, box.name);
    detach.bind(3, qint64(box.uidValidity));
    detach.run();
    tx.commit();

    Statement journal =
        db().prepare(QStringLiteral("SELECT Ran, Mailbox, Uid FROM ImapJournal WHERE AccountId = ?1"));
    journal.bind(1, m_accountId);
    while (journal.step()) {
        if (!journal.column(0).isNull()) box.journalRans.insert(journal.column(0).toString());
        if (journal.column(1).toString() == box.name && !journal.column(2).isNull())
            box.journalUids.insert(quint32(journal.columnInt64(2)));
    }
    journal.reset();

    Statement rows = db().prepare(
        QStringLiteral("SELECT rowid, Ran, Uid, ImgIndex FROM %1 WHERE AccountId = ?1 AND Mailbox = ?2 AND "
                       "Uid IS NOT NULL")
            .arg(t));
    rows.bind(1, m_accountId);
    rows.bind(2, box.name);
    while (rows.step()) {
        LocalRow row{rows.columnInt64(0), rows.column(1), rows.columnInt64(3) != 0, false};
        const quint32 uid = quint32(rows.columnInt64(2));
        row.journaled = box.journaled(row.ran, uid);
        box.local.insert(uid, row);
    }
    rows.reset();

    Statement loose = db().prepare(
        QStringLiteral("SELECT rowid, Ran, MessageId FROM %1 WHERE AccountId = ?1 AND Uid IS NULL AND "
                       "coalesce(MessageId, '') <> '' AND (Mailbox = ?2 OR Mailbox IS NULL)")
            .arg(t));
    loose.bind(1, m_accountId);
    loose.bind(2, box.name);
    while (loose.step())
        if (!box.journaled(loose.column(1), 0))
            box.candidates.insert(loose.column(2).toString(), Candidate{loose.columnInt64(0)});
    loose.reset();
}

// Fetches the new messages in UID order and files them in batches. False when it stopped before the last
// (cancelled, or error set): what came whole before is committed, and as the messages are taken in UID order
// the next run takes up after the highest one stored.
bool SyncRun::fetchNew(Box& box, const QList<ImapMessageInfo>& fresh, MailResult& error)
{
    if (fresh.isEmpty()) return true;
    m_progress(ImapSync::Stage::Fetching, box.name, m_filed);
    const qint64 whole = qint64(qMax(0, m_account.WholeUpToKB)) * 1024;
    const bool spam = box.table == QLatin1String("Spam");
    // The junk rule of the POP3 path screens new mail of INBOX alone. Mail the server's own filter put in
    // Junk stays there even from a safe sender: that filter is the user's choice, and moving its mail back
    // would fight it on every sync.
    const bool screened = box.table == QLatin1String("Inbox");
    const auto partialOf = [whole](const ImapMessageInfo& info) {
        return info.size < 0 || info.size > whole || info.size > TIMAP::MaxLiteral;
    };
    QList<ImapMessageInfo> todo;
    try {
        // Filed in Spam already, its move to Junk not yet done on the server: not filed twice.
        for (const ImapMessageInfo& info : fresh)
            if (!screened || !junkRowHolds(box, info.uid)) todo << info;
    } catch (const StoreError& e) {
        box.storeError = MailResult::failure(MailResult::Kind::StoreFault, e.text());
        return false;
    }
    for (qsizetype i = 0; i < todo.size();) {
        if (m_cancelled) {
            flush(box);
            return false;
        }
        if (!box.candidates.isEmpty()) {
            // A row we hold may be this message under its new UID: its header is read first, one by one.
            if (!fetchOneMatching(box, todo[i], spam, error)) break;
            ++i;
            continue;
        }
        // Many messages of one kind (whole, or header only) in one command, so a message costs no round trip
        // of its own.
        const bool partial = partialOf(todo[i]);
        QList<quint32> uids;
        qint64 bytes = 0;
        qsizetype j = i;
        while (j < todo.size() && uids.size() < kFetchMessages && partialOf(todo[j]) == partial) {
            const qint64 size = partial ? 0 : todo[j].size;
            if (!uids.isEmpty() && bytes + size > kBatchBytes) break;
            uids << todo[j].uid;
            bytes += size;
            ++j;
        }
        const auto fetched = m_imap.FetchMessages(uids, partial);
        if (!fetched.ok() && m_imap.Connected()) {
            // Refused, or a message short of its size: one by one, so each one that comes whole is kept.
            for (qsizetype k = i; k < j && error.ok() && box.storeError.ok(); ++k) {
                if (m_cancelled) {
                    flush(box);
                    return false;
                }
                fetchOne(box, todo[k], partial, spam, error);
            }
            if (!error.ok()) break;
        } else if (!fetched.ok()) {
            // The connection is gone: the next run asks for these again.
            error = fetched.result;
            break;
        } else {
            QHash<quint32, qsizetype> at;
            for (qsizetype k = 0; k < fetched.value.size(); ++k)
                at.insert(fetched.value[k].uid, k);
            for (qsizetype k = i; k < j && box.storeError.ok(); ++k) {
                if (m_cancelled) {
                    flush(box);
                    return false;
                }
                // One the answer does not name was expunged meanwhile.
                if (const auto it = at.constFind(todo[k].uid); it != at.cend())
                    fileFetched(box, todo[k], fetched.value[*it].bytes, partial, spam);
            }
        }
        if (!box.storeError.ok()) break;
        i = j;
    }
    flush(box);
    return error.ok() && box.storeError.ok();
}

// The message at info when a row we hold may be it under its new UID (known by its Message-ID): that row is
// given its new place and the message is not fetched again; else it is fetched and filed. False when the run
// stops (error or storeError set).
bool SyncRun::fetchOneMatching(Box& box, const ImapMessageInfo& info, bool spam, MailResult& error)
{
    const bool read = info.flags.contains(kSeen, Qt::CaseInsensitive);
    const MailAnswer<ImapFetched> header = m_imap.FetchHeader(info.uid);
    if (!header.ok()) {
        error = header.result;
        return false;
    }
    if (header.value.gone) return true;
    const QString id = TMessage::parse(header.value.bytes)->MessageID();
    auto it = box.candidates.find(id);
    while (it != box.candidates.end() && it.key() == id && it->taken)
        ++it;
    if (!id.isEmpty() && it != box.candidates.end() && it.key() == id) {
        it->taken = true;
        box.adopted << qMakePair(it->rowId,
                                 QVariantHash{{QStringLiteral("Mailbox"), box.name},
                                              {QStringLiteral("UidValidity"), qint64(box.uidValidity)},
                                              {QStringLiteral("Uid"), qint64(info.uid)},
                                              {QStringLiteral("ModSeq"), qint64(info.modSeq)},
                                              {QStringLiteral("ImgIndex"), imageOf(read)}});
        return true;
    }
    const qint64 whole = qint64(qMax(0, m_account.WholeUpToKB)) * 1024;
    const bool partial = info.size < 0 || info.size > whole || info.size > TIMAP::MaxLiteral;
    if (partial && !header.value.bytes.isEmpty())
        return fileFetched(box, info, header.value.bytes, partial, spam);
    return fetchOne(box, info, partial, spam, error);
}

// The message at info alone, whole or its header, filed. False when the run stops (error or storeError set).
bool SyncRun::fetchOne(Box& box, const ImapMessageInfo& info, bool partial, bool spam, MailResult& error)
{
    const MailAnswer<ImapFetched> fetched =
        partial ? m_imap.FetchHeader(info.uid) : m_imap.FetchMessage(info.uid);
    // Whole but not of the size the server gives for it, the session still sound: its header alone, or the
    // same message would stop every run; the rest is asked for when it is opened.
    if (!fetched.ok() && !partial && fetched.result.kind == MailResult::Kind::Protocol && m_imap.Connected())
        return fetchOne(box, info, true, spam, error);
    if (!fetched.ok()) {
        error = fetched.result;
        return false;
    }
    // Expunged meanwhile: nothing to file.
    if (fetched.value.gone) return true;
    return fileFetched(box, info, fetched.value.bytes, partial, spam);
}

// One fetched message into the batch under way, committed with it. False when it cannot be stored
// (storeError set).
bool SyncRun::fileFetched(Box& box, const ImapMessageInfo& info, const QByteArray& bytes, bool partial,
                          bool spam)
{
    const bool read = info.flags.contains(kSeen, Qt::CaseInsensitive);
    const auto message = TMessage::parse(bytes);
    // A blocked sender's new mail of INBOX goes to Spam here and to Junk on the server (see fetchNew).
    const bool junk = box.table == QLatin1String("Inbox") && isJunkSender(db(), message->FromAddr());
    ReceivedFiler::Row row = m_filer.messageRow(*message, spam || junk, box.rans);
    if (!row.error.ok()) {
        box.storeError = row.error;
        return false;
    }
    QStringList line{row.values.value(QStringLiteral("Ran")).toString()};
    for (const QString& f : std::as_const(row.written))
        if (QFileInfo(f).absolutePath() == QDir(m_place.downloads).absolutePath())
            line << QFileInfo(f).fileName();
    if (m_journal.write(line.join(u'\t').toUtf8() + '\n') < 0 || !m_journal.flush()) {
        row.discard();
        box.storeError = MailResult::failure(MailResult::Kind::StoreFault, m_journal.errorString());
        return false;
    }
    row.values.insert(QStringLiteral("AccountId"), m_accountId);
    row.values.insert(QStringLiteral("Mailbox"), box.name);
    row.values.insert(QStringLiteral("UidValidity"), qint64(box.uidValidity));
    row.values.insert(QStringLiteral("Uid"), qint64(info.uid));
    row.values.insert(QStringLiteral("ModSeq"), qint64(info.modSeq));
    row.values.insert(QStringLiteral("Partial"), partial ? 1 : 0);
    row.values.insert(QStringLiteral("ImgIndex"), imageOf(read));
    box.rans.insert(row.values.value(QStringLiteral("Ran")).toInt());
    box.bytes += bytes.size();
    (junk ? box.junk : box.rows) << row.values;
    box.files << row;
    if (box.rows.size() + box.junk.size() >= kBatchMessages || box.bytes >= kBatchBytes) flush(box);
    return box.storeError.ok();
}

// Commits what is fetched: the new rows and the rows matched again, in one transaction.
void SyncRun::flush(Box& box)
{
    if (box.rows.isEmpty() && box.adopted.isEmpty() && box.junk.isEmpty()) return;
    Changes changes;
    changes.table = box.table;
    Changes junk;
    junk.table = QStringLiteral("Spam");
    const int filed = int(box.rows.size() + box.junk.size());
    try {
        Transaction tx(db().shared_from_this(), Transaction::Priority::Prompt);
        changes.inserted = ReceivedFiler::insertRows(db(), box.table, box.rows);
        // In Spam here, and to the server's Junk through the journal, as if the user had pressed Spam.
        junk.inserted = ReceivedFiler::insertRows(db(), junk.table, box.junk);
        for (const qint64 id : std::as_const(junk.inserted))
            ServerJournal::recordMove(db(), junk.table, id, junk.table);
        for (const auto& [rowId, values] : std::as_const(box.adopted)) {
            QStringList sets;
            QStringList cols = values.keys();
            cols.sort();
            for (qsizetype c = 0; c < cols.size(); ++c)
                sets << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(cols[c])).arg(c + 2);
            Statement up = db().prepareCached(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?1")
                                                  .arg(quoteIdentifier(box.table), sets.join(u',')));
            up.bind(1, rowId);
            for (qsizetype c = 0; c < cols.size(); ++c)
                up.bind(int(c) + 2, values.value(cols[c]));
            up.run();
            changes.rewritten << rowId;
        }
        m_progress(ImapSync::Stage::Filing, box.name, m_filed + filed);
        tx.commit();
    } catch (const StoreError& e) {
        for (const ReceivedFiler::Row& r : std::as_const(box.files))
            r.discard();
        box.storeError = MailResult::failure(MailResult::Kind::StoreFault, e.text());
        box.storeError.errorNumber = e.errorNumber();
        box.rows.clear();
        box.junk.clear();
        box.files.clear();
        box.adopted.clear();
        return;
    }
    m_filed += filed;
    m_junked += int(junk.inserted.size());
    box.rows.clear();
    box.junk.clear();
    box.files.clear();
    box.adopted.clear();
    box.bytes = 0;
    box.rans.clear();
    m_progress(ImapSync::Stage::Filed, box.name, m_filed);
    m_changed(changes);
    if (!junk.inserted.isEmpty()) m_changed(junk);
}

// A Spam row still names this message of the mailbox (the junk rule's move is not yet on the server).
bool SyncRun::junkRowHolds(const Box& box, quint32 uid)
{
    Statement st = db().prepareCached(QStringLiteral("SELECT 1 FROM Spam WHERE AccountId = ?1 AND Mailbox = "
                                                     "?2 AND UidValidity = ?3 AND Uid = ?4 LIMIT 1"));
    st.bind(1, m_accountId).bind(2, box.name).bind(3, qint64(box.uidValidity)).bind(4, qint64(uid));
    const bool held = st.step();
    st.reset();
    return held;
}

// \Seen from the server reaches the read state, unless the user changed it here and that is not yet on the
// server.
void SyncRun::updateFlags(Box& box, const QList<ImapMessageInfo>& infos)
{
    Changes changes;
    changes.table = box.table;
    Transaction tx(db().shared_from_this(), Transaction::Priority::Prompt);
    Statement up = db().prepare(QStringLiteral("UPDATE %1 SET ImgIndex = ?2, ModSeq = ?3 WHERE rowid = ?1")
                                    .arg(quoteIdentifier(box.table)));
    for (const ImapMessageInfo& info : infos) {
        const auto it = box.local.constFind(info.uid);
        if (it == box.local.cend() || it->journaled || !info.flagsKnown) continue;
        const bool read = info.flags.contains(kSeen, Qt::CaseInsensitive);
        if (read == it->read) continue;
        up.bind(1, it->rowId);
        up.bind(2, imageOf(read));
        up.bind(3, qint64(info.modSeq));
        up.run();
        changes.rewritten << it->rowId;
    }
    tx.commit();
    if (!changes.rewritten.isEmpty()) m_changed(changes);
}

// The rows of messages the server no longer has go, with their files; leftovers: also the rows of an old
// UIDVALIDITY that no message matched. A row with a change still in the journal stays.
void SyncRun::removeRows(Box& box, const QList<quint32>& uids, bool leftovers)
{
    QList<qint64> ids;
    for (const quint32 uid : uids)
        if (const LocalRow row = box.local.value(uid); row.rowId && !row.journaled) ids << row.rowId;
    const QString t = quoteIdentifier(box.table);
    if (leftovers) {
        Statement old = db().prepare(
            QStringLiteral(
                "SELECT rowid, Ran FROM %1 WHERE AccountId = ?1 AND Mailbox = ?2 AND Uid IS NULL AND "
                "UidValidity IS NOT NULL AND UidValidity IS NOT ?3")
                .arg(t));
        old.bind(1, m_accountId);
        old.bind(2, box.name);
        old.bind(3, qint64(box.uidValidity));
        QSet<qint64> adopted;
        for (const Candidate& c : std::as_const(box.candidates))
            if (c.taken) adopted.insert(c.rowId);
        while (old.step())
            if (!adopted.contains(old.columnInt64(0)) && !box.journaled(old.column(1), 0))
                ids << old.columnInt64(0);
        old.reset();
    }
    if (ids.isEmpty()) return;
    Changes changes;
    changes.table = box.table;
    QList<QPair<QVariant, QString>> files;
    Transaction tx(db().shared_from_this(), Transaction::Priority::Prompt);
    Statement of = db().prepare(QStringLiteral("SELECT Ran, AttName FROM %1 WHERE rowid = ?1").arg(t));
    Statement del = db().prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(t));
    for (const qint64 id : std::as_const(ids)) {
        of.bind(1, id);
        if (of.step()) files << qMakePair(of.column(0), of.column(1).toString());
        of.reset();
        del.bind(1, id);
        del.run();
        changes.removed << id;
    }
    tx.commit();
    removeFilesOf(files);
    m_changed(changes);
}

// A removed row's attachments and pictures, unless another row (a copy) still uses its Ran.
void SyncRun::removeFilesOf(const QList<QPair<QVariant, QString>>& rows)
{
    for (const auto& [ran, names] : rows) {
        const QString key = MessageFiles::ranName(ran);
        if (key.isEmpty() || MessageRows::ranInUse(db(), key.toInt())) continue;
        for (const QString& name : names.split(QStringLiteral(", "), Qt::SkipEmptyParts))
            if (const QString f = MessageFiles::attachmentFile(m_place.downloads, ran, name); !f.isEmpty())
                QFile::remove(f);
        if (const QString folder = MessageFiles::imagesFolder(m_place.temp, ran); !folder.isEmpty())
            QDir(folder).removeRecursively();
    }
}

// Only once the mailbox's rows are committed: a run cut short before asks the server again from the state
// before.
void SyncRun::saveState(const QString& name, const ImapMailbox& state)
{
    Statement st = db().prepare(
        QStringLiteral("UPDATE ImapMailboxes SET UidValidity = ?3, UidNext = ?4, HighestModSeq = ?5 WHERE "
                       "AccountId = ?1 AND Name = ?2"));
    st.bind(1, m_accountId);
    st.bind(2, name);
    st.bind(3, qint64(state.uidValidity));
    st.bind(4, qint64(state.uidNext));
    st.bind(5, state.highestModSeq ? QVariant(qint64(state.highestModSeq)) : QVariant());
    st.run();
}

} // namespace

ImapSync::ImapSync(Tdm& dm, const MailAccount& account, qint64 accountId, QObject* parent)
    : MailJob(parent), m_dm(dm), m_account(account), m_accountId(accountId)
{
}

ImapSync::~ImapSync()
{
    if (m_shared) m_shared->gone();
}

void ImapSync::start()
{
    if (m_running) return;
    m_running = true;
    if (m_shared) m_shared->gone();
    m_shared = std::make_shared<Shared>();
    m_shared->job = this;
    const QString downloads = downloadsFolder();
    const QString temp = tempFolder();
    // What a run cut short left half-written; no other run writes here now.
    removePartialFiles(downloads);
    removePartialFiles(temp);

    Outcome early;
    const auto lock = m_dm.folderLock();
    if (lock && !lock->reassert())
        early.error = MailResult::failure(
            MailResult::Kind::StoreFault,
            QCoreApplication::translate(
                "ImapSync", "The lock file of the data folder was removed and another Quorvane now uses the "
                            "folder; mail was not received. Close this window."));
    else if (portNumber(m_account.POP3Port.trimmed()) == 0)
        early.error = MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate(
                "ImapSync",
                "The incoming server port \"%1\" of the account is not a port number; mail was not "
                "received.")
                .arg(m_account.POP3Port));
    if (!early.error.ok()) {
        // Through the event loop, as every other end: finished never comes from inside start().
        QTimer::singleShot(0, this, [this, early] { finish(early); });
        return;
    }

    const auto shared = m_shared;
    const MailAccount account = m_account;
    const qint64 accountId = m_accountId;
    const ReceivedFiler::Place place{m_dm.mainFilePath(), downloads, temp, m_account.EmailAddress, QString()};
    whenDone(this, onMailWorker([shared, account, accountId, place] {
                 SyncRun run(
                     account, accountId, place,
                     [shared](Stage stage, const QString& mailbox, int count) {
                         shared->progress(stage, mailbox, count);
                     },
                     shared->cancelled,
                     [shared](const Changes& c) {
                         shared->post([c](ImapSync& job) {
                             const QHash<QString, Dataset*> folders{
                                 {QStringLiteral("Inbox"), job.m_dm.Inbox},
                                 {QStringLiteral("Drafts"), job.m_dm.Drafts},
                                 {QStringLiteral("Sent"), job.m_dm.Sent},
                                 {QStringLiteral("Spam"), job.m_dm.Spam},
                                 {QStringLiteral("Trash"), job.m_dm.Trash}};
                             Dataset* folder = folders.value(c.table);
                             if (!folder || !folder->active()) return;
                             try {
                                 for (const qint64 id : c.removed)
                                     folder->forgetRow(id);
                                 for (const qint64 id : c.rewritten)
                                     folder->rowRewritten(id);
                                 for (const qint64 id : c.inserted)
                                     folder->rowInserted(id);
                             } catch (const StoreError&) {
                                 // The list is read again when it is next shown.
                             }
                         });
                     });
                 Outcome o;
                 o.error = run.run(o.said, o.filed);
                 return o;
             }),
             [this](const Outcome& o) { finish(o); });
}

void ImapSync::cancel()
{
    if (m_running && m_shared) m_shared->cancelled = true;
}

void ImapSync::finish(const Outcome& o)
{
    if (m_shared) m_shared->gone();
    m_shared.reset();
    m_running = false;
    emit progress(Stage::Done, QString(), o.filed);
    RunResult result;
    result.job = RunResult::Job::Receive;
    result.count = o.filed;
    QStringList said = o.said;
    if (o.error.kind == MailResult::Kind::StoreFault &&
        StoreError::kindOf(o.error.errorNumber) == StoreError::Kind::DiskFull)
        said << QCoreApplication::translate(
            "ImapSync", "The disk holding the data folder is full; the rest of the mail stays on the "
                        "server for the next run");
    else if (!o.error.ok())
        said << o.error.text;
    if (!o.error.ok())
        result.error = MailResult::failure(o.error.kind, said.join(u'\n'));
    else if (!said.isEmpty())
        result.error = MailResult::failure(MailResult::Kind::Refused, said.join(u'\n'));
    emit finished(result);
}

} // namespace qv
