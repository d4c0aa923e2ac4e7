#include "store/DataFolderLock.h"

#include "mail/MimeSupport.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

QMutex registryLock;
QHash<QString, std::weak_ptr<DataFolderLock>>& registry()
{
    static QHash<QString, std::weak_ptr<DataFolderLock>> map;
    return map;
}

QString folderKey(const QString& folder)
{
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : c;
}

} // namespace

DataFolderLock::~DataFolderLock()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool DataFolderLock::firstUse()
{
    const bool first = !m_used;
    m_used = true;
    return first;
}

std::shared_ptr<DataFolderLock> DataFolderLock::acquire(const QString& folder)
{
    const QString key = folderKey(folder);
    QMutexLocker lock(&registryLock);
    if (auto held = registry().value(key).lock()) return held;
    const QString shown = QDir::toNativeSeparators(key);
    const QByteArray path = QFile::encodeName(QDir(key).filePath(fileName()));
    // A lock file unlinked by its holder (a data folder moved away) between our open and our lock would let
    // two processes in: lock the file that bears the name, checked after taking the lock.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            const int err = errno;
            throw StoreError(
                QCoreApplication::translate("DataFolderLock", "The data folder \"%1\" cannot be used: %2.")
                    .arg(shown, systemProblem(err)),
                err);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK)
                throw DataFolderBusy(
                    QStringLiteral("Another Quorvane uses the data folder \"%1\".").arg(shown));
            throw StoreError(
                QCoreApplication::translate("DataFolderLock", "The data folder \"%1\" cannot be locked: %2.")
                    .arg(shown, systemProblem(err)),
                err);
        }
        struct stat opened
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            std::shared_ptr<DataFolderLock> held(new DataFolderLock(key, fd));
            registry().insert(key, held);
            return held;
        }
        ::close(fd);
    }
    throw StoreError(
        QCoreApplication::translate("DataFolderLock", "The data folder \"%1\" cannot be locked.").arg(shown));
}

bool DataFolderLock::reassert()
{
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(fileName()));
    struct stat held
    {
    };
    struct stat named
    {
    };
    if (::fstat(m_fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
        return true;
    // A folder gone or turned read-only: nobody can take the name now, and what is written fails on its own.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno != ELOOP;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::stat(path.constData(), &named) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return false;
    }
    ::close(m_fd);
    m_fd = fd;
    return true;
}

void removeLeftovers(const QString& folder)
{
    // Names only we make: copies of data files on their way in, an import's copy, with their journals.
    static const QRegularExpression ours(
        QStringLiteral(R"(^(import-\d+\.tmp|.+\.mdb\.partial|.+\.mdb\.new-\d+)(-journal|-wal|-shm)?$)"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (ours.match(name).hasMatch()) QFile::remove(dir.filePath(name));
}

QString importJournalName(qint64 pid)
{
    return QStringLiteral("import-%1.files").arg(pid);
}

QString syncJournalName(qint64 pid)
{
    return QStringLiteral("import-%1-sync.files").arg(pid);
}

QString fetchJournalName(qint64 pid, int n)
{
    return QStringLiteral("import-%1-fetch-%2.files").arg(pid).arg(n);
}

namespace {

// A fetched rest keeps its row's Ran: its files are the row's once the row is whole.
bool wholeRanInUse(SqliteDb& db, int ran)
{
    QStringList tables{QStringLiteral("Inbox"), QStringLiteral("Drafts"), QStringLiteral("Sent"),
                       QStringLiteral("Spam"),  QStringLiteral("Trash"),  QStringLiteral("ServerFolders")};
    for (QString& t : tables)
        t = QStringLiteral("EXISTS (SELECT 1 FROM main.%1 WHERE Ran = ?1 AND Partial IS NOT 1)").arg(t);
    Statement st = db.prepare(QStringLiteral("SELECT 1 WHERE ") + tables.join(QStringLiteral(" OR ")));
    st.bind(1, ran);
    const bool used = st.step();
    st.reset();
    return used;
}

// A file name is its Ran and the part's name: "12photo.jpg" may be Ran 1's "2photo.jpg" or Ran 12's
// "photo.jpg". A name a row in use may own stays.
bool longerRanInUse(SqliteDb& db, const QString& file, qsizetype from)
{
    for (qsizetype n = from + 1; n <= file.size() && n <= 9 && file.at(n - 1).isDigit(); ++n)
        if (MessageRows::ranInUse(db, file.left(n).toInt())) return true;
    return false;
}

} // namespace

void removeImportLeftovers(SqliteDb& db, const QString& folder)
{
    static const QRegularExpression journalName(
        QStringLiteral(R"(^import-\d+(-sync|-fetch-(\d+))?\.files$)"));
    const QDir data(folder);
    const QDir downloads(downloadsFolder());
    const QDir temp(tempFolder());
    for (const QString& name : data.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const auto kind = journalName.match(name);
        if (!kind.hasMatch()) continue;
        const bool fetch = !kind.captured(2).isEmpty();
        QFile journal(data.filePath(name));
        if (!journal.open(QIODevice::ReadOnly)) continue;
        while (!journal.atEnd()) {
            const QStringList line = QString::fromUtf8(journal.readLine()).trimmed().split(u'\t');
            bool number = false;
            const int ran = line.first().toInt(&number);
            if (!number || ran < 0 || (fetch ? wholeRanInUse(db, ran) : MessageRows::ranInUse(db, ran)))
                continue;
            const QString prefix = QString::number(ran);
            // Only names of that Ran, right in the downloads folder, and never through a link.
            for (const QString& file : line.mid(1)) {
                struct stat st
                {
                };
                const QByteArray path = QFile::encodeName(downloads.filePath(file));
                if (file.startsWith(prefix) && !file.contains(u'/') && file != prefix &&
                    !longerRanInUse(db, file, prefix.size()) && ::lstat(path.constData(), &st) == 0 &&
                    S_ISREG(st.st_mode))
                    ::unlink(path.constData());
            }
            const QString pictures = temp.filePath(prefix);
            if (QFileInfo(pictures).isDir() && !QFileInfo(pictures).isSymLink())
                QDir(pictures).removeRecursively();
        }
        journal.remove();
    }
    // A half-written file carries its writer's process id; another process may be writing its own now.
    static const QRegularExpression partial(
        QStringLiteral("^%1(\\d+)-").arg(QRegularExpression::escape(kPartialPrefix)));
    for (const QDir& dir : {downloads, temp})
        for (const QString& name :
             dir.entryList({kPartialPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
            const auto m = partial.match(name);
            if (m.hasMatch() && ::kill(pid_t(m.captured(1).toLongLong()), 0) != 0 && errno == ESRCH)
                QFile::remove(dir.filePath(name));
        }
}

} // namespace qv
