#pragma once

namespace qv {

class Dataset;

// Appends to target a copy of source's current row: the carried columns, Select false, and the same Number
// (its place in the list) and Ran (its attachment files). Neither query's current row moves.
void CopyMessageRecord(Dataset* target, Dataset* source);

} // namespace qv
