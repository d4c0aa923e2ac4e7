#include "folders/MailExchange.h"

#include "folders/CarriedFiles.h"
#include "folders/MessageFiles.h"
#include "mail/MimeSupport.h"
#include "store/DataFolder.h"
#include "store/DataFolderLock.h"
#include "store/DateDisplay.h"
#include "store/FileCopy.h"
#include "store/MessageRows.h"
#include "store/Schema.h"
#include "store/dmUnit.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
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
                throw StoreError(QStringLiteral("the file is not a Quorvane mail file (its %1 has no %2)")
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
            throw StoreError(QStringLiteral("the file is not a Quorvane mail file (its %1 is not a table)")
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
        return QStringLiteral("the folder where Quorvane keeps received attachments");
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

} // namespace

ExchangeFiles ExchangeFiles::of(const Tdm& dm)
{
    return {dm.mainFilePath(), dm.impExpFilePath(), dm.DataFolder};
}

MailExchange exportMail(SqliteDb& db, const ExchangeFiles& files, const QString& path,
                        const ExchangeProgress& progress)
{
    MailExchange r;
    qint64 steps = 0; // of the progress
    const QString partial = path + QStringLiteral(".partial");
    // Put in place by a rename, the copy would replace a file we have open (the data file itself, say).
    for (const QString& f : {path, partial})
        if (usedByUs(files, f)) {
            r.message =
                QStringLiteral(
                    "The mail was not exported: \"%1\" is a data file Quorvane uses; choose another name.")
                    .arg(QDir::toNativeSeparators(QFileInfo(f == path ? path : partial).absoluteFilePath()));
            return r;
        }
    if (const QString ours = ourFolderHolding(path); !ours.isEmpty()) {
        r.message = QStringLiteral("The mail was not exported: \"%1\" lies in %2; choose another folder.")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), ours);
        return r;
    }
    try {
        withAttached(db, files.impExpFile, [&] {
            // Batch by batch, each its own transaction: the exchange file is written, the data file only
            // read, and no reader of ours holds the data file's log for the whole copy (a checkpoint would
            // wait).
            auto inTransaction = [&db](const std::function<void()>& work) {
                db.exec(QStringLiteral("BEGIN"));
                try {
                    work();
                    db.exec(QStringLiteral("COMMIT"));
                } catch (...) {
                    // SQLite may have rolled back itself (a damaged page does that).
                    if (db.inTransaction()) db.exec(QStringLiteral("ROLLBACK"));
                    throw;
                }
            };
            qint64 total = 0;
            try {
                inTransaction([&] {
                    total = rowCount(db, QStringLiteral("main.Inbox")) +
                            rowCount(db, QStringLiteral("main.Spam"));
                });
            } catch (const StoreError&) {
                total = 0; // a damaged file: the bar moves without an end
            }
            // Each row counts twice: once copied, once its files carried.
            steps = 2 * total;
            if (progress) progress(0, int(steps));
            for (const char* t : kFolders) {
                const QString name = QLatin1String(t);
                inTransaction([&] { db.exec(QStringLiteral("DELETE FROM x.%1").arg(name)); });
                Statement batch = db.prepare(
                    QStringLiteral(
                        "INSERT INTO x.%1 (%2,\"Select\") SELECT %2,0 FROM main.%1 WHERE rowid > ?1 AND "
                        "rowid <= ?2 ORDER BY rowid")
                        .arg(name, exported()));
                Statement last = db.prepare(
                    QStringLiteral("SELECT max(rowid) FROM (SELECT rowid FROM main.%1 WHERE rowid > ?1 "
                                   "ORDER BY rowid LIMIT %2)")
                        .arg(name)
                        .arg(kBatch));
                qint64 after = std::numeric_limits<qint64>::min();
                for (bool more = true; more;) {
                    bool damaged = false;
                    try {
                        inTransaction([&] {
                            try {
                                last.bind(1, after);
                                more = last.step() && last.column(0).isValid() && !last.column(0).isNull();
                                const qint64 upTo = more ? last.columnInt64(0) : 0;
                                last.reset();
                                if (!more) return;
                                batch.bind(1, after);
                                batch.bind(2, upTo);
                                batch.run();
                                r.rows += db.changes();
                                after = upTo;
                            } catch (const StoreError&) {
                                damaged = readDamage(db);
                                throw;
                            }
                        });
                    } catch (const StoreError&) {
                        if (!damaged) throw;
                        // What the damage spares is what the user's mail is now: saved row by row.
                        const Rescued saved = rescueRows(db, name, after, inTransaction, [&](int rows) {
                            r.rows += rows;
                            if (progress) progress(r.rows, int(steps));
                        });
                        r.lost += saved.lost;
                        more = false;
                    }
                    if (more && progress) progress(r.rows, int(steps));
                }
            }
        });
        // A copy that holds every committed row, put in place only once it is whole.
        removeDatabaseFiles(partial);
        backupDatabase(files.impExpFile, partial);
        // The rows' files go into the copy only: the data folder's exchange file never holds them twice over.
        withAttached(
            db, partial,
            [&] {
                // The copy is seen by nobody until it is whole and renamed: no journal, one sync at the end.
                db.exec(QStringLiteral("PRAGMA y.journal_mode=OFF"));
                db.exec(QStringLiteral("PRAGMA y.synchronous=OFF"));
                db.exec(QStringLiteral("BEGIN"));
                try {
                    qint64 carried = 0;
                    CarriedFiles::add(db, QStringLiteral("y"), [&] {
                        ++carried;
                        if (progress && (carried % 64 == 0 || carried == r.rows))
                            progress(int(r.rows + carried), int(steps));
                    });
                    db.exec(QStringLiteral("COMMIT"));
                } catch (...) {
                    // Without a journal there is nothing to roll back to; the copy goes whole.
                    try {
                        db.exec(QStringLiteral("ROLLBACK"));
                    } catch (const StoreError&) {
                    }
                    throw;
                }
            },
            "y");
        if (!syncFile(partial)) throw StoreError(QStringLiteral("\"%1\" could not be written").arg(partial));
        verifyDatabase(partial);
        // Replaces an earlier export in one step: the name never stands for nothing or a half file.
        if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0)
            throw StoreError(QStringLiteral("\"%1\" could not be written").arg(path));
    } catch (const StoreError& e) {
        removeDatabaseFiles(partial);
        r.message = QStringLiteral("The mail was not exported: %1.").arg(e.text());
        return r;
    }
    r.ok = true;
    if (r.lost > 0)
        r.message = QStringLiteral("The data file is damaged: %1 messages were exported to \"%2\"; %3 could "
                                   "not be read and are not in it.")
                        .arg(r.rows)
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
                        .arg(r.lost);
    return r;
}

MailExchange exportMail(Tdm& dm, const QString& path)
{
    try {
        auto db = SqliteDb::openExisting(dm.mainFilePath());
        return exportMail(*db, ExchangeFiles::of(dm), path, {});
    } catch (const StoreError& e) {
        return {false, 0, QStringLiteral("The mail was not exported: %1.").arg(e.text())};
    }
}

MailExchange importMail(SqliteDb& db, const ExchangeFiles& files, const QString& path,
                        const ExchangeProgress& progress, const std::function<void()>& beforeCommit)
{
    MailExchange r;
    // Read through a copy of our own: the chosen file is never opened for writing.
    const QString copy =
        QDir(files.dataFolder)
            .filePath(QStringLiteral("import-%1.tmp").arg(QCoreApplication::applicationPid()));
    // The file is taken once, without opening it (closing an O_PATH descriptor drops no lock), and every
    // check and read after goes through that descriptor: a name swapped meanwhile for a link to our data file
    // or for a pipe that blocks every read changes nothing.
    const int taken = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    const auto release = qScopeGuard([taken] {
        if (taken >= 0) ::close(taken);
    });
    struct stat st
    {
    };
    if (taken < 0 || ::fstat(taken, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.message = taken < 0 ? QStringLiteral("Nothing was imported: %1.").arg(systemProblem(errno))
                              : QStringLiteral("Nothing was imported: the file is not a Quorvane mail file.");
        return r;
    }
    const QString file = QStringLiteral("/proc/self/fd/%1").arg(taken);
    // Our own files are never opened through a second descriptor: closing it would drop SQLite's locks on
    // them.
    if (usedByUs(files, file)) {
        r.message = QStringLiteral("Nothing was imported: \"%1\" is a data file Quorvane uses.")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
        return r;
    }
    // The rows added so far, by folder: taken out again when a later batch fails, so a failed import adds
    // nothing.
    QHash<QString, QVector<qint64>> added;
    // Each file is named here before it is made: when this process is killed, the next start takes away those
    // of rows that were never committed (see removeImportLeftovers).
    QFile journal(QDir(files.dataFolder).filePath(importJournalName(QCoreApplication::applicationPid())));
    if (!journal.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.message = QStringLiteral("Nothing was imported: %1.").arg(journal.errorString());
        return r;
    }
    const auto dropJournal = qScopeGuard([&journal] { journal.remove(); });
    try {
        QFile head(file);
        if (!head.open(QIODevice::ReadOnly)) throw StoreError(head.errorString());
        if (head.read(16) != QByteArray("SQLite format 3\0", 16))
            throw StoreError(QStringLiteral("the file is not a Quorvane mail file"));
        head.close();
        QFile::remove(copy);
        backupDatabase(file, copy);
        verifyDatabase(copy);
        withAttached(db, copy, [&] {
            checkExchangeFile(db);
            const bool withFiles = CarriedFiles::present(db, QStringLiteral("x"));
            QStringList columns = MessageRows::carriedColumns();
            columns.removeAll(QStringLiteral("Ran"));
            columns << QStringLiteral("MessageId");
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?%1").arg(i + 1);
            const auto at = [&columns](const char* c) { return int(columns.indexOf(QLatin1String(c))); };
            const int attName = at("AttName");
            const int msg = at("Msg");
            // The plain text: the HTML body's picture references are rewritten on import, the text is not.
            const int plain = at("PureMsg");
            const int dateText = at("DateTimeStr");
            const int sameAs[] = {at("FromEmailAddress"), at("Subject"), at("DateTimeStr"), at("MessageId")};
            const qint64 total =
                rowCount(db, QStringLiteral("x.Inbox")) + rowCount(db, QStringLiteral("x.Spam"));
            if (progress) progress(0, int(total));
            QSet<int> drawn;
            QList<CarriedFiles::Restored> restoredAll; // the files of the rows committed so far
            int done = 0;
            try {
                for (const char* t : kFolders) {
                    const QString table = QLatin1String(t);
                    QStringList read;
                    QStringList written;
                    for (const QString& c : std::as_const(columns)) {
                        // A file written before the identifier was exported has no value there.
                        read << (c == QLatin1String("MessageId") && !hasColumn(db, table, c)
                                     ? QStringLiteral("NULL")
                                     : quoteIdentifier(c));
                        written << quoteIdentifier(c);
                    }
                    // Row by row through bound values: each value is checked, and Ran is drawn here.
                    Statement rows = db.prepare(
                        QStringLiteral("SELECT rowid,Ran,%2 FROM x.%1 WHERE rowid > ?1 ORDER BY rowid")
                            .arg(table, read.join(u',')));
                    // The file keeps the date as text only: the date a list sorts by is read from it.
                    Statement write = db.prepare(
                        QStringLiteral("INSERT INTO main.%1 (%2,\"Ran\",\"Select\",%5) VALUES (%3,?%4,0,?%6)")
                            .arg(table, written.join(u','), marks.join(u','))
                            .arg(columns.size() + 1)
                            .arg(quoteIdentifier(messageDateColumn()))
                            .arg(columns.size() + 2));
                    // A message the folder has: the same sender, subject, date, identifier (an empty one the
                    // same as none) and text. Two copies a server kept of one identifier may differ (a list's
                    // footer, a resent message): both are kept. The sender finds it through the folder's
                    // index.
                    const QString rest =
                        QStringLiteral(" AND coalesce(Subject,'') = ?2 AND coalesce(DateTimeStr,'') "
                                       "= ?3 AND coalesce(MessageId,'') = ?4 AND coalesce(PureMsg,'') = ?5 "
                                       "LIMIT 1");
                    Statement sameFrom = db.prepare(
                        QStringLiteral("SELECT 1 FROM main.%1 WHERE FromEmailAddress = ?1 COLLATE NOCASE AND "
                                       "FromEmailAddress = ?1")
                            .arg(table) +
                        rest);
                    Statement sameNoFrom = db.prepare(
                        QStringLiteral("SELECT 1 FROM main.%1 WHERE coalesce(FromEmailAddress,'') = ?1")
                            .arg(table) +
                        rest);
                    QSet<QString> thisImport; // rows taken from the file, not yet all committed
                    QVector<qint64>& mine = added[table];
                    qint64 after = std::numeric_limits<qint64>::min();
                    for (bool more = true; more;) {
                        more = false;
                        struct Row
                        {
                            QVariantList values;
                            int ran = 0;
                            CarriedFiles::Restored files;
                        };
                        QList<Row> batch;
                        // Files restored for rows that then were not committed go again.
                        auto dropFiles = qScopeGuard([&batch] {
                            for (const Row& row : std::as_const(batch))
                                CarriedFiles::remove(row.files);
                        });
                        qint64 bytes = 0;
                        QElapsedTimer clock;
                        clock.start();
                        rows.bind(1, after);
                        while (batch.size() < kBatch && clock.elapsed() < kBatchMs && bytes < kBatchBytes &&
                               rows.step()) {
                            more = true;
                            ++done;
                            after = rows.columnInt64(0);
                            Row row;
                            for (int i = 0; i < columns.size(); ++i)
                                row.values << importedValue(columns[i], rows.column(i + 2));
                            QStringList key;
                            for (const int i : sameAs)
                                key << row.values[i].toString();
                            const QString body = plain >= 0 ? row.values[plain].toString() : QString();
                            Statement& same = key[0].isEmpty() ? sameNoFrom : sameFrom;
                            for (int i = 0; i < 4; ++i)
                                same.bind(i + 1, key[i]);
                            same.bind(5, body);
                            key << QString::fromLatin1(
                                QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha256).toHex());
                            const bool there = same.step();
                            same.reset();
                            if (there || !firstTime(thisImport, key.join(QChar(0x1f)))) {
                                ++r.skipped;
                                continue;
                            }
                            row.ran = freshRan(db, drawn,
                                               row.values[attName].toString().split(QStringLiteral(", ")));
                            if (withFiles) {
                                QStringList line{QString::number(row.ran)};
                                for (const QString& n : row.values[attName].toString().split(
                                         QStringLiteral(", "), Qt::SkipEmptyParts))
                                    line << QString::number(row.ran) + safeFileName(n);
                                if (journal.write(line.join(u'\t').toUtf8() + '\n') < 0 || !journal.flush())
                                    throw StoreError(journal.errorString());
                                row.files = CarriedFiles::restore(db, QStringLiteral("x"), rows.column(1),
                                                                  row.ran, row.values[attName].toString(),
                                                                  row.values[msg].toString());
                                if (!row.files.files.isEmpty() && !row.values[msg].isNull())
                                    row.values[msg] = row.files.msg;
                            }
                            bytes += row.values[msg].toString().size() * 2 + 1024;
                            batch.append(std::move(row));
                        }
                        rows.reset();
                        // The files are on disk before any row points at them.
                        QList<CarriedFiles::Restored> restored;
                        for (const Row& row : std::as_const(batch))
                            restored << row.files;
                        CarriedFiles::sync(restored);
                        if (beforeCommit) beforeCommit();
                        QVector<qint64> ids;
                        Transaction tx(db.shared_from_this());
                        for (const Row& row : std::as_const(batch)) {
                            for (int i = 0; i < columns.size(); ++i)
                                write.bind(i + 1, row.values[i]);
                            write.bind(int(columns.size()) + 1, row.ran);
                            const QDateTime when = storedDateTime(row.values[dateText].toString());
                            write.bind(int(columns.size()) + 2,
                                       when.isValid() ? QVariant(when.toSecsSinceEpoch()) : QVariant());
                            write.run();
                            ids.append(db.lastInsertRowId());
                        }
                        tx.commit();
                        dropFiles.dismiss();
                        Transaction::letWaitingWritersIn();
                        mine += ids;
                        restoredAll += restored;
                        r.rows += int(ids.size());
                        if (more && progress) progress(done, int(total));
                    }
                }
            } catch (const StoreError&) {
                // Batches already committed go again, with their files; the error is what the user hears of.
                try {
                    Transaction tx(db.shared_from_this());
                    for (auto it = added.cbegin(); it != added.cend(); ++it) {
                        Statement del =
                            db.prepare(QStringLiteral("DELETE FROM main.%1 WHERE rowid = ?1").arg(it.key()));
                        for (const qint64 id : it.value()) {
                            del.bind(1, id);
                            del.run();
                        }
                    }
                    tx.commit();
                } catch (const StoreError& e) {
                    throw StoreError(
                        QStringLiteral("%1; %2 messages imported before stay").arg(e.text()).arg(r.rows));
                }
                for (const CarriedFiles::Restored& f : std::as_const(restoredAll))
                    CarriedFiles::remove(f);
                throw;
            }
        });
    } catch (const StoreError& e) {
        QFile::remove(copy);
        r.rows = 0;
        r.message = QStringLiteral("Nothing was imported: %1.").arg(QString(e.text()).replace(file, path));
        return r;
    }
    QFile::remove(copy);
    r.ok = true;
    return r;
}

QString importedText(const MailExchange& r)
{
    return QStringLiteral("%1 %2 imported, %3 already present")
        .arg(r.rows)
        .arg(r.rows == 1 ? QStringLiteral("message") : QStringLiteral("messages"))
        .arg(r.skipped);
}

MailExchange importMail(Tdm& dm, const QString& path)
{
    MailExchange r;
    try {
        auto db = SqliteDb::openExisting(dm.mainFilePath());
        r = importMail(*db, ExchangeFiles::of(dm), path, {});
    } catch (const StoreError& e) {
        return {false, 0, QStringLiteral("Nothing was imported: %1.").arg(e.text())};
    }
    if (r.ok) {
        dm.Inbox->reloadAfter(Dataset::Change::Inserted, dm.Inbox->currentRowId(), dm.Inbox->recNo() - 1);
        dm.Spam->reloadAfter(Dataset::Change::Inserted, dm.Spam->currentRowId(), dm.Spam->recNo() - 1);
    }
    return r;
}

} // namespace qv
