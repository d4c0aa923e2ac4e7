#include "GridSync.h"

#include <QPointer>

namespace qv {

void showCurrentRow(QTableView* grid, DatasetModel* model)
{
    Dataset* t = model->dataset();
    int row = -1;
    try {
        if (t && t->active() && !t->isEmpty()) row = t->recNo() - 1;
    } catch (const StoreError&) {
        return;
    }
    QItemSelectionModel* selection = grid->selectionModel();
    if (row < 0) {
        selection->clearCurrentIndex();
        selection->clearSelection();
        return;
    }
    while (model->rowCount() <= row && model->canFetchMore({})) model->fetchMore({});
    // A list whose reset is still pending shows the row once it has been read again.
    if (row >= model->rowCount()) return;
    const QModelIndex current = selection->currentIndex();
    const QModelIndex index = model->index(row, current.isValid() ? current.column() : model->columnCount() - 1);
    if (current.row() == row && selection->isRowSelected(row, {})) return;
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(index);
}

void bindCurrentRow(QTableView* grid, DatasetModel* model, std::function<void(const QString&)> report)
{
    Dataset* t = model->dataset();
    const QPointer<QTableView> g(grid);
    auto follow = [g, model] {
        if (g) showCurrentRow(g, model);
    };
    QObject::connect(t, &Dataset::afterScroll, grid, follow);
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, follow);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, grid, follow);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, grid, follow);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model, report](const QModelIndex& current) {
                         Dataset* d = model->dataset();
                         if (!current.isValid() || !d) return;
                         try {
                             if (d->active() && d->recNo() != current.row() + 1) d->setRecNo(current.row() + 1);
                         } catch (const StoreError& e) {
                             report(e.text());
                         }
                     });
    showCurrentRow(grid, model);
}

} // namespace qv
