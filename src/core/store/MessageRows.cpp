/*
 * Carries out row-level edits on the message tables by rowid. Each public edit runs inside a
 * Transaction and, after commit, tells the affected Dataset to reload, rewrite or forget its rows.
 * Copies and moves within one database build a single INSERT … SELECT over the columns both tables
 * keep; a copy to another file reads the row and then writes it. Rows of tables with a Uid column
 * also get ServerJournal entries inside the same transaction as the row change. The functions
 * taking a raw SqliteDb (copyWithin, moveRowWithin, restoreToOriginMailbox) work on table names,
 * not on Datasets, and refresh no query.
 */
#include "store/MessageRows.h"
#include <QCoreApplication>

#include "store/OpenedMailboxes.h"
#include "store/Schema.h"
#include "store/ServerJournal.h"

#include <QCoreApplication>

#include <optional>

#include <cmath>
#include <functional>
#include <limits>

namespace qv::MessageRows {

namespace {

// Select is an SQL keyword, so every use of this name goes through quoteIdentifier.
const QString kSelect = QStringLiteral("Select");
const QString kOrigin = QStringLiteral("Origin");
const QString kUid = QStringLiteral("Uid");
const QString kOriginMailbox = QStringLiteral("OriginMailbox");

// Every operation here calls this before it runs any SQL, so a closed dataset fails with
// StoreError instead of reaching a null database.
std::shared_ptr<SqliteDb> dbOf(const Dataset& t)
{
    if (!t.active() || !t.database())
        throw StoreError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    return t.database();
}

QString table(const Dataset& t)
{
    return quoteIdentifier(t.tableName());
}

// For example, {Subject, Msg} becomes the two quoted identifiers joined by a comma with no space,
// ready for an INSERT column list or a SELECT list.
QString columnList(const QStringList& cols)
{
    QStringList quoted;
    for (const QString& c : cols)
        quoted << quoteIdentifier(c);
    return quoted.join(u',');
}

} // namespace

QString carriedValue(const QString& column)
{
    // A local row's copy keeps no Message-ID, as copies never did; an IMAP row's keeps it, as its server
    // finds the moved message again by it.
    if (column == QLatin1String("MessageId"))
        return QStringLiteral("CASE WHEN \"Uid\" IS NULL THEN NULL ELSE \"MessageId\" END");
    // Every other column is read unchanged from the source row under its quoted name.
    return quoteIdentifier(column);
}

// Example: source Inbox with ?2 bound to "Inbox". A row with an AccountId takes the lowest-named
// mailbox of that account whose Role is Inbox; failing that, the literal INBOX; failing that, the
// row's own Mailbox. A row with a null AccountId gives null. The same parameter serves as both the
// role and the table name, because copyRow binds it to the source table's name.
QString originMailboxValue(const QString& source, int param)
{
    // The role's mailbox, not the row's own: a move of the row not yet on the server still names the old one.
    return QStringLiteral("CASE WHEN %1.AccountId IS NULL THEN NULL ELSE coalesce((SELECT m.Name FROM "
                          "ImapMailboxes AS m WHERE m.AccountId = %1.AccountId AND m.Role = ?%2 ORDER BY "
                          "m.Name LIMIT 1), CASE WHEN ?%2 = 'Inbox' THEN 'INBOX' END, %1.Mailbox) END")
        .arg(quoteIdentifier(source))
        .arg(param);
}

namespace {

// The carried columns, and the message's own recipients, thread, date, server place and Message-ID where both
// tables keep them (a move into Trash or Spam must not lose them; the exchange file has no place for them;
// the server finds a moved message again by its id).
QStringList carriedBetween(const Dataset& from, const Dataset& to)
{
    // A column outside carriedColumns is added only when both tables have it. Columns only one
    // side keeps are left out of the copy.
    QStringList cols = carriedColumns();
    for (const QString& c : recipientColumns() + threadColumns() + QStringList{messageDateColumn()} +
                                serverColumns() + QStringList{QStringLiteral("MessageId")})
        if (from.hasField(c) && to.hasField(c)) cols << c;
    return cols;
}

// The copy itself, inside the caller's transaction. A table that keeps where its rows came from (Trash) is
// told the source's name.
qint64 copyRow(Dataset& from, qint64 rowId, Dataset& to)
{
    const auto src = dbOf(from);
    const auto dst = dbOf(to);
    const QStringList carried = carriedBetween(from, to);
    const QString cols = columnList(carried);
    QStringList values;
    for (const QString& c : carried)
        values << carriedValue(c);
    // Origin is written only when both tables share a database, because the cross-file path below
    // has no parameter for it. OriginMailbox also needs the source's AccountId for
    // originMailboxValue to read.
    const bool origin = to.hasField(kOrigin) && src == dst;
    const bool originMailbox =
        origin && to.hasField(kOriginMailbox) && from.hasField(QStringLiteral("AccountId"));
    if (src == dst) {
        // The seven placeholders are filled in order. For a move from Inbox to Trash the result
        // reads: INSERT INTO "Trash" (carried…,"Select","Origin","OriginMailbox") SELECT carried
        // expressions,0,?2,CASE… FROM "Inbox" WHERE rowid = ?1. New rows always start unmarked.
        Statement st = dst->prepare(
            QStringLiteral("INSERT INTO %1 (%2,%3%5) SELECT %7,0%6 FROM %4 WHERE rowid = ?1")
                .arg(table(to), cols, quoteIdentifier(kSelect), table(from),
                     origin ? QStringLiteral(",") + quoteIdentifier(kOrigin) +
                                  (originMailbox ? QStringLiteral(",") + quoteIdentifier(kOriginMailbox)
                                                 : QString())
                            : QString(),
                     origin
                         ? QStringLiteral(",?2") +
                               (originMailbox ? QStringLiteral(",") + originMailboxValue(from.tableName(), 2)
                                              : QString())
                         : QString(),
                     values.join(u',')));
        st.bind(1, rowId);
        if (origin) st.bind(2, from.tableName());
        st.run();
        // Zero changes means rowid ?1 matched no source row. The thrown StoreError leaves the
        // caller's transaction uncommitted.
        if (dst->changes() != 1)
            throw StoreError(QCoreApplication::translate("MessageRows", "The message is no longer in %1.")
                                 .arg(from.name()));
        return dst->lastInsertRowId();
    }
    // Another file (the exchange file): read, then write.
    Statement read =
        src->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(cols, table(from)));
    read.bind(1, rowId);
    if (!read.step())
        throw StoreError(
            QCoreApplication::translate("MessageRows", "The message is no longer in %1.").arg(from.name()));
    const int n = int(carried.size());
    Statement write = dst->prepare(insertStatement(table(to), carried + QStringList{kSelect}));
    for (int i = 0; i < n; ++i)
        write.bind(i + 1, read.column(i));
    write.bind(n + 1, 0);
    read.reset();
    write.run();
    return dst->lastInsertRowId();
}

// The number of changed rows is not checked, so deleting a rowid that is already gone raises no
// error.
void deleteRow(Dataset& t, qint64 rowId)
{
    Statement st = dbOf(t)->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table(t)));
    st.bind(1, rowId);
    st.run();
}

// A transaction over both files when they differ (the copy must land before the source row goes).
struct Both
{
    // first belongs to the dataset given first. In move that is the source, so commit() commits
    // the destination's file (second) before the file losing the row.
    Both(const Dataset& a, const Dataset* b) : first(dbOf(a))
    {
        if (b && dbOf(*b) != dbOf(a)) second.emplace(dbOf(*b));
    }
    void commit()
    {
        if (second) second->commit();
        first.commit();
    }
    Transaction first;
    std::optional<Transaction> second;
};

} // namespace

// Built once on first call and returned by reference. copyWithin and carriedBetween start from
// this list.
const QStringList& carriedColumns()
{
    static const QStringList cols{QStringLiteral("FromName"), QStringLiteral("Subject"),
                                  QStringLiteral("Msg"),      QStringLiteral("FromEmailAddress"),
                                  QStringLiteral("ImgIndex"), QStringLiteral("ToEmailAddress"),
                                  QStringLiteral("AttCount"), QStringLiteral("AttImgIndex"),
                                  QStringLiteral("AttName"),  QStringLiteral("DateTimeStr"),
                                  QStringLiteral("Number"),   QStringLiteral("PureMsg"),
                                  QStringLiteral("Ran")};
    return cols;
}

// The transaction is opened on the destination and, when the files differ, on the source too.
// reloadAfter gets the current row and recNo()-1 so the destination query keeps its place.
qint64 copy(Dataset& from, qint64 rowId, Dataset& to)
{
    Both tx(to, &from);
    const qint64 id = copyRow(from, rowId, to);
    tx.commit();
    to.reloadAfter(Dataset::Change::Inserted, to.currentRowId(), to.recNo() - 1);
    return id;
}

// The inner scope ends the transaction before any query is refreshed, so a thrown StoreError skips
// both refreshes. The journal entry is written only when both tables have Uid and share one
// database file.
qint64 move(Dataset& from, qint64 rowId, Dataset& to)
{
    qint64 id = 0;
    {
        Both tx(from, &to);
        id = copyRow(from, rowId, to);
        // An IMAP row's move goes to its server as well; the roles are named as the folders.
        if (from.hasField(kUid) && to.hasField(kUid) && dbOf(from) == dbOf(to))
            ServerJournal::recordMove(*dbOf(from), from.tableName(), rowId, to.tableName());
        deleteRow(from, rowId);
        tx.commit();
    }
    to.reloadAfter(Dataset::Change::Inserted, to.currentRowId(), to.recNo() - 1);
    from.forgetRow(rowId);
    return id;
}

// The removal is journalled before the delete, in the same transaction, so the journal entry and
// the missing row land together or not at all.
void remove(Dataset& t, qint64 rowId)
{
    {
        Transaction tx(dbOf(t));
        if (t.hasField(kUid)) ServerJournal::recordRemoval(*dbOf(t), t.tableName(), rowId);
        deleteRow(t, rowId);
        tx.commit();
    }
    t.forgetRow(rowId);
}

// recordSeen runs only for ImgIndex on a table with Uid, and only when the UPDATE matched the
// rowid. A nonzero value is recorded as read.
void setValue(Dataset& t, qint64 rowId, const QString& field, const QVariant& value)
{
    {
        Transaction tx(dbOf(t));
        Statement st = dbOf(t)->prepare(
            QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2").arg(table(t), quoteIdentifier(field)));
        st.bind(1, value).bind(2, rowId);
        st.run();
        // The read state of an IMAP row is its \Seen flag on the server.
        if (field == QLatin1String("ImgIndex") && t.hasField(kUid) && dbOf(t)->changes() > 0)
            ServerJournal::recordSeen(*dbOf(t), t.tableName(), rowId, value.toInt() != 0);
        tx.commit();
    }
    t.rowRewritten(rowId);
}

// IS NOT also catches NULL marks. With marked true, every row whose Select is 0 or NULL is set to
// 1, and only those rows count in the returned number.
int setAllMarks(Dataset& t, bool marked)
{
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NOT %3")
                            .arg(table(t), quoteIdentifier(kSelect))
                            .arg(marked ? 1 : 0);
    // Only at exit now (bulk marking runs on the folder commands' worker): a single statement on this
    // connection.
    int changed = 0;
    {
        Transaction tx(dbOf(t));
        dbOf(t)->prepare(sql).run();
        changed = dbOf(t)->changes();
        tx.commit();
    }
    t.reloadAfter(Dataset::Change::Updated, t.currentRowId(), t.recNo() - 1);
    return changed;
}

// Columns are taken only when both tables' schemas list them. Parameter ?1 is the rowid, so extra
// values start at ?2: with extra {Origin, OriginMailbox} they bind ?2 and ?3. The result is 0 when
// the SELECT found no row.
qint64 copyWithin(SqliteDb& db, const QString& from, qint64 rowId, const QString& to,
                  const QList<QPair<QString, QVariant>>& extra)
{
    QStringList targetCols;
    for (const auto& c : db.tableColumns(to))
        targetCols << c.first;
    QStringList sourceCols;
    for (const auto& c : db.tableColumns(from))
        sourceCols << c.first;
    QStringList names, values;
    for (const QString& c : carriedColumns() + recipientColumns() + threadColumns() +
                                QStringList{messageDateColumn()} + serverColumns() +
                                QStringList{QStringLiteral("MessageId")})
        if (targetCols.contains(c) && sourceCols.contains(c)) {
            names << quoteIdentifier(c);
            values << carriedValue(c);
        }
    for (int i = 0; i < extra.size(); ++i) {
        names << quoteIdentifier(extra[i].first);
        values << QStringLiteral("?%1").arg(i + 2);
    }
    Statement copy = db.prepare(QStringLiteral("INSERT INTO %1 (%2,%3) SELECT %4,0 FROM %5 WHERE rowid = ?1")
                                    .arg(quoteIdentifier(to), names.join(u','), quoteIdentifier(kSelect),
                                         values.join(u','), quoteIdentifier(from)));
    copy.bind(1, rowId);
    for (int i = 0; i < extra.size(); ++i)
        copy.bind(i + 2, extra[i].second);
    copy.run();
    return db.changes() == 1 ? db.lastInsertRowId() : 0;
}

// A listed mailbox with a null or empty Role maps to ServerFolders. An unlisted one gives nullopt.
std::optional<QString> mailboxTable(SqliteDb& db, qint64 accountId, const QString& mailbox)
{
    Statement listed =
        db.prepare(QStringLiteral("SELECT Role FROM ImapMailboxes WHERE AccountId = ?1 AND Name = ?2"));
    listed.bind(1, accountId).bind(2, mailbox);
    if (!listed.step()) return std::nullopt;
    const QString role = listed.column(0).toString();
    return role.isEmpty() ? QStringLiteral("ServerFolders") : role;
}

qint64 moveRowWithin(SqliteDb& db, const QString& from, qint64 rowId, const QString& to,
                     const QString& originMailbox)
{
    QList<QPair<QString, QVariant>> extra;
    // Only a row going to Trash records where it came from. An empty originMailbox is stored as
    // null.
    if (to == QLatin1String("Trash"))
        extra = {{kOrigin, from}, {kOriginMailbox, originMailbox.isEmpty() ? QVariant() : originMailbox}};
    const qint64 id = copyWithin(db, from, rowId, to, extra);
    // Nothing is deleted when no copy was made, so a vanished row leaves both tables untouched.
    if (!id) return 0;
    Statement gone = db.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(from)));
    gone.bind(1, rowId).run();
    return id;
}

// Example: OriginMailbox "Archive" with no ImapMailboxes row gives an empty table, so the note is
// set and the name cleared. The row then goes to Inbox, and the server target becomes the
// account's Inbox-role mailbox or INBOX. A mailbox named "inbox" in any case that is no longer
// listed skips the note but takes the same fallback.
Restored restoreToOriginMailbox(SqliteDb& db, qint64 trashRowId)
{
    Transaction tx(db.shared_from_this());
    Statement read = db.prepare(
        QStringLiteral("SELECT AccountId, OriginMailbox FROM Trash WHERE rowid = ?1 AND AccountId IS "
                       "NOT NULL AND OriginMailbox IS NOT NULL"));
    read.bind(1, trashRowId);
    // The function returns before any write when the row is gone or has no account or origin
    // mailbox. The returned rowId is then 0, with an empty table and note.
    if (!read.step()) return {};
    const qint64 account = read.columnInt64(0);
    QString mailbox = read.column(1).toString();
    read.reset();
    // Where that mailbox's rows are kept, by what the account's folder list says of it now.
    Restored out;
    out.table = mailboxTable(db, account, mailbox).value_or(QString());
    // Only a folder a message goes back to; INBOX is there on every server.
    static const QStringList kBack{QStringLiteral("Inbox"), QStringLiteral("Drafts"), QStringLiteral("Sent"),
                                   QStringLiteral("Spam"), QStringLiteral("ServerFolders")};
    if (!kBack.contains(out.table) && mailbox.compare(QLatin1String("INBOX"), Qt::CaseInsensitive) != 0) {
        out.note = QCoreApplication::translate("MessageRows",
                                               "The folder %1 is no longer on the server: the message went "
                                               "back to the Inbox.")
                       .arg(mailbox);
        mailbox.clear();
    }
    if (!kBack.contains(out.table)) {
        out.table = QStringLiteral("Inbox");
        Statement inbox = db.prepare(QStringLiteral(
            "SELECT Name FROM ImapMailboxes WHERE AccountId = ?1 AND Role = 'Inbox' ORDER BY Name LIMIT 1"));
        inbox.bind(1, account);
        mailbox = inbox.step() ? inbox.column(0).toString() : QStringLiteral("INBOX");
        inbox.reset();
    }
    // INSERT OR IGNORE inside openMailbox makes this a no-op when the mailbox is already
    // registered.
    if (out.table == QLatin1String("ServerFolders")) openMailbox(db, account, mailbox);

    out.rowId = copyWithin(db, QStringLiteral("Trash"), trashRowId, out.table, {});
    // The row keeps its place in Trash on the server until the replay has moved it.
    ServerJournal::recordMoveTo(db, QStringLiteral("Trash"), trashRowId, mailbox);
    Statement gone = db.prepare(QStringLiteral("DELETE FROM Trash WHERE rowid = ?1"));
    gone.bind(1, trashRowId).run();
    tx.commit();
    return out;
}

// The single ?1 serves all six EXISTS checks. The cached statement is reset so the next call can
// rebind it.
bool ranInUse(SqliteDb& db, int ran)
{
    Statement st =
        db.prepareCached(QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM main.Inbox WHERE Ran = "
                                        "?1) OR EXISTS (SELECT 1 FROM main.Drafts WHERE Ran = ?1) "
                                        "OR EXISTS (SELECT 1 FROM main.Sent WHERE Ran = ?1) OR EXISTS "
                                        "(SELECT 1 FROM main.Spam WHERE Ran = ?1) "
                                        "OR EXISTS (SELECT 1 FROM main.Trash WHERE Ran = ?1) "
                                        "OR EXISTS (SELECT 1 FROM main.ServerFolders WHERE Ran = ?1)"));
    st.bind(1, ran);
    const bool used = st.step();
    st.reset();
    return used;
}

// Only Select = 1 counts; a NULL or 0 mark is unmarked.
int markedCount(const Dataset& t)
{
    Statement st = dbOf(t)->prepare(
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 1").arg(table(t), quoteIdentifier(kSelect)));
    const int n = st.step() ? int(st.columnInt64(0)) : 0;
    st.reset();
    return n;
}

namespace {

// Values are bound in the order keys() returns, matching the column list insertStatement builds
// from the same list. An exception from alongside leaves the insert uncommitted, and rowInserted
// runs only after commit.
qint64 insertRow(Dataset& t, const QVariantHash& values, const std::function<void(qint64)>& alongside)
{
    const QStringList cols = values.keys();
    qint64 id = 0;
    {
        Transaction tx(dbOf(t));
        Statement st = dbOf(t)->prepare(insertStatement(table(t), cols));
        for (int i = 0; i < cols.size(); ++i)
            st.bind(i + 1, values.value(cols[i]));
        st.run();
        id = dbOf(t)->lastInsertRowId();
        if (alongside) alongside(id);
        tx.commit();
    }
    t.rowInserted(id);
    return id;
}

} // namespace

qint64 insert(Dataset& t, const QVariantHash& values, const std::function<void(qint64)>& alongside)
{
    return insertRow(t, values, alongside);
}

qint64 insertReceived(Dataset& t, const QVariantHash& values, const QString& mailbox, const QString& uidl)
{
    // An empty uidl records nothing. OR IGNORE skips a row that would break a constraint, so
    // recording a repeat id raises no error.
    return insertRow(t, values, [&](qint64) {
        if (uidl.isEmpty()) return;
        Statement st = dbOf(t)->prepare(
            QStringLiteral("INSERT OR IGNORE INTO Received (Mailbox, Uidl) VALUES (?1, ?2)"));
        st.bind(1, mailbox);
        st.bind(2, uidl);
        st.run();
    });
}

QSet<QString> receivedIds(const Dataset& t, const QString& mailbox)
{
    Statement st = dbOf(t)->prepare(QStringLiteral("SELECT Uidl FROM Received WHERE Mailbox = ?1"));
    st.bind(1, mailbox);
    QSet<QString> ids;
    while (st.step())
        ids.insert(st.column(0).toString());
    return ids;
}

// Deletes recorded ids missing from onServer. Example: recorded {a,b,c} and onServer {b} delete a
// and c; an empty onServer deletes every id of the mailbox.
void forgetReceived(const Dataset& t, const QString& mailbox, const QStringList& onServer)
{
    const QSet<QString> present(onServer.begin(), onServer.end());
    const QSet<QString> recorded = receivedIds(t, mailbox);
    Transaction tx(dbOf(t));
    Statement st = dbOf(t)->prepare(QStringLiteral("DELETE FROM Received WHERE Mailbox = ?1 AND Uidl = ?2"));
    for (const QString& id : recorded) {
        if (present.contains(id)) continue;
        st.bind(1, mailbox);
        st.bind(2, id);
        st.run();
        // The reset lets the statement be rebound for the next id.
        st.reset();
    }
    tx.commit();
}

// Each hash may have different keys, so a statement is prepared per row. The return value is
// rows.size(), not a count of changes; any failing row unwinds them all.
int insertMany(Dataset& t, const QList<QVariantHash>& rows)
{
    if (rows.isEmpty()) return 0;
    {
        Transaction tx(dbOf(t));
        for (const QVariantHash& values : rows) {
            const QStringList cols = values.keys();
            Statement st = dbOf(t)->prepare(insertStatement(table(t), cols));
            for (int i = 0; i < cols.size(); ++i)
                st.bind(i + 1, values.value(cols[i]));
            st.run();
        }
        tx.commit();
    }
    t.reloadAfter(Dataset::Change::Inserted, t.currentRowId(), t.recNo() - 1);
    return int(rows.size());
}

namespace {

// Each result row becomes a list of exactly columns values, read by index.
QVector<QVariantList> readAll(Statement& st, int columns)
{
    QVector<QVariantList> out;
    while (st.step()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << st.column(i);
        out << row;
    }
    st.reset();
    return out;
}

} // namespace

// ImgIndex 0 means unread; setOpenedRowRead writes 5 for read. A non-empty scope condition is
// ANDed in parentheses so an OR inside it cannot widen the count.
int unreadCount(const Dataset& t)
{
    // What the list shows: one account's rows when it is scoped to one.
    const QString scope = t.scope().condition(t.tableName());
    Statement st =
        dbOf(t)->prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE ImgIndex = 0").arg(table(t)) +
                         (scope.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(scope)));
    const int n = st.step() ? int(st.columnInt64(0)) : 0;
    st.reset();
    return n;
}

// Ordering by rowid DESC returns the highest rowids first. count is bound as a parameter, not
// formatted into the SQL.
QVector<QVariantList> newestRows(const Dataset& t, const QStringList& fields, int count)
{
    Statement st = dbOf(t)->prepare(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid DESC LIMIT ?1").arg(columnList(fields), table(t)));
    st.bind(1, count);
    return readAll(st, int(fields.size()));
}

QVector<QVariantList> markedRows(const Dataset& t, const QStringList& fields)
{
    Statement st = dbOf(t)->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1 ORDER BY rowid")
                                        .arg(columnList(fields), table(t), quoteIdentifier(kSelect)));
    return readAll(st, int(fields.size()));
}

qint64 nextNumber(const Dataset& t)
{
    return numbersAbove(*dbOf(t), table(t));
}

// With no numeric Number the result starts at 1. Example: highest integer 41 and count 3 give 42,
// reserving 42 to 44. A highest real 7.9 is floored to 7 and gives 8.
qint64 numbersAbove(SqliteDb& db, const QString& quotedTable, qint64 count)
{
    // Below the smallest text only numbers remain (NULLs and blobs never compare less): one step down the
    // Number index from there.
    Statement st = db.prepareCached(
        QStringLiteral("SELECT Number FROM %1 WHERE Number < '' ORDER BY Number DESC LIMIT 1")
            .arg(quotedTable));
    const QVariant high = st.step() ? st.column(0) : QVariant();
    st.reset();
    constexpr qint64 kTop = std::numeric_limits<qint64>::max();
    qint64 first = 1;
    bool fits = true;
    if (high.typeId() == QMetaType::LongLong) {
        fits = high.toLongLong() < kTop;
        if (fits) first = high.toLongLong() + 1;
    } else if (high.typeId() == QMetaType::Double) {
        // Flooring makes a real Number count as the integer at or below it before the +1.
        const double d = std::floor(high.toDouble());
        // 2^63 and above cannot be an integer; below -2^63 every integer is above it.
        fits = d < 9223372036854775808.0;
        if (fits && d >= -9223372036854775808.0) first = qint64(d) + 1;
        if (fits && d < -9223372036854775808.0) first = std::numeric_limits<qint64>::min();
    }
    // The check is written as first > kTop-(count-1) so that first+count-1 is never computed and
    // cannot overflow. A count below 1 is refused too.
    if (!fits || count < 1 || first > kTop - (count - 1))
        throw StoreError(QCoreApplication::translate(
            "MessageRows", "The folder's message numbers are used up: new messages cannot be numbered above "
                           "the highest one."));
    return first;
}

// Example: two columns give SET "a" = ?1,"b" = ?2 WHERE rowid = ?3. An empty hash returns before
// any transaction or refresh.
void update(Dataset& t, qint64 rowId, const QVariantHash& values, const std::function<void()>& alongside)
{
    const QStringList cols = values.keys();
    if (cols.isEmpty()) return;
    QStringList sets;
    for (int i = 0; i < cols.size(); ++i)
        sets << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(cols[i])).arg(i + 1);
    {
        Transaction tx(dbOf(t));
        Statement st = dbOf(t)->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                            .arg(table(t), sets.join(u','))
                                            .arg(cols.size() + 1));
        for (int i = 0; i < cols.size(); ++i)
            st.bind(i + 1, values.value(cols[i]));
        st.bind(int(cols.size()) + 1, rowId);
        st.run();
        if (alongside) alongside();
        tx.commit();
    }
    // A new Number moves the row in the list.
    if (values.contains(QStringLiteral("Number")))
        t.reloadAfter(Dataset::Change::Updated, t.currentRowId(), t.recNo() - 1);
    else
        t.rowRewritten(rowId);
}

void clear(Dataset& t)
{
    {
        Transaction tx(dbOf(t));
        dbOf(t)->exec(QStringLiteral("DELETE FROM ") + table(t));
        tx.commit();
    }
    // After deleting every row, the query reloads with no current row or position to keep.
    t.reloadAfter(Dataset::Change::Deleted, 0, 0);
}

bool contains(const Dataset& t, const QString& field, const QString& key, Dataset::LocateOptions options)
{
    // NoOptions compares with plain equality. Otherwise qv_match receives the field, the key, and
    // 0/1 flags for case-insensitive and partial matching.
    const QString cond = options == Dataset::NoOptions
                             ? QStringLiteral("%1 = ?1").arg(quoteIdentifier(field))
                             : QStringLiteral("qv_match(%1, ?1, %2, %3)")
                                   .arg(quoteIdentifier(field))
                                   .arg(options.testFlag(Dataset::CaseInsensitive) ? 1 : 0)
                                   .arg(options.testFlag(Dataset::PartialKey) ? 1 : 0);
    Statement st = dbOf(t)->prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table(t), cond));
    st.bind(1, key);
    const bool found = st.step();
    st.reset();
    return found;
}

} // namespace qv::MessageRows
