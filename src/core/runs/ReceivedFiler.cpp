#include "runs/ReceivedFiler.h"

#include "folders/MessageFiles.h"
#include "mail/MimeSupport.h"
#include "runs/JunkRule.h"
#include "store/DataFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QVariantHash>

namespace qv {

namespace {

// How long one transaction of a batch may hold the write lock before the others of the process get a turn.
constexpr qint64 kHeldMs = 25;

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

} // namespace

struct ReceivedFiler::Prepared
{
    int index = 0;
    QString uidl;
    bool spam = false;
    QVariantHash row;
    QStringList written;
    QString pictures; // the message's own folder of inline pictures, or empty
    qint64 rowId = 0;
    bool committed = false;

    void discard() const
    {
        removeFiles(written);
        if (!pictures.isEmpty()) QDir().rmdir(pictures);
    }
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

QSet<QString> ReceivedFiler::knownIds(const QStringList& onServer)
{
    const QSet<QString> present(onServer.begin(), onServer.end());
    auto read = [this] {
        Statement st = db().prepare(QStringLiteral("SELECT Uidl FROM Received WHERE Mailbox = ?1"));
        st.bind(1, m_place.mailbox);
        QSet<QString> ids;
        while (st.step())
            ids.insert(st.column(0).toString());
        st.reset();
        return ids;
    };
    const QSet<QString> recorded = read();
    QStringList gone;
    for (const QString& id : recorded)
        if (!present.contains(id)) gone << id;
    if (gone.isEmpty()) return recorded;
    {
        Transaction tx(db().shared_from_this(), Transaction::Priority::Prompt);
        Statement st = db().prepare(QStringLiteral("DELETE FROM Received WHERE Mailbox = ?1 AND Uidl = ?2"));
        for (const QString& id : std::as_const(gone)) {
            st.bind(1, m_place.mailbox);
            st.bind(2, id);
            st.run();
        }
        tx.commit();
    }
    return read();
}

void ReceivedFiler::prepare(const Incoming& in, Prepared& p, int number, const QSet<int>& rans)
{
    const TMessage& message = *in.message;
    int errorNumber = 0;
    // Two messages never share a file prefix or an inline-image folder, also within one batch.
    const int ran = MessageFiles::freeRan(db(), [&rans](int r) { return rans.contains(r); });
    p.row = QVariantHash{
        {QStringLiteral("Select"), false},
        {QStringLiteral("FromName"), message.FromFriendlyName()},
        {QStringLiteral("FromEmailAddress"), message.FromAddr()},
        {QStringLiteral("ToEmailAddress"), m_place.accountAddress},
        {QStringLiteral("Subject"), message.Subject()},
        {QStringLiteral("ImgIndex"), 0},
        {QStringLiteral("DateTimeStr"), p.spam ? message.RawDateText() : message.DateText()},
        {QStringLiteral("Number"), number},
        {QStringLiteral("Ran"), ran},
        {QStringLiteral("PureMsg"), message.BodyFormat() == 1 ? message.AltBodyText() : message.BodyText()},
        {QStringLiteral("MessageId"), message.MessageID()},
        // Its own recipients, for Reply to All (ToEmailAddress names the account it came to).
        {QStringLiteral("MsgTo"), message.ToList().join(u'\n')},
        {QStringLiteral("MsgCc"), message.CcList().join(u'\n')},
    };
    // Each message's embedded parts get a folder of their own, so equal names never collide.
    QString bodyError;
    if (!p.spam) p.pictures = QDir(m_place.temp).filePath(QString::number(ran));
    const QString body =
        p.spam ? message.BodyText()
               : message.GetBodyWithEmbeddedObjects(p.pictures, &p.written, &bodyError, &errorNumber);
    if (!bodyError.isEmpty()) throw NotWritten{errorNumber, bodyError};
    p.row.insert(QStringLiteral("Msg"), body);
    const auto& attachments = message.Attachments();
    p.row.insert(QStringLiteral("AttCount"), int(attachments.size()));
    p.row.insert(QStringLiteral("AttImgIndex"), attachments.isEmpty() ? 5 : 1);
    const QString prefix = QString::number(ran);
    QStringList names;
    for (const TAttachment& a : attachments) {
        QString why;
        const QString file = a.SaveFile(m_place.downloads, prefix, &why, &errorNumber);
        if (file.isEmpty())
            throw NotWritten{errorNumber, QStringLiteral("The attachment \"%1\" could not be saved: %2")
                                              .arg(safeFileName(a.FileName()), why)};
        p.written << QDir(m_place.downloads).filePath(file);
        names << file.mid(prefix.size());
    }
    p.row.insert(QStringLiteral("AttName"), names.join(QStringLiteral(", ")));
}

void ReceivedFiler::commit(QList<Prepared>& rows)
{
    SqliteDb& d = db();
    Statement id =
        d.prepare(QStringLiteral("INSERT OR IGNORE INTO Received (Mailbox, Uidl) VALUES (?1, ?2)"));
    qsizetype next = 0;
    while (next < rows.size()) {
        const qsizetype first = next;
        {
            Transaction tx(d.shared_from_this(), Transaction::Priority::Prompt);
            QElapsedTimer held;
            held.start();
            do {
                Prepared& p = rows[next];
                const QStringList cols = p.row.keys();
                Statement insert = d.prepare(insertStatement(
                    quoteIdentifier(p.spam ? QStringLiteral("Spam") : QStringLiteral("Inbox")), cols));
                for (int i = 0; i < cols.size(); ++i)
                    insert.bind(i + 1, p.row.value(cols[i]));
                insert.run();
                p.rowId = d.lastInsertRowId();
                // The server id in the same transaction as its row: a later run knows the message exactly
                // when its row is there.
                if (!p.uidl.isEmpty()) {
                    id.bind(1, m_place.mailbox);
                    id.bind(2, p.uidl);
                    id.run();
                }
                if (m_filed) m_filed(p.index);
                ++next;
            } while (next < rows.size() && held.elapsed() < kHeldMs);
            tx.commit();
        }
        for (qsizetype i = first; i < next; ++i)
            rows[i].committed = true;
        Transaction::letWaitingWritersIn();
    }
}

ReceivedFiler::Filed ReceivedFiler::file(const Batch& batch)
{
    Filed out;
    auto failed = [&out](int errorNumber, const QString& detail) {
        ++out.failures;
        if (!out.detail.isEmpty()) return;
        out.errorNumber = errorNumber;
        out.detail = detail;
    };
    QList<Prepared> rows;
    try {
        // The folders may have been removed since start-up; never lose attachments for that.
        ensurePrivateFolder(m_place.downloads);
        ensurePrivateFolder(m_place.temp);
        db();
    } catch (const StoreError& e) {
        for (qsizetype i = 0; i < batch.messages.size(); ++i)
            failed(0, e.text());
        return out;
    }
    int inbox = batch.inboxCount;
    int spam = batch.spamCount;
    QSet<int> rans;
    for (const Incoming& in : batch.messages) {
        Prepared p;
        p.index = in.index;
        p.uidl = in.uidl;
        try {
            p.spam = isJunkSender(db(), in.message->FromAddr());
            prepare(in, p, (p.spam ? spam : inbox) + 1, rans);
        } catch (const NotWritten& e) {
            // Nothing of a message that could not be stored whole stays; it stays on the server instead.
            p.discard();
            failed(e.errorNumber, e.text);
            continue;
        } catch (const StoreError& e) {
            p.discard();
            failed(0, e.text());
            continue;
        }
        ++(p.spam ? spam : inbox);
        rans.insert(p.row.value(QStringLiteral("Ran")).toInt());
        rows << std::move(p);
    }
    try {
        commit(rows);
    } catch (const StoreError& e) {
        for (const Prepared& p : std::as_const(rows))
            if (!p.committed) {
                p.discard();
                failed(0, e.text());
            }
    }
    for (const Prepared& p : std::as_const(rows)) {
        if (!p.committed) continue;
        out.stored << Stored{p.index, p.spam, p.rowId};
        out.written << p.written;
    }
    return out;
}

} // namespace qv
