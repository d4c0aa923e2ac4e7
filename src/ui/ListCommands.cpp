/*
 * Routes the folder pager's list actions and row drops to handlers that change messages through
 * the session's folders, and hands them to the main window's server-folder calls when a server
 * folder is on view. Each store step runs inside command, whose result tells whether it ran; when
 * it did not, the handler ends any wait and refreshes the page itself. Long steps take a callback
 * that ends the wait and calls commandDone, which refreshes the page on view.
 */
#include "ListCommands.h"

#include "MainUnit.h"
#include "StoreGuard.h"
#include "WindowParts.h"

namespace qv {

namespace {

// Tab indices of the pager that the handlers test; Search is the results page, and pages 0 to 4
// are the folders that keep marks.
enum Page { Inbox = 0, Spam = 3, Trash = 4, Search = 5 };

} // namespace

ListCommands::ListCommands(TfrmMain& main) : QObject(&main), m_main(main)
{
    FolderPager* pager = main.opMain;
    connect(pager->Select1, &QAction::triggered, this, &ListCommands::Select1Click);
    connect(pager->mnuSelectAll, &QAction::triggered, this, &ListCommands::mnuSelectAllClick);
    connect(pager->mnuMarkUnread, &QAction::triggered, this, &ListCommands::mnuMarkUnreadClick);
    connect(pager->mnuRestore, &QAction::triggered, this, &ListCommands::btnRestoreClick);
    // The pager asks before a drop whether the from/to pair has a drop command; Drop::None refuses
    // it.
    pager->acceptsDrop = [](int from, int to) {
        return FolderCommands::dropCommand(from, to) != FolderCommands::Drop::None;
    };
    connect(pager, &FolderPager::rowsDropped, this, &ListCommands::dropRows);
}

// Returns what guarded returns; callers treat false as the step not having run, for example by
// ending a wait they showed.
bool ListCommands::command(const std::function<void()>& run)
{
    return guarded(m_main, run);
}

void ListCommands::Select1Click()
{
    // A server folder on view is marked by the main window, not through the local folders.
    if (m_main.serverFolderInView()) return m_main.serverFolderToggleMark();
    command([&] { m_main.session->folders()->toggleMark(m_main.commandPage()); });
}

void ListCommands::mnuSelectAllClick()
{
    if (m_main.serverFolderInView()) return m_main.serverFolderMarkAll();
    const int page = m_main.opMain->currentIndex();
    // Nothing is toggled while earlier marks are still pending.
    if (page < 0 || page > 4 || m_main.session->folders()->marksPending())
        return; // the results page has no marks of its own
    Dataset* t = m_main.activeTable();
    if (!t->active()) return;
    // Written on the worker; the page is drawn again once, when the marks are in.
    const bool ok = command([&] {
        // Only tables of more than 3 rows show the wait; the callback ends it.
        if (t->recordCount() > 3) m_main.opMain->showWait();
        m_main.mnuSelectAllTag = m_main.session->folders()->toggleAllMarks(page, [this, page] {
            m_main.opMain->endWait();
            m_main.RefreshFolderPage(page);
        });
    });
    // When the step did not run, the callback may never come, so the wait ends here.
    if (!ok) m_main.opMain->endWait();
}

void ListCommands::btnDeleteClick()
{
    if (m_main.serverFolderInView()) return m_main.serverFolderMove(QStringLiteral("Trash"));
    // A search result's message goes alone, whatever its folder has marked.
    const bool result = m_main.opMain->currentIndex() == Search;
    const int page = m_main.commandPage();
    Dataset* t = page < 0 ? nullptr : m_main.session->pageTable(page);
    bool empty = true;
    qint64 row = 0;
    // The emptiness and the current row id are read inside command; the row id lets the
    // confirmation find the same message later.
    command([&] {
        empty = !t || !t->active() || t->isEmpty();
        row = empty ? 0 : t->currentRowId();
    });
    if (empty || m_main.session->folders()->marksPending()) return;
    // Example: one marked row in Inbox gives many false, so only the current message goes; two or
    // more delete all marked ones.
    const bool many = !result && page <= Trash && m_main.session->marks().CheckedCount[size_t(page)] >= 2;
    if (page != Trash) return deleteRows(page, many, result);
    // Trash keeps nothing after this: asked once, No unless the user says otherwise. The box runs no loop of
    // its own; Yes deletes what it asked about, wherever the table's current row went meanwhile.
    askPermanentDelete(&m_main,
                       many ? tr("Delete the %n marked messages permanently?", nullptr,
                                 int(m_main.session->marks().CheckedCount[size_t(page)]))
                            : tr("Delete this message permanently?"),
                       [this, page, many, result, t, row] {
                           // A single delete goes ahead only if the asked-about row can still be
                           // located; many skips that check.
                           bool there = false;
                           command([&] { there = many || t->locateRowId(row); });
                           if (there && !m_main.session->folders()->marksPending())
                               deleteRows(page, many, result);
                       });
}

void ListCommands::deleteRows(int page, bool many, bool result)
{
    Dataset* t = m_main.session->pageTable(page);
    // Only many shows the wait; the callback ends it.
    if (many) m_main.opMain->showWait();
    // Many marked rows go on the worker; the page is drawn again once, when they are gone.
    const bool ok = command([&] {
        m_main.session->folders()->deleteMessages(
            page,
            [this, page, t] {
                m_main.opMain->endWait();
                // Delete names the count even when it is 0.
                command([&] {
                    m_main.opMain->setTabText(
                        page,
                        QStringLiteral("%1 (%2)").arg(FolderPager::folderTitle(page)).arg(t->recordCount()));
                });
                commandDone();
            },
            result);
    });
    // When the step did not run, no callback ends the wait or refreshes, so both happen here.
    if (!ok) {
        m_main.opMain->endWait();
        commandDone();
    }
}

void ListCommands::btnSpamClick()
{
    if (m_main.serverFolderInView()) return m_main.serverFolderMove(QStringLiteral("Spam"));
    const int page = m_main.commandPage();
    // No page, or the Spam page itself, has nothing to move.
    if (page < 0 || page == Spam) return;
    command([&] { m_main.session->folders()->moveCurrent(page, *m_main.dm->Spam); });
    commandDone();
}

void ListCommands::btnNSpamClick()
{
    const int page = m_main.commandPage();
    if (page != Spam) return;
    command([&] { m_main.session->folders()->moveCurrent(page, *m_main.dm->Inbox); });
    commandDone();
}

void ListCommands::btnRestoreClick()
{
    // Restore works only on the Trash tab and not while marks are pending.
    if (m_main.opMain->currentIndex() != Trash || m_main.session->folders()->marksPending()) return;
    command([&] { m_main.session->folders()->restoreCurrent(Trash); });
    commandDone();
}

void ListCommands::mnuMarkUnreadClick()
{
    if (m_main.serverFolderInView()) return m_main.serverFolderRead(false);
    const int page = m_main.opMain->currentIndex();
    // Only Inbox and Spam have unread marks to set.
    if (page != Inbox && page != Spam) return;
    command([&] { m_main.session->folders()->markUnread(page); });
}

void ListCommands::dropRows(int from, int to, const QVector<qint64>& rowIds)
{
    // An empty drop does nothing, and dropMessages is given only the first row id.
    if (rowIds.isEmpty()) return;
    int rows = 0;
    const bool ok = command([&] {
        rows = m_main.session->folders()->dropMessages(from, to, rowIds.first(), [this] {
            m_main.opMain->endWait();
            commandDone();
        });
    });
    // Many go on the worker: the wait shows until they are gone.
    if (ok && rows > 1) m_main.opMain->showWait();
    if (!ok) {
        m_main.opMain->endWait();
        commandDone();
    }
}

void ListCommands::commandDone()
{
    // On the results page, the search first drops its entry if the message is gone, then the page
    // is drawn again.
    if (m_main.opMain->currentIndex() == Search && !m_main.serverFolderInView()) m_main.search->dropIfGone();
    m_main.RefreshFolderPage(m_main.opMain->currentIndex());
}

void ListCommands::btnSpamAdrsClick()
{
    const int page = m_main.commandPage();
    bool added = false;
    command([&] { added = m_main.session->folders()->addSenderOfCurrent(page, *m_main.dm->BlockedSenders); });
    // A sender blocked from the Inbox also sends the current message to Spam, which refreshes the
    // page.
    if (added && page == Inbox) btnSpamClick();
}

void ListCommands::btnNoSpamAdrsClick()
{
    bool added = false;
    command([&] {
        added = m_main.session->folders()->addSenderOfCurrent(m_main.commandPage(), *m_main.dm->SafeSenders);
    });
    // The page's rule again: Not Spam stays on for Spam.
    if (added) m_main.SetActionButtons(m_main.opMain->currentIndex());
}

} // namespace qv
