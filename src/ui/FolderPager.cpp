/*
 * A tab widget of folder lists: one page per folder from Inbox to Trash, plus a hidden Search page
 * that swaps between a results list and a server-folder list. Each page holds a QTableView over a
 * DatasetModel bound to the store table tableOf picks. grids and models are indexed by page
 * number, and the Search slots point at whichever of its two lists is shown. An overlay panel laid
 * over the current page shows either a no-mail message or a stepped progress bar while a command
 * waits. The pager filters its grids' viewports to tick check boxes without moving the current
 * row, and its tab bar to take rows dragged onto another folder's tab. Clicks, ticks, menus and
 * drops are reported as signals.
 */
#include "FolderPager.h"

#include "GridSync.h"
#include "WindowParts.h"
#include "store/SqliteDb.h"
#include "store/dmUnit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDropEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace qv {

namespace {

// Field names are table column names; the check column has no header text, and the kind decides
// how the model shows the field.
const ModelColumn check{QStringLiteral("Select"), QString(), ModelColumn::Check};
const ModelColumn status{QStringLiteral("ImgIndex"), QStringLiteral(" "), ModelColumn::Icon};
const ModelColumn attIcon{QStringLiteral("AttImgIndex"), QStringLiteral(" "), ModelColumn::Icon};
// QT_TRANSLATE_NOOP only marks the title; it stays English until translatedColumnsOf looks it up.
// Only the sortable text and date columns carry a ListOrder value.
const ModelColumn from{QStringLiteral("FromEmailAddress"),
                       QStringLiteral(QT_TRANSLATE_NOOP("qv::FolderPager", "From")), ModelColumn::Sender,
                       ListOrder::Sender};
const ModelColumn to{QStringLiteral("ToEmailAddress"),
                     QStringLiteral(QT_TRANSLATE_NOOP("qv::FolderPager", "To")), ModelColumn::Text,
                     ListOrder::Recipient};
const ModelColumn subject{QStringLiteral("Subject"),
                          QStringLiteral(QT_TRANSLATE_NOOP("qv::FolderPager", "Subject")), ModelColumn::Text,
                          ListOrder::Subject};
const ModelColumn date{QStringLiteral("DateTimeStr"),
                       QStringLiteral(QT_TRANSLATE_NOOP("qv::FolderPager", "Date")), ModelColumn::Date,
                       ListOrder::Date};

// Any page not listed, which is the Search page, gets the three results columns.
QVector<ModelColumn> columnsOf(int page)
{
    switch (page) {
    case FolderPager::Inbox:
        return {check, status, attIcon, from, subject, date};
    case FolderPager::Drafts:
        // DateTimeStr: the date and time of saving, in the same form as every other list.
        return {check, to, subject, date};
    case FolderPager::Sent:
        // DateTimeStr holds the local date and time of sending.
        return {check, to, subject, date};
    case FolderPager::Spam:
    case FolderPager::Trash:
        return {check, status, from, subject, date};
    default:
        // The results keep the order they were found in (the folder's): their headers do not sort.
        return {{subject.field, subject.title, subject.kind},
                {from.field, QStringLiteral(QT_TRANSLATE_NOOP("qv::FolderPager", "From / To")),
                 ModelColumn::Sender},
                {date.field, date.title, date.kind}};
    }
}

// The headers in the user's language; the columns are made before any catalogue is loaded.
QVector<ModelColumn> translatedColumnsOf(int page)
{
    QVector<ModelColumn> columns = columnsOf(page);
    for (ModelColumn& c : columns)
        c.title = QCoreApplication::translate("qv::FolderPager", c.title.toUtf8().constData());
    return columns;
}

// Indexed by page number from Inbox to Trash; folderTitle keeps lookups within 0 to 4.
const char* const kFolderTitles[5] = {
    QT_TRANSLATE_NOOP("qv::FolderPager", "Inbox"), QT_TRANSLATE_NOOP("qv::FolderPager", "Drafts"),
    QT_TRANSLATE_NOOP("qv::FolderPager", "Sent"), QT_TRANSLATE_NOOP("qv::FolderPager", "Spam"),
    QT_TRANSLATE_NOOP("qv::FolderPager", "Trash")};

// server matters only for Search: it picks the server mailbox table instead of the results table.
Dataset* tableOf(Tdm& dm, int page, bool server = false)
{
    if (page == FolderPager::Search) return server ? dm.ServerFolder : dm.Search;
    return dm.folderOfPage(page);
}

} // namespace

FolderPager::FolderPager(Tdm& dm, const std::function<void(const QString&)>& report, QWidget* parent)
    : QTabWidget(parent), m_dm(dm)
{
    setDocumentMode(true);
    // Pages are added in enum order, so a page number is also its tab index; the tab calls below
    // rely on this.
    for (int page = Inbox; page <= Search; ++page)
        buildPage(page, report);
    setTabVisible(Search, false);
    setTabText(Search, tr("Search"));

    // pnNone is a child of the pager, not of a page, so it can be laid over whichever page is
    // current; placePanel sizes it.
    pnNone = new QFrame(this);
    pnNone->setAutoFillBackground(true);
    auto* noneLayout = new QVBoxLayout(pnNone);
    lblMsg = new QLabel(pnNone);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    lblMsg->setStyleSheet(QStringLiteral("color: palette(mid); font-size: 11pt;"));
    gifWt = new QProgressBar(pnNone);
    // Stepped a few times a second, not the style's busy animation: each frame repaints the whole window
    // (composed in software beside the web view), which kept a core busy through every wait.
    gifWt->setRange(0, kWaitSteps);
    waitStep = new QTimer(this);
    waitStep->setInterval(400);
    connect(waitStep, &QTimer::timeout, this,
            [this] { gifWt->setValue(gifWt->value() >= kWaitSteps ? 1 : gifWt->value() + 1); });
    gifWt->setTextVisible(false);
    gifWt->setMaximumWidth(160);
    gifWt->hide();
    noneLayout->addStretch(1);
    noneLayout->addWidget(lblMsg);
    noneLayout->addWidget(gifWt, 0, Qt::AlignHCenter);
    noneLayout->addStretch(2);
    pnNone->hide();

    AdvPopupMenu1 = new QMenu(this);
    Select1 = AdvPopupMenu1->addAction(tr("Select"));
    mnuSelectAll = AdvPopupMenu1->addAction(tr("Select or deselect all messages"));
    AdvPopupMenu1->addSeparator();
    mnuMarkUnread = AdvPopupMenu1->addAction(tr("Mark as Unread"));
    mnuMarkUnread->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    mnuMarkUnread->setShortcutContext(Qt::WidgetShortcut); // the window's own key runs it (shown here)
    mnuRestore = AdvPopupMenu1->addAction(tr("Restore"));

    lblUnread = new QLabel(this);
    lblUnread->setStyleSheet(QStringLiteral("QLabel { background: palette(highlight); color: "
                                            "palette(highlighted-text); border-radius: 7px; padding: 0 5px; "
                                            "font-weight: bold; }"));
    // The unread count rides on the Inbox tab's right side.
    tabBar()->setTabButton(Inbox, QTabBar::RightSide, lblUnread);
    lblUnread->hide();
    tabBar()->setAcceptDrops(true);
    // This filter on the tab bar takes message drops onto folder tabs.
    tabBar()->installEventFilter(this);
}

void FolderPager::showServerFolder(bool on)
{
    // Calling again with the same value changes nothing.
    if (on == m_serverShown) return;
    m_serverShown = on;
    // The Search slots in grids and models are pointed at the list now shown, so code indexing by
    // page reaches the visible one.
    grids[size_t(Search)] = on ? m_serverGrid : m_resultsGrid;
    models[size_t(Search)] = on ? m_serverModel : m_resultsModel;
    m_resultsGrid->setVisible(!on);
    m_serverGrid->setVisible(on);
}

void FolderPager::showUnread(int count)
{
    lblUnread->setText(QString::number(count));
    lblUnread->setToolTip(tr("%1 unread").arg(count));
    lblUnread->setVisible(count > 0);
    // At zero the tab's tooltip is cleared, matching the hidden label.
    tabBar()->setTabToolTip(Inbox, count > 0 ? lblUnread->toolTip() : QString());
}

std::pair<int, int> FolderPager::dropOf(const QMimeData* data, const QPoint& pos) const
{
    // draggedRows yields the source table name and the row ids, or nothing when the data did not
    // come from a list.
    const auto rows = DatasetModel::draggedRows(data);
    if (!rows) return {-1, -1};
    int from = -1;
    // The source page is found by table name, and only among Inbox to Trash.
    for (int page = Inbox; page <= Trash; ++page)
        if (tableOf(m_dm, page)->tableName() == rows->first) from = page;
    const int to = tabBar()->tabAt(pos);
    // pos is in tab bar coordinates. The result is (-1, -1) when the source is unknown, the point
    // is over no folder tab or over Search, no acceptsDrop rule is set, or the rule refuses the
    // pair.
    if (from < 0 || to < Inbox || to > Trash || !acceptsDrop || !acceptsDrop(from, to)) return {-1, -1};
    return {from, to};
}

// Only left-button press, double-click and release are handled; every other event passes through.
bool FolderPager::tickEvent(QTableView* grid, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QModelIndex index = grid->indexAt(mouse->position().toPoint());
    const bool onBox = index.isValid() && (index.flags() & Qt::ItemIsUserCheckable);
    // A press or double-click on a check box is eaten and remembered; anywhere else it passes on
    // and clears what was remembered.
    if (type != QEvent::MouseButtonRelease) {
        // The list never hears of it: the current row, and with it the preview and the read state, stay.
        m_tickAt = onBox ? QPersistentModelIndex(index) : QPersistentModelIndex();
        return onBox;
    }
    // A release always uses up the remembered press. The box toggles only when the release lands
    // on the same cell: press on row 3's box and release on row 4's, and both stay as they were.
    // The release is eaten either way, so the view never gets an unmatched release.
    const QPersistentModelIndex pressed = std::exchange(m_tickAt, QPersistentModelIndex());
    if (!pressed.isValid()) return false;
    if (pressed == index) {
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        grid->model()->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    return true;
}

bool FolderPager::eventFilter(QObject* watched, QEvent* event)
{
    // A viewport of a grid now in grids goes to tickEvent; the results list's viewport has no
    // filter.
    for (QTableView* grid : grids)
        if (grid && watched == grid->viewport()) return tickEvent(grid, event);
    if (watched != tabBar()) return QTabWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Over a tab that takes them, the drop is offered; anywhere else it is refused.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (dropOf(drag->mimeData(), drag->position().toPoint()).first >= 0) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else if (event->type() == QEvent::DragEnter && DatasetModel::draggedRows(drag->mimeData())) {
            drag->accept(); // moves over the other tabs are asked about one by one
        } else {
            drag->ignore();
        }
        // Every drag event over the tab bar is consumed here, so the tab bar's own handling never
        // runs.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const auto [from, to] = dropOf(drop->mimeData(), drop->position().toPoint());
        if (from < 0) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        // dropOf has already decoded this same data successfully, so rows is set.
        const auto rows = DatasetModel::draggedRows(drop->mimeData());
        // The pager moves nothing itself; the receivers of the signal act on the row ids.
        emit rowsDropped(from, to, rows->second);
        return true;
    }
    default:
        return QTabWidget::eventFilter(watched, event);
    }
}

// Makes page i, adds it as tab i, and for Search also builds the server list beside the results
// list.
void FolderPager::buildPage(int i, const std::function<void(const QString&)>& report)
{
    // Indexed by page number; the last entry belongs to Search.
    static const char* const pageNames[6] = {"pgInbox", "pgDrafts", "pgSent",
                                             "pgSpam",  "pgTrash",  "pgSearch"};
    static const char* const gridNames[6] = {"dbgInbox", "dbgDrafts", "dbgSent",
                                             "dbgSpam",  "dbgTrash",  "DBAdvGrid1"};
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(pageNames[i]));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pages[size_t(i)] = page;
    // buildGrid adds the grid through page->layout(), so the page's layout has to exist before
    // this call.
    buildGrid(i, tableOf(m_dm, i), translatedColumnsOf(i), QLatin1String(gridNames[i]), page, report);
    addTab(page, i == Search ? tr("Search") : folderTitle(i));
    // buildGrid stores each grid in slot i, so for Search the results pair is saved first and put
    // back after the server grid is built.
    if (i != Search) return;
    m_resultsGrid = grids[size_t(i)];
    m_resultsModel = models[size_t(i)];
    // An opened server mailbox takes the results page's place with a list of its own, as the Inbox lists.
    buildGrid(i, m_dm.ServerFolder, translatedColumnsOf(Inbox), QStringLiteral("dbgServer"), page, report,
              true);
    m_serverGrid = grids[size_t(i)];
    m_serverModel = models[size_t(i)];
    m_serverGrid->hide();
    grids[size_t(i)] = m_resultsGrid;
    models[size_t(i)] = m_resultsModel;
}

// Makes one list on page and stores it and its model in slot i, overwriting whatever that slot
// held.
void FolderPager::buildGrid(int i, Dataset* table, const QVector<ModelColumn>& columns, const QString& name,
                            QWidget* page, const std::function<void(const QString&)>& report, bool server)
{
    const QIcon unread = themed("mail-unread", QStyle::SP_FileIcon);
    const QIcon attachment = themed("mail-attachment", QStyle::SP_FileLinkIcon);
    QFont bold = font();
    bold.setBold(true);
    // The server list is read and commanded as a folder; only the results keep their own ways.
    const bool results = i == Search && !server;
    auto* grid = new QTableView(page);
    grid->setObjectName(name);
    auto* model = new DatasetModel(table, columns, grid);
    // The two-picture list: 0 unread, 1 attachment; any other index draws nothing.
    model->setIconProvider([unread, attachment](int index) -> QVariant {
        if (index == 0) return unread;
        if (index == 1) return attachment;
        return {};
    });
    // Rows whose ImgIndex is 0 (unread) are bold; a null ImgIndex stays regular. Drafts, Sent and
    // the results never show bold rows.
    if (i == Inbox || i == Spam || i == Trash || server)
        model->setRowRole(Qt::FontRole, QStringLiteral("ImgIndex"), [bold](const QVariant& v) {
            return !v.isNull() && v.toInt() == 0 ? QVariant(bold) : QVariant();
        });
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(false);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    // Row height is the font's line height plus 8 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setMinimumSectionSize(22);
    for (int c = 0; c < columns.size(); ++c) {
        const ModelColumn& mc = columns[c];
        if (mc.field == QLatin1String("Subject")) {
            // The subject takes what the other columns leave.
            grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        // CDate counts as a date column as well.
        const bool isDate = mc.field == QLatin1String("DateTimeStr") || mc.field == QLatin1String("CDate");
        // A date column fits the longest local date an unread (bold) row shows.
        const int dateWidth = QFontMetrics(bold).horizontalAdvance(QLocale().toString(
                                  QDateTime(QDate(2026, 12, 28), QTime(22, 58)), QLocale::ShortFormat)) +
                              16;
        // Check and icon columns get 24 px, dates at least 118 px, everything else 130 px. A
        // sample date measuring 100 px plus 16 gives 116, so 118 is used.
        grid->setColumnWidth(c, mc.kind == ModelColumn::Check || mc.kind == ModelColumn::Icon ? 24
                                : isDate ? qMax(118, dateWidth)
                                         : 130);
    }
    // Neither of the Search page's lists gets header sorting.
    if (i != Search) sortOnHeader(i, grid, model);
    // The results list gets no viewport filter and so no tickEvent handling.
    if (!results) grid->viewport()->installEventFilter(this);
    // Messages are dragged onto a folder's tab from the folders whose commands move them.
    if (i == Inbox || i == Spam || i == Trash) {
        grid->setDragEnabled(true);
        grid->setDragDropMode(QAbstractItemView::DragOnly);
        grid->setDefaultDropAction(Qt::MoveAction);
    }
    page->layout()->addWidget(grid);
    grids[size_t(i)] = grid;
    models[size_t(i)] = model;
    bindCurrentRow(grid, model, report);

    connect(grid, &QTableView::clicked, this,
            [this, i](const QModelIndex& index) { emit rowClicked(i, index); });
    // The results report single clicks only.
    if (!results) connect(grid, &QTableView::doubleClicked, this, [this, i] { emit rowDoubleClicked(i); });
    connect(model, &DatasetModel::checkToggled, this,
            [this, i](int row, bool checked) { emit checkToggled(i, row, checked); });
    // Sent and the results list get no context menu.
    if (i != Sent && !results) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, i](const QPoint& pos) {
            const QModelIndex index = grid->indexAt(pos);
            // Right-clicking a row makes it current first, so the menu acts on that row; a click
            // on empty space keeps the current row and reports -1.
            if (index.isValid()) grid->setCurrentIndex(index);
            mnuMarkUnread->setVisible(i == Inbox || i == Spam || i == Search);
            mnuRestore->setVisible(i == Trash);
            for (QAction* a : {mnuMarkUnread, mnuRestore})
                a->setEnabled(index.isValid());
            emit menuRequested(i, index.isValid() ? index.row() : -1);
            // popup returns at once; the choice arrives later through the actions' own signals.
            AdvPopupMenu1->popup(grid->viewport()->mapToGlobal(pos));
        });
    }
}

// Sets up click sorting on page i's header and the header menu that returns to the folder's order.
void FolderPager::sortOnHeader(int i, QTableView* grid, DatasetModel* model)
{
    // A click sorts by the column, a second click the other way round, a third goes back to the folder's own
    // order (newest first); the header's menu goes back too.
    QHeaderView* header = grid->horizontalHeader();
    // Section -1 means no sort column, which is the folder's own order.
    m_sorted[size_t(i)] = {-1, Qt::AscendingOrder};
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Clearable lets a third click clear the indicator to section -1, which reaches the handler
    // below like any other change.
    header->setSortIndicatorClearable(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this, i, header, model](int section, Qt::SortOrder order) {
                // Until the window has taken its saved look, a sort named there is not taken.
                if (!m_sortFollows) return;
                auto& shown = m_sorted[size_t(i)];
                // A click on a column that cannot sort puts back the previous indicator, held in
                // m_sorted, with signals blocked so this handler is not run again.
                if (section >= 0 && !model->sortable(section)) {
                    // A picture or check-box column: the list stays as it is.
                    const QSignalBlocker quiet(header);
                    header->setSortIndicator(shown.first, shown.second);
                    return;
                }
                shown = {section, order};
                // Sorting with section -1 returns the model to the folder's order.
                model->sort(section, order);
            });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& pos) {
        QMenu menu(header);
        QAction* back = menu.addAction(tr("Newest First (Default Order)"));
        back->setEnabled(header->sortIndicatorSection() >= 0);
        // Setting -1 through the header emits sortIndicatorChanged, so the handler above resets
        // the model.
        if (menu.exec(header->mapToGlobal(pos)) == back) header->setSortIndicator(-1, Qt::AscendingOrder);
    });
}

void FolderPager::showDefaultOrder()
{
    // Search is skipped because it has no sort handling.
    for (int page = Inbox; page < Search; ++page) {
        QHeaderView* header = grids[size_t(page)]->horizontalHeader();
        {
            // What a header's saved state says of sorting is not taken: every start shows the folders' order.
            const QSignalBlocker quiet(header);
            header->setSortIndicator(-1, Qt::AscendingOrder);
        }
        m_sorted[size_t(page)] = {-1, Qt::AscendingOrder};
        // The header's signals are blocked, so the model is sorted directly here. m_sortFollows is
        // switched on only after this, so sort changes before this call are ignored.
        models[size_t(page)]->sort(-1);
    }
    m_sortFollows = true;
}

// For Search this counts the server table while it is shown, otherwise the results.
int FolderPager::rowCount(int page) const
{
    Dataset* t = tableOf(m_dm, page, m_serverShown);
    // A missing or inactive table counts as 0 rows.
    return t && t->active() ? t->recordCount() : 0;
}

void FolderPager::refreshCaptions(const std::function<void(const QString&)>& report)
{
    for (int page = Inbox; page <= Trash; ++page) {
        // The first store error is reported and ends the loop, leaving later tab captions as they
        // were.
        try {
            setTabText(page, Tdm::folderCaption(folderTitle(page), rowCount(page)));
        } catch (const StoreError& e) {
            report(e.text());
            return;
        }
    }
}

void FolderPager::folderCountChanged(int page, int count)
{
    // The results page's caption is "Search" alone.
    if (page != Search) setTabText(page, Tdm::folderCaption(folderTitle(page), count));
    // The wait panel stays until its command ends.
    if (page == currentIndex() && count > 0 && !gifWt->isVisible()) pnNone->hide();
}

int FolderPager::refreshPanel(int page)
{
    // Returns the row count; 0 on Drafts shows "There are no emails in your Drafts folder."
    const int count = rowCount(page);
    if (count > 0)
        pnNone->hide();
    else
        showNoMail(page);
    return count;
}

void FolderPager::showNoMail(int page)
{
    // While the server list is shown, the Search tab's current text names the folder.
    showPanel(tr("There are no emails in your %1 folder.")
                  .arg(page == Search && m_serverShown ? tabText(Search) : folderTitle(page)));
}

QString FolderPager::folderTitle(int page)
{
    // tr looks up the array's English text in this class's context, the same context it was marked
    // with; any page outside 0 to 4 is titled Search.
    return page >= 0 && page < 5 ? tr(kFolderTitles[page]) : tr("Search");
}

void FolderPager::showPanel(const QString& text)
{
    // The panel is placed before it is shown, so it never appears at an old position.
    placePanel();
    lblMsg->setText(text);
    pnNone->show();
}

void FolderPager::placePanel()
{
    // mapTo gives the page's position inside the pager, below the tab bar, so the panel covers
    // exactly the current page; with no current page the panel is only raised.
    if (QWidget* page = currentWidget())
        pnNone->setGeometry(QRect(page->mapTo(this, QPoint(0, 0)), page->size()));
    pnNone->raise();
}

void FolderPager::showWait()
{
    placePanel();
    pnNone->show();
    // Starts at 1, matching the cycle the timer keeps.
    gifWt->setValue(1);
    gifWt->show();
    waitStep->start();
    // The message is hidden while waiting; endWait shows it again but leaves the panel up.
    lblMsg->hide();
    // repaint draws at once rather than waiting for the event loop, so the panel is seen even if
    // the caller keeps the thread busy next.
    pnNone->repaint();
}

void FolderPager::endWait()
{
    // pnNone stays up; refreshPanel or folderCountChanged later decide whether to hide it.
    waitStep->stop();
    gifWt->hide();
    lblMsg->show();
}

void FolderPager::stepPage(bool forward)
{
    const int n = count();
    for (int step = 1; step < n; ++step) {
        // Tries each following page in turn, wrapping around and skipping hidden tabs. With 6
        // tabs, going forward from Trash (4), step 1 gives Search (5) if it is visible, otherwise
        // step 2 gives Inbox (0). Going backward, adding n - step equals subtracting step modulo
        // n.
        const int page = (currentIndex() + (forward ? step : n - step)) % n;
        if (isTabVisible(page)) {
            setCurrentIndex(page);
            return;
        }
    }
}

void FolderPager::stepRow(bool down)
{
    const int page = currentIndex();
    Dataset* t = tableOf(m_dm, page, m_serverShown);
    // Moves the table's cursor first; with no rows nothing moves.
    if (!t->active() || t->isEmpty()) return;
    if (down)
        t->next();
    else
        t->prior();
    DatasetModel* model = models[size_t(page)];
    // recNo is 1-based. More rows are fetched until the model holds that record, so
    // selectRow(recNo - 1) can reach it.
    while (model->rowCount() < t->recNo() && model->canFetchMore({}))
        model->fetchMore({});
    grids[size_t(page)]->selectRow(t->recNo() - 1);
}

bool FolderPager::event(QEvent* event)
{
    // A layout change such as the tab bar resizing moves the page, so the panel is placed again.
    if (event->type() == QEvent::LayoutRequest) placePanel();
    return QTabWidget::event(event);
}

void FolderPager::resizeEvent(QResizeEvent* event)
{
    QTabWidget::resizeEvent(event);
    // Placed after the base class has resized the pages, so the page geometry is current.
    placePanel();
}

} // namespace qv
