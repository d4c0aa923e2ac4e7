#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace qv::test {

// A web server on 127.0.0.1 that answers nothing and notes the first line of each request it gets: a view
// that loads nothing from the web leaves requests empty.
class Canary : public QTcpServer
{
  public:
    QStringList requests;

    Canary()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                s->waitForReadyRead(500);
                requests << QString::fromLatin1(s->readLine().trimmed());
                s->close();
            }
        });
    }
    QByteArray port() const { return QByteArray::number(serverPort()); }
};

} // namespace qv::test
