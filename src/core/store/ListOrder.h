#pragma once

#include <QString>

namespace qv {

// How a folder list is sorted: the program's own order (the query's: newest first), or by what one of its
// columns shows, either way round.
struct ListOrder
{
    enum Key { Default, Sender, Recipient, Subject, Date };
    Key key = Default;
    bool descending = false;

    bool operator==(const ListOrder&) const = default;
};

// What a key sorts by, as the store's index of it is made (empty for Default): the sender's name, or the
// address when the name is empty; the recipient; the subject (these three in any letter case); the date the
// message carries (not the order of arrival, which the program's own order keeps).
QString sortExpression(ListOrder::Key key);

} // namespace qv
