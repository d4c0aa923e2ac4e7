/*
 * Copies the source table's current message row into the target table.
 */
#include "folders/FolderOps.h"

#include "store/MessageRows.h"

namespace qv {

void CopyMessageRecord(Dataset* target, Dataset* source)
{
    MessageRows::copy(*source, source->currentRowId(), *target);
}

} // namespace qv
