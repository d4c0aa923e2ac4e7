#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace qv {

// One running program per user and settings: a later start hands its argument (a mailto: link, or nothing)
// to the running one through a local socket in a folder only the user can enter, and ends. Each side checks
// that the other runs as the same user. Which program runs is decided by the data folder's lock; the socket
// only carries the hand-over.
class SingleInstance : public QObject
{
    Q_OBJECT
  public:
    // The socket of the program that keeps its data where this one would (per user and data folder).
    explicit SingleInstance(QObject* parent = nullptr);

    // True when a running program of this user took the argument: this one should end. The reply may take
    // replyTimeoutMs (-1: timeoutMs) while that program is still starting up.
    bool handOver(const QString& argument, int timeoutMs = 3000, int replyTimeoutMs = -1);
    // Becomes the running program (only the holder of the data folder's lock calls this); a socket left by a
    // crashed run is replaced. False when that fails.
    bool listen();
    // Empty when no private folder could be found for it: no hand-over then.
    QString socketName() const { return m_name; }

    // The folder of the socket: XDG_RUNTIME_DIR when it is this user's private folder, else a private one in
    // the user's data folder; empty when neither can be had.
    static QString socketFolder();
    // Whether the other end of a connected local socket runs as this user.
    static bool peerIsUs(qintptr fd);

  signals:
    // A later start handed this over (empty: it was started without a link).
    void argumentReceived(const QString& argument);

  private:
    QString m_name;
    QLocalServer m_server;
};

} // namespace qv
