#include "FolderPager.h"

#include "GridSync.h"
#include "WindowParts.h"
#include "store/SqliteDb.h"
#include "store/dmUnit.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QVBoxLayout>

namespace qv {

namespace {

const ModelColumn check{QStringLiteral("Select"), QString(), ModelColumn::Check};
const ModelColumn status{QStringLiteral("ImgIndex"), QStringLiteral(" "), ModelColumn::Icon};
const ModelColumn attIcon{QStringLiteral("AttImgIndex"), QStringLiteral(" "), ModelColumn::Icon};
const ModelColumn from{QStringLiteral("FromEmailAddress"), QStringLiteral("From"), ModelColumn::Text};
const ModelColumn to{QStringLiteral("ToEmailAddress"), QStringLiteral("To"), ModelColumn::Text};
const ModelColumn subject{QStringLiteral("Subject"), QStringLiteral("Subject"), ModelColumn::Text};
const ModelColumn date{QStringLiteral("DateTimeStr"), QStringLiteral("Date"), ModelColumn::Date};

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
        return {subject,
                {QStringLiteral("FromEmailAddress"), QStringLiteral("From / To"), ModelColumn::Text},
                date};
    }
}

Dataset* tableOf(Tdm& dm, int page)
{
    return page == FolderPager::Search ? dm.Search : dm.folderOfPage(page);
}

} // namespace

FolderPager::FolderPager(Tdm& dm, const std::function<void(const QString&)>& report, QWidget* parent)
    : QTabWidget(parent), m_dm(dm)
{
    setDocumentMode(true);
    for (int page = Inbox; page <= Search; ++page)
        buildPage(page, report);
    setTabVisible(Search, false);
    setTabText(Search, QStringLiteral("Search"));

    pnNone = new QFrame(this);
    pnNone->setAutoFillBackground(true);
    auto* noneLayout = new QVBoxLayout(pnNone);
    lblMsg = new QLabel(pnNone);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    lblMsg->setStyleSheet(QStringLiteral("color: palette(mid); font-size: 11pt;"));
    gifWt = new QProgressBar(pnNone);
    gifWt->setRange(0, 0);
    gifWt->setTextVisible(false);
    gifWt->setMaximumWidth(160);
    gifWt->hide();
    noneLayout->addStretch(1);
    noneLayout->addWidget(lblMsg);
    noneLayout->addWidget(gifWt, 0, Qt::AlignHCenter);
    noneLayout->addStretch(2);
    pnNone->hide();

    AdvPopupMenu1 = new QMenu(this);
    Select1 = AdvPopupMenu1->addAction(QStringLiteral("Select"));
    mnuSelectAll = AdvPopupMenu1->addAction(QStringLiteral("Select or deselect all messages"));
}

void FolderPager::buildPage(int i, const std::function<void(const QString&)>& report)
{
    static const char* const pageNames[6] = {"pgInbox", "pgDrafts", "pgSent",
                                             "pgSpam",  "pgTrash",  "pgSearch"};
    static const char* const gridNames[6] = {"dbgInbox", "dbgDrafts", "dbgSent",
                                             "dbgSpam",  "dbgTrash",  "DBAdvGrid1"};
    const QIcon unread = themed("mail-unread", QStyle::SP_FileIcon);
    const QIcon attachment = themed("mail-attachment", QStyle::SP_FileLinkIcon);
    const QVector<ModelColumn> columns = columnsOf(i);
    Dataset* table = tableOf(m_dm, i);
    QFont bold = font();
    bold.setBold(true);

    auto* page = new QWidget;
    page->setObjectName(QLatin1String(pageNames[i]));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QTableView(page);
    grid->setObjectName(QLatin1String(gridNames[i]));
    auto* model = new DatasetModel(table, columns, grid);
    // The two-picture list: 0 unread, 1 attachment; any other index draws nothing.
    model->setIconProvider([unread, attachment](int index) -> QVariant {
        if (index == 0) return unread;
        if (index == 1) return attachment;
        return {};
    });
    if (i == Inbox || i == Spam || i == Trash)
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
        const bool isDate = mc.field == QLatin1String("DateTimeStr") || mc.field == QLatin1String("CDate");
        // A date column fits the longest local date an unread (bold) row shows.
        const int dateWidth = QFontMetrics(bold).horizontalAdvance(QLocale().toString(
                                  QDateTime(QDate(2026, 12, 28), QTime(22, 58)), QLocale::ShortFormat)) +
                              16;
        grid->setColumnWidth(c, mc.kind == ModelColumn::Check || mc.kind == ModelColumn::Icon ? 24
                                : isDate ? qMax(118, dateWidth)
                                         : 130);
    }
    layout->addWidget(grid);
    pages[size_t(i)] = page;
    grids[size_t(i)] = grid;
    models[size_t(i)] = model;
    addTab(page, table->name());
    bindCurrentRow(grid, model, report);

    connect(grid, &QTableView::clicked, this,
            [this, i](const QModelIndex& index) { emit rowClicked(i, index); });
    if (i != Search) connect(grid, &QTableView::doubleClicked, this, [this, i] { emit rowDoubleClicked(i); });
    connect(model, &DatasetModel::checkToggled, this,
            [this, i](int row, bool checked) { emit checkToggled(i, row, checked); });
    if (i != Sent && i != Search) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, i](const QPoint& pos) {
            const QModelIndex index = grid->indexAt(pos);
            if (index.isValid()) grid->setCurrentIndex(index);
            emit menuRequested(i, index.isValid() ? index.row() : -1);
            AdvPopupMenu1->popup(grid->viewport()->mapToGlobal(pos));
        });
    }
}

int FolderPager::rowCount(int page) const
{
    Dataset* t = tableOf(m_dm, page);
    return t && t->active() ? t->recordCount() : 0;
}

void FolderPager::refreshCaptions(const std::function<void(const QString&)>& report)
{
    for (int page = Inbox; page <= Trash; ++page) {
        try {
            setTabText(page, Tdm::folderCaption(tableOf(m_dm, page)->name(), rowCount(page)));
        } catch (const StoreError& e) {
            report(e.text());
            return;
        }
    }
}

void FolderPager::folderCountChanged(int page, int count)
{
    setTabText(page, Tdm::folderCaption(tableOf(m_dm, page)->name(), count));
    // The wait panel stays until its command ends.
    if (page == currentIndex() && count > 0 && !gifWt->isVisible()) pnNone->hide();
}

int FolderPager::refreshPanel(int page)
{
    const int count = rowCount(page);
    if (count > 0)
        pnNone->hide();
    else
        showNoMail(page);
    return count;
}

void FolderPager::showNoMail(int page)
{
    showPanel(QStringLiteral("There are no emails in your ") + tableOf(m_dm, page)->name() +
              QStringLiteral(" folder."));
}

void FolderPager::showPanel(const QString& text)
{
    placePanel();
    lblMsg->setText(text);
    pnNone->show();
}

void FolderPager::placePanel()
{
    if (QWidget* page = currentWidget())
        pnNone->setGeometry(QRect(page->mapTo(this, QPoint(0, 0)), page->size()));
    pnNone->raise();
}

void FolderPager::showWait()
{
    placePanel();
    pnNone->show();
    gifWt->show();
    lblMsg->hide();
    pnNone->repaint();
}

void FolderPager::endWait()
{
    gifWt->hide();
    lblMsg->show();
}

void FolderPager::stepRow(bool down)
{
    const int page = currentIndex();
    Dataset* t = tableOf(m_dm, page);
    if (!t->active() || t->isEmpty()) return;
    if (down)
        t->next();
    else
        t->prior();
    DatasetModel* model = models[size_t(page)];
    while (model->rowCount() < t->recNo() && model->canFetchMore({}))
        model->fetchMore({});
    grids[size_t(page)]->selectRow(t->recNo() - 1);
}

bool FolderPager::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) placePanel();
    return QTabWidget::event(event);
}

void FolderPager::resizeEvent(QResizeEvent* event)
{
    QTabWidget::resizeEvent(event);
    placePanel();
}

} // namespace qv
