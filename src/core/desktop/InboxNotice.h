#pragma once

#include "desktop/Mailto.h"

#include <QString>
#include <optional>

namespace qv {

class Dataset;

// The desktop notice for mail a receive run filed in the Inbox (arrived rows): the sender and subject of the
// newest row when one came. Nothing when none came. The store may throw.
std::optional<NewMailNotice> inboxNotice(const Dataset& inbox, int arrived);

// The tray's tip: the program's name, and the Inbox's unread count when there is any. The store may throw.
QString unreadTip(const Dataset& inbox);
// The same for an unread count already taken.
QString unreadTip(int unread);

} // namespace qv
