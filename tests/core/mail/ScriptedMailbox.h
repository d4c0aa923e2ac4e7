#pragma once

#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

namespace qv::test {

// A POP3 server over a mailbox that keeps its messages from one session to the next, for servers whose ids,
// sizes or answers are wrong in ways a real server cannot be made to be. Each message says what the server
// lists and answers for it; deletions are committed only by a QUIT it answers "+OK". One session at a time;
// a session that ends without QUIT (a client killed) commits nothing.
class ScriptedMailbox : public QObject
{
  public:
    struct Message
    {
        QByteArray subject;
        QByteArray text;         // CRLF line ends, not dot-stuffed
        QByteArray uidl;         // empty: left out of the UIDL list
        qint64 listed = -1;      // the size LIST gives; -1: the true one
        QByteArray retr = "+OK"; // a "-ERR ..." refuses it
        QByteArray dele = "+OK"; // likewise
        qint64 size() const { return listed >= 0 ? listed : text.size(); }
    };

    static QByteArray messageText(const QByteArray& subject, int bodyBytes = 0)
    {
        QByteArray t = "From: Sender " + subject + " <" + subject + "@example.com>\r\nSubject: " + subject +
                       "\r\nMessage-ID: <" + subject +
                       "@example.com>\r\nContent-Type: text/plain\r\n\r\nHello.\r\n";
        for (int i = 0; i < bodyBytes / 72; ++i)
            t += QByteArray(70, 'x') + "\r\n";
        return t;
    }

    ScriptedMailbox()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                if (m_socket) m_socket->abort();
                m_socket = s;
                m_marked.clear();
                m_session = messages;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    if (m_socket == s) m_socket = nullptr;
                    s->deleteLater();
                });
                s->write("+OK scripted mailbox\r\n");
            }
        });
    }

    int port() const { return m_server.serverPort(); }

    QList<Message> messages;
    bool uidlRefused = false;
    QByteArray quit = "+OK bye";
    QList<QByteArray> deleted; // subjects, as the QUITs committed them
    QList<QByteArray> unknown; // commands this server does not know

  private:
    void read(QTcpSocket* s)
    {
        while (s->canReadLine()) {
            QByteArray line = s->readLine().trimmed();
            const QList<QByteArray> w = line.split(' ');
            const QByteArray verb = w.value(0).toUpper();
            const int n = w.value(1).toInt();
            const bool valid = n >= 1 && n <= m_session.size() && !m_marked.contains(n);
            QByteArray out;
            if (verb == "CAPA") {
                out = "+OK\r\nUSER\r\nUIDL\r\n.\r\n";
            } else if (verb == "USER" || verb == "PASS" || verb == "NOOP") {
                out = "+OK\r\n";
            } else if (verb == "STAT") {
                qint64 total = 0;
                for (const Message& m : std::as_const(m_session))
                    total += m.size();
                out =
                    "+OK " + QByteArray::number(m_session.size()) + ' ' + QByteArray::number(total) + "\r\n";
            } else if (verb == "LIST") {
                out = "+OK\r\n";
                for (int i = 0; i < m_session.size(); ++i)
                    out += QByteArray::number(i + 1) + ' ' + QByteArray::number(m_session[i].size()) + "\r\n";
                out += ".\r\n";
            } else if (verb == "UIDL") {
                if (uidlRefused) {
                    out = "-ERR no unique ids here\r\n";
                } else {
                    out = "+OK\r\n";
                    for (int i = 0; i < m_session.size(); ++i)
                        if (!m_session[i].uidl.isEmpty())
                            out += QByteArray::number(i + 1) + ' ' + m_session[i].uidl + "\r\n";
                    out += ".\r\n";
                }
            } else if (verb == "RETR" && valid) {
                const Message& m = m_session[n - 1];
                if (!m.retr.startsWith("+OK")) {
                    out = m.retr + "\r\n";
                } else {
                    out = "+OK\r\n";
                    for (const QByteArray& l : m.text.split('\n')) {
                        if (l.isEmpty()) continue;
                        out += (l.startsWith('.') ? "." : "") + l + '\n';
                    }
                    out += ".\r\n";
                }
            } else if (verb == "DELE" && valid) {
                out = m_session[n - 1].dele + "\r\n";
                if (out.startsWith("+OK")) m_marked.insert(n);
            } else if (verb == "QUIT") {
                s->write(quit + "\r\n");
                if (quit.startsWith("+OK")) commit();
                s->disconnectFromHost();
                return;
            } else {
                unknown << line;
                out = "-ERR unknown\r\n";
            }
            s->write(out);
        }
    }

    void commit()
    {
        QList<Message> kept;
        for (int i = 0; i < m_session.size(); ++i)
            if (m_marked.contains(i + 1))
                deleted << m_session[i].subject;
            else
                kept << m_session[i];
        messages = kept;
        m_marked.clear();
    }

    QTcpServer m_server;
    QTcpSocket* m_socket = nullptr;
    QList<Message> m_session; // the mailbox as this session lists it
    QSet<int> m_marked;
};

} // namespace qv::test
