#pragma once

#include "accounts/MailAccount.h"
#include "folders/FolderCommands.h"
#include "runs/AutomaticCheck.h"
#include "runs/ImapPush.h"
#include "runs/MailView.h"
#include "runs/RunQueue.h"
#include "store/DataFolderMove.h"
#include "store/dmUnit.h"

#include <QObject>
#include <array>
#include <functional>

namespace qv {

// The program's shared state for one run of the client: the current account, the folder tables by page, the
// zoom and the marks, and the folder commands. It owns the run queue and the automatic check that brings runs
// due. Every window reads and changes it here; it talks back through a MailView.
class Session : public QObject
{
    Q_OBJECT
  public:
    explicit Session(Tdm& dm, QObject* parent = nullptr);
    ~Session() override;

    Tdm& dm() const { return m_dm; }
    // The current account: the one the automatic check receives for, and the composer's default sender.
    const MailAccount& account() const { return m_account; }
    void setAccount(const MailAccount& account) { m_account = account; }
    void setPassword(const QString& password) { m_account.Password = password; }
    // The folder tables by page (Inbox, Drafts, Sent, Spam, Trash, the search results).
    const std::array<Dataset*, 6>& pageTables() const { return m_pageTables; }
    Dataset* pageTable(int page) const { return m_pageTables[size_t(page)]; }
    // The results page lists an opened server mailbox (ServerFolder, scoped to it) or the search results.
    void setServerFolderShown(bool on) { m_pageTables[5] = on ? m_dm.ServerFolder : m_dm.Search; }
    bool serverFolderShown() const { return m_pageTables[5] == m_dm.ServerFolder; }
    // The preview's zoom step (2..6), shared by the main window and the message windows.
    int zoomLevel() const { return m_zoomLevel; }
    void setZoomLevel(int level) { m_zoomLevel = level; }
    // The folder page the search started from.
    int pageBeforeSearch() const { return m_pageBeforeSearch; }
    void setPageBeforeSearch(int page) { m_pageBeforeSearch = page; }
    // Whose rows the five folder pages list (every account's at first; kept for the session, never stored).
    // Marks are cleared first: a command on marked rows never reaches rows the list no longer shows.
    void setFolderScope(const FolderScope& scope);
    const FolderScope& folderScope() const { return m_scope; }
    const MarkState& marks() const { return m_marks; }
    // A row's check mark was set or taken off by hand.
    void countMark(int page, bool checked) { m_marks.CheckedCount[size_t(page)] += checked ? 1 : -1; }
    void setMarkedCount(int page, int count) { m_marks.CheckedCount[size_t(page)] = count; }
    FolderCommands* folders() const { return m_folders; }
    RunQueue& runs() const { return *m_runs; }
    AutomaticCheck& check() const { return *m_check; }
    // A run goes, waits its turn, or a countdown to one runs (the automatic check's repeating Refresh
    // aside): false means no run starts until something asks for one again.
    bool runDue() const;

    void setView(MailView* view) { m_view = view ? view : &m_noView; }
    MailView& view() const { return *m_view; }

    // Start-up: zoom, and the current account from the default one.
    void FormCreate();
    // The current account from the default account (false with no accounts); a password the keyring cannot
    // give is empty.
    bool LoadCurrentAccount();
    // At exit: no check mark survives, the mail clients close.
    void FormDestroy();

    // New mail by push: from now on every IMAP account of the data file is watched (the window calls this
    // once it shows; tests that want push ask for it), and an account edited, added or removed is watched
    // as it now is. What a watcher hears becomes a sync in the run queue.
    void startPush();
    // At quit: every watcher stops and its thread ends.
    void stopPush();
    bool pushing() const { return m_pushing; }
    // A sync of the IMAP account accountId waits its turn in the run queue, as a push's does (no window; the
    // status line says how it went). False when there is no such IMAP account.
    bool syncAccount(qint64 accountId);
    ImapPush& push() const { return *m_push; }

    // "Change Path": refused while a run goes or waits (the window says so and the user tries again); keeps
    // runs off meanwhile, and moves the data files once the bulk jobs have ended. done hears the outcome (at
    // once when refused).
    void moveDataFolder(const QString& folder, std::function<void(const QString&)> stage,
                        std::function<void(const FolderMove&)> done);

  private:
    Tdm& m_dm;
    MailAccount m_account;
    std::array<Dataset*, 6> m_pageTables{};
    int m_zoomLevel = 4;
    int m_pageBeforeSearch = 0;
    FolderScope m_scope;
    MarkState m_marks; // CheckedCount, SelectAllState
    FolderCommands* m_folders;
    MailView m_noView;
    MailView* m_view = &m_noView;
    AutomaticCheck* m_check;
    RunQueue* m_runs;
    ImapPush* m_push;
    bool m_pushing = false;
    // Refreshes the watchers from the Account table: new or changed IMAP accounts (re)started, others
    // stopped.
    void watchImapAccounts();
};

} // namespace qv
