#include "runs/ReceivedFiler.h"

#include "crypto/Autocrypt.h"
#include "crypto/PgpRead.h"

#include "folders/MessageFiles.h"
#include "mail/MimeSupport.h"
#include "runs/JunkRule.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QVariantHash>
#include <utility>

namespace qv {

namespace {

// A message that could not be written whole: the errno the system gave, when it gave one, and why.
struct NotWritten
{
    int errorNumber = 0;
    QString text;
};

void removeFiles(const QStringList& files)
{
    for (const QString& f : files)
        QFile::remove(f);
}

// A batch's reads (the sender lists, free Rans) in one snapshot: each read on its own takes and drops the
// file's shared lock, a handful of system calls every time. Without one the reads go on one by one.
class ReadSnapshot
{
  public:
    explicit ReadSnapshot(SqliteDb& db) : m_db(db)
    {
        try {
            m_db.exec(QStringLiteral("BEGIN"));
            m_open = true;
        } catch (const StoreError&) {
        }
    }
    ~ReadSnapshot() { end(); }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    // Before anything is written: a write inside it could find the snapshot stale.
    void end()
    {
        if (!std::exchange(m_open, false)) return;
        try {
            m_db.exec(QStringLiteral("COMMIT"));
        } catch (const StoreError&) {
        }
    }

  private:
    SqliteDb& m_db;
    bool m_open = false;
};

} // namespace

struct ReceivedFiler::Prepared
{
    int index = 0;
    QString uidl;
    qint64 listed = -1;
    QByteArray digest;
    bool idRecorded = false; // its id was recorded for another message
    bool spam = false;
    Row row;
    qint64 rowId = 0;
    bool committed = false;

    void discard() const { row.discard(); }
};

ReceivedFiler::ReceivedFiler(Place place, std::function<void(int)> filed)
    : m_place(std::move(place)), m_filed(std::move(filed))
{
}

SqliteDb& ReceivedFiler::db()
{
    if (!m_db) m_db = SqliteDb::openWorker(m_place.mainFile);
    return *m_db;
}

ServerKeep::RecordedIds ReceivedFiler::knownIds(const QStringList& onServer)
{
    return ServerKeep::recorded(db(), m_place.mailbox, onServer);
}

void ReceivedFiler::forgetIds(const QStringList& ids, const QList<QByteArray>& digests)
{
    ServerKeep::forget(db(), m_place.mailbox, ids);
    if (digests.isEmpty()) return;
    Transaction tx(db().shared_from_this(), Transaction::Priority::Prompt);
    Statement st =
        db().prepare(QStringLiteral("DELETE FROM ReceivedHeads WHERE Mailbox = ?1 AND Digest = ?2"));
    for (const QByteArray& d : digests) {
        st.bind(1, m_place.mailbox);
        st.bind(2, d);
        st.run();
    }
    tx.commit();
}

// A message whose header block an earlier run stored (one killed before its QUIT, or one that left it on the
// server). Its id, when it has one, is recorded again for it, with the size listed now.
bool ReceivedFiler::storedBefore(const Incoming& in)
{
    const QByteArray digest = in.message->HeaderDigest();
    if (digest.isEmpty()) return false;
    SqliteDb& d = db();
    Statement find = d.prepareCached(
        QStringLiteral("SELECT Ran, StoredAt FROM ReceivedHeads WHERE Mailbox = ?1 AND Digest = ?2"));
    find.bind(1, m_place.mailbox);
    find.bind(2, digest);
    if (!find.step()) {
        find.reset();
        return false;
    }
    const QVariant ran = find.column(0);
    const qint64 storedAt = find.columnInt64(1);
    find.reset();
    if (!in.uidl.isEmpty()) recordId(in.uidl, ran, storedAt, in.listed);
    return true;
}

// A server id with the row it was stored as, when, and the size LIST gave it (-1: none).
void ReceivedFiler::recordId(const QString& uidl, const QVariant& ran, qint64 storedAt, qint64 listed)
{
    Statement id = db().prepareCached(QStringLiteral(
        "INSERT OR REPLACE INTO Received (Mailbox, Uidl, Ran, StoredAt, Size) VALUES (?1, ?2, ?3, ?4, ?5)"));
    id.bind(1, m_place.mailbox);
    id.bind(2, uidl);
    id.bind(3, ran);
    id.bind(4, storedAt);
    id.bind(5, listed >= 0 ? QVariant(listed) : QVariant());
    id.run();
}

void ReceivedFiler::buildRow(const TMessage& message, bool spam, const QSet<int>& rans, Row& p, int keep)
{
    int errorNumber = 0;
    // Two messages never share a file prefix or an inline-image folder, also within one batch.
    const int ran =
        keep >= 0 ? keep : MessageFiles::freeRan(db(), [&rans](int r) { return rans.contains(r); });
    p.values = QVariantHash{
        {QStringLiteral("Select"), false},
        {QStringLiteral("FromName"), message.FromFriendlyName()},
        {QStringLiteral("FromEmailAddress"), message.FromAddr()},
        {QStringLiteral("ToEmailAddress"), m_place.accountAddress},
        {QStringLiteral("Subject"), message.Subject()},
        {QStringLiteral("ImgIndex"), 0},
        {QStringLiteral("DateTimeStr"), spam ? message.RawDateText() : message.DateText()},
        {messageDateColumn(), message.Date().toSecsSinceEpoch()},
        {QStringLiteral("Ran"), ran},
        {QStringLiteral("PureMsg"), message.BodyFormat() == 1 ? message.AltBodyText() : message.BodyText()},
        {QStringLiteral("MessageId"), message.MessageID()},
        // Its own recipients, for Reply to All (ToEmailAddress names the account it came to).
        {QStringLiteral("MsgTo"), message.ToList().join(u'\n')},
        {QStringLiteral("MsgCc"), message.CcList().join(u'\n')},
        // Its place in its thread, which a reply continues.
        {QStringLiteral("InReplyTo"), message.InReplyTo()},
        {QStringLiteral("MsgRefs"), message.References()},
    };
    // Each message's embedded parts get a folder of their own, so equal names never collide.
    QString bodyError;
    if (!spam) p.pictures = QDir(m_place.temp).filePath(QString::number(ran));
    const QString body =
        spam ? message.BodyText()
             : message.GetBodyWithEmbeddedObjects(p.pictures, &p.written, &bodyError, &errorNumber);
    if (!bodyError.isEmpty()) throw NotWritten{errorNumber, bodyError};
    p.values.insert(QStringLiteral("Msg"), body);
    const auto& attachments = message.Attachments();
    p.values.insert(QStringLiteral("AttCount"), int(attachments.size()));
    p.values.insert(QStringLiteral("AttImgIndex"), attachments.isEmpty() ? 5 : 1);
    const QString prefix = QString::number(ran);
    QStringList names;
    for (const TAttachment& a : attachments) {
        QString why;
        const QString file = a.SaveFile(m_place.downloads, prefix, &why, &errorNumber);
        if (file.isEmpty())
            throw NotWritten{errorNumber, QCoreApplication::translate(
                                              "ReceivedFiler", "The attachment \"%1\" could not be saved: %2")
                                              .arg(safeFileName(a.FileName()), why)};
        p.written << QDir(m_place.downloads).filePath(file);
        names << file.mid(prefix.size());
    }
    p.values.insert(QStringLiteral("AttName"), names.join(QStringLiteral(", ")));
    // Signed or encrypted mail is kept as it came: its signature is checked, its body decrypted, when shown.
    const QByteArray source = message.SignedOrEncryptedSource();
    if (!source.isEmpty()) p.values.insert(PgpRead::kSourceKey, source);
    // What the sender says of its key, for its peer record (never from mail taken for spam).
    const QStringList autocrypt = message.HeaderValues("Autocrypt");
    if (!spam && !autocrypt.isEmpty()) p.values.insert(Autocrypt::kHeadersKey, autocrypt);
}

ReceivedFiler::Row ReceivedFiler::messageRow(const TMessage& message, bool spam, const QSet<int>& rans,
                                             int ran)
{
    Row r;
    try {
        ensurePrivateFolder(m_place.downloads);
        ensurePrivateFolder(m_place.temp);
        buildRow(message, spam, rans, r, ran);
    } catch (const NotWritten& e) {
        r.discard();
        r = Row{};
        r.error = MailResult::failure(MailResult::Kind::StoreFault, e.text);
        r.error.errorNumber = e.errorNumber;
    } catch (const StoreError& e) {
        r.discard();
        r = Row{};
        r.error = MailResult::failure(MailResult::Kind::StoreFault, e.text());
        r.error.errorNumber = e.errorNumber();
    }
    return r;
}

void ReceivedFiler::Row::discard() const
{
    removeFiles(written);
    if (!pictures.isEmpty()) QDir().rmdir(pictures);
}

QList<qint64> ReceivedFiler::insertRows(SqliteDb& d, const QString& folder, QList<QVariantHash> rows)
{
    QList<qint64> ids;
    if (rows.isEmpty()) return ids;
    const QString table = quoteIdentifier(folder);
    // The rows' identities, given explicitly: the write lock is held, so nothing else takes them.
    Statement top = d.prepareCached(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(table));
    qint64 next = top.step() ? top.columnInt64(0) + 1 : 1;
    top.reset();
    // Above the folder's highest order key: after deletions the row count lies among the kept rows.
    qint64 number = MessageRows::numbersAbove(d, table, rows.size()) - 1;
    const bool keepsSources = PgpRead::keepsSources(d);
    for (QVariantHash& row : rows) {
        row.insert(QStringLiteral("Number"), ++number);
        PgpRead::keepSource(d, row, keepsSources);
        Autocrypt::updateFromRow(d, row);
    }
    // The rows wait for the search indexes (SearchIndexer brings them in after the run, a search reads them
    // meanwhile): the folder's mark stays below them, so its triggers leave them alone.
    Statement defer =
        d.prepareCached(QStringLiteral("INSERT INTO SearchIndexed (Folder, Upto) VALUES (?1, ?2) "
                                       "ON CONFLICT (Folder) DO UPDATE SET Upto = min(Upto, excluded.Upto)"));
    defer.bind(1, folder);
    defer.bind(2, next - 1);
    defer.run();
    QStringList cols = rows.first().keys();
    cols.sort();
    QStringList names{QStringLiteral("rowid")};
    for (const QString& c : std::as_const(cols))
        names << quoteIdentifier(c);
    // One row per step of one statement: the rows' search terms are not written now, so a statement per
    // row costs nothing more, and its text is parsed once per folder and batch.
    QStringList marks;
    for (qsizetype c = 0; c < names.size(); ++c)
        marks << QStringLiteral("?%1").arg(c + 1);
    Statement insert = d.prepareCached(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')));
    for (const QVariantHash& row : std::as_const(rows)) {
        ids << next;
        insert.bind(1, next++);
        for (qsizetype c = 0; c < cols.size(); ++c)
            insert.bind(int(c) + 2, row.value(cols[c]));
        insert.run();
    }
    return ids;
}

void ReceivedFiler::commit(QList<Prepared>& rows)
{
    if (rows.isEmpty()) return;
    SqliteDb& d = db();
    Transaction tx(d.shared_from_this(), Transaction::Priority::Prompt);
    for (const bool spam : {false, true}) {
        QList<Prepared*> mine;
        QList<QVariantHash> values;
        for (Prepared& p : rows)
            if (p.spam == spam) {
                mine << &p;
                values << p.row.values;
            }
        const QList<qint64> ids =
            insertRows(d, spam ? QStringLiteral("Spam") : QStringLiteral("Inbox"), std::move(values));
        for (qsizetype i = 0; i < ids.size(); ++i)
            mine[i]->rowId = ids[i];
    }
    // Each server id in the same transaction as its row: a later run knows the message exactly when its row
    // is there. With the row's Ran and the time, for a message left on the server.
    // An id recorded before names another message now: the one it named is gone, and so is its digest.
    Statement oldHead =
        d.prepareCached(QStringLiteral("DELETE FROM ReceivedHeads WHERE Mailbox = ?1 AND Ran = "
                                       "(SELECT Ran FROM Received WHERE Mailbox = ?1 AND Uidl = ?2)"));
    // Every message's header block too: a later run may meet it without its id.
    Statement head = d.prepareCached(QStringLiteral(
        "INSERT OR REPLACE INTO ReceivedHeads (Mailbox, Digest, Ran, StoredAt) VALUES (?1, ?2, ?3, ?4)"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const Prepared& p : std::as_const(rows)) {
        const QVariant ran = p.row.values.value(QStringLiteral("Ran"));
        if (p.idRecorded) {
            oldHead.bind(1, m_place.mailbox);
            oldHead.bind(2, p.uidl);
            oldHead.run();
        }
        if (!p.uidl.isEmpty()) recordId(p.uidl, ran, now, p.listed);
        if (p.digest.isEmpty()) continue;
        head.bind(1, m_place.mailbox);
        head.bind(2, p.digest);
        head.bind(3, ran);
        head.bind(4, now);
        head.run();
    }
    if (m_filed)
        for (const Prepared& p : std::as_const(rows))
            m_filed(p.index);
    tx.commit();
    for (Prepared& p : rows)
        p.committed = true;
}

ReceivedFiler::Filed ReceivedFiler::file(const Batch& batch)
{
    Filed out;
    auto failed = [&out](int errorNumber, const QString& detail) {
        ++out.failures;
        if (!out.error.ok()) return;
        out.error = MailResult::failure(MailResult::Kind::StoreFault, detail);
        out.error.errorNumber = errorNumber;
    };
    QList<Prepared> rows;
    try {
        // The folders may have been removed since start-up; never lose attachments for that.
        ensurePrivateFolder(m_place.downloads);
        ensurePrivateFolder(m_place.temp);
        db();
    } catch (const StoreError& e) {
        for (qsizetype i = 0; i < batch.messages.size(); ++i)
            failed(e.errorNumber(), e.text());
        return out;
    }
    QSet<int> rans;
    ReadSnapshot snapshot(db());
    for (const Incoming& in : batch.messages) {
        Prepared p;
        p.index = in.index;
        p.uidl = in.uidl;
        p.listed = in.listed;
        p.digest = in.message->HeaderDigest();
        p.idRecorded = in.byHead && !in.uidl.isEmpty();
        // Known by its header block, its id is recorded again.
        if (in.byHead) snapshot.end();
        try {
            if (in.byHead && storedBefore(in)) {
                out.known << in.index;
                continue;
            }
            p.spam = isJunkSender(db(), in.message->FromAddr());
            buildRow(*in.message, p.spam, rans, p.row);
        } catch (const NotWritten& e) {
            // Nothing of a message that could not be stored whole stays; it stays on the server instead.
            p.discard();
            failed(e.errorNumber, e.text);
            continue;
        } catch (const StoreError& e) {
            p.discard();
            failed(e.errorNumber(), e.text());
            continue;
        }
        rans.insert(p.row.values.value(QStringLiteral("Ran")).toInt());
        rows << std::move(p);
    }
    snapshot.end();
    try {
        commit(rows);
    } catch (const StoreError& e) {
        for (const Prepared& p : std::as_const(rows))
            if (!p.committed) {
                p.discard();
                failed(e.errorNumber(), e.text());
            }
    }
    for (const Prepared& p : std::as_const(rows)) {
        if (!p.committed) continue;
        out.stored << Stored{p.index, p.spam, p.rowId};
        out.written << p.row.written;
    }
    return out;
}

} // namespace qv
