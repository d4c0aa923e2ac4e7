#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace qv {

// What a list shows for a stored date: one local format for every folder, whatever form the row holds
// (a received message's date text, a Date header as the sender wrote it, a draft's or sent message's
// "date at time", a bare date). Text that is no date is shown as it stands.
QString listDateText(const QVariant& stored);

// The date of a quote or print header: in the user's locale (long date, short time). An English program
// shows the text as stored, as it always has; text that is no date is shown as it stands.
QString headerDateText(const QVariant& stored);

// The point in time a stored date text names, in any of those forms; invalid for text that is no date.
QDateTime storedDateTime(const QString& stored);

} // namespace qv
