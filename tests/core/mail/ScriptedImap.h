#pragma once

#include <QStringList>

namespace qv::test {

// What libcurl says and is told before the session is ours, for a scripted server.
inline QStringList scriptedLogOn(const QString& capabilities)
{
    return {QStringLiteral("S: * OK scripted IMAP ready"),
            QStringLiteral("C: A001 CAPABILITY"),
            QStringLiteral("S: * CAPABILITY IMAP4rev1"),
            QStringLiteral("S: A001 OK done"),
            QStringLiteral("C: A002 LOGIN"),
            QStringLiteral("S: A002 OK logged in"),
            QStringLiteral("C: 1 CAPABILITY"),
            QStringLiteral("S: * CAPABILITY IMAP4rev1 ") + capabilities,
            QStringLiteral("S: 1 OK done")};
}

// The log-on and INBOX opened by open ("SELECT", or "EXAMINE" for a read-only look); with QRESYNC announced,
// the ENABLE the client sends first.
inline QStringList scriptedSelected(const QString& capabilities,
                                    const QString& open = QStringLiteral("SELECT"))
{
    QStringList script = scriptedLogOn(capabilities);
    QString tag = QStringLiteral("2");
    if (capabilities.contains(QLatin1String("QRESYNC"))) {
        script << QStringLiteral("C: 2 ENABLE QRESYNC") << QStringLiteral("S: * ENABLED QRESYNC")
               << QStringLiteral("S: 2 OK enabled");
        tag = QStringLiteral("3");
    }
    return script << QStringLiteral("C: %1 %2").arg(tag, open) << QStringLiteral("S: * 3 EXISTS")
                  << QStringLiteral("S: * OK [UIDVALIDITY 7] ok") << QStringLiteral("S: * OK [UIDNEXT 9] ok")
                  << QStringLiteral("S: %1 OK [READ-WRITE] selected").arg(tag);
}

} // namespace qv::test
