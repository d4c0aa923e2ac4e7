#pragma once

#include "mail/CurlSupport.h"

#include <QFuture>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

namespace qv::test {

// The second client (tests/core/mail/imap-peer.py): what another program sees and does on the same mailboxes.
inline QByteArray imapPeer(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{qEnvironmentVariable("QV_SOURCE_DIR") +
                                                   QStringLiteral("/tests/core/mail/imap-peer.py")} +
                                           args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("imap-peer %s: %s", qPrintable(args.join(u' ')), p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// Its answer, one entry per line that holds anything.
inline QStringList imapPeerLines(const QStringList& args)
{
    QStringList lines;
    for (const QByteArray& l : imapPeer(args).split('\n'))
        if (!l.trimmed().isEmpty()) lines << QString::fromUtf8(l.trimmed());
    return lines;
}

// Runs call on a mail worker (it blocks on the network) while this thread's event loop serves any scripted
// server; bounded, never a fixed wait.
template <class F> auto onMailWorker(F call, int ms = 120000)
{
    QFuture<decltype(call())> f = QtConcurrent::run(&mailWorkers(), call);
    if (!QTest::qWaitFor([&f] { return f.isFinished(); }, ms)) qFatal("the IMAP call did not end");
    return f.result();
}

} // namespace qv::test
