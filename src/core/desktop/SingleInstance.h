#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace qv {

// One running program per user and settings: a later start hands its argument (a mailto: link, or nothing)
// to the running one through a local socket only the user can open, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The socket of the program that keeps its data where this one would (per user and data folder).
    explicit SingleInstance(QObject* parent = nullptr);

    // True when a running program took the argument: this one should end.
    bool handOver(const QString& argument, int timeoutMs = 3000);
    // Becomes the running program; a socket left by a crashed run is replaced. False when that fails.
    bool listen();
    QString socketName() const { return m_name; }

signals:
    // A later start handed this over (empty: it was started without a link).
    void argumentReceived(const QString& argument);

private:
    QString m_name;
    QLocalServer m_server;
};

} // namespace qv
