/*
 * Carries a row's attachment and picture files inside the exchange file and brings them back. add
 * recreates the Files table, walks the Inbox and Spam rows, and streams each attachment and each
 * file of the row's picture folder in parts of at most kPart bytes. It skips files already carried
 * for an earlier row with the same Ran. present accepts only a plain Files table with the expected
 * columns and gives it an index. restore rebuilds each file from its parts under a hidden name,
 * syncs it, hard-links it under a safe name, and points the HTML's picture references at it; on a
 * throw it removes what it made. sync then makes the new folder entries durable.
 */
#include "folders/CarriedFiles.h"

#include "folders/MessageFiles.h"
#include "mail/MimeSupport.h"
#include "store/DataFolder.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::CarriedFiles {

namespace {

const QString kAttachment = QStringLiteral("attachment");
const QString kPicture = QStringLiteral("picture");
// A file travels in parts of this size: neither side ever holds more of it.
constexpr qint64 kPart = 1 << 20;

// The columns present() requires, compared without case.
const QStringList& columns()
{
    static const QStringList cols{QStringLiteral("Ran"), QStringLiteral("Kind"), QStringLiteral("Name"),
                                  QStringLiteral("Part"), QStringLiteral("Data")};
    return cols;
}

// The errno is kept in the error along with its text.
StoreError writeFailure(int err)
{
    return StoreError(
        QCoreApplication::translate("CarriedFiles", "a file of a message could not be written: %1")
            .arg(systemProblem(err)),
        err);
}

// Parts are numbered from 0 under one Ran, Kind and Name; a file of 2.5 parts' size becomes parts
// 0, 1 and 2, the last half full.
void putFile(Statement& put, qint64 ran, const QString& kind, const QString& name, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("\"%1\" could not be read: %2").arg(path, f.errorString()));
    qint64 part = 0;
    do {
        const QByteArray bytes = f.read(kPart);
        // Only a null read with an error set is a failure; an empty read at the end is not.
        if (bytes.isNull() && f.error() != QFileDevice::NoError)
            throw StoreError(QStringLiteral("\"%1\" could not be read: %2").arg(path, f.errorString()));
        // An empty file is one empty part.
        if (bytes.isEmpty() && part > 0) break;
        put.bind(1, ran);
        put.bind(2, kind);
        put.bind(3, name);
        put.bind(4, part++);
        // Data is NOT NULL, so a null read (an empty file) is bound as an empty blob.
        put.bind(5, bytes.isNull() ? QByteArray("") : bytes);
        put.run();
    } while (!f.atEnd());
}

// True the first time key is seen.
bool firstTime(QSet<QString>& seen, const QString& key)
{
    if (seen.contains(key)) return false;
    seen.insert(key);
    return true;
}

// Syncs the folder's entries so the names linked into it survive a crash; a folder that cannot be
// opened is left unsynced.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the parts of one carried file under a hidden name in partialFolder, syncs it, then links it into
// folder under name. Empty when the exchange file holds the file only in part or not at all, or when name is
// taken; a write that fails throws, and nothing of it stays.
QString writeParts(Statement& parts, qint64 ran, const QString& kind, const QString& carriedName,
                   const QString& partialFolder, const QString& folder, const QString& name)
{
    parts.bind(1, ran);
    parts.bind(2, kind);
    parts.bind(3, carriedName);
    int fd = -1;
    QByteArray partial;
    // The guard runs on every exit. It resets the statement so it can be bound for the next file,
    // and unlinks the hidden name even after a successful link, which leaves only the file under
    // its final name.
    const auto cleanup = qScopeGuard([&] {
        parts.reset();
        if (fd >= 0) ::close(fd);
        if (!partial.isEmpty()) ::unlink(partial.constData());
    });
    qint64 expected = 0;
    while (parts.step()) {
        const QVariant number = parts.column(0);
        const QVariant data = parts.column(1);
        // Parts must be blobs numbered 0, 1, 2 without a gap: rows 0 then 2 stop at 2, and the
        // guard removes what was written.
        if (number.typeId() != QMetaType::LongLong || number.toLongLong() != expected ||
            data.typeId() != QMetaType::QByteArray)
            return {};
        ++expected;
        // The hidden file is made only at the first part, so a file with no rows leaves nothing
        // behind. O_EXCL and O_NOFOLLOW refuse a name that already exists or is a link.
        if (fd < 0) {
            partial =
                QFile::encodeName(QDir(partialFolder)
                                      .filePath(QStringLiteral("%1%2-%3")
                                                    .arg(kPartialPrefix)
                                                    .arg(::getpid())
                                                    .arg(QRandomGenerator::global()->generate64(), 0, 16)));
            fd = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) {
                const int err = errno;
                // Cleared so the guard does not unlink a name this call did not create.
                partial.clear();
                throw writeFailure(err);
            }
        }
        const QByteArray bytes = data.toByteArray();
        // Retries on EINTR and on short writes until every byte of the part is written.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) throw writeFailure(errno);
            done += w;
        }
    }
    if (expected == 0) return {};
    // Whole on disk before its name appears, and before a row may point at it.
    if (::fsync(fd) != 0) throw writeFailure(errno);
    const int closed = ::close(fd);
    fd = -1;
    // A close interrupted by EINTR counts as closed.
    if (closed != 0 && errno != EINTR) throw writeFailure(errno);
    const QString path = QDir(folder).filePath(name);
    // link, unlike rename, never replaces an existing file: a taken name gives EEXIST and the file
    // is left out. Both names must be on one file system, so the hidden name is made in the target
    // folder or its parent.
    if (::link(partial.constData(), QFile::encodeName(path).constData()) != 0) {
        if (errno == EEXIST) return {};
        throw writeFailure(errno);
    }
    return path;
}

// Points the row's references to its old picture (file:///<any folder>/<old Ran>/<name>, as the receiving
// side wrote them) at the restored file.
void pointAt(QString& msg, const QString& oldRan, const QString& name, const QString& path)
{
    const QString tail = QUrl::fromLocalFile(u'/' + oldRan + u'/' + name).toString(QUrl::FullyEncoded).mid(7);
    const QRegularExpression reference(QStringLiteral("file://[^\"'\\s<>()]*") +
                                       QRegularExpression::escape(tail) +
                                       QStringLiteral("(?=[\"'\\s<>()]|$)"));
    msg.replace(reference, QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
}

} // namespace

void add(SqliteDb& db, const QString& schema, const std::function<void()>& rowDone)
{
    const QString s = quoteIdentifier(schema);
    // Dropped first, so the table holds only this call's files.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1.Files").arg(s));
    db.exec(
        QStringLiteral("CREATE TABLE %1.Files (Ran INTEGER NOT NULL, Kind TEXT NOT NULL, Name TEXT NOT NULL, "
                       "Part INTEGER NOT NULL, Data BLOB NOT NULL)")
            .arg(s));
    db.exec(QStringLiteral("CREATE INDEX %1.Files_Row ON Files(Ran, Kind, Name, Part)").arg(s));
    Statement put = db.prepare(
        QStringLiteral("INSERT INTO %1.Files (Ran, Kind, Name, Part, Data) VALUES (?1, ?2, ?3, ?4, ?5)")
            .arg(s));
    const QString downloads = downloadsFolder();
    const QString temp = tempFolder();
    // Keys are 'a' + Ran + '/' + name for an attachment and 'p' + Ran for a picture folder, so a
    // second row with the same Ran adds no files.
    QSet<QString> done; // rows that share a Ran (a copy) share its files
    for (const char* t : {"Inbox", "Spam"}) {
        Statement rows = db.prepare(
            QStringLiteral("SELECT Ran, AttName FROM %1.%2 ORDER BY rowid").arg(s, QLatin1String(t)));
        while (rows.step()) {
            const QVariant ran = rows.column(0);
            const QString key = MessageFiles::ranName(ran);
            // A row without a usable Ran carries no files, but still counts for rowDone.
            if (!key.isEmpty()) {
                for (const QString& name :
                     rows.column(1).toString().split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
                    if (!firstTime(done, u'a' + key + u'/' + name)) continue;
                    const QString file = MessageFiles::attachmentFile(downloads, ran, name);
                    // An attachment whose file is not found is left out.
                    if (!file.isEmpty()) putFile(put, key.toLongLong(), kAttachment, name, file);
                }
                const QString folder = MessageFiles::imagesFolder(temp, ran);
                if (!folder.isEmpty() && firstTime(done, u'p' + key)) {
                    // Hidden files are carried; symlinks and unfinished files (the partial prefix)
                    // are not.
                    for (const QFileInfo& f : QDir(folder).entryInfoList(
                             QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                             QDir::Name))
                        if (!f.fileName().startsWith(kPartialPrefix))
                            putFile(put, key.toLongLong(), kPicture, f.fileName(), f.filePath());
                }
            }
            if (rowDone) rowDone();
        }
        // Reset so the next table's statement does not run against an open read.
        rows.reset();
    }
}

bool present(SqliteDb& db, const QString& schema)
{
    const QString s = quoteIdentifier(schema);
    // Read from a plain table only: a view or virtual table would run the file's own SQL.
    Statement kind = db.prepare(
        QStringLiteral("SELECT type, sql FROM %1.sqlite_schema WHERE name = 'Files' COLLATE NOCASE").arg(s));
    // The table's text is checked as well, since a virtual table also has type "table".
    const bool plain =
        kind.step() && kind.column(0).toString() == QLatin1String("table") &&
        !kind.column(1).toString().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
    kind.reset();
    if (!plain) return false;
    // The schema is bound as a parameter, and the names are compared in lower case.
    Statement info = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info('Files', ?1)"));
    info.bind(1, schema);
    QStringList have;
    while (info.step())
        have << info.column(0).toString().toLower();
    info.reset();
    for (const QString& c : columns())
        if (!have.contains(c.toLower())) return false;
    // The copy is ours: an index of our own, whatever the file came with, so each row's files are found at
    // once.
    try {
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.qv_Files_Row ON Files(Ran, Kind, Name, Part)")
                    .arg(s));
    } catch (const StoreError&) {
        // Without it each row's files are found by a scan: slower, still right.
    }
    return true;
}

Restored restore(SqliteDb& db, const QString& schema, const QVariant& oldRan, int newRan,
                 const QString& attNames, const QString& msg)
{
    Restored r;
    r.msg = msg;
    const QString old = MessageFiles::ranName(oldRan);
    // A row whose Ran has no usable name gets nothing restored and keeps its HTML as it was.
    if (old.isEmpty()) return r;
    const qint64 key = old.toLongLong();
    const QString s = quoteIdentifier(schema);
    const QString downloads = downloadsFolder();
    const QString temp = tempFolder();
    ensurePrivateFolder(downloads);
    ensurePrivateFolder(temp);
    // Until dismissed at the end, any throw removes every file this call made, along with its
    // picture folder.
    auto undo = qScopeGuard([&r] { remove(r); });
    Statement parts = db.prepare(
        QStringLiteral(
            "SELECT Part, Data FROM %1.Files WHERE Ran = ?1 AND Kind = ?2 AND Name = ?3 ORDER BY Part")
            .arg(s));
    const QString prefix = QString::number(newRan);
    // The names are the file's: only their last part, made safe, names a file, and only inside its folder.
    QSet<QString> made;
    for (const QString& name : attNames.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        // For newRan 57 an attachment is named "57" followed by its safe name, directly in
        // downloads.
        const QString target = prefix + safeFileName(name);
        // Two names with the same safe form keep only the first.
        if (!firstTime(made, target)) continue;
        // For attachments the hidden file is made in downloads itself; for pictures it is made in
        // temp, the parent of their folder.
        const QString file = writeParts(parts, key, kAttachment, name, downloads, downloads, target);
        if (file.isEmpty()) continue;
        r.files << file;
        if (!r.folders.contains(downloads)) r.folders << downloads;
    }
    QStringList pictures;
    {
        Statement names = db.prepare(
            QStringLiteral("SELECT DISTINCT Name FROM %1.Files WHERE Ran = ?1 AND Kind = ?2").arg(s));
        names.bind(1, key);
        names.bind(2, kPicture);
        while (names.step())
            if (names.column(0).typeId() == QMetaType::QString) pictures << names.column(0).toString();
        names.reset();
    }
    if (!pictures.isEmpty()) {
        const QString folder = QDir(temp).filePath(prefix);
        // The folder must be new: an existing one throws, and r.folder is set only after it is
        // made, so remove never deletes a folder this call did not make.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) throw writeFailure(errno);
        r.folder = folder;
        // temp is listed because the new folder's entry lives in it.
        r.folders << temp << folder;
        for (const QString& name : std::as_const(pictures)) {
            const QString safe = safeFileName(name);
            if (!firstTime(made, u'/' + safe)) continue;
            const QString file = writeParts(parts, key, kPicture, name, temp, folder, safe);
            if (file.isEmpty()) continue;
            r.files << file;
            // Only pictures that were actually restored get their references rewritten.
            pointAt(r.msg, old, name, file);
        }
    }
    undo.dismiss();
    return r;
}

void remove(const Restored& r)
{
    for (const QString& f : r.files)
        QFile::remove(f);
    // rmdir succeeds only once the folder is empty, so files not made by restore keep it in place.
    if (!r.folder.isEmpty()) QDir().rmdir(r.folder);
}

void sync(const QList<Restored>& restored)
{
    // Folders shared by several rows are synced once.
    QSet<QString> folders;
    for (const Restored& r : restored)
        for (const QString& f : r.folders)
            folders.insert(f);
    for (const QString& f : std::as_const(folders))
        syncFolder(f);
}

} // namespace qv::CarriedFiles
