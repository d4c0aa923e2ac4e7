#pragma once

#include "store/Dataset.h"

namespace qv {

// A sender is junk when the blocked list names it and the safe list does not. An entry names a sender by its
// whole address, by its domain ("example.com") or by "@" + domain, compared whole and without regard to case.
// A failing lookup counts as not junk.
bool isJunkSender(Dataset* safeSenders, Dataset* blockedSenders, const QString& address);
// The same rule read through a connection of a worker's own to the main data file (its SafeSenders and
// BlockedSenders tables).
bool isJunkSender(SqliteDb& db, const QString& address);

} // namespace qv
