#include "folders/MailExchange.h"

#include "store/DataFolderLock.h"
#include "folders/MessageFiles.h"
#include "mail/MimeSupport.h"
#include "store/DataFolder.h"
#include "store/FileCopy.h"
#include "store/MessageRows.h"
#include "store/dmUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QSet>
#include <cmath>
#include <cstdio>
#include <QScopeGuard>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>

namespace qv {

namespace {

const char* const kFolders[] = {"Inbox", "Spam"};

QString carried()
{
    QStringList q;
    for (const QString& c : MessageRows::carriedColumns()) q << quoteIdentifier(c);
    return q.join(u',');
}

// Runs work with the file attached to the main connection as "x".
template <class F> void withAttached(SqliteDb& db, const QString& file, F&& work)
{
    Statement attach = db.prepare(QStringLiteral("ATTACH DATABASE ?1 AS x"));
    attach.bind(1, file);
    attach.run();
    try {
        work();
    } catch (...) {
        db.exec(QStringLiteral("DETACH DATABASE x"));
        throw;
    }
    db.exec(QStringLiteral("DETACH DATABASE x"));
}

void checkExchangeFile(SqliteDb& db)
{
    for (const char* t : kFolders) {
        Statement st = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1, 'x')"));
        st.bind(1, QLatin1String(t));
        QStringList columns;
        while (st.step()) columns << st.column(0).toString().toLower();
        st.reset();
        for (const QString& c : MessageRows::carriedColumns())
            if (!columns.contains(c.toLower()))
                throw StoreError(QStringLiteral("the file is not a Quorvane mail file (its %1 has no %2)").arg(QLatin1String(t), c));
        // Rows are read from plain tables only: a view or virtual table would run the file's own SQL.
        Statement kind = db.prepare(QStringLiteral("SELECT type, sql FROM x.sqlite_schema WHERE name = ?1 COLLATE NOCASE"));
        kind.bind(1, QLatin1String(t));
        const bool plain = kind.step() && kind.column(0).toString() == QLatin1String("table") &&
                           !kind.column(1).toString().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
        kind.reset();
        if (!plain) throw StoreError(QStringLiteral("the file is not a Quorvane mail file (its %1 is not a table)").arg(QLatin1String(t)));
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
    } else if (v.typeId() == QMetaType::Double && std::isfinite(v.toDouble()) && std::abs(v.toDouble()) < 9.0e15) {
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
    if (column == QLatin1String("ImgIndex")) return integerValue(v, 0, 255, 5);        // read, when not a picture index
    if (column == QLatin1String("AttImgIndex")) return integerValue(v, 0, 255, 5);     // no attachment picture
    if (column == QLatin1String("AttCount")) return integerValue(v, 0, 100000, 0);
    return textValue(v);
}

// A Ran for an imported row, as a received message gets one: used by no row and naming no file there is, so
// the row never reaches files of another message (its own files stay with the file it came from).
int freshRan(Tdm& dm, QSet<int>& drawn, const QStringList& attachmentNames)
{
    const QDir downloads(downloadsFolder());
    const int ran = MessageFiles::freeRan(dm, [&](int candidate) {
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
    struct stat sa{};
    struct stat sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A file of ours: the data and exchange files, the lock, or any file or log a connection holds.
bool usedByUs(Tdm& dm, const QString& path)
{
    return SqliteDb::holdsFile(path) || sameFile(path, dm.mainFilePath()) || sameFile(path, dm.impExpFilePath()) ||
           sameFile(path, dm.DataFolder + DataFolderLock::fileName());
}

} // namespace

MailExchange exportMail(Tdm& dm, const QString& path)
{
    MailExchange r;
    auto db = dm.Inbox->database();
    const QString exchange = dm.impExpFilePath();
    const QString partial = path + QStringLiteral(".partial");
    // Put in place by a rename, the copy would replace a file we have open (the data file itself, say).
    for (const QString& f : {path, partial})
        if (usedByUs(dm, f)) {
            r.message = QStringLiteral("The mail was not exported: \"%1\" is a data file Quorvane uses; choose another name.")
                            .arg(QDir::toNativeSeparators(QFileInfo(f == path ? path : partial).absoluteFilePath()));
            return r;
        }
    try {
        if (!db) throw StoreError(QStringLiteral("the data file is not open"));
        withAttached(*db, exchange, [&] {
            Transaction tx(db);
            for (const char* t : kFolders) {
                const QString name = QLatin1String(t);
                db->exec(QStringLiteral("DELETE FROM x.%1").arg(name));
                db->exec(QStringLiteral("INSERT INTO x.%1 (%2,\"Select\") SELECT %2,0 FROM main.%1 ORDER BY rowid").arg(name, carried()));
                r.rows += db->changes();
            }
            tx.commit();
        });
        // A copy that holds every committed row, put in place only once it is whole.
        removeDatabaseFiles(partial);
        backupDatabase(exchange, partial);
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
    return r;
}

MailExchange importMail(Tdm& dm, const QString& path)
{
    MailExchange r;
    auto db = dm.Inbox->database();
    // Read through a copy of our own: the chosen file is never opened for writing.
    const QString copy = QDir(dm.DataFolder).filePath(QStringLiteral("import-%1.tmp").arg(QCoreApplication::applicationPid()));
    // The file is taken once, without opening it (closing an O_PATH descriptor drops no lock), and every check
    // and read after goes through that descriptor: a name swapped meanwhile for a link to our data file or for a
    // pipe that blocks every read changes nothing.
    const int taken = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    const auto release = qScopeGuard([taken] {
        if (taken >= 0) ::close(taken);
    });
    struct stat st{};
    if (taken < 0 || ::fstat(taken, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.message = taken < 0 ? QStringLiteral("Nothing was imported: %1.").arg(systemProblem(errno))
                              : QStringLiteral("Nothing was imported: the file is not a Quorvane mail file.");
        return r;
    }
    const QString file = QStringLiteral("/proc/self/fd/%1").arg(taken);
    // Our own files are never opened through a second descriptor: closing it would drop SQLite's locks on them.
    if (usedByUs(dm, file)) {
        r.message = QStringLiteral("Nothing was imported: \"%1\" is a data file Quorvane uses.")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
        return r;
    }
    try {
        if (!db) throw StoreError(QStringLiteral("the data file is not open"));
        QFile head(file);
        if (!head.open(QIODevice::ReadOnly)) throw StoreError(head.errorString());
        if (head.read(16) != QByteArray("SQLite format 3\0", 16))
            throw StoreError(QStringLiteral("the file is not a Quorvane mail file"));
        head.close();
        QFile::remove(copy);
        backupDatabase(file, copy);
        verifyDatabase(copy);
        withAttached(*db, copy, [&] {
            checkExchangeFile(*db);
            Transaction tx(db);
            QStringList columns = MessageRows::carriedColumns();
            columns.removeAll(QStringLiteral("Ran"));
            QStringList names;
            for (const QString& c : columns)
                names << quoteIdentifier(c);
            const int attName = int(columns.indexOf(QStringLiteral("AttName")));
            QSet<int> drawn;
            for (const char* t : kFolders) {
                // Row by row through bound values: each value is checked, and Ran is drawn here.
                Statement read = db->prepare(QStringLiteral("SELECT %2 FROM x.%1 ORDER BY rowid").arg(QLatin1String(t), names.join(u',')));
                Statement write = db->prepare(
                    insertStatement(QStringLiteral("main.") + quoteIdentifier(QLatin1String(t)),
                                    columns + QStringList{QStringLiteral("Ran"), QStringLiteral("Select")}));
                while (read.step()) {
                    QVariantList values;
                    for (int i = 0; i < columns.size(); ++i) values << importedValue(columns[i], read.column(i));
                    for (int i = 0; i < columns.size(); ++i) write.bind(i + 1, values[i]);
                    write.bind(int(columns.size()) + 1, freshRan(dm, drawn, values[attName].toString().split(QStringLiteral(", "))));
                    write.bind(int(columns.size()) + 2, 0);
                    write.run();
                    ++r.rows;
                }
                read.reset();
            }
            tx.commit();
        });
    } catch (const StoreError& e) {
        QFile::remove(copy);
        r.message = QStringLiteral("Nothing was imported: %1.").arg(QString(e.text()).replace(file, path));
        return r;
    }
    QFile::remove(copy);
    dm.Inbox->reloadAfter(Dataset::Change::Inserted, dm.Inbox->currentRowId(), dm.Inbox->recNo() - 1);
    dm.Spam->reloadAfter(Dataset::Change::Inserted, dm.Spam->currentRowId(), dm.Spam->recNo() - 1);
    r.ok = true;
    return r;
}

} // namespace qv
