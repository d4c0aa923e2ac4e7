#pragma once

#include <QtGlobal>

namespace qv {

class Dataset;

// The row of folder that the current row of results (the search results) stands for: the one with the
// result's Ran, which a message keeps wherever it moves and no other message of any folder shares. 0 when
// results has no current row, the result has no Ran, or its message has left folder meanwhile.
qint64 resultSource(const Dataset& results, const Dataset& folder);

} // namespace qv
