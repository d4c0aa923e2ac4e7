/*
 * Reads and writes three fixed values in the user's QSettings. Each accessor opens a fresh
 * QSettings through open(), which first makes sure the file exists and is readable only by its
 * owner. Each setter syncs at once, so the value is on disk when the call returns.
 */
#include "store/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {
const QString kDbLocation = QStringLiteral("DBLocation");
const QString kAddSignature = QStringLiteral("AddSignature");
const QString kLanguage = QStringLiteral("Language");
} // namespace

std::unique_ptr<QSettings> Settings::open()
{
    auto s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                         QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    // A provider's client secret is kept here: the file is the user's alone before anything is written to
    // it, whatever the umask (a rewrite keeps the file's mode).
    const QString file = s->fileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // O_CREAT with 0600 makes the file before QSettings ever writes it; O_NOFOLLOW refuses a
    // symbolic link at that path.
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        struct stat st
        {
        };
        // An existing regular file that has any group or other bits set is narrowed to 0600.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
        ::close(fd);
    }
    return s;
}

std::optional<QString> Settings::dbLocation()
{
    const auto s = open();
    // An absent key gives nullopt, which is kept apart from a stored empty text.
    if (!s->contains(kDbLocation)) return std::nullopt;
    return s->value(kDbLocation).toString();
}

void Settings::setDbLocation(const QString& folder)
{
    const auto s = open();
    s->setValue(kDbLocation, folder);
    s->sync();
}

void Settings::clearDbLocation()
{
    const auto s = open();
    s->remove(kDbLocation);
    s->sync();
}

bool Settings::addSignature()
{
    return open()->value(kAddSignature, false).toBool();
}

void Settings::setAddSignature(bool on)
{
    const auto s = open();
    s->setValue(kAddSignature, on);
    s->sync();
}

QString Settings::language()
{
    // An absent key reads as "", the system's language.
    return open()->value(kLanguage).toString();
}

void Settings::setLanguage(const QString& code)
{
    const auto s = open();
    s->setValue(kLanguage, code);
    s->sync();
}

} // namespace qv
