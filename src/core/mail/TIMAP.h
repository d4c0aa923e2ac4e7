#pragma once

#include "mail/CurlSupport.h"
#include "mail/ImapLink.h"
#include "mail/MailResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <memory>
#include <mutex>

typedef struct mailimap mailimap;
struct mailimap_search_key;

namespace qv {

class ImapConnectAbort;

// One mailbox of the server's folder list (LIST, LSUB).
struct ImapFolder
{
    QString name;    // as the server spells it (modified UTF-7 left as it is: it names the mailbox)
    QChar delimiter; // of the hierarchy; null when the server has none
    QString
        specialUse; // "\\Sent", "\\Drafts", "\\Trash", "\\Junk" (RFC 6154, or by the usual names), or empty
    bool subscribed = false;
    bool selectable = true; // false for \Noselect and \NonExistent
};

// What one message is, without its text (UID FETCH of UID FLAGS RFC822.SIZE INTERNALDATE [MODSEQ]).
struct ImapMessageInfo
{
    quint32 uid = 0;
    QStringList flags; // "\\Seen", "\\Deleted", keywords...
    qint64 size = -1;  // RFC822.SIZE
    QDateTime internalDate;
    quint64 modSeq = 0;      // with CONDSTORE
    bool flagsKnown = false; // the server named the flags (a FETCH may name only some attributes)
};

// UIDs first to last, both included (a server may name UIDs that never existed in one range).
struct ImapUidRange
{
    quint32 first = 0;
    quint32 last = 0;
    bool contains(quint32 uid) const { return uid >= first && uid <= last; }
};

// The state SELECT or EXAMINE reports, and with QRESYNC what changed since the state the caller knew.
struct ImapMailbox
{
    quint32 uidValidity = 0;
    quint32 uidNext = 0;
    quint64 highestModSeq = 0; // 0: the mailbox keeps none (no CONDSTORE, or NOMODSEQ)
    quint32 exists = 0;
    bool readOnly = false;
    QList<ImapUidRange> vanished;   // QRESYNC: UIDs expunged since the known state
    QList<ImapMessageInfo> changed; // QRESYNC: messages whose flags changed or that are new since then
};

// What the caller knew of a mailbox, for SELECT ... (QRESYNC ...).
struct ImapKnownState
{
    quint32 uidValidity = 0;
    quint64 highestModSeq = 0;
    QList<quint32> knownUids; // may be empty: the server then reports every UID expunged since the modseq
};

// A message fetched with BODY.PEEK[] or BODY.PEEK[HEADER]: whole, or not given at all.
struct ImapFetched
{
    quint32 uid = 0;
    QByteArray bytes;
    qint64 size = -1; // RFC822.SIZE
    QStringList flags;
    bool gone = false; // the server no longer has this UID (expunged meanwhile): no bytes, not an error
};

// APPEND's answer: the new message's place when the server has UIDPLUS (RFC 4315), else zeros.
struct ImapAppended
{
    quint32 uidValidity = 0;
    quint32 uid = 0;
};

// Where MOVE or COPY put messages when the server has UIDPLUS (RFC 4315 COPYUID): the i-th source UID became
// the i-th target UID; empty lists (and a zero validity) when the server did not say.
struct ImapCopied
{
    quint32 uidValidity = 0;
    QList<quint32> from;
    QList<quint32> to;
    // The new UID of uid, 0 when unknown.
    quint32 uidOf(quint32 uid) const
    {
        const qsizetype at = from.indexOf(uid);
        return at >= 0 && at < to.size() ? to.at(at) : 0;
    }
};

// How an IDLE wait ended.
struct ImapIdleEnd
{
    enum class Reason { ServerSpoke, Woken, TimedOut };
    Reason reason = Reason::TimedOut;
    quint32 exists = 0; // the mailbox's EXISTS after the wait
    bool expunged = false;
    bool flagsChanged = false;
};

// IMAP4rev1 client on libetpan's parser. libcurl makes the connection, the TLS (also STARTTLS), the
// certificate checks and pins, and the log-on (password, or an OAuth 2.0 bearer token by XOAUTH2 or
// OAUTHBEARER); then the session speaks on that one connection through ImapLink. A dropped connection ends
// the session: nothing is sent again on another one. Every call blocks until the server answered or the
// server timeout passed, so calls are made on a mail worker, one at a time; only Wake may come from another
// thread. Each returns success or the error in the server's own words (its tagged NO or BAD), or the
// library's.
class TIMAP
{
  public:
    // The largest literal taken from a server: a session that is announced a larger one ends (the parser
    // would set room aside for it at once). A larger message is fetched by its header alone.
    static constexpr qint64 MaxLiteral = qint64(512) * 1024 * 1024;

    TIMAP();
    ~TIMAP();
    TIMAP(const TIMAP&) = delete;
    TIMAP& operator=(const TIMAP&) = delete;

    // pin: the certificate the user trusted for this log-on at this server, or empty (see
    // applyCertificatePin).
    void setTls(TlsMode mode, const QString& pin = {})
    {
        m_tls = mode;
        m_pin = pin;
    }
    // The next Connect logs on with this OAuth 2.0 access token (mechanism "XOAUTH2" or "OAUTHBEARER")
    // instead of the password; an empty token: the password again.
    void setBearer(const QString& token, const QString& mechanism)
    {
        m_bearer = token;
        m_mechanism = mechanism;
    }

    // Connects, logs on and learns the server's capabilities.
    MailResult Connect(const QString& server, int port, const QString& user, const QString& password);
    // A session over a link that is already logged on (tests and fuzzing put their own server under it).
    MailResult ConnectOver(std::unique_ptr<ImapLink> link);

    // The capabilities the server announced after the log-on, upper case ("IDLE", "MOVE", "QRESYNC", ...).
    const QStringList& Capabilities() const { return m_capabilities; }
    bool HasCapability(const QString& name) const;

    // Every mailbox (LIST "" "*"), subscribed ones marked (LSUB); special use from the server's attributes,
    // or by the usual names where the server marks none of that kind.
    MailAnswer<QList<ImapFolder>> ListFolders();

    // Opens mailbox for the commands below (EXAMINE when readOnly). With known, a server with QRESYNC and not
    // readOnly, the answer also lists what vanished and what changed since that state (RFC 7162; the caller
    // compares UID lists itself otherwise). With CONDSTORE, HIGHESTMODSEQ comes back.
    MailAnswer<ImapMailbox> Select(const QString& mailbox, bool readOnly = false,
                                   const ImapKnownState* known = nullptr);
    // UID SEARCH UID first:last (last 0: "*"), ascending.
    MailAnswer<QList<quint32>> SearchUids(quint32 first = 1, quint32 last = 0);
    // UID FETCH first:last (UID FLAGS RFC822.SIZE INTERNALDATE [MODSEQ]); with changedSince (CONDSTORE) only
    // messages whose modseq is above it.
    MailAnswer<QList<ImapMessageInfo>> FetchInfo(quint32 first, quint32 last = 0, quint64 changedSince = 0);
    // UID FETCH uid (BODY.PEEK[] RFC822.SIZE FLAGS): the message whole and its size matching RFC822.SIZE, or
    // an error; never a part of it.
    MailAnswer<ImapFetched> FetchMessage(quint32 uid);
    // UID FETCH uid (BODY.PEEK[HEADER] RFC822.SIZE FLAGS): the header, for messages fetched whole later.
    MailAnswer<ImapFetched> FetchHeader(quint32 uid);
    // Many messages in one UID FETCH (BODY.PEEK[] or BODY.PEEK[HEADER], RFC822.SIZE, FLAGS), each checked as
    // FetchMessage and FetchHeader check theirs: those that came, in UID order; a UID the answer does not
    // name is gone (not listed). A message short of its size ends the list there (the error beside it); when
    // the command fails, nothing is listed.
    MailAnswer<QList<ImapFetched>> FetchMessages(const QList<quint32>& uids, bool headerOnly = false);
    // UID STORE uids +FLAGS.SILENT / -FLAGS.SILENT (flags).
    MailResult StoreFlags(const QList<quint32>& uids, const QStringList& flags, bool add);
    // UID MOVE to target (RFC 6851); where the server lacks MOVE: UID COPY, UID STORE +\Deleted and, with
    // UIDPLUS, UID EXPUNGE of just these (without UIDPLUS the \Deleted messages stay until Expunge). With
    // UIDPLUS the answer tells the moved messages' new UIDs.
    MailAnswer<ImapCopied> Move(const QList<quint32>& uids, const QString& target);
    // UID SEARCH HEADER Message-ID id in the selected mailbox, ascending (the id as the header has it,
    // "<...>").
    MailAnswer<QList<quint32>> SearchMessageId(const QString& id);
    // APPEND to mailbox with flags and the message's date (invalid: the server's now).
    MailAnswer<ImapAppended> Append(const QString& mailbox, const QByteArray& message,
                                    const QStringList& flags = {}, const QDateTime& date = {});
    // UID EXPUNGE of uids (RFC 4315); without UIDPLUS, or with no uids, EXPUNGE of every \Deleted message.
    MailResult Expunge(const QList<quint32>& uids);
    // IDLE (RFC 2177) on the selected mailbox until the server reports EXISTS, EXPUNGE, FETCH or VANISHED,
    // Wake is called, or seconds pass; then DONE. Where the server lacks IDLE: one NOOP, reported as the
    // server having spoken when it changed anything.
    MailAnswer<ImapIdleEnd> Idle(int seconds);
    // Ends a running Idle (or the next one, at once). Any thread.
    void Wake();
    // Ends the connection from any thread, also while Connect still waits for the server: every call on it
    // fails at once, and so does any later Connect of this object.
    void Abort();
    MailResult Noop();
    // A mailbox name this client sends: none with control characters, as a line break would end the command
    // it is in (Select, Move and Append refuse the others).
    static bool Sendable(const QString& mailbox);
    // LOGOUT, and the connection closes.
    MailResult Logout();
    // Closes the connection without a word.
    void Abandon();
    bool Connected() const;

  private:
    // UID SEARCH by key (taken and freed), the UIDs ascending.
    MailAnswer<QList<quint32>> uidSearch(mailimap_search_key* key);
    struct Driver;
    MailResult startSession();
    MailResult failure(int rc, const QString& what);
    MailResult notConnected() const;
    static MailResult unsendable(const QString& mailbox);
    MailAnswer<ImapFetched> fetchWhole(quint32 uid, bool headerOnly);

    std::unique_ptr<ImapLink> m_link;
    std::mutex m_linkLock; // Wake reaches the link from another thread
    std::unique_ptr<Driver> m_driver;
    mailimap* m_imap = nullptr;
    QStringList m_capabilities;
    bool m_broken = false;
    TlsMode m_tls = TlsMode::None;
    QString m_pin;
    QString m_bearer;
    QString m_mechanism;
    std::shared_ptr<ImapConnectAbort> m_abort;
};

} // namespace qv
