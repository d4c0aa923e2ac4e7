/*
 * Builds the main window's folder list from the store: "All Accounts", then each account in Id
 * order, followed by its five folders and, for an IMAP account, the rest of its server mailboxes.
 * One prepared mailbox statement is rebound and reset per account. Each entry's parent is an index
 * into the growing list, so a parent's index must be known before its child is appended; the
 * placed hash maps mailbox names to those indexes.
 */
#include "folders/FolderList.h"

#include "mail/MailboxName.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QHash>

namespace qv {

namespace {

struct Mailbox
{
    QString name;
    QString role;
    QString delimiter;
    bool subscribed = false;
};

// The five folders' roles, as stored; translated where shown.
const char* const kRoles[5] = {
    QT_TRANSLATE_NOOP("FolderList", "Inbox"), QT_TRANSLATE_NOOP("FolderList", "Drafts"),
    QT_TRANSLATE_NOOP("FolderList", "Sent"), QT_TRANSLATE_NOOP("FolderList", "Spam"),
    QT_TRANSLATE_NOOP("FolderList", "Trash")};

} // namespace

QVector<FolderEntry> readFolderList(SqliteDb& db)
{
    QVector<FolderEntry> out;
    FolderEntry all;
    all.kind = FolderEntry::Kind::AllAccounts;
    all.text = QCoreApplication::translate("FolderList", "All Accounts");
    out << all;

    Statement accounts = db.prepare(
        QStringLiteral("SELECT Id, EmailAddress, coalesce(Incoming, 'POP3') FROM Accounts ORDER BY Id"));
    Statement boxes =
        db.prepare(QStringLiteral("SELECT Name, Role, Delimiter, coalesce(Subscribed, 0) FROM ImapMailboxes "
                                  "WHERE AccountId = ?1 ORDER BY coalesce(Subscribed, 0) DESC, Name"));
    while (accounts.step()) {
        const qint64 id = accounts.columnInt64(0);
        const QString address = accounts.column(1).toString();
        // Matched case-insensitively; any other value, and a null Incoming (coalesced to 'POP3'),
        // counts as POP3.
        const bool imap =
            accounts.column(2).toString().compare(QStringLiteral("IMAP"), Qt::CaseInsensitive) == 0;
        FolderEntry account;
        account.kind = FolderEntry::Kind::Account;
        account.text =
            QStringLiteral("%1 (%2)").arg(address, imap ? QStringLiteral("IMAP") : QStringLiteral("POP3"));
        account.scope = FolderScope::account(id, imap);
        account.address = address;
        // Taken before the append, this is the account entry's own index, which its folders use as
        // their parent.
        const int accountAt = int(out.size());
        out << account;

        QVector<Mailbox> listed;
        if (imap) {
            boxes.bind(1, id);
            while (boxes.step())
                listed << Mailbox{boxes.column(0).toString(), boxes.column(1).toString(),
                                  boxes.column(2).toString(), boxes.columnInt64(3) != 0};
            // Reset so the next account's bind and steps start from the first row again.
            boxes.reset();
        }
        // Where each mailbox sits in the list, so a child finds its parent.
        QHash<QString, int> placed;
        for (int page = 0; page < 5; ++page) {
            FolderEntry folder;
            folder.kind = FolderEntry::Kind::Folder;
            folder.parent = accountAt;
            folder.scope = account.scope;
            folder.address = address;
            folder.page = page;
            folder.text = QCoreApplication::translate("FolderList", kRoles[page]);
            // Roles are compared against the untranslated kRoles text. Rows arrive subscribed
            // first, then by name, so a subscribed mailbox of a role wins over an unsubscribed
            // one.
            for (const Mailbox& m : listed)
                if (m.role == QLatin1String(kRoles[page])) {
                    folder.mailbox = m.name;
                    folder.text = decodeMailboxName(m.name);
                    folder.subscribed = m.subscribed;
                    placed.insert(m.name, int(out.size()));
                    break;
                }
            out << folder;
        }
        // The others, parents first: a name is placed once every shorter name it could sit under is.
        QVector<Mailbox> others;
        for (const Mailbox& m : listed)
            if (m.role.isEmpty() && !placed.contains(m.name)) others << m;
        // Depth is the count of delimiters, so "Work" (0) comes before "Work/Old" (1). The stable
        // sort keeps the query's subscribed-then-name order within one depth.
        std::stable_sort(others.begin(), others.end(), [](const Mailbox& a, const Mailbox& b) {
            const auto depth = [](const Mailbox& m) {
                return m.delimiter.isEmpty() ? 0 : int(m.name.count(m.delimiter));
            };
            return depth(a) < depth(b);
        });
        for (const Mailbox& m : others) {
            FolderEntry folder;
            folder.kind = FolderEntry::Kind::ServerFolder;
            folder.parent = accountAt;
            folder.scope = account.scope;
            folder.address = address;
            folder.mailbox = m.name;
            folder.subscribed = m.subscribed;
            QString leaf = m.name;
            if (!m.delimiter.isEmpty()) {
                const qsizetype cut = m.name.lastIndexOf(m.delimiter);
                // For "Work/Projects/Old" with "/", cut finds the parent "Work/Projects" and the
                // leaf "Old". With no placed parent, or a name that starts with the delimiter, the
                // entry sits under the account and shows its full name.
                if (cut > 0) {
                    const auto parent = placed.constFind(m.name.left(cut));
                    if (parent != placed.constEnd()) {
                        folder.parent = *parent;
                        leaf = m.name.mid(cut + m.delimiter.size());
                    }
                }
            }
            folder.text = decodeMailboxName(leaf);
            // Recorded so that deeper mailboxes, sorted after this one, find it as their parent.
            placed.insert(m.name, int(out.size()));
            out << folder;
        }
    }
    return out;
}

} // namespace qv
