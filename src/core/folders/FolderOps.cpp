#include "folders/FolderOps.h"

#include "store/Dataset.h"


namespace qv {

namespace {

const char* const kCarried[] = {"FromName",    "Subject",  "Msg",         "FromEmailAddress", "ImgIndex", "ToEmailAddress",
                                "AttCount",    "AttImgIndex", "AttName",  "DateTimeStr",      "Number",   "PureMsg"};

} // namespace

void CopyMessageRecord(Dataset* target, Dataset* source)
{
    target->insert();
    target->setValue(QStringLiteral("Select"), false);
    for (const char* column : kCarried) {
        const QVariant v = source->value(QLatin1String(column));
        if (!v.isNull()) target->setValue(QLatin1String(column), v);
    }
    // Keeping Ran keeps the attachment files ("downloads/" + Ran + name) reachable after a move.
    const QVariant ran = source->value(QStringLiteral("Ran"));
    if (!ran.isNull()) target->setValue(QStringLiteral("Ran"), ran);
    target->post();
}

int deleteMarkedRows(Dataset* folder, Dataset* trash, const std::function<void()>& pump)
{
    try {
        folder->setFilterSelected(true);
    } catch (const StoreError&) {
        // Unfiltered, the loop below still deletes marked rows only.
    }
    int removed = 0;
    {
        // Both tables live in one data file: one transaction covers the copy and the delete.
        WriteBatch batch(folder->database());
        // From the last row up: deleting a row never moves the ones still to come.
        for (int index = folder->recordCount() - 1; index >= 0; --index) {
            if (batch.tick() && pump) pump();
            if (index >= folder->recordCount()) continue;
            folder->setRecNo(index + 1);
            if (!folder->value(QStringLiteral("Select")).toBool()) continue;
            if (trash) CopyMessageRecord(trash, folder);
            folder->deleteRecord();
            ++removed;
        }
    }
    try {
        folder->setFilterSelected(false);
    } catch (const StoreError&) {
    }
    return removed;
}

} // namespace qv
