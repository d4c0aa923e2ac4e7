#pragma once

#include "store/DatasetModel.h"

#include <QTableView>
#include <functional>

namespace qv {

// Keeps a grid's highlighted row and its table's current row the same, both ways: the row a command acts on
// is always the row the user sees. A store error while following is handed to report.
void bindCurrentRow(QTableView* grid, DatasetModel* model, std::function<void(const QString&)> report);

// Highlights the table's current row in the grid now (fetching rows down to it when needed). A store error is
// handed to report.
void showCurrentRow(QTableView* grid, DatasetModel* model, const std::function<void(const QString&)>& report);

} // namespace qv
