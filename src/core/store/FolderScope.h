#pragma once

#include <QString>

namespace qv {

// Which account's rows a folder list shows: every account's (the default), or one account's alone. An IMAP
// account names its rows by AccountId; a POP3 account's rows hold no AccountId and name the account by its
// address, the one its mail came to (ToEmailAddress) or was sent from (FromEmailAddress).
struct FolderScope
{
    qint64 accountId = 0; // Accounts.Id; 0: every account
    bool imap = false;
    qint64 mailboxId = 0; // OpenedMailboxes.Id: one opened server mailbox of the account (ServerFolders)

    static FolderScope everyAccount() { return {}; }
    static FolderScope account(qint64 id, bool imap) { return {id, imap}; }
    static FolderScope mailbox(qint64 account, qint64 opened) { return {account, true, opened}; }
    bool everyAccountShown() const { return accountId <= 0; }
    bool operator==(const FolderScope&) const = default;

    // The condition table's rows meet in this scope; empty for every account. Made from the account's number
    // alone (its address is read by the query itself), so nothing a user typed becomes SQL. The ServerFolders
    // table is read by one mailbox alone, named by its number (a server's name never becomes SQL); without
    // one, no row (never the whole table).
    QString condition(const QString& table) const;
};

} // namespace qv
