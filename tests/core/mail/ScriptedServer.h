#pragma once

#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>

namespace qv::test {

// A mail server that follows a script, for what real servers cannot be made to do on demand. Lines:
//   "S: text"  the server sends text and CRLF; consecutive S lines leave in one packet
//   "C: text"  the server waits for a client line beginning with text (ignoring case)
//   "data"     the server takes client lines up to a lone "." (an SMTP message)
//   "literal"  the server takes the {n} bytes the last awaited client line announced, and the CRLF after
//   "close"    the server drops the connection
//   "hang"     the server reads on but never answers again
// After the last line the connection is closed. Every line the client sent is kept in `received`; a client
// line that is not the one awaited is kept in `unexpected` and answered with "-ERR".
class ScriptedServer : public QObject
{
  public:
    // port: 0 for any free one; a given port lets a later run reach "the same" server.
    explicit ScriptedServer(QStringList script, quint16 port = 0) : m_script(std::move(script))
    {
        m_server.listen(QHostAddress::LocalHost, port);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                if (m_socket && m_everyConnection) {
                    // The one before is dropped; the script starts again.
                    m_socket->disconnect(this);
                    m_socket->abort();
                    m_socket->deleteLater();
                    m_socket = nullptr;
                    m_at = 0;
                    m_hung = false;
                    m_pending.clear();
                    ++reconnects;
                }
                if (m_socket) {
                    s->close(); // one session only: a reconnect is not part of any script
                    ++reconnects;
                    continue;
                }
                m_socket = s;
                connect(s, &QTcpSocket::readyRead, this, [this] { read(); });
                advance();
            }
        });
    }

    int port() const { return m_server.serverPort(); }
    // Each new connection is served the script from its start (the one before is dropped), as a server that
    // behaves the same way every time.
    void serveEveryConnection() { m_everyConnection = true; }
    bool receivedLineStartingWith(const QByteArray& prefix) const
    {
        for (const QByteArray& l : received)
            if (l.toUpper().startsWith(prefix.toUpper())) return true;
        return false;
    }

    QList<QByteArray> received;
    QList<QByteArray> unexpected;
    int reconnects = 0;

  private:
    void read()
    {
        while (m_socket && m_socket->canReadLine()) {
            QByteArray line = m_socket->readLine();
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            received << line;
            m_pending.enqueue(line);
        }
        advance();
    }

    void advance()
    {
        QByteArray out;
        auto flush = [&] {
            if (!out.isEmpty() && m_socket) m_socket->write(out);
            out.clear();
        };
        while (m_socket && !m_hung) {
            if (m_at >= m_script.size()) {
                flush();
                m_socket->disconnectFromHost();
                return;
            }
            const QString line = m_script.at(m_at);
            if (line.startsWith(QLatin1String("S: "))) {
                out += line.mid(3).toUtf8() + "\r\n";
                ++m_at;
            } else if (line.startsWith(QLatin1String("C: "))) {
                flush();
                if (m_pending.isEmpty()) return;
                const QByteArray got = m_pending.dequeue();
                if (!got.toUpper().startsWith(line.mid(3).toUtf8().toUpper())) {
                    unexpected << got;
                    m_socket->write("-ERR not in the script\r\n");
                    continue;
                }
                m_awaited = got;
                ++m_at;
            } else if (line == QLatin1String("literal")) {
                flush();
                const qsizetype open = m_awaited.lastIndexOf('{');
                const qint64 size = open < 0 ? 0 : m_awaited.mid(open + 1).chopped(1).toLongLong();
                while (m_literalTaken < size + 2 && !m_pending.isEmpty())
                    m_literalTaken += m_pending.dequeue().size() + 2;
                if (m_literalTaken < size + 2) return;
                m_literalTaken = 0;
                ++m_at;
            } else if (line == QLatin1String("data")) {
                flush();
                if (m_pending.isEmpty()) return;
                if (m_pending.dequeue() == ".") ++m_at;
            } else if (line == QLatin1String("close")) {
                flush();
                m_socket->disconnectFromHost();
                return;
            } else if (line == QLatin1String("hang")) {
                flush();
                m_hung = true;
                return;
            }
        }
    }

    QTcpServer m_server;
    QTcpSocket* m_socket = nullptr;
    QStringList m_script;
    qsizetype m_at = 0;
    bool m_hung = false;
    bool m_everyConnection = false;
    QByteArray m_awaited;      // the last client line the script awaited
    qint64 m_literalTaken = 0; // bytes of a literal taken so far
    QQueue<QByteArray> m_pending;
};

} // namespace qv::test
