#include "compose/SentStore.h"

#include "compose/DraftStore.h"
#include "crypto/PgpRead.h"
#include "folders/MessageFiles.h"
#include "store/MessageRows.h"
#include "store/Schema.h"
#include "store/ServerJournal.h"
#include "store/dmUnit.h"
#include "text/HtmlParse.h"

#include <QDateTime>

namespace qv {

qint64 fileSent(Tdm& dm, const ComposedMessage& m, const QByteArray& source)
{
    Dataset& sent = *dm.Sent;
    Dataset& drafts = *dm.Drafts;
    const QDateTime now = QDateTime::currentDateTime();
    const int ran = MessageFiles::freeRan(dm);
    const bool encrypted = m.encrypt && !source.isEmpty();
    QList<QPair<QString, QVariant>> values{
        {QStringLiteral("Select"), false},
        {QStringLiteral("ToEmailAddress"), m.to},
        {QStringLiteral("FromEmailAddress"), m.sender.EmailAddress},
        {QStringLiteral("Cc"), m.cc},
        // Not trimmed: a subject of blanks is kept as typed.
        {QStringLiteral("Subject"), m.subject.isEmpty() ? QStringLiteral("[No Subject]") : m.subject},
        {QStringLiteral("SentDate"), now.date()},
        {QStringLiteral("SentTime"), now.time()},
        {QStringLiteral("Att"), m.attachmentLines.join(u'\n')},
        {QStringLiteral("DateTimeStr"), writtenDateText(now)},
        {messageDateColumn(), now.toSecsSinceEpoch()},
        // Encrypted, it is kept only as it went out: decrypted when shown, never searched.
        {QStringLiteral("Msg"), encrypted ? QString() : m.html},
        // The plain body, searched as in the other folders.
        {QStringLiteral("PureMsg"), encrypted ? QString() : htmlToPlainText(m.html)},
        {QStringLiteral("Ran"), ran},
        {QStringLiteral("FromName"), m.sender.YourName},
        {QStringLiteral("Pictures"), storedPictures(m)},
        {QStringLiteral("AttFiles"), m.attachmentFiles.join(u'\n')},
        {QStringLiteral("InReplyTo"), m.inReplyTo},
        {QStringLiteral("MsgRefs"), m.references},
    };
    // Taken in the transaction below.
    values.append({QStringLiteral("Number"), QVariant()});
    QStringList cols;
    for (const auto& [column, value] : values)
        cols << column;
    const bool dropDraft = m.draftRowId && drafts.active() && drafts.indexOfRowId(m.draftRowId) >= 0;
    auto db = sent.database();
    qint64 id = 0;
    bool dropped = false;
    {
        Transaction tx(db);
        values.last().second = MessageRows::nextNumber(sent);
        Statement insert = db->prepare(insertStatement(quoteIdentifier(sent.tableName()), cols));
        for (int i = 0; i < values.size(); ++i)
            insert.bind(i + 1, values[i].second);
        insert.run();
        id = db->lastInsertRowId();
        QVariantHash kept{{QStringLiteral("Ran"), ran}, {PgpRead::kSourceKey, source}};
        PgpRead::keepSource(*db, kept, PgpRead::keepsSources(*db));
        // A message sent from an IMAP account is kept in its server's Sent too, under the id it went out
        // with (a signed or encrypted one as the bytes kept above). An encrypted one without them would be
        // rebuilt from its row in the clear: it stays local.
        if (m.sender.IncomingKind == MailAccount::Incoming::IMAP && (!m.encrypt || encrypted))
            ServerJournal::recordAppend(*db, sent.tableName(), id, m.sender.AccountId, QStringLiteral("Sent"),
                                        m.messageId);
        if (dropDraft) {
            // The draft this message was written from, by identity: never whichever row is current now. A
            // draft held for this send goes only while it still holds the mark: reopened and saved meanwhile,
            // it holds the user's later text.
            const bool held = !m.messageId.isEmpty();
            // Its server copy goes with it (only a row that still is the draft that was sent).
            Statement still = db->prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1%2")
                                              .arg(quoteIdentifier(drafts.tableName()),
                                                   held ? QStringLiteral(" AND MessageId = ?2") : QString()));
            still.bind(1, m.draftRowId);
            if (held) still.bind(2, m.messageId);
            const bool goes = still.step();
            still.reset();
            if (goes) ServerJournal::recordRemoval(*db, drafts.tableName(), m.draftRowId);
            Statement del = db->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1%2")
                                            .arg(quoteIdentifier(drafts.tableName()),
                                                 held ? QStringLiteral(" AND MessageId = ?2") : QString()));
            del.bind(1, m.draftRowId);
            if (held) del.bind(2, m.messageId);
            del.run();
            dropped = db->changes() > 0;
        }
        tx.commit();
    }
    sent.reloadAfter(Dataset::Change::Inserted, sent.currentRowId(), sent.recNo() - 1);
    if (dropped) drafts.forgetRow(m.draftRowId);
    return id;
}

} // namespace qv
