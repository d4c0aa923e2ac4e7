#pragma once

#include "store/FolderScope.h"

#include <QString>
#include <QVector>

namespace qv {

class SqliteDb;

// One entry of the main window's folder list.
struct FolderEntry
{
    enum class Kind { AllAccounts, Account, Folder, ServerFolder };
    Kind kind = Kind::AllAccounts;
    QString text;    // what the list shows
    int parent = -1; // the entry it sits under (an index into the list), -1 at the top
    FolderScope scope;
    QString address; // the account's address (Account, Folder, ServerFolder)
    int page = -1;   // Folder: the folder page it opens (Inbox..Trash), else -1
    QString mailbox; // Folder of an IMAP account, ServerFolder: the name as the server spells it
    bool subscribed = false;
};

// The folder list: "All Accounts", then each account with its five folders (an IMAP account's by the names
// its server gives them, when listed) and, under an IMAP account, its other mailboxes (subscribed ones first,
// then by name), nested by the server's hierarchy delimiter. Parents come before their children.
QVector<FolderEntry> readFolderList(SqliteDb& db);

} // namespace qv
