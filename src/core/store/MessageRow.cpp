/*
 * Builds a MessageRow snapshot of a Dataset's current row. Each column is read through one lambda,
 * which returns a null QVariant when the table lacks that field, so the same reader serves folders
 * whose tables have different columns.
 */
#include "store/MessageRow.h"

#include "store/Dataset.h"

namespace qv {

MessageRow MessageRow::read(const Dataset& t)
{
    MessageRow r;
    r.folder = t.name();
    // The lambda captures the dataset by reference and checks hasField before each value, so a
    // missing column never reaches Dataset::value.
    const auto column = [&t](const char* name) {
        const QString field = QLatin1String(name);
        return t.hasField(field) ? t.value(field) : QVariant();
    };
    r.rowId = t.currentRowId();
    r.ran = column("Ran");
    r.fromName = column("FromName");
    r.fromAddress = column("FromEmailAddress");
    r.toAddress = column("ToEmailAddress");
    r.cc = column("Cc");
    r.msgTo = column("MsgTo");
    r.msgCc = column("MsgCc");
    // This flag follows MsgTo alone; MsgCc is read on its own and can still be null when the flag
    // is true.
    r.ownRecipientColumns = t.hasField(QStringLiteral("MsgTo"));
    r.subject = column("Subject");
    r.dateText = column("DateTimeStr");
    r.messageId = column("MessageId");
    r.inReplyTo = column("InReplyTo");
    r.references = column("MsgRefs");
    r.body = column("Msg");
    r.attCount = column("AttCount");
    r.attNames = column("AttName");
    r.attFiles = column("AttFiles");
    r.pictures = column("Pictures");
    r.partial = column("Partial");
    return r;
}

} // namespace qv
