#include "runs/Session.h"

#include "accounts/DefaultAccount.h"
#include "compose/DraftStore.h"
#include "store/MessageRows.h"

#include <QCoreApplication>
#include <QSet>

namespace qv {

Session::Session(Tdm& dataModule, QObject* parent) : QObject(parent), m_dm(dataModule)
{
    m_pageTables = {m_dm.Inbox, m_dm.Drafts, m_dm.Sent, m_dm.Spam, m_dm.Trash, m_dm.Search};
    m_folders = new FolderCommands(m_dm, m_marks, this);
    m_check = new AutomaticCheck(*this);
    m_runs = new RunQueue(*this, *m_check);
    m_push = new ImapPush(this);
    connect(m_push, &ImapPush::changed, this, [this](qint64 accountId) {
        const MailAccount account = m_push->account(accountId);
        if (account.AccountId == accountId) m_runs->syncPushed(account);
    });
    connect(m_push, &ImapPush::refused, this, [this](qint64 accountId, const QString& why) {
        m_view->showStatus(QCoreApplication::translate("Session", "New mail for %1 is not watched for: %2")
                               .arg(m_push->account(accountId).EmailAddress, why));
    });
    // A run that came due during a folder command starts after it.
    connect(m_folders, &FolderCommands::finished, m_runs, &RunQueue::startNext);
}

Session::~Session() = default;

bool Session::runDue() const
{
    using C = AutomaticCheck::Countdown;
    return m_runs->active() || m_runs->queued() > 0 || m_check->counting(C::AccountCheck) ||
           m_check->counting(C::Receive) || m_check->counting(C::SendReceive) || m_check->counting(C::Send);
}

void Session::FormCreate()
{
    m_zoomLevel = 4;
    m_pageBeforeSearch = 0;
    try {
        // Passwords an older file kept in clear go to the keyring first.
        migratePasswords(m_dm.Account);
        LoadCurrentAccount();
        // A program that stopped during Send left its message in Drafts: said once, never sent again by
        // itself.
        const QStringList interrupted = takeInterruptedSends(m_dm);
        if (!interrupted.isEmpty()) {
            QStringList quoted;
            for (const QString& subject : interrupted)
                quoted << u'"' + subject + u'"';
            const QString text =
                QCoreApplication::translate(
                    "Session",
                    "Quorvane stopped while sending %1. The messages are in Drafts; it may already "
                    "have reached the recipients: check before you send it again.",
                    nullptr, int(interrupted.size()))
                    .arg(quoted.join(QStringLiteral(", ")));
            QTimer::singleShot(0, this, [this, text] { m_view->showInfo(text); });
        }
        // Marks are cleared at exit; after a crash some remain, and the counts start from what is there.
        for (int page = Tdm::pgInbox; page <= Tdm::pgTrash; ++page)
            if (Dataset* t = m_dm.folderOfPage(page); t->active())
                m_marks.CheckedCount[size_t(page)] = MessageRows::markedCount(*t);
    } catch (const StoreError& e) {
        m_view->showError(e.text());
    }
    // Mail an earlier run filed (this program's, killed before, or one without a window) goes into the search
    // indexes once the window is up.
    QTimer::singleShot(0, m_folders, &FolderCommands::indexInBackground);
}

bool Session::LoadCurrentAccount()
{
    if (!m_dm.Account->active()) return false;
    const bool loaded = loadCurrentAccount(m_dm.Account, m_account);
    // The accounts were edited: the watchers follow.
    if (m_pushing) watchImapAccounts();
    return loaded;
}

void Session::startPush()
{
    m_pushing = true;
    watchImapAccounts();
}

void Session::stopPush()
{
    m_pushing = false;
    m_push->stopAll();
}

bool Session::syncAccount(qint64 accountId)
{
    // The current account as it is set (its password from the keyring), else its row.
    MailAccount account = m_account;
    if (account.AccountId != accountId) {
        Dataset* accounts = m_dm.Account;
        if (!accounts->active()) return false;
        const qint64 current = accounts->currentRowId();
        const bool read = readAccount(accounts, accountId, account);
        if (current) accounts->locateRowId(current);
        if (!read) return false;
    }
    if (account.IncomingKind != MailAccount::Incoming::IMAP) return false;
    m_runs->syncPushed(account);
    return true;
}

void Session::watchImapAccounts()
{
    Dataset* accounts = m_dm.Account;
    if (!accounts->active()) return;
    // Reading each row moves the table's current row: it goes back where it was.
    const qint64 current = accounts->currentRowId();
    QList<MailAccount> imap;
    for (int i = 0; i < accounts->recordCount(); ++i) {
        MailAccount a;
        if (readAccount(accounts, accounts->rowIdAt(i), a) && a.IncomingKind == MailAccount::Incoming::IMAP)
            imap << a;
    }
    if (current) accounts->locateRowId(current);
    // What a watcher logs on with; anything else edited does not restart it.
    auto same = [](const MailAccount& a, const MailAccount& b) {
        return a.EmailAddress == b.EmailAddress && a.POP3 == b.POP3 && a.POP3Port == b.POP3Port &&
               a.Username == b.Username && a.Password == b.Password && a.SSLMode == b.SSLMode &&
               a.AuthKey == b.AuthKey && a.OAuth.enabled == b.OAuth.enabled && a.WholeUpToKB == b.WholeUpToKB;
    };
    QSet<qint64> kept;
    for (const MailAccount& a : std::as_const(imap)) {
        kept.insert(a.AccountId);
        if (!m_push->accounts().contains(a.AccountId) || !same(m_push->account(a.AccountId), a))
            m_push->watch(a);
    }
    for (const qint64 id : m_push->accounts())
        if (!kept.contains(id)) m_push->stop(id);
}

void Session::moveDataFolder(const QString& folder, std::function<void(const QString&)> stage,
                             std::function<void(const FolderMove&)> done)
{
    if (m_runs->active() || m_runs->queued() > 0) {
        FolderMove refused;
        refused.message = QCoreApplication::translate(
            "Session", "Mail is being sent or received; the data folder was not moved. Try again "
                       "when the run has ended.");
        done(refused);
        return;
    }
    // Runs that come due meanwhile start after the move.
    m_folders->hold([this, folder, stage = std::move(stage), done = std::move(done)](std::shared_ptr<void>) {
        done(qv::moveDataFolder(m_dm, folder, stage));
    });
}

void Session::setFolderScope(const FolderScope& scope)
{
    if (scope == m_scope) return;
    m_folders->clearAllMarks();
    m_marks.SelectAllState = {};
    m_scope = scope;
    for (int page = Tdm::pgInbox; page <= Tdm::pgTrash; ++page)
        m_pageTables[size_t(page)]->setScope(scope);
}

void Session::FormDestroy()
{
    stopPush();
    m_folders->clearAllMarks();
}

} // namespace qv
