#include "store/SqliteDb.h"

#include "store/BackgroundThread.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qv {

namespace {

QMutex registryLock;

// SQLite's allocation statistics take one mutex of the process for every allocation: the window thread would
// queue behind the workers' bulk work for each statement it prepares. Set before SQLite starts.
[[maybe_unused]] const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// Checkpoints of a large log take long: never on Qt's global pool, whose threads the window's painting uses.
QThreadPool* checkpointThread()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return &pool;
}
// Checkpoints of this process take turns: a second one would find the first holding the file and give up.
QMutex checkpointLock;
QHash<QString, std::weak_ptr<SqliteDb>>& registry()
{
    static QHash<QString, std::weak_ptr<SqliteDb>> map;
    return map;
}

QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// qv_match(value, key, caseInsensitive, partial): the comparison of a locate.
void matchFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const QString value = argText(argv[0]);
    const QString key = argText(argv[1]);
    const auto cs = sqlite3_value_int(argv[2]) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = sqlite3_value_int(argv[3]) != 0;
    const bool hit = partial ? value.startsWith(key, cs) : value.compare(key, cs) == 0;
    sqlite3_result_int(ctx, hit ? 1 : 0);
}

// qv_has(text, query): the search rule: query occurs in text with the letters A to Z folded to lower case and
// every other character compared as it is. Works on the UTF-8 bytes; a null text or an empty query never
// matches.
void hasFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const auto* text = sqlite3_value_text(argv[0]);
    const int textLen = sqlite3_value_bytes(argv[0]);
    const auto* query = sqlite3_value_text(argv[1]);
    const int queryLen = sqlite3_value_bytes(argv[1]);
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    if (queryLen == 0 || queryLen > textLen) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const unsigned char first = fold(query[0]);
    for (int i = 0; i + queryLen <= textLen; ++i) {
        if (fold(text[i]) != first) continue;
        int j = 1;
        while (j < queryLen && fold(text[i + j]) == fold(query[j]))
            ++j;
        if (j == queryLen) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

// Waits for another connection's write lock in steps of a millisecond for up to five seconds: SQLite's own
// wait sleeps up to 100 ms between tries, longer than the short batches of the workers it waits for.
int busyWait(void*, int tries)
{
    if (tries >= 5000) return 0;
    sqlite3_sleep(1);
    return 1;
}

// Why a file cannot be written although its content may be fine: the disk or the permissions.
QString readOnlyReason(const QString& path)
{
    struct statvfs fs
    {
    };
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::statvfs(folder.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY)) return systemProblem(EROFS);
    return systemProblem(EACCES);
}

// What a failure of SQLite on a file was, and the errno that says it. The system's errno counts only for
// codes of the file itself: it may be left over from an earlier call.
std::pair<StoreError::Kind, int> causeOf(sqlite3* db, int rc, const QString& path)
{
    using Kind = StoreError::Kind;
    const int primary = rc & 0xff;
    switch (primary) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return {Kind::Corrupt, 0};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Kind::Busy, 0};
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        break;
    default:
        return {Kind::Other, 0};
    }
    const int err = db ? sqlite3_system_errno(db) : 0;
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT) return {Kind::DiskFull, err ? err : ENOSPC};
    if (primary == SQLITE_READONLY || err == EROFS) {
        struct statvfs fs
        {
        };
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        if (::statvfs(folder.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
            return {Kind::ReadOnly, EROFS};
        return {Kind::NoPermission, EACCES};
    }
    if (primary == SQLITE_PERM || primary == SQLITE_AUTH || err == EACCES || err == EPERM)
        return {Kind::NoPermission, err ? err : EACCES};
    return {StoreError::kindOf(err), err};
}

// The user's words for a failure of SQLite on a file; empty when the content itself is at fault.
QString describeFailure(sqlite3* db, int rc, const QString& path)
{
    const int primary = rc & 0xff;
    const int err = db ? sqlite3_system_errno(db) : 0;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return {};
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT) return systemProblem(ENOSPC);
    if (primary == SQLITE_READONLY || err == EROFS) return readOnlyReason(path);
    if (primary == SQLITE_PERM || primary == SQLITE_AUTH || err == EACCES || err == EPERM)
        return systemProblem(EACCES);
    const QString what = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    return err ? QStringLiteral("%1 (%2)").arg(what, systemProblem(err)) : what;
}

} // namespace

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString insertStatement(const QString& table, const QStringList& columns)
{
    if (columns.isEmpty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    QStringList names;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names << quoteIdentifier(columns[i]);
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
}

StoreError::Kind StoreError::kindOf(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return Kind::DiskFull;
    case EROFS:
        return Kind::ReadOnly;
    case EACCES:
    case EPERM:
        return Kind::NoPermission;
    default:
        return Kind::Other;
    }
}

QString systemProblem(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("SqliteDb", "the disk is full");
    case EROFS:
        return QCoreApplication::translate("SqliteDb", "the disk is read-only");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("SqliteDb", "Quorvane has no permission to write there");
    case ENOENT:
        return QCoreApplication::translate("SqliteDb", "it does not exist");
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

SqliteDb::SqliteDb(const QString& path) : m_path(path) {}

SqliteDb::~SqliteDb()
{
    for (sqlite3_stmt* stmt : std::as_const(m_idle))
        sqlite3_finalize(stmt);
    if (m_db) sqlite3_close_v2(m_db);
}

std::shared_ptr<SqliteDb> SqliteDb::openExisting(const QString& path)
{
    const QString shown = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo::exists(path))
        throw StoreError(
            QCoreApplication::translate("SqliteDb", "The data file \"%1\" does not exist.").arg(shown));
    auto cannotUse = [&](const QString& why) {
        return StoreError(QCoreApplication::translate(
                              "SqliteDb", "The data file \"%1\" cannot be used: %2. It was left unchanged.")
                              .arg(shown, why));
    };
    auto invalid = [&](const QString& why) {
        return StoreError(
            QCoreApplication::translate(
                "SqliteDb", "The data file \"%1\" is not a valid data file (%2). It was left unchanged.")
                .arg(shown, why));
    };

    // Everything is read through SQLite: a descriptor of our own on the file, once closed, would drop every
    // lock this process holds on it, and another program could then remove the log we still write to.
    std::shared_ptr<SqliteDb> db(new SqliteDb(path));
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db->m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const auto [kind, err] = causeOf(db->m_db, rc, path);
        throw StoreError(cannotUse(describeFailure(db->m_db, rc, path)).text(), err, kind);
    }
    sqlite3_extended_result_codes(db->m_db, 1);
    sqlite3_busy_handler(db->m_db, &busyWait, nullptr);
    auto run = [&](const char* sql) {
        const int code = sqlite3_exec(db->m_db, sql, nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) return;
        const QString why = describeFailure(db->m_db, code, path);
        const auto [kind, err] = causeOf(db->m_db, code, path);
        if (why.isEmpty())
            throw StoreError(invalid(QString::fromUtf8(sqlite3_errmsg(db->m_db))).text(), err, kind);
        throw StoreError(cannotUse(why).text(), err, kind);
    };
    // Reading the schema proves the file is a database; an empty file reads as one without tables and is
    // refused below, nothing written to it.
    run("SELECT count(*) FROM sqlite_master");
    // Ours before any write: both of our files hold the Inbox and Spam folders with their columns.
    for (const char* t : {"Inbox", "Spam"}) {
        QStringList columns;
        for (const auto& c : db->tableColumns(QLatin1String(t)))
            columns << c.first.toLower();
        for (const char* c : {"number", "ran", "subject", "msg"})
            if (!columns.contains(QLatin1String(c))) {
                if (columns.isEmpty() && QLatin1String(t) == QLatin1String("Inbox"))
                    throw invalid(QCoreApplication::translate("SqliteDb", "it holds no mail folders"));
                throw invalid(QCoreApplication::translate("SqliteDb", "its %1 folder has no %2")
                                  .arg(QLatin1String(t), QLatin1String(c)));
            }
    }
    if (sqlite3_db_readonly(db->m_db, "main") == 1) throw cannotUse(readOnlyReason(path));
    run("PRAGMA journal_mode=WAL");
    run("PRAGMA synchronous=NORMAL");
    // A deleted row leaves no text behind in the file: the draft of an encrypted message goes when it is
    // sent.
    run("PRAGMA secure_delete=ON");
    // Enough pages kept for the search index's merges of a large folder (the default 2 MB re-reads them).
    run("PRAGMA cache_size=-16384");
    sqlite3_create_function_v2(db->m_db, "qv_match", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &matchFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db->m_db, "qv_has", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &hasFunction, nullptr, nullptr, nullptr);
    return db;
}

std::shared_ptr<SqliteDb> SqliteDb::shared(const QString& path)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    QMutexLocker lock(&registryLock);
    if (auto existing = registry().value(key).lock()) return existing;
    auto db = openExisting(path);
    // Checkpoints wait for the disk; they run on a connection of their own, off this thread.
    db->exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    sqlite3_wal_hook(db->m_db, &SqliteDb::onCommit, db.get());
    registry().insert(key, db);
    return db;
}

std::shared_ptr<SqliteDb> SqliteDb::openWorker(const QString& path)
{
    auto db = openExisting(path);
    db->exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    sqlite3_wal_hook(db->m_db, &SqliteDb::onCommit, db.get());
    return db;
}

bool SqliteDb::holdsFile(const QString& path)
{
    // The same name in the same folder (by identity, whatever the path to it): SQLite opens a file's log and
    // journal by name, whether such a file is there now or not.
    auto sameName = [](const QString& a, const QString& b) {
        const QFileInfo fa(a);
        const QFileInfo fb(b);
        struct stat da
        {
        };
        struct stat db
        {
        };
        return fa.fileName() == fb.fileName() &&
               ::stat(QFile::encodeName(fa.absolutePath()).constData(), &da) == 0 &&
               ::stat(QFile::encodeName(fb.absolutePath()).constData(), &db) == 0 && da.st_dev == db.st_dev &&
               da.st_ino == db.st_ino;
    };
    struct stat target
    {
    };
    const bool exists = ::stat(QFile::encodeName(path).constData(), &target) == 0;
    QMutexLocker lock(&registryLock);
    for (const auto& weak : std::as_const(registry())) {
        const auto db = weak.lock();
        if (!db) continue;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString name = db->path() + QLatin1String(suffix);
            if (sameName(path, name)) return true;
            struct stat held
            {
            };
            if (exists && ::stat(QFile::encodeName(name).constData(), &held) == 0 &&
                held.st_dev == target.st_dev && held.st_ino == target.st_ino)
                return true;
        }
    }
    return false;
}

void SqliteDb::fail(const QString& what) const
{
    const auto [kind, err] = causeOf(m_db, sqlite3_extended_errcode(m_db), m_path);
    throw StoreError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))), err, kind);
}

Statement SqliteDb::prepare(const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
        fail(QStringLiteral("Could not prepare the statement"));
    return Statement(shared_from_this(), stmt);
}

Statement SqliteDb::prepareCached(const QString& sql)
{
    {
        QMutexLocker lock(&m_idleLock);
        if (sqlite3_stmt* idle = m_idle.take(sql)) return Statement(shared_from_this(), idle, true);
    }
    Statement fresh = prepare(sql);
    sqlite3_stmt* stmt = std::exchange(fresh.m_stmt, nullptr);
    return Statement(shared_from_this(), stmt, true);
}

void SqliteDb::giveBack(sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
    QMutexLocker lock(&m_idleLock);
    if (m_idle.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    m_idle.insert(sql, stmt);
}

void SqliteDb::exec(const QString& sql)
{
    char* err = nullptr;
    if (const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
        rc != SQLITE_OK) {
        const QString text = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(err);
        const auto [kind, errorNumber] = causeOf(m_db, sqlite3_extended_errcode(m_db), m_path);
        throw StoreError(text, errorNumber, kind);
    }
}

bool SqliteDb::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

int SqliteDb::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 SqliteDb::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool SqliteDb::hasTable(const QString& table)
{
    Statement st =
        prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"));
    st.bind(1, table);
    const bool found = st.step();
    st.reset();
    return found;
}

void SqliteDb::readKeptLists()
{
    QMutexLocker lock(&m_keptLock);
    if (m_keptRead) return;
    m_keepsCounts = hasTable(QStringLiteral("FolderCounts"));
    Statement st = prepare(QStringLiteral(
        "SELECT tbl_name FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%\\_blocks\\_ai' "
        "ESCAPE '\\'"));
    while (st.step())
        m_blockTables << st.column(0).toString();
    st.reset();
    m_keptRead = true;
}

bool SqliteDb::keepsCounts()
{
    readKeptLists();
    return m_keepsCounts;
}

bool SqliteDb::keepsBlocks(const QString& table)
{
    readKeptLists();
    return m_blockTables.contains(table, Qt::CaseInsensitive);
}

QList<QPair<QString, QString>> SqliteDb::tableColumns(const QString& table)
{
    QList<QPair<QString, QString>> cols;
    Statement st = prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    st.bind(1, table);
    while (st.step())
        cols.append({st.column(0).toString(), st.column(1).toString().toUpper()});
    st.reset();
    return cols;
}

int SqliteDb::onCommit(void* self, sqlite3*, const char*, int pages)
{
    auto* db = static_cast<SqliteDb*>(self);
    if (pages >= kCheckpointPages && !db->m_checkpointing.exchange(true)) {
        (void)QtConcurrent::run(checkpointThread(), [owner = db->shared_from_this()] {
            lowerThreadPriority();
            try {
                QMutexLocker lock(&checkpointLock);
                // Kept while the committing connection lives: opening one reads the whole schema again, and a
                // receive run checkpoints every thousand pages.
                if (!owner->m_checkpointer) owner->m_checkpointer = openExisting(owner->m_path);
                owner->m_checkpointer->checkpoint(false);
            } catch (const StoreError&) {
                // The next commit tries again, on a connection of its own.
                owner->m_checkpointer.reset();
            }
            owner->m_checkpointing.store(false);
        });
    }
    return SQLITE_OK;
}

void SqliteDb::checkpoint(bool full)
{
    int logFrames = 0;
    int done = 0;
    if (sqlite3_wal_checkpoint_v2(m_db, nullptr, full ? SQLITE_CHECKPOINT_FULL : SQLITE_CHECKPOINT_PASSIVE,
                                  &logFrames, &done) != SQLITE_OK)
        fail(QCoreApplication::translate("SqliteDb", "Could not write the data file to disk"));
    if (full && logFrames >= 0 && done < logFrames)
        throw StoreError(QCoreApplication::translate(
            "SqliteDb", "Could not write the data file to disk: the log is still in use"));
}

void SqliteDb::syncFile(const QString& path)
{
    // A full checkpoint syncs the log, copies it into the file and syncs that too. It runs on a connection
    // of its own, so it may be called from any thread and never holds up the readers of the shared one.
    QMutexLocker lock(&checkpointLock);
    auto db = openExisting(path);
    // Another program's checkpoint may hold the file for a moment, and its reader for minutes: the full
    // checkpoint waits a few seconds at most (the busy wait), then the log is made durable where it is.
    // What is committed is as safe in a synced log as in the file, so stored rows are never called unstored
    // because someone reads.
    for (int attempt = 0;; ++attempt) {
        try {
            db->checkpoint(true);
            return;
        } catch (const StoreError&) {
            if (db->syncLog()) return;
            if (attempt >= 2) throw;
            QThread::msleep(100);
        }
    }
}

bool SqliteDb::syncLog()
{
    // Opens the log on this connection when it has not been yet.
    if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // The log through SQLite's own handle: a second descriptor of ours would drop its locks when closed.
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
        !log->pMethods || log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) != SQLITE_OK)
        return false;
    // A log made since the last sync needs its name on disk as well.
    const int dir = ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool ok = ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

namespace {
// Prompt writers (every writer on the window thread, and the workers that ask to be) waiting for the write
// lock right now: bulk work lets them go first.
std::atomic<int> waitingPromptWriters{0};

bool onWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Bulk work never takes the lock from under a prompt writer that waits for it (SQLite's busy wait is a race
// that the one polling last wins); bounded, so a stuck waiter holds nothing up for long.
void waitForPromptWriters()
{
    for (int waited = 0; waitingPromptWriters.load() > 0 && waited < 1000; ++waited)
        QThread::msleep(1);
}
} // namespace

Transaction::Transaction(std::shared_ptr<SqliteDb> db, Priority priority) : m_db(std::move(db))
{
    // IMMEDIATE takes the write lock now, so a busy file fails here, before anything was changed.
    const bool prompt = priority == Priority::Prompt || onWindowThread();
    if (!prompt) waitForPromptWriters();
    if (prompt) ++waitingPromptWriters;
    try {
        m_db->exec(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        if (prompt) --waitingPromptWriters;
        throw;
    }
    if (prompt) --waitingPromptWriters;
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open) return;
    try {
        m_db->exec(QStringLiteral("ROLLBACK"));
    } catch (const StoreError&) {
        // SQLite rolls back by itself when the statement that failed already ended the transaction.
    }
}

void Transaction::letWaitingWritersIn()
{
    waitForPromptWriters();
}

void Transaction::commit()
{
    m_db->exec(QStringLiteral("COMMIT"));
    m_open = false;
}

Statement::Statement(std::shared_ptr<SqliteDb> db, sqlite3_stmt* stmt, bool cached)
    : m_db(std::move(db)), m_stmt(stmt), m_cached(cached)
{
}

Statement::Statement(Statement&& other) noexcept
    : m_db(std::move(other.m_db)), m_stmt(other.m_stmt), m_cached(other.m_cached)
{
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        release();
        m_db = std::move(other.m_db);
        m_stmt = other.m_stmt;
        m_cached = other.m_cached;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::release()
{
    if (!m_stmt) return;
    if (m_cached && m_db)
        m_db->giveBack(m_stmt);
    else
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

Statement::~Statement()
{
    release();
}

Statement& Statement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (value.typeId() == qMetaTypeId<StoredText>()) {
        const QByteArray b = value.value<StoredText>().bytes;
        rc = sqlite3_bind_text64(m_stmt, index, b.isNull() ? "" : b.constData(), sqlite3_uint64(b.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc =
                sqlite3_bind_blob64(m_stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            rc = sqlite3_bind_text(m_stmt, index, value.toDate().toString(Qt::ISODate).toUtf8().constData(),
                                   -1, SQLITE_TRANSIENT);
            break;
        case QMetaType::QTime:
            rc = sqlite3_bind_text(m_stmt, index, value.toTime().toString(Qt::ISODate).toUtf8().constData(),
                                   -1, SQLITE_TRANSIENT);
            break;
        default: {
            // An empty text stays an empty text, never NULL.
            const QByteArray s = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, s.isNull() ? "" : s.constData(), sqlite3_uint64(s.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK) m_db->fail(QStringLiteral("Could not bind a value"));
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(m_stmt);
    m_db->fail(QCoreApplication::translate("SqliteDb", "The data file could not be read or written"));
}

void Statement::run()
{
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int col) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, col));
}

qint64 Statement::columnInt64(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}

QVariant Statement::column(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, col));
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col)));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(m_stmt, col)));
    }
    default:
        return QVariant();
    }
}

QVariant Statement::columnKey(int col) const
{
    if (sqlite3_column_type(m_stmt, col) != SQLITE_TEXT) return column(col);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    const QByteArray bytes(p, sqlite3_column_bytes(m_stmt, col));
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes) return QVariant(text);
    return QVariant::fromValue(StoredText{bytes});
}

} // namespace qv
