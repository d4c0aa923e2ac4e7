#include "folders/MailExchange.h"

#include "folders/CarriedFiles.h"
#include "folders/MessageFiles.h"
#include "mail/MimeSupport.h"
#include "store/DataFolder.h"
#include "store/DataFolderLock.h"
#include "store/FileCopy.h"
#include "store/MessageRows.h"
#include "store/Schema.h"
#include "store/dmUnit.h"
#include "text/DateDisplay.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

const char* const kFolders[] = {"Inbox", "Spam"};

// The columns an export writes: those a copy carries, and the message's identifier, by which an import knows
// a message the folder has already.
QString exported()
{
    QStringList q;
    for (const QString& c : MessageRows::carriedColumns())
        q << quoteIdentifier(c);
    q << QStringLiteral("MessageId");
    return q.join(u',');
}

// Runs work with the file attached to the main connection as alias.
template <class F> void withAttached(SqliteDb& db, const QString& file, F&& work, const char* alias = "x")
{
    Statement attach = db.prepare(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(QLatin1String(alias)));
    attach.bind(1, file);
    attach.run();
    try {
        work();
    } catch (...) {
        db.exec(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(alias)));
        throw;
    }
    db.exec(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(alias)));
}

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool hasColumn(SqliteDb& db, const QString& table, const QString& column)
{
    Statement st =
        db.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?1, 'x') WHERE name = ?2 COLLATE "
                                  "NOCASE"));
    st.bind(1, table);
    st.bind(2, column);
    const bool found = st.step();
    st.reset();
    return found;
}

void checkExchangeFile(SqliteDb& db)
{
    for (const char* t : kFolders) {
        Statement st = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1, 'x')"));
        st.bind(1, QLatin1String(t));
        QStringList columns;
        while (st.step())
            columns << st.column(0).toString().toLower();
        st.reset();
        for (const QString& c : MessageRows::carriedColumns())
            if (!columns.contains(c.toLower()))
                throw StoreError(
                    QCoreApplication::translate("MailExchange",
                                                "the file is not a Quorvane mail file (its %1 has no %2)")
                        .arg(QLatin1String(t), c));
        // Rows are read from plain tables only: a view or virtual table would run the file's own SQL.
        Statement kind = db.prepare(
            QStringLiteral("SELECT type, sql FROM x.sqlite_schema WHERE name = ?1 COLLATE NOCASE"));
        kind.bind(1, QLatin1String(t));
        const bool plain = kind.step() && kind.column(0).toString() == QLatin1String("table") &&
                           !kind.column(1).toString().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"),
                                                                           Qt::CaseInsensitive);
        kind.reset();
        if (!plain)
            throw StoreError(
                QCoreApplication::translate("MailExchange",
                                            "the file is not a Quorvane mail file (its %1 is not a table)")
                    .arg(QLatin1String(t)));
    }
}

// A value of an imported file as the column's declared type, or null: the file is outside input, and what is
// stored as it stands would be read later as something else (a path in Ran, a script in a number).
QVariant textValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return v;
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return QVariant(); // null, or bytes of no stated encoding
    }
}

QVariant integerValue(const QVariant& v, qint64 low, qint64 high, const QVariant& otherwise)
{
    qint64 n = 0;
    if (v.typeId() == QMetaType::LongLong) {
        n = v.toLongLong();
    } else if (v.typeId() == QMetaType::Double && std::isfinite(v.toDouble()) &&
               std::abs(v.toDouble()) < 9.0e15) {
        n = qRound64(v.toDouble());
    } else {
        return otherwise;
    }
    return n >= low && n <= high ? QVariant(n) : otherwise;
}

QVariant importedValue(const QString& column, const QVariant& v)
{
    constexpr qint64 big = std::numeric_limits<int>::max();
    if (column == QLatin1String("Number")) return integerValue(v, -big, big, 0);
    if (column == QLatin1String("ImgIndex"))
        return integerValue(v, 0, 255, 5); // read, when not a picture index
    if (column == QLatin1String("AttImgIndex")) return integerValue(v, 0, 255, 5); // no attachment picture
    if (column == QLatin1String("AttCount")) return integerValue(v, 0, 100000, 0);
    return textValue(v);
}

// A Ran for an imported row, as a received message gets one: used by no row and naming no file there is, so
// the row never reaches files of another message (its own files stay with the file it came from).
int freshRan(SqliteDb& db, QSet<int>& drawn, const QStringList& attachmentNames)
{
    const QDir downloads(downloadsFolder());
    const int ran = MessageFiles::freeRan(db, [&](int candidate) {
        if (drawn.contains(candidate)) return true;
        for (const QString& name : attachmentNames)
            if (QFileInfo::exists(downloads.filePath(QString::number(candidate) + safeFileName(name))))
                return true;
        return false;
    });
    drawn.insert(ran);
    return ran;
}

// The same file by identity (device and inode), whatever the names.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A file of ours: the data and exchange files, the lock, or any file or log a connection holds.
bool usedByUs(const ExchangeFiles& files, const QString& path)
{
    return SqliteDb::holdsFile(path) || sameFile(path, files.mainFile) || sameFile(path, files.impExpFile) ||
           sameFile(path, files.dataFolder + DataFolderLock::fileName());
}

// Folder itself or anything below it, links resolved.
bool inside(const QString& path, const QString& folder)
{
    const QString f = QFileInfo(folder).canonicalFilePath();
    if (f.isEmpty()) return false;
    // The target may not be there yet: its folder is what counts (the name itself is replaced, not followed).
    QString at = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (at.isEmpty()) at = QDir::cleanPath(QFileInfo(path).absolutePath());
    return at == f || at.startsWith(f + u'/');
}

// Why path may not take an export: it lies among the received attachments or the messages' pictures, where
// a row may point at it (the message would then open a data file), or a file of ours is moved in and out.
QString ourFolderHolding(const QString& path)
{
    if (inside(path, downloadsFolder()))
        return QCoreApplication::translate("MailExchange",
                                           "the folder where Quorvane keeps received attachments");
    if (inside(path, tempFolder()))
        return QStringLiteral(
            "the folder where Quorvane keeps the pictures of messages and other files of its "
            "own");
    return {};
}

qint64 rowCount(SqliteDb& db, const QString& table)
{
    Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    const qint64 n = st.step() ? st.columnInt64(0) : 0;
    st.reset();
    return n;
}

// Rows are copied in batches of this many (the progress moves by one batch), each import batch committed on
// its own so other writers of the data file never wait long.
constexpr int kBatch = 500;
constexpr qint64 kBatchMs = 20;
// And at most about this much text in memory.
constexpr qint64 kBatchBytes = 16 << 20;

// The last failure on db was a page that does not read as one (damage on disk, not a full disk or a lock).
bool readDamage(SqliteDb& db)
{
    const int code = sqlite3_errcode(db.handle()) & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

struct Rescued
{
    qint64 lost = 0;
};

// The rows of main.<table> past rowid after, copied into x.<table> one by one where they still read, as
// SQLite's own recovery does. Which rows there are is taken from the table where it can be walked (a damaged
// stretch stepped over) and from its indexes, which name every row again: a row named but unreadable is lost.
template <class InTransaction, class Saved>
Rescued rescueRows(SqliteDb& db, const QString& table, qint64 after, InTransaction&& inTransaction,
                   Saved&& saved)
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    std::set<qint64> ids;
    // Each read on its own: a damaged page ends the transaction it is read in.
    {
        Statement next = db.prepare(
            QStringLiteral("SELECT rowid FROM main.%1 WHERE rowid > ?1 ORDER BY rowid LIMIT 1").arg(table));
        // 1: the row after x is there (in found), 0: none, -1: the way there does not read.
        auto seek = [&next](qint64 x, qint64* found) {
            int r = -1;
            next.bind(1, x);
            try {
                r = next.step() ? 1 : 0;
                if (r == 1) *found = next.columnInt64(0);
            } catch (const StoreError&) {
            }
            next.reset();
            return r;
        };
        for (qint64 at = after, found = 0;;) {
            const int r = seek(at, &found);
            if (r == 0) break;
            if (r == 1) {
                ids.insert(found);
                at = found;
                continue;
            }
            // The first point past the damage from where the table reads again: doubling, then halving.
            qint64 lo = at;
            qint64 hi = at;
            bool reads = false;
            for (quint64 step = 1; !reads && hi < top; step = qMin<quint64>(step * 2, quint64(top))) {
                lo = hi;
                hi = quint64(top) - quint64(at) < step ? top : qint64(quint64(at) + step);
                reads = seek(hi, &found) >= 0;
            }
            if (!reads) break;
            while (quint64(hi) - quint64(lo) > 1) {
                const qint64 mid = qint64(quint64(lo) + (quint64(hi) - quint64(lo)) / 2);
                (seek(mid, &found) >= 0 ? hi : lo) = mid;
            }
            at = hi;
        }
        Statement indexes =
            db.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?1, 'main') WHERE partial = 0"));
        indexes.bind(1, table);
        QStringList names;
        while (indexes.step())
            names << indexes.column(0).toString();
        indexes.reset();
        for (const QString& index : std::as_const(names)) {
            Statement rows =
                db.prepare(QStringLiteral("SELECT rowid FROM main.%1 INDEXED BY %2 WHERE rowid > ?1")
                               .arg(table, quoteIdentifier(index)));
            rows.bind(1, after);
            try {
                while (rows.step())
                    ids.insert(rows.columnInt64(0));
            } catch (const StoreError&) {
                // The index is damaged past here: what it named so far still counts.
            }
            rows.reset();
        }
    }
    const QStringList columns = QString(exported()).split(u',');
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?%1").arg(i + 1);
    Statement read =
        db.prepare(QStringLiteral("SELECT %2 FROM main.%1 WHERE rowid = ?1").arg(table, columns.join(u',')));
    Statement write = db.prepare(QStringLiteral("INSERT INTO x.%1 (%2,\"Select\") VALUES (%3,0)")
                                     .arg(table, columns.join(u','), marks.join(u',')));
    Rescued r;
    for (auto it = ids.cbegin(); it != ids.cend();) {
        // Read outside the write: a damaged page read inside it would take the batch's writes along.
        QList<QVariantList> batch;
        qint64 bytes = 0;
        for (; it != ids.cend() && batch.size() < kBatch && bytes < kBatchBytes; ++it) {
            QVariantList values;
            read.bind(1, *it);
            try {
                if (read.step())
                    for (int i = 0; i < columns.size(); ++i) {
                        values << read.column(i);
                        bytes += values.last().toString().size() * 2;
                    }
            } catch (const StoreError&) {
                if (!readDamage(db)) throw;
                ++r.lost;
            }
            read.reset();
            if (!values.isEmpty()) batch << values; // else lost, or deleted since it was named
        }
        inTransaction([&] {
            for (const QVariantList& values : std::as_const(batch)) {
                for (int i = 0; i < values.size(); ++i)
                    write.bind(i + 1, values[i]);
                write.run();
            }
        });
        saved(int(batch.size()));
    }
    return r;
}

// True the first time key is seen.
bool firstTime(QSet<QString>& seen, const QString& key)
{
    if (seen.contains(key)) return false;
    seen.insert(key);
    return true;
}

// Runs work in a transaction of its own on db.
void inTransaction(SqliteDb& db, const std::function<void()>& work)
{
    db.exec(QStringLiteral("BEGIN"));
    try {
        work();
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // SQLite may have rolled back itself (a damaged page does that).
        if (db.inTransaction()) db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// One export: the folders' rows into the exchange file, a copy of it beside path carrying the rows' files,
// and that copy renamed to path once it is whole.
class Exporter
{
  public:
    Exporter(SqliteDb& db, const ExchangeFiles& files, const QString& path, const ExchangeProgress& progress)
        : m_db(db), m_files(files), m_path(path), m_partial(path + QStringLiteral(".partial")),
          m_progress(progress)
    {
    }

    MailExchange run()
    {
        if (const QString refused = refusal(); !refused.isEmpty()) {
            m_r.message = refused;
            return m_r;
        }
        try {
            withAttached(m_db, m_files.impExpFile, [this] { copyRows(); });
            // A copy that holds every committed row, put in place only once it is whole.
            removeDatabaseFiles(m_partial);
            backupDatabase(m_files.impExpFile, m_partial);
            // The rows' files go into the copy only: the data folder's exchange file never holds them twice
            // over.
            withAttached(
                m_db, m_partial, [this] { carryFiles(); }, "y");
            if (!syncFile(m_partial))
                throw StoreError(QStringLiteral("\"%1\" could not be written").arg(m_partial));
            verifyDatabase(m_partial);
            // Replaces an earlier export in one step: the name never stands for nothing or a half file.
            if (::rename(QFile::encodeName(m_partial).constData(), QFile::encodeName(m_path).constData()) !=
                0)
                throw StoreError(QStringLiteral("\"%1\" could not be written").arg(m_path));
        } catch (const StoreError& e) {
            removeDatabaseFiles(m_partial);
            m_r.message =
                QCoreApplication::translate("MailExchange", "The mail was not exported: %1.").arg(e.text());
            return m_r;
        }
        m_r.ok = true;
        if (m_r.lost > 0)
            m_r.message =
                QCoreApplication::translate(
                    "MailExchange", "The data file is damaged: %1 messages were exported to \"%2\"; %3 could "
                                    "not be read and are not in it.")
                    .arg(m_r.rows)
                    .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()))
                    .arg(m_r.lost);
        return m_r;
    }

  private:
    // Why path cannot take the export, or nothing.
    QString refusal() const
    {
        // Put in place by a rename, the copy would replace a file we have open (the data file itself, say).
        for (const QString& f : {m_path, m_partial})
            if (usedByUs(m_files, f))
                return QCoreApplication::translate(
                           "MailExchange", "The mail was not exported: \"%1\" is a data file Quorvane uses; "
                                           "choose another name.")
                    .arg(QDir::toNativeSeparators(QFileInfo(f).absoluteFilePath()));
        if (const QString ours = ourFolderHolding(m_path); !ours.isEmpty())
            return QCoreApplication::translate(
                       "MailExchange", "The mail was not exported: \"%1\" lies in %2; choose another folder.")
                .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()), ours);
        return {};
    }

    // With the exchange file attached as x. Batch by batch, each its own transaction: the exchange file is
    // written, the data file only read, and no reader of ours holds the data file's log for the whole copy (a
    // checkpoint would wait).
    void copyRows()
    {
        qint64 total = 0;
        try {
            inTransaction(m_db, [&] {
                total = rowCount(m_db, QStringLiteral("main.Inbox")) +
                        rowCount(m_db, QStringLiteral("main.Spam"));
            });
        } catch (const StoreError&) {
            total = 0; // a damaged file: the bar moves without an end
        }
        // Each row counts twice: once copied, once its files carried.
        m_steps = 2 * total;
        if (m_progress) m_progress(0, int(m_steps));
        for (const char* t : kFolders)
            copyFolder(QLatin1String(t));
    }

    void copyFolder(const QString& name)
    {
        inTransaction(m_db, [&] { m_db.exec(QStringLiteral("DELETE FROM x.%1").arg(name)); });
        Statement batch =
            m_db.prepare(QStringLiteral("INSERT INTO x.%1 (%2,\"Select\") SELECT %2,0 FROM main.%1 "
                                        "WHERE rowid > ?1 AND rowid <= ?2 ORDER BY rowid")
                             .arg(name, exported()));
        Statement last =
            m_db.prepare(QStringLiteral("SELECT max(rowid) FROM (SELECT rowid FROM main.%1 WHERE "
                                        "rowid > ?1 ORDER BY rowid LIMIT %2)")
                             .arg(name)
                             .arg(kBatch));
        qint64 after = std::numeric_limits<qint64>::min();
        for (bool more = true; more;) {
            bool damaged = false;
            try {
                inTransaction(m_db, [&] {
                    try {
                        more = copyBatch(batch, last, after);
                    } catch (const StoreError&) {
                        damaged = readDamage(m_db);
                        throw;
                    }
                });
            } catch (const StoreError&) {
                if (!damaged) throw;
                rescueFolder(name, after);
                more = false;
            }
            if (more && m_progress) m_progress(m_r.rows, int(m_steps));
        }
    }

    // The next batch of rows past after; false when there was none.
    bool copyBatch(Statement& batch, Statement& last, qint64& after)
    {
        last.bind(1, after);
        const bool more = last.step() && last.column(0).isValid() && !last.column(0).isNull();
        const qint64 upTo = more ? last.columnInt64(0) : 0;
        last.reset();
        if (!more) return false;
        batch.bind(1, after);
        batch.bind(2, upTo);
        batch.run();
        m_r.rows += m_db.changes();
        after = upTo;
        return true;
    }

    // What the damage spares is what the user's mail is now: saved row by row.
    void rescueFolder(const QString& name, qint64 after)
    {
        const Rescued saved = rescueRows(
            m_db, name, after, [this](const std::function<void()>& work) { inTransaction(m_db, work); },
            [&](int rows) {
                m_r.rows += rows;
                if (m_progress) m_progress(m_r.rows, int(m_steps));
            });
        m_r.lost += saved.lost;
    }

    // With the copy attached as y.
    void carryFiles()
    {
        // The copy is seen by nobody until it is whole and renamed: no journal, one sync at the end.
        m_db.exec(QStringLiteral("PRAGMA y.journal_mode=OFF"));
        m_db.exec(QStringLiteral("PRAGMA y.synchronous=OFF"));
        m_db.exec(QStringLiteral("BEGIN"));
        try {
            qint64 carried = 0;
            CarriedFiles::add(m_db, QStringLiteral("y"), [&] {
                ++carried;
                if (m_progress && (carried % 64 == 0 || carried == m_r.rows))
                    m_progress(int(m_r.rows + carried), int(m_steps));
            });
            m_db.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            // Without a journal there is nothing to roll back to; the copy goes whole.
            try {
                m_db.exec(QStringLiteral("ROLLBACK"));
            } catch (const StoreError&) {
            }
            throw;
        }
    }

    SqliteDb& m_db;
    const ExchangeFiles& m_files;
    const QString& m_path;
    const QString m_partial;
    const ExchangeProgress& m_progress;
    MailExchange m_r;
    qint64 m_steps = 0; // of the progress
};

// A row read from an exchange file, checked, with its new Ran and the files restored for it.
struct ImportedRow
{
    QVariantList values;
    int ran = 0;
    CarriedFiles::Restored files;
};

// The statements that import one folder of an exchange file.
struct FolderImport
{
    QString table;
    Statement rows;       // the file's rows, after a rowid
    Statement write;      // one row into the folder
    Statement sameFrom;   // a message the folder has, by its sender
    Statement sameNoFrom; // the same for a message without a sender
};

// One import of an exchange file: the file taken and copied, then its folders' rows in batches, each batch's
// files on disk before its rows are committed; when a batch fails, the batches before it are taken out again.
class Importer
{
  public:
    Importer(SqliteDb& db, const ExchangeFiles& files, const QString& path, const ExchangeProgress& progress,
             const std::function<void()>& beforeCommit)
        : m_db(db), m_files(files), m_path(path), m_progress(progress), m_beforeCommit(beforeCommit),
          // Read through a copy of our own: the chosen file is never opened for writing.
          m_copy(QDir(files.dataFolder)
                     .filePath(QStringLiteral("import-%1.tmp").arg(QCoreApplication::applicationPid()))),
          // Each file is named here before it is made: when this process is killed, the next start takes away
          // those of rows that were never committed (see removeImportLeftovers).
          m_journal(QDir(files.dataFolder).filePath(importJournalName(QCoreApplication::applicationPid())))
    {
    }

    MailExchange run()
    {
        // The file is taken once, without opening it (closing an O_PATH descriptor drops no lock), and every
        // check and read after goes through that descriptor: a name swapped meanwhile for a link to our data
        // file or for a pipe that blocks every read changes nothing.
        const int taken = ::open(QFile::encodeName(m_path).constData(), O_PATH | O_CLOEXEC);
        const auto release = qScopeGuard([taken] {
            if (taken >= 0) ::close(taken);
        });
        struct stat st
        {
        };
        if (taken < 0 || ::fstat(taken, &st) != 0 || !S_ISREG(st.st_mode)) {
            m_r.message = taken < 0 ? QCoreApplication::translate("MailExchange", "Nothing was imported: %1.")
                                          .arg(systemProblem(errno))
                                    : QCoreApplication::translate(
                                          "MailExchange",
                                          "Nothing was imported: the file is not a Quorvane mail file.");
            return m_r;
        }
        m_file = QStringLiteral("/proc/self/fd/%1").arg(taken);
        // Our own files are never opened through a second descriptor: closing it would drop SQLite's locks on
        // them.
        if (usedByUs(m_files, m_file)) {
            m_r.message = QCoreApplication::translate(
                              "MailExchange", "Nothing was imported: \"%1\" is a data file Quorvane uses.")
                              .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()));
            return m_r;
        }
        if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_r.message = QCoreApplication::translate("MailExchange", "Nothing was imported: %1.")
                              .arg(m_journal.errorString());
            return m_r;
        }
        const auto dropJournal = qScopeGuard([this] { m_journal.remove(); });
        try {
            copyFile();
            withAttached(m_db, m_copy, [this] { importCopy(); });
        } catch (const StoreError& e) {
            QFile::remove(m_copy);
            m_r.rows = 0;
            m_r.message = QCoreApplication::translate("MailExchange", "Nothing was imported: %1.")
                              .arg(QString(e.text()).replace(m_file, m_path));
            return m_r;
        }
        QFile::remove(m_copy);
        m_r.ok = true;
        return m_r;
    }

  private:
    void copyFile()
    {
        QFile head(m_file);
        if (!head.open(QIODevice::ReadOnly)) throw StoreError(head.errorString());
        if (head.read(16) != QByteArray("SQLite format 3\0", 16))
            throw StoreError(
                QCoreApplication::translate("MailExchange", "the file is not a Quorvane mail file"));
        head.close();
        QFile::remove(m_copy);
        backupDatabase(m_file, m_copy);
        verifyDatabase(m_copy);
    }

    // With the copy attached as x.
    void importCopy()
    {
        checkExchangeFile(m_db);
        m_withFiles = CarriedFiles::present(m_db, QStringLiteral("x"));
        chooseColumns();
        m_total = rowCount(m_db, QStringLiteral("x.Inbox")) + rowCount(m_db, QStringLiteral("x.Spam"));
        if (m_progress) m_progress(0, int(m_total));
        try {
            for (const char* t : kFolders)
                importFolder(QLatin1String(t));
        } catch (const StoreError&) {
            takeBackCommitted();
            throw;
        }
    }

    void chooseColumns()
    {
        m_columns = MessageRows::carriedColumns();
        m_columns.removeAll(QStringLiteral("Ran"));
        m_columns << QStringLiteral("MessageId");
        const auto at = [this](const char* c) { return int(m_columns.indexOf(QLatin1String(c))); };
        m_attName = at("AttName");
        m_msg = at("Msg");
        m_plain = at("PureMsg");
        m_dateText = at("DateTimeStr");
        m_sameAs = {at("FromEmailAddress"), at("Subject"), at("DateTimeStr"), at("MessageId")};
    }

    FolderImport prepareFolder(const QString& table)
    {
        QStringList read;
        QStringList written;
        QStringList marks;
        for (const QString& c : std::as_const(m_columns)) {
            // A file written before the identifier was exported has no value there.
            read << (c == QLatin1String("MessageId") && !hasColumn(m_db, table, c) ? QStringLiteral("NULL")
                                                                                   : quoteIdentifier(c));
            written << quoteIdentifier(c);
            marks << QStringLiteral("?%1").arg(marks.size() + 1);
        }
        FolderImport f;
        f.table = table;
        // Row by row through bound values: each value is checked, and Ran is drawn here.
        f.rows = m_db.prepare(QStringLiteral("SELECT rowid,Ran,%2 FROM x.%1 WHERE rowid > ?1 ORDER BY rowid")
                                  .arg(table, read.join(u',')));
        // The file keeps the date as text only: the date a list sorts by is read from it.
        f.write = m_db.prepare(
            QStringLiteral("INSERT INTO main.%1 (%2,\"Ran\",\"Select\",%5) VALUES (%3,?%4,0,?%6)")
                .arg(table, written.join(u','), marks.join(u','))
                .arg(m_columns.size() + 1)
                .arg(quoteIdentifier(messageDateColumn()))
                .arg(m_columns.size() + 2));
        // A message the folder has: the same sender, subject, date, identifier (an empty one the same as
        // none) and text. Two copies a server kept of one identifier may differ (a list's footer, a resent
        // message): both are kept. The sender finds it through the folder's index.
        const QString rest =
            QStringLiteral(" AND coalesce(Subject,'') = ?2 AND coalesce(DateTimeStr,'') "
                           "= ?3 AND coalesce(MessageId,'') = ?4 AND coalesce(PureMsg,'') = ?5 "
                           "LIMIT 1");
        f.sameFrom = m_db.prepare(
            QStringLiteral("SELECT 1 FROM main.%1 WHERE FromEmailAddress = ?1 COLLATE NOCASE AND "
                           "FromEmailAddress = ?1")
                .arg(table) +
            rest);
        f.sameNoFrom = m_db.prepare(
            QStringLiteral("SELECT 1 FROM main.%1 WHERE coalesce(FromEmailAddress,'') = ?1").arg(table) +
            rest);
        return f;
    }

    void importFolder(const QString& table)
    {
        FolderImport f = prepareFolder(table);
        m_thisImport.clear();
        QVector<qint64>& mine = m_added[table];
        qint64 after = std::numeric_limits<qint64>::min();
        for (bool more = true; more;) {
            QList<ImportedRow> batch;
            // Files restored for rows that then were not committed go again.
            auto dropFiles = qScopeGuard([&batch] {
                for (const ImportedRow& row : std::as_const(batch))
                    CarriedFiles::remove(row.files);
            });
            more = readBatch(f, after, batch);
            // The files are on disk before any row points at them.
            QList<CarriedFiles::Restored> restored;
            for (const ImportedRow& row : std::as_const(batch))
                restored << row.files;
            CarriedFiles::sync(restored);
            if (m_beforeCommit) m_beforeCommit();
            const QVector<qint64> ids = commitBatch(f.write, batch);
            dropFiles.dismiss();
            Transaction::letWaitingWritersIn();
            mine += ids;
            m_restoredAll += restored;
            m_r.rows += int(ids.size());
            if (more && m_progress) m_progress(m_done, int(m_total));
        }
    }

    // The next rows of the file past after, those the folder does not have yet into batch; false once the
    // file has no more.
    bool readBatch(FolderImport& f, qint64& after, QList<ImportedRow>& batch)
    {
        bool more = false;
        qint64 bytes = 0;
        QElapsedTimer clock;
        clock.start();
        f.rows.bind(1, after);
        while (batch.size() < kBatch && clock.elapsed() < kBatchMs && bytes < kBatchBytes && f.rows.step()) {
            more = true;
            ++m_done;
            after = f.rows.columnInt64(0);
            ImportedRow row;
            for (int i = 0; i < m_columns.size(); ++i)
                row.values << importedValue(m_columns[i], f.rows.column(i + 2));
            if (alreadyThere(f, row)) {
                ++m_r.skipped;
                continue;
            }
            row.ran = freshRan(m_db, m_drawn, row.values[m_attName].toString().split(QStringLiteral(", ")));
            if (m_withFiles) restoreFiles(row, f.rows.column(1));
            bytes += row.values[m_msg].toString().size() * 2 + 1024;
            batch.append(std::move(row));
        }
        f.rows.reset();
        return more;
    }

    // In the folder already, or taken from the file earlier in this import.
    bool alreadyThere(FolderImport& f, const ImportedRow& row)
    {
        QStringList key;
        for (const int i : m_sameAs)
            key << row.values[i].toString();
        // The plain text: the HTML body's picture references are rewritten on import, the text is not.
        const QString body = m_plain >= 0 ? row.values[m_plain].toString() : QString();
        Statement& same = key[0].isEmpty() ? f.sameNoFrom : f.sameFrom;
        for (int i = 0; i < 4; ++i)
            same.bind(i + 1, key[i]);
        same.bind(5, body);
        key << QString::fromLatin1(
            QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha256).toHex());
        const bool there = same.step();
        same.reset();
        return there || !firstTime(m_thisImport, key.join(QChar(0x1f)));
    }

    // The files the file carries for the row, named in the journal first, restored under its new Ran.
    void restoreFiles(ImportedRow& row, const QVariant& oldRan)
    {
        const QString attachments = row.values[m_attName].toString();
        QStringList line{QString::number(row.ran)};
        for (const QString& n : attachments.split(QStringLiteral(", "), Qt::SkipEmptyParts))
            line << QString::number(row.ran) + safeFileName(n);
        if (m_journal.write(line.join(u'\t').toUtf8() + '\n') < 0 || !m_journal.flush())
            throw StoreError(m_journal.errorString());
        row.files = CarriedFiles::restore(m_db, QStringLiteral("x"), oldRan, row.ran, attachments,
                                          row.values[m_msg].toString());
        if (!row.files.files.isEmpty() && !row.values[m_msg].isNull()) row.values[m_msg] = row.files.msg;
    }

    QVector<qint64> commitBatch(Statement& write, const QList<ImportedRow>& batch)
    {
        QVector<qint64> ids;
        Transaction tx(m_db.shared_from_this());
        for (const ImportedRow& row : batch) {
            for (int i = 0; i < m_columns.size(); ++i)
                write.bind(i + 1, row.values[i]);
            write.bind(int(m_columns.size()) + 1, row.ran);
            const QDateTime when = storedDateTime(row.values[m_dateText].toString());
            write.bind(int(m_columns.size()) + 2,
                       when.isValid() ? QVariant(when.toSecsSinceEpoch()) : QVariant());
            write.run();
            ids.append(m_db.lastInsertRowId());
        }
        tx.commit();
        return ids;
    }

    // Batches already committed go again, with their files; the error is what the user hears of.
    void takeBackCommitted()
    {
        try {
            Transaction tx(m_db.shared_from_this());
            for (auto it = m_added.cbegin(); it != m_added.cend(); ++it) {
                Statement del =
                    m_db.prepare(QStringLiteral("DELETE FROM main.%1 WHERE rowid = ?1").arg(it.key()));
                for (const qint64 id : it.value()) {
                    del.bind(1, id);
                    del.run();
                }
            }
            tx.commit();
        } catch (const StoreError& e) {
            throw StoreError(
                QCoreApplication::translate("MailExchange", "%1; %2 messages imported before stay")
                    .arg(e.text())
                    .arg(m_r.rows));
        }
        for (const CarriedFiles::Restored& f : std::as_const(m_restoredAll))
            CarriedFiles::remove(f);
    }

    SqliteDb& m_db;
    const ExchangeFiles& m_files;
    const QString& m_path;
    const ExchangeProgress& m_progress;
    const std::function<void()>& m_beforeCommit;
    const QString m_copy;
    QFile m_journal;
    QString m_file; // the taken file, through its descriptor
    MailExchange m_r;
    bool m_withFiles = false;
    QStringList m_columns;
    int m_attName = -1;
    int m_msg = -1;
    int m_plain = -1;
    int m_dateText = -1;
    std::array<int, 4> m_sameAs{};
    qint64 m_total = 0;
    int m_done = 0;
    QSet<int> m_drawn;
    QSet<QString> m_thisImport; // rows taken from the file, not yet all committed
    // The rows added so far, by folder: taken out again when a later batch fails, so a failed import adds
    // nothing.
    QHash<QString, QVector<qint64>> m_added;
    QList<CarriedFiles::Restored> m_restoredAll; // the files of the rows committed so far
};

} // namespace

ExchangeFiles ExchangeFiles::of(const Tdm& dm)
{
    return {dm.mainFilePath(), dm.impExpFilePath(), dm.DataFolder};
}

MailExchange exportMail(SqliteDb& db, const ExchangeFiles& files, const QString& path,
                        const ExchangeProgress& progress)
{
    return Exporter(db, files, path, progress).run();
}

MailExchange exportMail(Tdm& dm, const QString& path)
{
    try {
        auto db = SqliteDb::openExisting(dm.mainFilePath());
        return exportMail(*db, ExchangeFiles::of(dm), path, {});
    } catch (const StoreError& e) {
        return {false, 0,
                QCoreApplication::translate("MailExchange", "The mail was not exported: %1.").arg(e.text())};
    }
}

MailExchange importMail(SqliteDb& db, const ExchangeFiles& files, const QString& path,
                        const ExchangeProgress& progress, const std::function<void()>& beforeCommit)
{
    return Importer(db, files, path, progress, beforeCommit).run();
}

QString importedText(const MailExchange& r)
{
    // One has a sentence of its own, so English reads right without a catalogue too.
    return (r.rows == 1
                ? QCoreApplication::translate("MailExchange", "1 message imported, %1 already present")
                : QCoreApplication::translate("MailExchange", "%n messages imported, %1 already present",
                                              nullptr, int(r.rows)))
        .arg(r.skipped);
}

MailExchange importMail(Tdm& dm, const QString& path)
{
    MailExchange r;
    try {
        auto db = SqliteDb::openExisting(dm.mainFilePath());
        r = importMail(*db, ExchangeFiles::of(dm), path, {});
    } catch (const StoreError& e) {
        return {false, 0,
                QCoreApplication::translate("MailExchange", "Nothing was imported: %1.").arg(e.text())};
    }
    if (r.ok) {
        dm.Inbox->reloadAfter(Dataset::Change::Inserted, dm.Inbox->currentRowId(), dm.Inbox->recNo() - 1);
        dm.Spam->reloadAfter(Dataset::Change::Inserted, dm.Spam->currentRowId(), dm.Spam->recNo() - 1);
    }
    return r;
}

} // namespace qv
