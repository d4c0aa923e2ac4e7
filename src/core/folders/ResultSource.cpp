/*
 * Maps the current search result back to its folder row by looking up the result's Ran in the
 * folder's table, giving the first match's rowid or 0.
 */
#include "folders/ResultSource.h"

#include "store/Dataset.h"
#include "store/SqliteDb.h"

namespace qv {

qint64 resultSource(const Dataset& results, const Dataset& folder)
{
    // An inactive dataset, an empty result set or no current row gives 0 before any query runs.
    if (!results.active() || !folder.active() || results.isEmpty() || !results.currentRowId()) return 0;
    const QVariant ran = results.value(QStringLiteral("Ran"));
    if (ran.isNull()) return 0;
    auto db = folder.database();
    Statement st = db->prepare(QStringLiteral("SELECT rowid FROM %1 WHERE Ran = ?1 LIMIT 1")
                                   .arg(quoteIdentifier(folder.tableName())));
    st.bind(1, ran);
    const qint64 id = st.step() ? st.columnInt64(0) : 0;
    st.reset();
    return id;
}

} // namespace qv
