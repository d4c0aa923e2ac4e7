#pragma once

#include "accounts/OAuthSettings.h"

#include <QString>

namespace qv {

// The current account: a copy of one Accounts row.
struct MailAccount
{
    QString YourName;
    QString EmailAddress;
    QString POP3;
    QString SMTP;
    QString Username;
    QString Password;
    QString SMTPPort;
    QString POP3Port;
    int SSLMode = 0;
    // The row's keyring key (accountKey()), under which its password, OAuth settings and tokens are kept;
    // empty for an account that has no row.
    QString AuthKey;
    // The row's Id (0: no row): what the rows of an IMAP account name it by.
    qint64 AccountId = 0;
    // How it logs on: the password, or an OAuth 2.0 access token (OAuth.enabled).
    OAuthSettings OAuth;
    // Received mail stays on the server; it is removed there after RemoveAfterDays days (0: never) and, with
    // RemoveWhenDeleted, once its row is deleted for good.
    bool LeaveOnServer = false;
    int RemoveAfterDays = 0;
    bool RemoveWhenDeleted = false;
    // The kind of incoming server. For IMAP, POP3 and POP3Port name the IMAP server, the server keeps the
    // mail (LeaveOnServer and the removal settings do not apply) and messages up to WholeUpToKB are fetched
    // whole on sync.
    enum class Incoming { POP3, IMAP };
    Incoming IncomingKind = Incoming::POP3;
    int WholeUpToKB = 2048;
    // OpenPGP: the fingerprint of the secret key in the user's GnuPG keyring that signs for this address
    // (empty: none chosen), and the composer's defaults.
    QString PgpKey;
    bool PgpSignByDefault = false;
    bool PgpEncryptWhenAble = false;
};

// The Incoming column's words for each kind ('POP3' for anything else, as older rows hold none).
inline QString incomingText(MailAccount::Incoming kind)
{
    return kind == MailAccount::Incoming::IMAP ? QStringLiteral("IMAP") : QStringLiteral("POP3");
}
inline MailAccount::Incoming incomingKind(const QString& text)
{
    return text.compare(QStringLiteral("IMAP"), Qt::CaseInsensitive) == 0 ? MailAccount::Incoming::IMAP
                                                                          : MailAccount::Incoming::POP3;
}

} // namespace qv
