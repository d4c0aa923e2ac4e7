#include "GridSync.h"

#include <QPointer>
#include <QScopeGuard>
#include <memory>

namespace qv {

void showCurrentRow(QTableView* grid, DatasetModel* model, const std::function<void(const QString&)>& report)
{
    // Fetching rows below tells the grid of its own changes: one pass is enough.
    static bool inside = false;
    if (inside) return;
    inside = true;
    const auto done = qScopeGuard([] { inside = false; });
    Dataset* t = model->dataset();
    int row = -1;
    try {
        if (t && t->active() && !t->isEmpty()) row = t->recNo() - 1;
    } catch (const StoreError& e) {
        if (report) report(e.text());
        return;
    }
    QItemSelectionModel* selection = grid->selectionModel();
    if (row < 0) {
        selection->clearCurrentIndex();
        selection->clearSelection();
        return;
    }
    while (model->rowCount() <= row && model->canFetchMore({}))
        model->fetchMore({});
    // A list whose reset is still pending shows the row once it has been read again.
    if (row >= model->rowCount()) return;
    const QModelIndex current = selection->currentIndex();
    const QModelIndex index =
        model->index(row, current.isValid() ? current.column() : model->columnCount() - 1);
    if (current.row() == row && selection->isRowSelected(row, {})) return;
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(index);
}

void bindCurrentRow(QTableView* grid, DatasetModel* model, std::function<void(const QString&)> report)
{
    Dataset* t = model->dataset();
    const QPointer<QTableView> g(grid);
    // While the list changes shape the view moves its own current row about (in the old row numbers):
    // that is no choice of the user's, and the table's row is shown again once the change is done.
    auto changing = std::make_shared<int>(0);
    auto begin = [changing] { ++*changing; };
    auto follow = [g, model, changing, report] {
        *changing = qMax(0, *changing - 1);
        if (g && *changing == 0) showCurrentRow(g, model, report);
    };
    QObject::connect(model, &DatasetModel::shapeChanging, grid, begin);
    QObject::connect(model, &DatasetModel::shapeChanged, grid, follow);
    QObject::connect(t, &Dataset::afterScroll, grid, [g, model, changing, report] {
        if (g && *changing == 0) showCurrentRow(g, model, report);
    });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model, report, changing](const QModelIndex& current) {
                         Dataset* d = model->dataset();
                         if (!current.isValid() || !d || *changing > 0) return;
                         try {
                             if (d->active() && d->recNo() != current.row() + 1)
                                 d->setRecNo(current.row() + 1);
                         } catch (const StoreError& e) {
                             report(e.text());
                         }
                     });
    showCurrentRow(grid, model, report);
}
} // namespace qv
