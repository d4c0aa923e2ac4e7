#include "runs/ImapReplay.h"

#include "compose/DraftStore.h"
#include "crypto/PgpRead.h"
#include "folders/MessageFiles.h"
#include "mail/TIMAP.h"
#include "runs/SendJob.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include "store/OpenedMailboxes.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>

namespace qv {

namespace {

const char* const kFolders[] = {"Inbox", "Drafts", "Sent", "Spam", "Trash", "ServerFolders"};

struct Entry
{
    qint64 seq = 0;
    QString op;
    QString mailbox;
    quint32 validity = 0;
    quint32 uid = 0; // 0: not known (found by Message-ID)
    QString target;
    QString flags;
    QVariant ran;
    QString messageId;
};

std::optional<Entry> nextEntry(SqliteDb& db, qint64 account)
{
    Statement st =
        db.prepare(QStringLiteral("SELECT Seq, Op, Mailbox, UidValidity, Uid, Target, Flags, Ran, "
                                  "MessageId FROM ImapJournal WHERE AccountId = ?1 ORDER BY Seq LIMIT 1"));
    st.bind(1, account);
    if (!st.step()) return std::nullopt;
    Entry e;
    e.seq = st.columnInt64(0);
    e.op = st.column(1).toString();
    e.mailbox = st.column(2).toString();
    e.validity = quint32(st.columnInt64(3));
    e.uid = quint32(st.columnInt64(4));
    e.target = st.column(5).toString();
    e.flags = st.column(6).toString();
    e.ran = st.column(7);
    e.messageId = st.column(8).toString();
    st.reset();
    return e;
}

// The local row an entry concerns: its folder, identity and Message-ID.
struct Row
{
    QString table;
    qint64 rowId = 0;
    QString messageId;
};

std::optional<Row> rowOf(SqliteDb& db, qint64 account, const QVariant& ran)
{
    if (ran.isNull()) return std::nullopt;
    // A row restored to an opened server mailbox follows its move as well.
    for (const char* table : kFolders) {
        Statement st =
            db.prepare(QStringLiteral("SELECT rowid, MessageId FROM %1 WHERE AccountId = ?1 AND Ran = ?2 "
                                      "LIMIT 1")
                           .arg(quoteIdentifier(QLatin1String(table))));
        st.bind(1, account).bind(2, ran);
        if (st.step()) return Row{QLatin1String(table), st.columnInt64(0), st.column(1).toString()};
    }
    return std::nullopt;
}

// What one entry came to.
struct Step
{
    enum class Kind { Done, Dropped, Stopped } kind = Kind::Done;
    QString why;         // Dropped: the reason; Stopped: see stop
    MailResult stop;     // Stopped
    bool placed = false; // the message has a new place on the server (uid 0: not known)
    QString mailbox;
    quint32 validity = 0;
    quint32 uid = 0;
    bool stayed = false; // Dropped: the message is still where the entry found it
};

Step dropped(const QString& why)
{
    return {Step::Kind::Dropped, why, {}, false, {}, 0, 0};
}

// A move the server would not make: the row goes back to the folder of the mailbox the message stayed in.
Step stayed(const QString& why)
{
    Step s = dropped(why);
    s.stayed = true;
    return s;
}

// A refusal concerns this entry alone; anything else (a drop, a reply out of step) ends the replay.
Step failed(const MailResult& r)
{
    if (r.kind == MailResult::Kind::Refused) return dropped(r.text);
    return {Step::Kind::Stopped, {}, r, false, {}, 0, 0};
}

Step placedAt(const QString& mailbox, quint32 validity, quint32 uid)
{
    return {Step::Kind::Done, {}, {}, true, mailbox, validity, uid};
}

class Replayer
{
  public:
    Replayer(TIMAP& imap, SqliteDb& db, qint64 account) : m_imap(imap), m_db(db), m_account(account) {}

    Step replay(const Entry& e)
    {
        if (e.op == QLatin1String("flags")) return flags(e);
        if (e.op == QLatin1String("move")) return move(e);
        if (e.op == QLatin1String("expunge")) return expunge(e);
        if (e.op == QLatin1String("append")) return append(e);
        return dropped(
            QCoreApplication::translate("ImapReplay", "this program does not know the command \"%1\"")
                .arg(e.op));
    }

  private:
    // Selects mailbox unless it is selected already; its UIDVALIDITY in validity.
    MailResult select(const QString& mailbox, quint32& validity)
    {
        if (mailbox != m_selected) {
            const MailAnswer<ImapMailbox> s = m_imap.Select(mailbox);
            m_selected.clear();
            if (!s.ok()) return s.result;
            m_selected = mailbox;
            m_validity = s.value.uidValidity;
        }
        validity = m_validity;
        return MailResult::success();
    }

    // The message's UID in the entry's mailbox now (0: gone), or why it cannot be told.
    std::optional<Step> locate(const Entry& e, const QString& messageId, quint32& uid)
    {
        uid = 0;
        quint32 validity = 0;
        const MailResult s = select(e.mailbox, validity);
        if (!s.ok()) return failed(s);
        if (e.validity && validity != e.validity)
            return dropped(
                QCoreApplication::translate(
                    "ImapReplay", "the folder %1 was rebuilt on the server (its UIDVALIDITY changed)")
                    .arg(e.mailbox));
        if (e.uid) {
            const auto info = m_imap.FetchInfo(e.uid, e.uid);
            if (!info.ok()) return failed(info.result);
            for (const ImapMessageInfo& i : info.value)
                if (i.uid == e.uid) uid = e.uid;
        } else if (!messageId.isEmpty()) {
            const auto found = m_imap.SearchMessageId(messageId);
            if (!found.ok()) return failed(found.result);
            if (!found.value.isEmpty()) uid = found.value.last();
        }
        return std::nullopt;
    }

    // The message's UID in mailbox by its Message-ID (0: not there).
    std::optional<Step> find(const QString& mailbox, const QString& messageId, quint32& validity,
                             quint32& uid)
    {
        uid = 0;
        const MailResult s = select(mailbox, validity);
        if (!s.ok()) return failed(s);
        if (messageId.isEmpty()) return std::nullopt;
        const auto found = m_imap.SearchMessageId(messageId);
        if (!found.ok()) return failed(found.result);
        if (!found.value.isEmpty()) uid = found.value.last();
        return std::nullopt;
    }

    // Marks uid \Deleted and expunges it alone, in the selected mailbox.
    MailResult removeUid(quint32 uid)
    {
        MailResult r = m_imap.StoreFlags({uid}, {QStringLiteral("\\Deleted")}, true);
        if (r.ok()) r = m_imap.Expunge({uid});
        return r;
    }

    // A message no longer where the entry found it: moved to the target already (by an earlier replay that
    // stopped before it recorded it, or by a server that said NO and moved it anyway), else given up.
    Step movedOrGone(const Entry& e, const QString& messageId)
    {
        quint32 validity = 0;
        quint32 uid = 0;
        if (!e.target.isEmpty())
            if (auto stop = find(e.target, messageId, validity, uid)) return *stop;
        if (uid) return placedAt(e.target, validity, uid);
        return dropped(
            QCoreApplication::translate("ImapReplay", "the message is no longer in %1 on the server")
                .arg(e.mailbox));
    }

    QString messageIdOf(const Entry& e)
    {
        if (!e.messageId.isEmpty()) return e.messageId;
        const auto row = rowOf(m_db, m_account, e.ran);
        return row ? row->messageId : QString();
    }

    Step flags(const Entry& e)
    {
        quint32 uid = 0;
        if (auto stop = locate(e, messageIdOf(e), uid)) return *stop;
        if (!uid)
            return dropped(
                QCoreApplication::translate("ImapReplay", "the message is no longer in %1 on the server")
                    .arg(e.mailbox));
        const MailResult r = m_imap.StoreFlags({uid}, {e.flags.mid(1)}, e.flags.startsWith(u'+'));
        return r.ok() ? Step{} : failed(r);
    }

    Step move(const Entry& e)
    {
        const QString id = messageIdOf(e);
        quint32 uid = 0;
        if (auto stop = locate(e, id, uid)) return *stop;
        if (!uid) return movedOrGone(e, id);
        if (e.target.isEmpty())
            return stayed(
                QCoreApplication::translate("ImapReplay", "the server has no folder to move it to"));
        const MailAnswer<ImapCopied> moved = m_imap.Move({uid}, e.target);
        if (!moved.ok())
            return moved.result.kind == MailResult::Kind::Refused ? refusedMove(e, id, uid, moved)
                                                                  : failed(moved.result);
        return placedAt(e.target, moved.value.uidValidity, moved.value.uidOf(uid));
    }

    // A NO is not always the whole truth: the message may have left anyway, or the fallback's COPY have made
    // a second one before its \Deleted was refused. Where it is, by its UID, decides.
    Step refusedMove(const Entry& e, const QString& id, quint32 uid, const MailAnswer<ImapCopied>& moved)
    {
        const auto info = m_imap.FetchInfo(uid, uid);
        if (!info.ok()) return failed(info.result);
        bool there = false;
        for (const ImapMessageInfo& i : info.value)
            there = there || i.uid == uid;
        if (!there) return movedOrGone(e, id);
        if (const quint32 copy = moved.value.uidOf(uid)) {
            quint32 validity = 0;
            const MailResult s = select(e.target, validity);
            if (!s.ok()) return failed(s);
            if (validity == moved.value.uidValidity) {
                const MailResult r = removeUid(copy);
                if (!r.ok() && r.kind != MailResult::Kind::Refused) return failed(r);
            }
        }
        return stayed(moved.result.text);
    }

    Step expunge(const Entry& e)
    {
        quint32 uid = 0;
        if (auto stop = locate(e, messageIdOf(e), uid)) return *stop;
        if (!uid) return {}; // gone already: what was asked
        const MailResult r = removeUid(uid);
        return r.ok() ? Step{} : failed(r);
    }

    // The message of a Drafts or Sent row as it goes to the server.
    std::optional<QByteArray> build(const Row& row, const QVariant& ran, const QString& messageId,
                                    QString& why)
    {
        // Signed or encrypted, it went out as bytes of its own: those, never the row rebuilt (in the clear).
        if (row.table == QLatin1String("Sent")) {
            QByteArray kept = PgpRead::keptSource(m_db, ran.toLongLong());
            if (!kept.isEmpty()) return kept;
        }
        Statement st =
            m_db.prepare(QStringLiteral("SELECT t.ToEmailAddress, t.Cc, t.Subject, t.Msg, t.AttFiles, "
                                        "t.Pictures, t.InReplyTo, t.MsgRefs, a.YourName, a.EmailAddress "
                                        "FROM %1 AS t LEFT JOIN Accounts AS a ON a.Id = t.AccountId "
                                        "WHERE t.rowid = ?1")
                             .arg(quoteIdentifier(row.table)));
        st.bind(1, row.rowId);
        if (!st.step()) return std::nullopt;
        ComposedMessage m;
        m.to = draftFieldText(st.column(0).toString());
        m.cc = st.column(1).toString();
        m.subject = draftFieldText(st.column(2).toString());
        m.html = st.column(3).toString();
        m.attachmentFiles = MessageFiles::attachedFiles(st.column(4).toString()).kept;
        for (const QString& p : MessageFiles::pictures(st.column(5).toString(), tempFolder())) {
            if (QFileInfo(p).isDir())
                m.quotedImagesFolder = p;
            else
                m.insertedPictures << p;
        }
        m.inReplyTo = st.column(6).toString();
        m.references = st.column(7).toString();
        m.sender.YourName = st.column(8).toString();
        m.sender.EmailAddress = st.column(9).toString();
        st.reset();
        OutgoingMessage out;
        const MailResult built = buildOutgoingMessage(m, true, out);
        if (!built.ok()) {
            why = built.text;
            return std::nullopt;
        }
        out.MessageId = messageId;
        return out.toMime();
    }

    Step append(const Entry& e)
    {
        if (e.target.isEmpty())
            return dropped(
                QCoreApplication::translate("ImapReplay", "the server has no folder to keep it in"));
        const auto row = rowOf(m_db, m_account, e.ran);
        if (!row) return dropped(QCoreApplication::translate("ImapReplay", "the message is no longer here"));
        quint32 validity = 0;
        quint32 uid = 0;
        // Appended already (the answer lost to a kill or a drop)?
        if (auto stop = find(e.target, e.messageId, validity, uid)) return *stop;
        if (!uid) {
            QString why;
            const auto bytes = build(*row, e.ran, e.messageId, why);
            if (!bytes)
                return dropped(
                    why.isEmpty() ? QCoreApplication::translate("ImapReplay", "the message is no longer here")
                                  : why);
            QStringList flags{QStringLiteral("\\Seen")};
            if (row->table == QLatin1String("Drafts")) flags << QStringLiteral("\\Draft");
            const MailAnswer<ImapAppended> added = m_imap.Append(e.target, *bytes, flags);
            if (!added.ok()) return failed(added.result);
            uid = added.value.uid;
            if (added.value.uidValidity) validity = added.value.uidValidity;
            // Without UIDPLUS: found by its id.
            m_selected.clear();
            if (!uid)
                if (auto stop = find(e.target, e.messageId, validity, uid)) return *stop;
        }
        // The version it replaces leaves the server (already gone is as good).
        if (e.uid && !e.mailbox.isEmpty()) {
            quint32 was = 0;
            const MailResult s = select(e.mailbox, was);
            if (!s.ok()) return failed(s);
            if (!e.validity || was == e.validity) {
                const MailResult r = removeUid(e.uid);
                if (!r.ok()) return failed(r);
            }
        }
        return placedAt(e.target, validity, uid);
    }

    TIMAP& m_imap;
    SqliteDb& m_db;
    qint64 m_account;
    QString m_selected;
    quint32 m_validity = 0;
};

// A move the server did not make leaves the row in the folder the user put it in while it names the
// message's old place: a sync would show the message twice, or emptying that folder would delete it from the
// mailbox it stayed in. The row goes back to that mailbox's folder, unless a later move of it is waiting,
// which decides where it ends.
void putBack(SqliteDb& db, qint64 account, const Entry& e)
{
    const auto row = rowOf(db, account, e.ran);
    if (!row || e.mailbox.isEmpty()) return;
    Statement later = db.prepare(QStringLiteral(
        "SELECT 1 FROM ImapJournal WHERE AccountId = ?1 AND Ran = ?2 AND Seq > ?3 AND Op = 'move' LIMIT 1"));
    later.bind(1, account).bind(2, e.ran).bind(3, e.seq);
    const bool movedAgain = later.step();
    later.reset();
    if (movedAgain) return;
    const QString table =
        MessageRows::mailboxTable(db, account, e.mailbox).value_or(QStringLiteral("ServerFolders"));
    if (table == row->table) return;
    if (table == QLatin1String("ServerFolders")) openMailbox(db, account, e.mailbox);
    MessageRows::moveRowWithin(db, row->table, row->rowId, table, e.target);
}

// The entry leaves the journal; with a new place, its row and the later entries that named the old one
// follow it. One transaction.
void record(SqliteDb& db, qint64 account, const Entry& e, const Step& step)
{
    Transaction tx(db.shared_from_this(), Transaction::Priority::Prompt);
    if (step.stayed) putBack(db, account, e);
    if (step.placed) {
        const QVariant mailbox = step.uid ? QVariant(step.mailbox) : QVariant();
        const QVariant validity = step.uid && step.validity ? QVariant(qint64(step.validity)) : QVariant();
        const QVariant uid = step.uid ? QVariant(qint64(step.uid)) : QVariant();
        const auto row = rowOf(db, account, e.ran);
        if (row) {
            // The id it went to the server under, so a sync can match the server's copy to this row when the
            // server did not tell its UID (no UIDPLUS, and not found yet).
            Statement st = db.prepare(
                QStringLiteral("UPDATE %1 SET Mailbox = ?1, UidValidity = ?2, Uid = ?3, MessageId = "
                               "coalesce(nullif(MessageId, ''), ?5) WHERE rowid = ?4")
                    .arg(quoteIdentifier(row->table)));
            st.bind(1, mailbox).bind(2, validity).bind(3, uid).bind(4, row->rowId);
            // Rows keep it as the message reader gives it, without the angle brackets.
            QString id = e.messageId.trimmed();
            if (id.startsWith(u'<') && id.endsWith(u'>')) id = id.mid(1, id.size() - 2);
            st.bind(5, id.isEmpty() ? QVariant() : QVariant(id));
            st.run();
        }
        // Later commands on the same message find it where it is now (by its id when the UID is not known).
        Statement later = db.prepare(
            QStringLiteral("UPDATE ImapJournal SET Mailbox = ?1, UidValidity = ?2, Uid = ?3, MessageId = "
                           "coalesce(MessageId, ?4) "
                           "WHERE AccountId = ?5 AND Ran = ?6 AND Seq > ?7 AND Mailbox IS ?8 AND Uid IS ?9"));
        later.bind(1, step.mailbox).bind(2, validity).bind(3, uid);
        later.bind(4, row && !row->messageId.isEmpty() ? QVariant(row->messageId) : QVariant());
        later.bind(5, account).bind(6, e.ran).bind(7, e.seq);
        later.bind(8, e.mailbox.isEmpty() ? QVariant() : QVariant(e.mailbox));
        later.bind(9, e.uid ? QVariant(qint64(e.uid)) : QVariant());
        later.run();
    }
    Statement done = db.prepare(QStringLiteral("DELETE FROM ImapJournal WHERE Seq = ?1"));
    done.bind(1, e.seq);
    done.run();
    tx.commit();
}

QString described(const Entry& e)
{
    if (e.op == QLatin1String("flags"))
        return e.flags.startsWith(u'+')
                   ? QCoreApplication::translate("ImapReplay", "Marking a message read")
                   : QCoreApplication::translate("ImapReplay", "Marking a message unread");
    if (e.op == QLatin1String("move"))
        return QCoreApplication::translate("ImapReplay", "Moving a message from %1 to %2")
            .arg(e.mailbox, e.target);
    if (e.op == QLatin1String("expunge"))
        return QCoreApplication::translate("ImapReplay", "Deleting a message from %1").arg(e.mailbox);
    if (e.op == QLatin1String("append"))
        return QCoreApplication::translate("ImapReplay", "Keeping a message in %1").arg(e.target);
    return e.op;
}

} // namespace

ImapReplay::Outcome ImapReplay::run(TIMAP& imap, SqliteDb& db, qint64 accountId,
                                    const std::function<void(Stage)>& at)
{
    Outcome out;
    Replayer replayer(imap, db, accountId);
    auto tell = [&at](Stage s) {
        if (at) at(s);
    };
    try {
        while (const auto e = nextEntry(db, accountId)) {
            tell(Stage::Sending);
            const Step step = replayer.replay(*e);
            if (step.kind == Step::Kind::Stopped) {
                out.result = step.stop;
                return out;
            }
            tell(Stage::Answered);
            record(db, accountId, *e, step);
            tell(Stage::Recorded);
            if (step.kind == Step::Kind::Dropped)
                out.dropped << QCoreApplication::translate("ImapReplay", "%1 was given up: %2.")
                                   .arg(described(*e), step.why);
            else
                ++out.replayed;
        }
    } catch (const StoreError& e) {
        out.result = MailResult::failure(MailResult::Kind::StoreFault, e.text());
        out.result.errorNumber = e.errorNumber();
    }
    return out;
}

} // namespace qv
