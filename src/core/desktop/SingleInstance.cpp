#include "desktop/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace qv {

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
    // Short enough for a socket path wherever the data lives; the runtime folder is the user's own.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QByteArray id = QCryptographicHash::hash(data.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    m_name = QDir(folder).filePath(QStringLiteral("quorvane-%1.sock").arg(QString::fromLatin1(id)));
}

bool SingleInstance::handOver(const QString& argument, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs)) return false; // nobody there, or a stale socket
    socket.write(argument.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The running program answers once it has the argument.
    return socket.waitForReadyRead(timeoutMs) && socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen()
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_name)) {
        // A crashed run's socket file: nobody answers on it (handOver failed), so it can go.
        QLocalServer::removeServer(m_name);
        if (!m_server.listen(m_name)) return false;
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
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
