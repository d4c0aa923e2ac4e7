#pragma once

#include "store/SqliteDb.h"

#include <QString>
#include <memory>

namespace qv {

// Another process holds the data folder.
class DataFolderBusy : public StoreError
{
  public:
    using StoreError::StoreError;
};

// One process at a time writes a data folder: an exclusive flock on "quorvane.lock" in it, held while any
// owner of this object lives (the objects of one folder are shared within the process). The kernel lets go of
// it when the process ends, however it ends.
class DataFolderLock
{
  public:
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The lock of this process on the folder, taken now if this process does not hold it yet. Throws
    // DataFolderBusy when another process holds it, StoreError when the lock file cannot be made.
    static std::shared_ptr<DataFolderLock> acquire(const QString& folder);

    static QString fileName() { return QStringLiteral("quorvane.lock"); }
    const QString& folder() const { return m_folder; }
    // True the first time it is asked for this lock: files a killed run of ours left may be cleared now.
    bool firstUse();
    // Whether the lock still stands: the file named quorvane.lock is the one locked. When that file was
    // removed or replaced (by hand, a cleaner, a sync tool), another process could have taken the name; it
    // is locked again if it is free. False when another process holds it now (or a link stands in its place).
    bool reassert();

  private:
    DataFolderLock(QString folder, int fd) : m_folder(std::move(folder)), m_fd(fd) {}
    QString m_folder;
    int m_fd = -1;
    bool m_used = false;
};

// Removes what a killed run of ours leaves in a data folder (copies being made, an import's copy, their
// journals). Only with the folder's lock held.
void removeLeftovers(const QString& folder);

// The list an import keeps in the data folder of the files it makes (a Ran, then its attachment file names,
// tab-separated, one row a line).
QString importJournalName(qint64 pid);
// The same list of an IMAP sync, which may run beside an import.
QString syncJournalName(qint64 pid);
// The same list of the n-th fetch of a header-only row's rest in the process: its files are leftovers while
// the row that keeps their Ran is still header-only.
QString fetchJournalName(qint64 pid, int n);
// What a killed import of ours left: the attachment files and picture folders of the rows it never committed
// (by its list, db the data file's connection), and in the downloads and temp folders the half-written files
// of processes that are gone. Only with the folder's lock held, once the data file is open.
void removeImportLeftovers(SqliteDb& db, const QString& folder);

} // namespace qv
