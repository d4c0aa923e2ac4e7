#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

// Errors of the data layer; the text is what the user sees. The kind and the errno say what went wrong, so
// a caller that words it its own way never reads the text for it.
class StoreError : public std::runtime_error
{
  public:
    enum class Kind {
        Other,
        DiskFull,     // no space left (or the quota is used up)
        ReadOnly,     // the disk is mounted read-only
        NoPermission, // the file or folder is closed to us
        Busy,         // another connection holds the lock too long
        Corrupt,      // the file is damaged or no data file
    };

    explicit StoreError(const QString& text) : StoreError(text, 0, Kind::Other) {}
    // A failed file operation: the kind follows from its errno.
    StoreError(const QString& text, int errorNumber) : StoreError(text, errorNumber, kindOf(errorNumber)) {}
    StoreError(const QString& text, int errorNumber, Kind kind)
        : std::runtime_error(text.toStdString()), m_text(text), m_errorNumber(errorNumber), m_kind(kind)
    {
    }
    const QString& text() const { return m_text; }
    // The system's errno of the failure; for a full or read-only disk SQLite named without one, the errno
    // that says the same (ENOSPC, EROFS, EACCES); else 0.
    int errorNumber() const { return m_errorNumber; }
    Kind kind() const { return m_kind; }

    static Kind kindOf(int errorNumber);

  private:
    QString m_text;
    int m_errorNumber = 0;
    Kind m_kind = Kind::Other;
};

class SqliteDb;

// A text value exactly as stored, when its bytes are no valid UTF-8 (another program wrote it): read back
// through QString it would bind as other bytes, which sort elsewhere. Statement::columnKey gives it,
// Statement::bind binds its bytes unchanged.
struct StoredText
{
    QByteArray bytes;
};

// What a failed file operation (errno) means for the user: "the disk is full", "the disk is read-only", ...
QString systemProblem(int err);

// One prepared statement. Values are always bound, never spliced into the text.
class Statement
{
  public:
    Statement() = default;
    // cached: from SqliteDb::prepareCached, handed back there instead of finalized.
    Statement(std::shared_ptr<SqliteDb> db, sqlite3_stmt* stmt, bool cached = false);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool valid() const { return m_stmt != nullptr; }
    Statement& bind(int index, const QVariant& value); // 1-based
    // Runs one step; true while a row is available. Throws on error.
    bool step();
    // Runs the statement to its end and resets it.
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int col) const;
    QVariant column(int col) const;
    // The same, but a text that is no valid UTF-8 comes as StoredText: for a value bound again as a key.
    QVariant columnKey(int col) const;
    qint64 columnInt64(int col) const;

  private:
    friend class SqliteDb;
    void release();
    std::shared_ptr<SqliteDb> m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_cached = false;
};

// One open SQLite file. Files are shared: every query on the same path uses one connection.
class SqliteDb : public std::enable_shared_from_this<SqliteDb>
{
  public:
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Opens an existing data file, refusing anything that is not one. Never creates or rewrites a file.
    static std::shared_ptr<SqliteDb> openExisting(const QString& path);
    // The connection already open on this path, or a new one.
    static std::shared_ptr<SqliteDb> shared(const QString& path);
    // A connection of its own for a worker thread: like the shared one, its commits leave checkpoints to a
    // thread of their own instead of doing them in the commit.
    static std::shared_ptr<SqliteDb> openWorker(const QString& path);
    // Whether path is a file a shared connection of ours has open, or its log, shared memory or journal: by
    // identity, and by name too (SQLite opens those by name).
    static bool holdsFile(const QString& path);

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    Statement prepare(const QString& sql);
    // The same, for a statement run again and again (once per message, say): its compiled form is kept on
    // the connection and used again, reset, once this one is done with it.
    Statement prepareCached(const QString& sql);
    void exec(const QString& sql);
    qint64 lastInsertRowId() const;
    // A transaction is open on this connection.
    bool inTransaction() const;
    // Rows the last statement changed.
    int changes() const;
    bool hasTable(const QString& table);
    // Column names and declared types of a table, in table order.
    QList<QPair<QString, QString>> tableColumns(const QString& table);
    // Whether the file keeps its folders' row counts (FolderCounts), and the tables whose rows it keeps by
    // blocks of Number (ListBlocks triggers; never the search results). Asked of the file once: the schema
    // step made them before any list opens.
    bool keepsCounts();
    bool keepsBlocks(const QString& table);

    // Makes every committed write to the file at path durable on disk. Safe from any thread.
    static void syncFile(const QString& path);

    [[noreturn]] void fail(const QString& what) const;
    // Syncs the write-ahead log of the file (and its folder), whatever a checkpoint could copy out of it.
    bool syncLog();

  private:
    friend class Statement;
    void giveBack(sqlite3_stmt* stmt);
    explicit SqliteDb(const QString& path);
    static int onCommit(void* self, sqlite3* db, const char* name, int pages);
    void checkpoint(bool full);
    static constexpr int kCheckpointPages = 1000;

    QString m_path;
    sqlite3* m_db = nullptr;
    std::atomic<bool> m_checkpointing{false};
    // The connection this one's checkpoints run on, only while one runs (m_checkpointing); closed with it.
    std::shared_ptr<SqliteDb> m_checkpointer;
    QMutex m_idleLock;
    QHash<QString, sqlite3_stmt*> m_idle; // prepareCached's statements not in use, by their text
    void readKeptLists();
    QMutex m_keptLock;
    bool m_keptRead = false;
    bool m_keepsCounts = false;
    QStringList m_blockTables;
};

QString quoteIdentifier(const QString& name);
// INSERT INTO table (columns, quoted) VALUES (?1, ..., ?n): the values are bound by position in the order of
// columns. DEFAULT VALUES when there are none. table is used as given (quoted, a schema name may lead).
QString insertStatement(const QString& table, const QStringList& columns);

// One write transaction: everything between construction and commit() lands together or not at all. Leaving
// the scope without commit() (an exception on its way out, say) rolls back. Never process window events while
// one is open: the write lock would stay held.
class Transaction
{
  public:
    // Bulk: a worker's long work in many transactions, which lets prompt writers go first. Prompt: short
    // writes someone waits for (the window thread's always are, and a receive run's filing): bulk work lets
    // them in between its batches, so they never starve behind it.
    enum class Priority { Bulk, Prompt };
    explicit Transaction(std::shared_ptr<SqliteDb> db, Priority priority = Priority::Bulk);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

    // For long work in many transactions (a worker's batches): called between two of them, it waits while a
    // prompt writer waits for the lock (bounded), so the window never starves behind batches. A bulk
    // transaction waits the same way first.
    static void letWaitingWritersIn();

  private:
    std::shared_ptr<SqliteDb> m_db;
    bool m_open = false;
};

} // namespace qv

Q_DECLARE_METATYPE(qv::StoredText)
