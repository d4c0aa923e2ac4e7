#pragma once

#include "compose/Composition.h"

#include <QDateTime>

namespace qv {

class Tdm;

// "Save Draft": writes the message into Drafts, updating the row it was opened from when that row still
// exists (found by identity, never whatever row is current), else adding a new row. One transaction. Returns
// the row's identity; throws StoreError with the file unchanged.
qint64 saveDraft(Tdm& dm, const ComposedMessage& message);

// The date and time text of a written message ("12/12/26 at 7:49 PM", the locale's short formats).
QString writtenDateText(const QDateTime& when);

// What a draft's stored To and Subject give back to the composer's fields.
QString draftFieldText(const QString& stored);

} // namespace qv
