/*
 * Turns local changes to IMAP rows into ImapJournal entries, each one built as an INSERT … SELECT
 * over the folder table. rowsOf picks the rows (one rowid, or the rows marked "Select"), and only
 * rows with both an AccountId and a Uid yield entries. recordRemoval and recordWithdrawal first
 * drop waiting 'append' entries that match a taken row by AccountId and Ran. recordAppend first
 * gives the row the account, then drops earlier waiting appends of its Ran, then inserts one new
 * 'append'.
 */
#include "store/ServerJournal.h"

#include "store/SqliteDb.h"

#include <QDateTime>

namespace qv::ServerJournal {

namespace {

// The rows a command takes: one by identity, or the marked ones.
QString rowsOf(const QString& table, qint64 rowId)
{
    // The rowid goes in as ?9 so it never collides with the callers' own ?1 to ?4; rowId 0 takes
    // the marked rows and leaves ?9 out of the text.
    return QStringLiteral(" FROM %1 AS t WHERE %2")
        .arg(quoteIdentifier(table),
             rowId ? QStringLiteral("t.rowid = ?9") : QStringLiteral("t.\"Select\" = 1"));
}

// One entry per IMAP row taken, oldest first. ?1 op, ?2 target role (null: none), ?3 flags.
void record(SqliteDb& db, const QString& table, qint64 rowId, const QString& op, const QString& role,
            const QString& flags)
{
    // INBOX is the inbox on every server (RFC 3501) even before the folders were listed; other roles only
    // as the account's folder list names them (null: the replay says there is none).
    Statement st = db.prepare(
        QStringLiteral(
            "INSERT INTO ImapJournal (AccountId, Op, Mailbox, UidValidity, Uid, Target, Flags, Ran, "
            "Made) SELECT t.AccountId, ?1, t.Mailbox, t.UidValidity, t.Uid, "
            "CASE WHEN ?2 IS NULL THEN NULL ELSE coalesce((SELECT m.Name FROM ImapMailboxes AS m "
            "WHERE m.AccountId = t.AccountId AND m.Role = ?2 ORDER BY m.Name LIMIT 1), "
            "CASE WHEN ?2 = 'Inbox' THEN 'INBOX' END) END, ?3, t.Ran, ?4") +
        rowsOf(table, rowId) +
        QStringLiteral(" AND t.AccountId IS NOT NULL AND t.Uid IS NOT NULL ORDER BY t.rowid"));
    st.bind(1, op);
    // An empty role or flags is bound as NULL: a NULL ?2 makes the CASE give a NULL Target.
    st.bind(2, role.isEmpty() ? QVariant() : QVariant(role));
    st.bind(3, flags.isEmpty() ? QVariant() : QVariant(flags));
    st.bind(4, QDateTime::currentSecsSinceEpoch());
    // ?9 exists only in the one-row form; binding it on the marked-rows form would fail.
    if (rowId) st.bind(9, rowId);
    st.run();
}

} // namespace

void recordMove(SqliteDb& db, const QString& table, qint64 rowId, const QString& role)
{
    record(db, table, rowId, QStringLiteral("move"), role, {});
}

void recordMoveTo(SqliteDb& db, const QString& table, qint64 rowId, const QString& mailbox)
{
    // The Target is the given mailbox name as it stands, with no lookup in ImapMailboxes.
    Statement st = db.prepare(
        QStringLiteral(
            "INSERT INTO ImapJournal (AccountId, Op, Mailbox, UidValidity, Uid, Target, Ran, Made) "
            "SELECT t.AccountId, 'move', t.Mailbox, t.UidValidity, t.Uid, ?1, t.Ran, ?2") +
        rowsOf(table, rowId) +
        QStringLiteral(" AND t.AccountId IS NOT NULL AND t.Uid IS NOT NULL ORDER BY t.rowid"));
    st.bind(1, mailbox).bind(2, QDateTime::currentSecsSinceEpoch());
    if (rowId) st.bind(9, rowId);
    st.run();
}

void recordRemoval(SqliteDb& db, const QString& table, qint64 rowId)
{
    // An upload still waiting has nothing left to upload.
    Statement pending =
        db.prepare(QStringLiteral("DELETE FROM ImapJournal WHERE Op = 'append' AND EXISTS (SELECT 1") +
                   rowsOf(table, rowId) +
                   QStringLiteral(" AND t.AccountId = ImapJournal.AccountId AND t.Ran = ImapJournal.Ran)"));
    // The waiting appends are deleted first, while the rows still exist for the EXISTS to match on
    // AccountId and Ran.
    if (rowId) pending.bind(9, rowId);
    pending.run();
    record(db, table, rowId, QStringLiteral("expunge"), {}, {});
}

void recordWithdrawal(SqliteDb& db, const QString& table, qint64 rowId, qint64 accountId)
{
    // Only a single row can be withdrawn; 0 does nothing.
    if (!rowId) return;
    // The expunge must be recorded before the UPDATE below clears Uid, or record would find no
    // IMAP row and write nothing.
    recordRemoval(db, table, rowId);
    Statement st =
        db.prepare(QStringLiteral("UPDATE %1 SET AccountId = coalesce(?2, AccountId), Mailbox = NULL, "
                                  "UidValidity = NULL, Uid = NULL WHERE rowid = ?1")
                       .arg(quoteIdentifier(table)));
    // accountId 0 binds NULL, so coalesce keeps the row's current AccountId.
    st.bind(1, rowId).bind(2, accountId ? QVariant(accountId) : QVariant()).run();
}

void recordSeen(SqliteDb& db, const QString& table, qint64 rowId, bool seen)
{
    record(db, table, rowId, QStringLiteral("flags"), {},
           seen ? QStringLiteral("+\\Seen") : QStringLiteral("-\\Seen"));
}

void recordAppend(SqliteDb& db, const QString& table, qint64 rowId, qint64 accountId, const QString& role,
                  const QString& messageId)
{
    if (!accountId || !rowId) return;
    // IS NOT also matches a NULL AccountId, so a local row takes the account; a row already on it
    // is left as it is.
    Statement own =
        db.prepare(QStringLiteral("UPDATE %1 SET AccountId = ?1 WHERE rowid = ?2 AND AccountId IS NOT ?1")
                       .arg(quoteIdentifier(table)));
    own.bind(1, accountId).bind(2, rowId);
    own.run();
    // The server copy it replaces is the one the row names (an earlier waiting upload named the same).
    Statement superseded = db.prepare(
        QStringLiteral(
            "DELETE FROM ImapJournal WHERE Op = 'append' AND AccountId = ?1 AND Ran = (SELECT Ran FROM "
            "%1 WHERE rowid = ?2)")
            .arg(quoteIdentifier(table)));
    superseded.bind(1, accountId).bind(2, rowId);
    superseded.run();
    // Unlike record, this does not require a Uid: a local row gets an append with a NULL Mailbox
    // and Uid. A missing mailbox of that role leaves Target NULL, with no INBOX fallback.
    Statement st = db.prepare(
        QStringLiteral(
            "INSERT INTO ImapJournal (AccountId, Op, Mailbox, UidValidity, Uid, Target, Ran, Made, "
            "MessageId) SELECT ?1, 'append', t.Mailbox, t.UidValidity, t.Uid, (SELECT m.Name FROM "
            "ImapMailboxes AS m WHERE m.AccountId = ?1 AND m.Role = ?2 ORDER BY m.Name LIMIT 1), "
            "t.Ran, ?3, ?4") +
        rowsOf(table, rowId));
    st.bind(1, accountId).bind(2, role).bind(3, QDateTime::currentSecsSinceEpoch()).bind(4, messageId);
    st.bind(9, rowId);
    st.run();
}

} // namespace qv::ServerJournal
