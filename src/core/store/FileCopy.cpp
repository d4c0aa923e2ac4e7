#include "store/FileCopy.h"

#include "store/SqliteDb.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

// A consistent copy of an SQLite file, the rows still in its log included.
void backupDatabase(const QString& from, const QString& to)
{
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    auto fail = [&](sqlite3* db, const QString& what) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(src);
        sqlite3_close_v2(dst);
        return StoreError(QStringLiteral("%1: %2").arg(what, why));
    };
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        throw fail(src, QStringLiteral("\"%1\" could not be read").arg(from));
    // Made private before anything is in it; SQLite gives its journals the file's mode.
    const int fd = ::open(QFile::encodeName(to).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        const QString why = systemProblem(errno);
        if (fd >= 0) ::close(fd);
        sqlite3_close_v2(src);
        throw StoreError(QStringLiteral("\"%1\" could not be written: %2").arg(to, why));
    }
    ::close(fd);
    if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dst, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw fail(dst, QStringLiteral("\"%1\" could not be written").arg(to));
    // A copy that fails is removed whole: no journal is needed, and none is left behind by a killed run.
    sqlite3_exec(dst, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(src, 5000);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) throw fail(dst, QStringLiteral("\"%1\" could not be copied").arg(from));
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw fail(dst, QStringLiteral("\"%1\" could not be copied").arg(from));
    // The copy lives in its own file only: no log beside it. Leaving WAL rewrites the header in a transaction
    // of its own, journalled in memory so that a kill right then leaves no journal file either (the copy is
    // verified before it is used).
    sqlite3_exec(dst, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    sqlite3_close_v2(src);
    sqlite3_close_v2(dst);
}

void removeDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void verifyDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    if (result != QLatin1String("ok"))
        throw StoreError(QStringLiteral("the copy of \"%1\" is damaged").arg(QFileInfo(path).fileName()));
}

} // namespace qv
