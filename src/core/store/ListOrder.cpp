/*
 * Maps each sort key to the SQL expression it orders by. Default gives an empty string, which
 * leaves the query's own order.
 */
#include "store/ListOrder.h"

#include "store/Schema.h"

namespace qv {

QString sortExpression(ListOrder::Key key)
{
    switch (key) {
    case ListOrder::Sender:
        // A name that is null or blank after trimming falls back to the address.
        return QStringLiteral("coalesce(nullif(trim(FromName), ''), FromEmailAddress) COLLATE NOCASE");
    case ListOrder::Recipient:
        return QStringLiteral("ToEmailAddress COLLATE NOCASE");
    case ListOrder::Subject:
        return QStringLiteral("Subject COLLATE NOCASE");
    case ListOrder::Date:
        return messageDateColumn();
    case ListOrder::Default:
        break;
    }
    return {};
}

} // namespace qv
