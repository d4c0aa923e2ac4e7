#include "SearchBox.h"

#include "FolderPager.h"
#include "StoreGuard.h"
#include "WindowParts.h"
#include "crypto/PgpRead.h"
#include "folders/ResultSource.h"
#include "folders/Search.h"
#include "runs/Session.h"
#include "store/MessageRows.h"

namespace qv {

SearchBox::SearchBox(Session& session, FolderPager& pager, MailView& view, QWidget* parent)
    : QObject(parent), m_session(session), m_pager(pager), m_view(view), m_side(parent)
{
    edtSearch = searchField(parent, &btnCSrch);
    edtSearch->setToolTip(PgpRead::notSearchedText());
    // Tab reaches the box before the folders below it (the folders were made first).
    QWidget::setTabOrder(edtSearch, &pager);
    auto oneShot = [this](int ms) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        t->setSingleShot(true);
        return t;
    };
    timerWt4Search = oneShot(1500);
    timerSearch = oneShot(2500);
    connect(timerWt4Search, &QTimer::timeout, this, &SearchBox::timerWt4SearchTimer);
    connect(timerSearch, &QTimer::timeout, this, &SearchBox::timerSearchTimer);
    connect(edtSearch, &QLineEdit::textChanged, this, &SearchBox::edtSearchChange);
    connect(edtSearch, &QLineEdit::returnPressed, this, &SearchBox::searchNow);
    connect(btnCSrch, &QAction::triggered, this, &SearchBox::btnCSrchClick);
}

bool SearchBox::command(const std::function<void()>& run)
{
    return guarded(m_view, run);
}

void SearchBox::edtSearchChange(const QString& text)
{
    // The scan under way was for an older text: its rows would mix with the new ones.
    ++m_generation;
    if (searchJob) std::exchange(searchJob, nullptr)->cancel();
    if (!text.isEmpty()) {
        // A new text replaces the search set aside.
        m_aside.clear();
        m_asideUnrun = false;
        btnCSrch->setVisible(true);
        m_pager.pnNone->hide();
        timerWt4Search->start(); // from this keystroke again
    } else {
        btnCSrch->setVisible(false);
    }
}

void SearchBox::searchNow()
{
    // Enter: the user has finished typing, so neither wait is needed.
    if (edtSearch->text().isEmpty()) return;
    timerWt4Search->stop();
    timerSearch->stop();
    m_pager.showWait();
    timerSearchTimer();
}

void SearchBox::timerWt4SearchTimer()
{
    if (m_session.serverFolderShown()) emit resultsWanted();
    m_pager.showWait();
    timerSearch->start();
}

void SearchBox::timerSearchTimer()
{
    if (m_session.serverFolderShown()) emit resultsWanted();
    if (m_pager.currentIndex() != FolderPager::Search) m_session.setPageBeforeSearch(m_pager.currentIndex());
    Dataset* folder = m_session.pageTable(qBound(0, m_session.pageBeforeSearch(), 4));
    Dataset* results = m_session.dm().Search;
    const QString text = edtSearch->text();
    const QString table = folder->tableName();
    if (searchJob) searchJob->cancel();
    command([results] { results->forgetAllRows(); });
    // The results page shows with the first page of rows found (or at the end, when there is none).
    auto shown = std::make_shared<bool>(false);
    auto show = [this, shown, results](bool ended) {
        // Set aside for a server folder: that folder has the page, the results wait in their table.
        if (m_session.serverFolderShown()) return;
        if (!*shown) {
            *shown = true;
            m_pager.setTabVisible(FolderPager::Search, true);
            m_pager.setCurrentIndex(FolderPager::Search);
        }
        bool empty = true;
        command([&] { empty = results->isEmpty(); });
        if (empty && ended)
            m_pager.showPanel(tr("No results found."));
        else if (!empty)
            m_pager.pnNone->hide();
        m_pager.endWait();
    };
    const quint64 generation = ++m_generation;
    searchJob = m_session.folders()->startSearch(
        [this, table, text, show, results](BulkJob& work) {
            SearchSink sink;
            sink.stop = [&work] { return work.cancelled(); };
            sink.page = [this, &work, show, results](const QVector<qint64>& added) {
                work.post([this, added, show, results] {
                    command([&] { results->appendRows(added); });
                    show(false);
                });
            };
            searchInto(work.db(), table, text, sink);
        },
        // The end belongs to this scan only while no newer text replaced it.
        [this, show, generation](const QString& error) {
            if (generation != m_generation) return;
            searchJob.reset();
            show(true);
            if (!error.isEmpty()) m_view.showError(error);
        });
}

void SearchBox::btnCSrchClick()
{
    edtSearch->clear();
    btnCSrch->setVisible(false);
    m_pager.setTabVisible(FolderPager::Search, false);
    m_pager.setCurrentIndex(m_session.pageBeforeSearch());
    m_side->setFocus();
    emit cleared(m_pager.currentIndex());
}

void SearchBox::pageChanging(int index)
{
    // Another folder chosen while a search shows: the search is over, so its text and its way back go too
    // (else the clear button would take the user back to the folder searched).
    // A server folder in the results' place is no search shown: leaving it keeps the search.
    if (m_session.serverFolderShown()) return;
    if (index == FolderPager::Search && !m_aside.isEmpty()) bringBack();
    if (index < 0 || index == FolderPager::Search || !m_pager.isTabVisible(FolderPager::Search) ||
        !hasSearch())
        return;
    timerWt4Search->stop();
    timerSearch->stop();
    m_aside.clear();
    m_asideUnrun = false;
    {
        const QSignalBlocker quiet(edtSearch);
        edtSearch->clear();
    }
    edtSearchChange(QString());
    m_pager.setTabVisible(FolderPager::Search, false);
    m_session.setPageBeforeSearch(index);
}

void SearchBox::setAside()
{
    if (edtSearch->text().isEmpty()) return;
    // A scan under way goes on filling the results; one still waiting for the typing to end runs when the
    // search comes back.
    m_asideUnrun = timerWt4Search->isActive() || timerSearch->isActive();
    timerWt4Search->stop();
    timerSearch->stop();
    m_aside = edtSearch->text();
    // The wait shown for the results is not the folder's.
    m_pager.endWait();
    m_pager.pnNone->hide();
    const QSignalBlocker quiet(edtSearch);
    edtSearch->clear();
    btnCSrch->setVisible(false);
}

void SearchBox::bringBack()
{
    {
        const QSignalBlocker quiet(edtSearch);
        edtSearch->setText(std::exchange(m_aside, {}));
    }
    btnCSrch->setVisible(true);
    if (std::exchange(m_asideUnrun, false)) searchNow();
}

Dataset* SearchBox::folderSearched() const
{
    return m_session.pageTable(qBound(0, m_session.pageBeforeSearch(), 4));
}

int SearchBox::pointAtSource()
{
    if (m_session.serverFolderShown()) return -1;
    Dataset* folder = folderSearched();
    qint64 row = 0;
    command([&] {
        row = resultSource(*m_session.dm().Search, *folder);
        // Moved only when it is not there yet: the move makes the preview look again.
        if (row && folder->currentRowId() != row && !folder->locateRowId(row)) row = 0;
    });
    return row ? qBound(0, m_session.pageBeforeSearch(), 4) : -1;
}

void SearchBox::dropIfGone()
{
    // The page lists an opened server folder: its rows are no results, so nothing here is dropped.
    if (m_session.serverFolderShown()) return;
    Dataset* results = m_session.dm().Search;
    command([&] {
        if (results->active() && !results->isEmpty() && !resultSource(*results, *folderSearched()))
            MessageRows::remove(*results, results->currentRowId());
    });
}

} // namespace qv
