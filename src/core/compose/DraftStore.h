#pragma once

#include "compose/Composition.h"

#include <QDateTime>

namespace qv {

class Tdm;

// "Save Draft": writes the message into Drafts, updating the row it was opened from when that row still
// exists (found by identity, never whatever row is current), else adding a new row. One transaction. Returns
// the row's identity; throws StoreError with the file unchanged.
qint64 saveDraft(Tdm& dm, const ComposedMessage& message);

// Send pressed: the message goes into Drafts (its own row, or the draft it was opened from) marked as being
// sent under a Message-ID of its own, before any connection. It leaves Drafts only together with its Sent row
// (fileSent), so a program killed meanwhile finds it there. Sets message.draftRowId and message.messageId.
// Throws StoreError with the file unchanged.
void holdForSending(Tdm& dm, ComposedMessage& message);
// The server refused the message: it stays in Drafts as an ordinary draft.
void releaseHold(Tdm& dm, qint64 draftRowId);
// At start: the subjects of the messages a program that stopped during Send left marked in Drafts (they may
// or may not have reached the server). The marks go: each is told once, and then an ordinary draft.
QStringList takeInterruptedSends(Tdm& dm);

// The date and time text of a written message ("12/12/26 at 7:49 PM", the locale's short formats).
QString writtenDateText(const QDateTime& when);

// What a draft's stored To and Subject give back to the composer's fields.
QString draftFieldText(const QString& stored);

} // namespace qv
