#pragma once

#include <QString>
#include <QVariant>

namespace qv {

class Dataset;

// One message row as the rules read it: read once from a folder's current row, so a rule never holds the
// live cursor a window shows. A column the folder does not have reads as null, like a null value.
struct MessageRow
{
    QString folder; // the table the row was read from
    qint64 rowId = 0;
    QVariant ran;
    QVariant fromName;
    QVariant fromAddress;
    QVariant toAddress; // ToEmailAddress: the account a message came to, or a written message's To
    QVariant cc;        // a written message's Cc
    QVariant msgTo;     // a received message's own To and Cc, one entry a line, where the row kept them
    QVariant msgCc;
    bool ownRecipientColumns = false; // the folder keeps a message's own To and Cc (MsgTo, MsgCc)
    QVariant subject;
    QVariant dateText; // DateTimeStr
    QVariant messageId;
    QVariant inReplyTo;
    QVariant references; // MsgRefs
    QVariant body;       // Msg: the HTML body
    QVariant attCount;
    QVariant attNames; // AttName: a received message's attachment names
    QVariant attFiles; // a written message's files
    QVariant pictures; // a written message's pictures
    QVariant partial;  // 1: an IMAP message whose header block alone is stored, the rest on the server

    // The current row of table; every value null (rowId 0) when there is none. Throws StoreError.
    static MessageRow read(const Dataset& table);
};

} // namespace qv
