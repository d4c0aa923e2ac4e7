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
    // A peer that did not run (no QV_SOURCE_DIR outside ctest, a refused log-on) fails the test: a warning
    // alone let a "clear" that never ran leave the last test's messages for the next one.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        QTest::qFail(qPrintable(QStringLiteral("imap-peer %1: %2")
                                    .arg(args.join(u' '), QString::fromUtf8(p.readAllStandardError()))),
                     __FILE__, __LINE__);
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
