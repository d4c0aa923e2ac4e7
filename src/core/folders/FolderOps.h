#pragma once

#include <functional>

namespace qv {

class Dataset;

// Appends to target a copy of source's current row: the carried columns that are not null, Select false,
// and the same Number (its place in the list) and Ran (its attachment files).
void CopyMessageRecord(Dataset* target, Dataset* source);

// Deletes every marked row of folder (moving each to trash first, when trash is given) and returns how many
// went. Rows are written in batches, one transaction each, and pump runs between batches so the window
// stays responsive.
int deleteMarkedRows(Dataset* folder, Dataset* trash, const std::function<void()>& pump);

} // namespace qv
