#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace qv::test {

// A small file system of its own (tmpfs) over a fresh folder, to fill up; needs root (the tests run as root).
struct SmallDisk
{
    QTemporaryDir dir;
    QString why; // empty when mounted
    explicit SmallDisk(const char* size)
    {
        if (::geteuid() != 0) {
            why = QStringLiteral("mounting a small file system needs root");
            return;
        }
        const QByteArray options = QByteArray("mode=0700,size=") + size;
        if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, options.constData()) != 0)
            why = QStringLiteral("mounting a tmpfs failed: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (why.isEmpty()) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    QString path() const { return dir.path(); }
    bool resize(const char* size) const
    {
        const QByteArray options = QByteArray("size=") + size;
        return ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", MS_REMOUNT,
                       options.constData()) == 0;
    }
    // Writes until the disk is full.
    void fill() const
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("filler")));
        if (!f.open(QIODevice::WriteOnly)) return;
        const QByteArray block(16 * 1024, 'f');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    bool unfill() const { return QFile::remove(QDir(dir.path()).filePath(QStringLiteral("filler"))); }
};

} // namespace qv::test
