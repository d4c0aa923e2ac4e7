#pragma once

#include <QStringList>

namespace qv::test {

// What libcurl says and is told before the session is ours, for a scripted server; then INBOX opened by
// open ("SELECT", or "EXAMINE" for a read-only look).
inline QStringList scriptedLogOn(const QString& capabilities, const QString& open = QStringLiteral("SELECT"))
{
    return {QStringLiteral("S: * OK scripted IMAP ready"),
            QStringLiteral("C: A001 CAPABILITY"),
            QStringLiteral("S: * CAPABILITY IMAP4rev1"),
            QStringLiteral("S: A001 OK done"),
            QStringLiteral("C: A002 LOGIN"),
            QStringLiteral("S: A002 OK logged in"),
            QStringLiteral("C: 1 CAPABILITY"),
            QStringLiteral("S: * CAPABILITY IMAP4rev1 ") + capabilities,
            QStringLiteral("S: 1 OK done"),
            QStringLiteral("C: 2 ") + open,
            QStringLiteral("S: * 3 EXISTS"),
            QStringLiteral("S: * OK [UIDVALIDITY 7] ok"),
            QStringLiteral("S: * OK [UIDNEXT 9] ok"),
            QStringLiteral("S: 2 OK [READ-WRITE] selected")};
}

} // namespace qv::test
