#include "desktop/SingleInstance.h"

#include "store/DataFolder.h"
#include "store/SqliteDb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// A folder only this user can enter: ours, a real folder (no link), no access for group or others.
bool isPrivateFolder(const QString& folder)
{
    struct stat st
    {
    };
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

} // namespace

bool SingleInstance::peerIsUs(qintptr fd)
{
    ucred cred{};
    socklen_t len = sizeof(cred);
    return fd >= 0 && ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           len == sizeof(cred) && cred.uid == ::geteuid();
}

QString SingleInstance::socketFolder()
{
    // The runtime folder is the user's own when it is what it should be; otherwise a folder in the user's
    // home, never a name in the shared temporary folder that another user could take first.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) return runtime;
    const QString folder = QDir::cleanPath(programFolder() + QStringLiteral("/run"));
    try {
        ensurePrivateFolder(folder);
    } catch (const StoreError&) {
        return {};
    }
    return isPrivateFolder(folder) ? folder : QString();
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
    // Short enough for a socket path wherever the data lives.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QByteArray id =
        QCryptographicHash::hash(data.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString folder = socketFolder();
    if (!folder.isEmpty())
        m_name = QDir(folder).filePath(QStringLiteral("quorvane-%1.sock").arg(QString::fromLatin1(id)));
}

bool SingleInstance::handOver(const QString& argument, int timeoutMs, int replyTimeoutMs)
{
    if (m_name.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs)) return false; // nobody there, or a stale socket
    // Only a program of this user gets the link (its subject and body may be private).
    if (!peerIsUs(socket.socketDescriptor())) return false;
    socket.write(argument.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The running program answers once it has the argument.
    return socket.waitForReadyRead(replyTimeoutMs < 0 ? timeoutMs : replyTimeoutMs) &&
           socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen()
{
    if (m_name.isEmpty()) return false;
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_name)) {
        // Called only by the holder of the data folder's lock: whatever answers on the old socket is not the
        // program of this data folder, so it can go.
        QLocalServer::removeServer(m_name);
        if (!m_server.listen(m_name)) return false;
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (!peerIsUs(s->socketDescriptor())) {
                s->abort();
                s->deleteLater();
                continue;
            }
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->canReadLine()) return;
                const QByteArray line = s->readLine(64 * 1024);
                s->write("ok\n");
                s->flush();
                s->disconnectFromServer();
                emit argumentReceived(QString::fromUtf8(line).trimmed());
            });
        }
    });
    return true;
}

} // namespace qv
