/*
 * An IMAP client that leaves command writing and response parsing to libetpan and carries the
 * bytes over an ImapLink, which does the connecting and logging on itself. Connect makes a
 * CurlImapLink, and ConnectOver wraps it in a Driver that libetpan reads through. startSession
 * must then run once: it reads the capabilities and enables QRESYNC. Each command checks
 * Connected, calls libetpan, owns the results through Owned only when the call succeeded, and
 * turns a failing return code into a MailResult through failure(), which ends the session for
 * stream, parse and protocol errors. LiteralGuard, inside the Driver's read, refuses oversized
 * literals before libetpan sees them, and m_linkLock guards m_link for Wake and for Abandon's
 * reset.
 */
#include "mail/TIMAP.h"

#include "mail/CurlImapLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <libetpan/libetpan.h>
#include <optional>

namespace qv {

namespace {

// Owners for libetpan's results, each freed by its own function. A result is ours only when the call
// succeeded: after a failure libetpan may leave the pointer at a list it has freed.
template <class T, void (*Free)(T*)> struct Freer
{
    void operator()(T* p) const
    {
        if (p) Free(p);
    }
};
// The free function is a template argument, so each libetpan type gets its own deleter type and
// the unique_ptr holds no extra pointer.
template <class T, void (*Free)(T*)> using Owned = std::unique_ptr<T, Freer<T, Free>>;
using Set = Owned<mailimap_set, mailimap_set_free>;
using FetchType = Owned<mailimap_fetch_type, mailimap_fetch_type_free>;
using FlagList = Owned<mailimap_flag_list, mailimap_flag_list_free>;
using DateTime = Owned<mailimap_date_time, mailimap_date_time_free>;
using StoreAtt = Owned<mailimap_store_att_flags, mailimap_store_att_flags_free>;

// These wrappers give each kind of clist its own free function, so fetch, mailbox and search lists
// are distinct owner types that cannot be freed with the wrong function.
void freeFetchList(clist* l)
{
    mailimap_fetch_list_free(l);
}
void freeMailboxList(clist* l)
{
    mailimap_list_result_free(l);
}
void freeSearchResult(clist* l)
{
    mailimap_search_result_free(l);
}
using FetchList = Owned<clist, freeFetchList>;
using MailboxList = Owned<clist, freeMailboxList>;
using SearchResult = Owned<clist, freeSearchResult>;

// Adds one single UID per entry, in the order given and with duplicates kept: {9,3} goes out as
// "9,3".
Set uidSet(const QList<quint32>& uids)
{
    Set set(mailimap_set_new_empty());
    for (const quint32 uid : uids)
        mailimap_set_add_single(set.get(), uid);
    return set;
}

// The same as ranges ("3:5,9"): a long run of new messages is a short command.
Set uidRanges(QList<quint32> uids)
{
    // Sorting makes each run adjacent. For {9,3,4,5} the loop yields the intervals 3:5 and 9:9.
    std::sort(uids.begin(), uids.end());
    Set set(mailimap_set_new_empty());
    for (qsizetype i = 0; i < uids.size();) {
        qsizetype j = i;
        // "<=" rather than "==" lets duplicates join a run as well: 3,3,4 becomes the single
        // interval 3:4.
        while (j + 1 < uids.size() && uids[j + 1] <= uids[j] + 1)
            ++j;
        mailimap_set_add_interval(set.get(), uids[i], uids[j]);
        i = j + 1;
    }
    return set;
}

// Maps libetpan's flag kinds back to IMAP spelling. Keywords come back as they are. An extension
// flag gets its backslash back, because libetpan keeps it without one. A null string becomes empty
// text.
QString flagName(const mailimap_flag* f)
{
    switch (f->fl_type) {
    case MAILIMAP_FLAG_ANSWERED:
        return QStringLiteral("\\Answered");
    case MAILIMAP_FLAG_FLAGGED:
        return QStringLiteral("\\Flagged");
    case MAILIMAP_FLAG_DELETED:
        return QStringLiteral("\\Deleted");
    case MAILIMAP_FLAG_SEEN:
        return QStringLiteral("\\Seen");
    case MAILIMAP_FLAG_DRAFT:
        return QStringLiteral("\\Draft");
    case MAILIMAP_FLAG_KEYWORD:
        return QString::fromUtf8(f->fl_data.fl_keyword ? f->fl_data.fl_keyword : "");
    default:
        return QStringLiteral("\\") +
               QString::fromUtf8(f->fl_data.fl_extension ? f->fl_data.fl_extension : "");
    }
}

// The inverse of flagName: the five system flags match without regard to case, a leading backslash
// makes an extension flag with the backslash stripped, and anything else is a keyword. The strdup
// copies are handed to the new flag.
mailimap_flag* newFlag(const QString& name)
{
    static const struct
    {
        const char* name;
        int type;
    } system[] = {{"\\Answered", MAILIMAP_FLAG_ANSWERED},
                  {"\\Flagged", MAILIMAP_FLAG_FLAGGED},
                  {"\\Deleted", MAILIMAP_FLAG_DELETED},
                  {"\\Seen", MAILIMAP_FLAG_SEEN},
                  {"\\Draft", MAILIMAP_FLAG_DRAFT}};
    for (const auto& s : system)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return mailimap_flag_new(s.type, nullptr, nullptr);
    const QByteArray utf8 = name.toUtf8();
    if (utf8.startsWith('\\'))
        return mailimap_flag_new(MAILIMAP_FLAG_EXTENSION, nullptr, strdup(utf8.mid(1)));
    return mailimap_flag_new(MAILIMAP_FLAG_KEYWORD, strdup(utf8.constData()), nullptr);
}

// Flags are added in the order given; an empty list gives an empty flag list.
FlagList flagList(const QStringList& flags)
{
    FlagList list(mailimap_flag_list_new_empty());
    for (const QString& f : flags)
        mailimap_flag_list_add(list.get(), newFlag(f));
    return list;
}

QDateTime fromImapDate(const mailimap_date_time* d)
{
    if (!d) return {};
    // libetpan keeps the zone as a signed number read as hhmm: -530 is abs 530, so 5*3600 + 30*60
    // = 19800 seconds, negated to -19800.
    const int zone = d->dt_zone; // +hhmm as a number
    const int sign = zone < 0 ? -1 : 1;
    const int offset = sign * ((std::abs(zone) / 100) * 3600 + (std::abs(zone) % 100) * 60);
    const QDate date(d->dt_year, d->dt_month, d->dt_day);
    const QTime time(d->dt_hour, d->dt_min, d->dt_sec);
    // An impossible date or time, or an offset beyond fourteen hours, gives an invalid QDateTime
    // rather than a wrong one.
    if (!date.isValid() || !time.isValid() || std::abs(offset) > 14 * 3600) return {};
    return QDateTime(date, time, QTimeZone(offset));
}

QList<ImapUidRange> ranges(const mailimap_set* set)
{
    QList<ImapUidRange> out;
    // Null sets and empty lists give no ranges.
    if (!set || !set->set_list) return out;
    for (clistiter* i = clist_begin(set->set_list); i; i = clist_next(i)) {
        const auto* item = static_cast<const mailimap_set_item*>(clist_content(i));
        // 0 stands for "*", the highest UID there is.
        const quint32 a = item->set_first ? item->set_first : UINT32_MAX;
        // Each range is ordered with min and max, so a server's "9:3" comes out as {3, 9}, and
        // "5:*" as {5, UINT32_MAX}.
        const quint32 b = item->set_last ? item->set_last : UINT32_MAX;
        out.append({std::min(a, b), std::max(a, b)});
    }
    return out;
}

// One message's attributes out of one FETCH response.
struct Attributes
{
    ImapMessageInfo info;
    // These flags record which attributes this one response carried, so merging with an earlier
    // response overwrites only those and leaves the rest as they were.
    bool hasUid = false;
    bool hasFlags = false;
    bool hasSize = false;
    bool hasDate = false;
    bool hasBody = false;
    QByteArray body;
};

// Walks one message's attribute list. Dynamic items are FLAGS, static items are UID, size,
// internal date and body section, and extension items are only used for CONDSTORE's MODSEQ.
Attributes attributesOf(const mailimap_msg_att* att)
{
    Attributes a;
    if (!att || !att->att_list) return a;
    for (clistiter* i = clist_begin(att->att_list); i; i = clist_next(i)) {
        const auto* item = static_cast<const mailimap_msg_att_item*>(clist_content(i));
        if (item->att_type == MAILIMAP_MSG_ATT_ITEM_DYNAMIC && item->att_data.att_dyn) {
            // "FLAGS ()" names the flags too: none.
            a.hasFlags = a.info.flagsKnown = true;
            const clist* named = item->att_data.att_dyn->att_list;
            for (clistiter* f = named ? clist_begin(named) : nullptr; f; f = clist_next(f)) {
                const auto* ff = static_cast<const mailimap_flag_fetch*>(clist_content(f));
                // Only FETCH_OTHER entries hold a flag; \Recent arrives as a separate kind and is
                // left out.
                if (ff->fl_type == MAILIMAP_FLAG_FETCH_OTHER && ff->fl_flag)
                    a.info.flags << flagName(ff->fl_flag);
            }
        } else if (item->att_type == MAILIMAP_MSG_ATT_ITEM_STATIC && item->att_data.att_static) {
            const mailimap_msg_att_static* s = item->att_data.att_static;
            switch (s->att_type) {
            case MAILIMAP_MSG_ATT_UID:
                a.info.uid = s->att_data.att_uid;
                a.hasUid = true;
                break;
            case MAILIMAP_MSG_ATT_RFC822_SIZE:
                a.info.size = s->att_data.att_rfc822_size;
                a.hasSize = true;
                break;
            case MAILIMAP_MSG_ATT_INTERNALDATE:
                a.info.internalDate = fromImapDate(s->att_data.att_internal_date);
                a.hasDate = true;
                break;
            case MAILIMAP_MSG_ATT_BODY_SECTION:
                if (s->att_data.att_body_section && s->att_data.att_body_section->sec_body_part) {
                    // The body is copied out because libetpan's storage goes when the fetch list
                    // is freed. The length comes from sec_length, so NUL bytes in the message
                    // survive.
                    a.body = QByteArray(s->att_data.att_body_section->sec_body_part,
                                        qsizetype(s->att_data.att_body_section->sec_length));
                    a.hasBody = true;
                }
                break;
            default:
                break;
            }
        } else if (item->att_type == MAILIMAP_MSG_ATT_ITEM_EXTENSION && item->att_data.att_extension_data) {
            const mailimap_extension_data* e = item->att_data.att_extension_data;
            // Extension data counts only when it is CONDSTORE's fetch data; any other extension is
            // ignored.
            if (e->ext_extension == &mailimap_extension_condstore &&
                e->ext_type == MAILIMAP_CONDSTORE_TYPE_FETCH_DATA && e->ext_data)
                a.info.modSeq =
                    static_cast<const mailimap_condstore_fetch_mod_resp*>(e->ext_data)->cs_modseq_value;
        }
    }
    return a;
}

// One entry per UID: a server may answer in more than one FETCH for a message (its own answer and news of a
// change made meanwhile); the later one tells the newer state.
QList<ImapMessageInfo> infosOf(clist* fetched)
{
    QList<ImapMessageInfo> out;
    // Maps each UID to its index in out, so entries keep the order in which their first response
    // came.
    QHash<quint32, qsizetype> at;
    if (!fetched) return out;
    for (clistiter* i = clist_begin(fetched); i; i = clist_next(i)) {
        const Attributes a = attributesOf(static_cast<const mailimap_msg_att*>(clist_content(i)));
        // UID 0 names no message (RFC 3501 2.3.1.1); asked for, it would stand for "*".
        if (!a.hasUid || a.info.uid == 0) continue;
        if (!at.contains(a.info.uid)) {
            at.insert(a.info.uid, out.size());
            out << a.info;
            continue;
        }
        // Later responses override only what they carried. FETCH UID 7 with FLAGS (\Seen) and size
        // 100, followed by FETCH UID 7 with FLAGS (), leaves UID 7 with no flags and size 100.
        ImapMessageInfo& known = out[at.value(a.info.uid)];
        if (a.hasFlags) {
            known.flags = a.info.flags;
            known.flagsKnown = true;
        }
        if (a.hasSize) known.size = a.info.size;
        if (a.hasDate) known.internalDate = a.info.internalDate;
        // A modSeq of 0 means this response carried none, so the earlier value stays.
        if (a.info.modSeq) known.modSeq = a.info.modSeq;
    }
    return out;
}

// A mailbox name as an IMAP quoted string; empty when it holds what no quoted string may (CR, LF, NUL, 8-bit:
// names from the server's LIST never do, they are modified UTF-7).
QByteArray quoted(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    QByteArray out = "\"";
    for (const char ch : utf8) {
        const auto u = static_cast<unsigned char>(ch);
        // Any control byte, DEL or byte with the high bit set makes the whole result empty, so a
        // name in raw UTF-8 cannot be quoted. A quote or backslash is escaped instead: a"b becomes
        // "a\"b".
        if (u < 0x20 || u >= 0x7f) return {};
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + '"';
}

// A range list of UIDs in IMAP's syntax ("3:5,9").
QByteArray sequenceSet(QList<quint32> uids)
{
    // Same run logic as uidRanges, but written as text: {9,3,4,5} gives "3:5,9", a single UID
    // gives no colon, and an empty list gives empty bytes.
    std::sort(uids.begin(), uids.end());
    QByteArray out;
    for (qsizetype i = 0; i < uids.size();) {
        qsizetype j = i;
        while (j + 1 < uids.size() && uids[j + 1] <= uids[j] + 1)
            ++j;
        if (!out.isEmpty()) out += ',';
        out += QByteArray::number(uids[i]);
        if (uids[j] != uids[i]) out += ':' + QByteArray::number(uids[j]);
        i = j + 1;
    }
    return out;
}

// Asks for UID, FLAGS, RFC822.SIZE and INTERNALDATE, plus MODSEQ only when the caller says the
// server speaks CONDSTORE.
FetchType infoFetchType(bool modSeq)
{
    FetchType t(mailimap_fetch_type_new_fetch_att_list_empty());
    mailimap_fetch_type_new_fetch_att_list_add(t.get(), mailimap_fetch_att_new_uid());
    mailimap_fetch_type_new_fetch_att_list_add(t.get(), mailimap_fetch_att_new_flags());
    mailimap_fetch_type_new_fetch_att_list_add(t.get(), mailimap_fetch_att_new_rfc822_size());
    mailimap_fetch_type_new_fetch_att_list_add(t.get(), mailimap_fetch_att_new_internaldate());
    if (modSeq) mailimap_fetch_type_new_fetch_att_list_add(t.get(), mailimap_fetch_att_new_modseq());
    return t;
}

// The usual names of the special-use mailboxes, for servers that mark none.
const struct
{
    // Each entry holds the attribute and up to three leaf names in order of preference; unused
    // slots are null.
    const char* use;
    const char* names[3];
} usualNames[] = {{"\\Sent", {"Sent", "Sent Items", "Sent Messages"}},
                  {"\\Drafts", {"Drafts", nullptr, nullptr}},
                  {"\\Trash", {"Trash", "Deleted Items", "Deleted Messages"}},
                  {"\\Junk", {"Junk", "Spam", nullptr}}};

// The interesting untagged responses an idling server sends; anything else ("* OK Still here") keeps the
// wait.
struct IdleNews
{
    bool exists = false;
    bool expunged = false;
    bool fetch = false;
    bool bye = false;
    // The idle wait ends as soon as any one of these is set.
    bool any() const { return exists || expunged || fetch || bye; }
};

// What a server may say during one IDLE before news: keep-alive lines, a few unsolicited answers.
constexpr qsizetype kIdleChatterBytes = 1024 * 1024;

IdleNews newsIn(const QByteArray& bytes)
{
    IdleNews n;
    for (const QByteArray& raw : bytes.split('\n')) {
        // Splitting at LF and trimming drops the CR. Upper-casing lets the keywords match whatever
        // case the server writes them in.
        const QByteArray line = raw.trimmed().toUpper();
        if (!line.startsWith("* ")) continue;
        const QList<QByteArray> words = line.split(' ');
        // BYE and VANISHED follow "*" directly. EXISTS, EXPUNGE and FETCH follow a number: "* 12
        // EXISTS" splits into "*", "12", "EXISTS".
        if (words.size() >= 2 && words[1] == "BYE") n.bye = true;
        if (words.size() >= 2 && words[1] == "VANISHED") n.expunged = true;
        if (words.size() >= 3 && words[2] == "EXISTS") n.exists = true;
        if (words.size() >= 3 && words[2] == "EXPUNGE") n.expunged = true;
        if (words.size() >= 3 && words[2] == "FETCH") n.fetch = true;
    }
    return n;
}

} // namespace

namespace {

// Follows the server's stream, lines and the literals they announce, to refuse a literal above
// TIMAP::MaxLiteral before libetpan reads its size: libetpan sets aside room for a literal as soon as its
// size is read, and a server's word must not decide how much memory the process takes.
class LiteralGuard
{
  public:
    // False when chunk announces a literal too large (said in refused).
    bool take(const char* chunk, size_t size)
    {
        // Bytes can arrive in chunks of any size, so quoting, escape and literal state all carry
        // over from one call to the next.
        for (size_t i = 0; i < size;) {
            // Inside an announced literal the bytes are data, not protocol: they are skipped
            // without looking for quotes or braces, and only the count goes down.
            if (m_skip > 0) {
                const qint64 n = std::min<qint64>(m_skip, qint64(size - i));
                m_skip -= n;
                i += size_t(n);
                continue;
            }
            const char ch = chunk[i++];
            if (ch != '\n') {
                m_tail += ch;
                // The tail is cut back to its last 32 bytes whenever it grows past 64: enough for
                // "{", 18 digits, "+" and "}".
                if (m_tail.size() > 64) m_tail.remove(0, m_tail.size() - 32);
                // libetpan takes "{n}" outside a quoted string as a literal wherever it stands, and sets its
                // room aside at once; inside one it is text (a mailbox's name, say).
                if (m_escaped)
                    m_escaped = false;
                else if (m_quoted && ch == '\\')
                    m_escaped = true;
                else if (ch == '"')
                    m_quoted = !m_quoted;
                else if (!m_quoted && ch == '}' && !sizeAllowed(m_tail))
                    return false;
                continue;
            }
            // At the LF, a line that ends in a size announces a literal, and the skip count is set
            // for the bytes that follow.
            if (!lineEnd()) return false;
            m_tail.clear();
            // Quoting state starts again with each line, so an unbalanced quote cannot hide a
            // later line's literal.
            m_quoted = m_escaped = false;
        }
        return true;
    }
    const QString& refused() const { return m_refused; }

  private:
    // False (said in refused) when text ends in "{n}" or "{n+}" with n above the limit.
    // The size a text ending in "}" announces ("{n}" or "{n+}"): nothing when it announces none, -1 when it
    // is too long to read.
    static std::optional<qint64> announced(QByteArray t)
    {
        // Drops the closing brace and LITERAL+'s "+", so "{2048+}" and "{2048}" read alike.
        t.chop(1);
        if (t.endsWith('+')) t.chop(1);
        const qsizetype open = t.lastIndexOf('{');
        // With no "{", open is -1, so digits is the whole remaining text. Anything that is not all
        // digits (empty "{}" included) announces nothing.
        const QByteArray digits = t.mid(open + 1);
        if (digits.isEmpty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        bool ok = false;
        // Up to 18 digits always fit in a qint64. Longer runs, or digits with no "{" left in the
        // trimmed tail, give -1, which allowed() refuses as "too many".
        const qint64 n = open >= 0 && digits.size() <= 18 ? digits.toLongLong(&ok) : -1;
        return ok ? n : -1;
    }

    // False (said in refused) when size is beyond what this program takes.
    bool allowed(qint64 size)
    {
        // A size of -1 is shown as "too many" in the refusal text.
        if (size >= 0 && size <= TIMAP::MaxLiteral) return true;
        m_refused = QCoreApplication::translate(
                        "TIMAP", "The server announced %1 bytes in one piece, more than this program takes")
                        .arg(size >= 0 ? QString::number(size) : QStringLiteral("too many"));
        return false;
    }

    // False when text, ending in "}", announces a literal too large.
    bool sizeAllowed(const QByteArray& text)
    {
        const std::optional<qint64> n = announced(text);
        // nullopt means the text was not a literal, so it passes.
        return !n || allowed(*n);
    }

    // A line ending in "{n}" (CR before the LF) announces n bytes.
    bool lineEnd()
    {
        // Only the line's last characters matter here; a "}" earlier in the line was already
        // checked by take.
        QByteArray t = m_tail;
        if (t.endsWith('\r')) t.chop(1);
        if (!t.endsWith('}')) return true;
        const std::optional<qint64> n = announced(t);
        if (!n) return true;
        if (!allowed(*n)) return false;
        m_skip = *n;
        return true;
    }

    // The tail holds only the current line's most recent bytes.
    QByteArray m_tail;      // the end of the line under way
    qint64 m_skip = 0;      // bytes of a literal still to come
    bool m_quoted = false;  // inside a quoted string of the line
    bool m_escaped = false; // after its backslash
    QString m_refused;
};

} // namespace

// libetpan's stream over our link. It first hands out a greeting of our own: the server's real one, and the
// log-on, went to libcurl, so the parser is told the session is already authenticated (PREAUTH).
struct TIMAP::Driver
{
    // Borrowed from TIMAP, which owns the link and frees it after the stream.
    ImapLink* link = nullptr;
    // The parser reads this first and takes the session as already logged on: the real greeting
    // and the authentication went over the link before libetpan was involved.
    QByteArray greeting = "* PREAUTH logged on\r\n";
    QString bye; // the server's words when it said BYE, for the error when it then hangs up
    LiteralGuard literals;

    void noteBye(const QByteArray& chunk)
    {
        const qsizetype at = chunk.indexOf("* BYE ");
        // Only a BYE that starts the chunk or follows an LF counts; its text runs to the line end
        // and is trimmed.
        if (at < 0 || (at > 0 && chunk.at(at - 1) != '\n')) return;
        const qsizetype end = chunk.indexOf('\n', at);
        bye = QString::fromUtf8(chunk.mid(at + 6, end < 0 ? -1 : end - at - 6)).trimmed();
    }
    static Driver* of(mailstream_low* s) { return static_cast<Driver*>(s->data); }
    static ssize_t read(mailstream_low* s, void* buffer, size_t size)
    {
        Driver* d = of(s);
        // The greeting is handed out in pieces no larger than libetpan's buffer, and only then
        // does reading go to the link.
        if (!d->greeting.isEmpty()) {
            const size_t n = std::min(size, size_t(d->greeting.size()));
            memcpy(buffer, d->greeting.constData(), n);
            d->greeting.remove(0, qsizetype(n));
            return ssize_t(n);
        }
        // libetpan's literal reader takes only -1 for a failure and would wait for the rest of a cut literal
        // forever: the end of the stream is a failure here.
        const ssize_t n = d->link->read(buffer, size);
        if (n > 0) d->noteBye(QByteArray::fromRawData(static_cast<const char*>(buffer), qsizetype(n)));
        // Once the guard refuses, the read returns -1, which libetpan reports as a stream error;
        // failure() then gives the guard's reason instead of a generic lost connection.
        if (n > 0 && !d->literals.take(static_cast<const char*>(buffer), size_t(n))) return -1;
        return n > 0 ? n : -1;
    }
    static ssize_t write(mailstream_low* s, const void* data, size_t size)
    {
        // The link's return value goes straight back to libetpan, failures included.
        return of(s)->link->write(data, size);
    }
    static int close(mailstream_low* s)
    {
        of(s)->link->close();
        return 0;
    }
    // There is no descriptor to offer, since reads go through the link.
    static int fd(mailstream_low*) { return -1; }
    static void free(mailstream_low* s)
    {
        // The link belongs to TIMAP; the stream's own record was allocated by libetpan with malloc.
        ::free(s);
    }
    // Cancelling wakes the link, so a wait there returns.
    static void cancel(mailstream_low* s) { of(s)->link->wake(); }
    // The hooks below are ones this stream does not provide: they return null or -1.
    static struct mailstream_cancel* noCancel(mailstream_low*) { return nullptr; }
    static carray* noChain(mailstream_low*) { return nullptr; }
    static int noIdle(mailstream_low*) { return -1; }

    static mailstream_low_driver* table()
    {
        // The table is filled by position, so its order follows libetpan's mailstream_low_driver
        // fields.
        static mailstream_low_driver t = {&read,     &write,   &close,  &fd,     &free,  &cancel,
                                          &noCancel, &noChain, &noIdle, &noIdle, &noIdle};
        return &t;
    }
};

// The abort token is shared with each log-on, so Abort can stop a connection while it is still
// being made.
TIMAP::TIMAP() : m_abort(std::make_shared<ImapConnectAbort>()) {}

TIMAP::~TIMAP()
{
    Abandon();
}

MailResult TIMAP::Connect(const QString& server, int port, const QString& user, const QString& password)
{
    // Any earlier session is dropped before a new one starts.
    Abandon();
    ImapLogOn logOn;
    logOn.host = server;
    logOn.port = port;
    logOn.tls = m_tls;
    logOn.pin = m_pin;
    logOn.user = user;
    logOn.password = password;
    logOn.bearer = m_bearer;
    logOn.mechanism = m_mechanism;
    logOn.abort = m_abort;
    // An abort already requested returns here without making a connection.
    if (m_abort->aborted())
        return MailResult::failure(MailResult::Kind::LostConnection, QStringLiteral("Stopped"));
    auto made = CurlImapLink::connect(logOn);
    if (!made.ok()) return made.result;
    return ConnectOver(std::move(made.value));
}

MailResult TIMAP::ConnectOver(std::unique_ptr<ImapLink> link)
{
    Abandon();
    {
        // The lock is needed because Wake reads m_link under the same lock from elsewhere.
        const std::lock_guard lock(m_linkLock);
        m_link = std::move(link);
    }
    // Each session gets a new Driver, so the greeting, the saved BYE text and the guard's state
    // all start over.
    m_driver = std::make_unique<Driver>();
    m_driver->link = m_link.get();
    // Abandon left the flag set; the new link clears it before the session starts.
    m_broken = false;
    return startSession();
}

MailResult TIMAP::startSession()
{
    mailstream_low* low = mailstream_low_new(m_driver.get(), Driver::table());
    // Once made, the stream owns the low-level stream, so the cleanup below frees just one of
    // them.
    mailstream* stream = low ? mailstream_new(low, 8192) : nullptr;
    m_imap = mailimap_new(0, nullptr);
    if (!low || !stream || !m_imap) {
        if (stream)
            mailstream_close(stream);
        else if (low)
            mailstream_low_free(low);
        // Counts as a memory failure, which marks the session broken.
        return failure(MAILIMAP_ERROR_MEMORY, QString());
    }
    // Our PREAUTH greeting must give the authenticated answer; anything else means the parser and
    // link are out of step.
    const int greeted = mailimap_connect(m_imap, stream); // the session now owns the stream
    if (greeted != MAILIMAP_NO_ERROR_AUTHENTICATED) return failure(MAILIMAP_ERROR_PROTOCOL, QString());

    // libetpan's own CAPABILITY call reads a null list when the server answers OK without naming any: the
    // parser files what the server names in the session, where it is read (and stays libetpan's).
    const int rc = mailimap_custom_command(m_imap, "CAPABILITY");
    if (rc != MAILIMAP_NO_ERROR) return failure(rc, QStringLiteral("CAPABILITY"));
    const mailimap_capability_data* caps =
        m_imap->imap_connection_info ? m_imap->imap_connection_info->imap_capability : nullptr;
    // The capability list starts empty each session; names are upper-cased so HasCapability
    // ignores case.
    m_capabilities.clear();
    if (caps && caps->cap_list) {
        for (clistiter* i = clist_begin(caps->cap_list); i; i = clist_next(i)) {
            const auto* c = static_cast<const struct mailimap_capability*>(clist_content(i));
            // Authentication mechanisms are filed as "AUTH=" plus the upper-cased name, for
            // example "AUTH=PLAIN".
            if (c->cap_type == MAILIMAP_CAPABILITY_AUTH_TYPE && c->cap_data.cap_auth_type)
                m_capabilities << QStringLiteral("AUTH=") +
                                      QString::fromUtf8(c->cap_data.cap_auth_type).toUpper();
            else if (c->cap_type == MAILIMAP_CAPABILITY_NAME && c->cap_data.cap_name)
                m_capabilities << QString::fromUtf8(c->cap_data.cap_name).toUpper();
        }
    }
    // QRESYNC must be enabled before a SELECT may use it (RFC 7162 3.2.3); it turns CONDSTORE on too.
    if (HasCapability(QStringLiteral("QRESYNC"))) {
        // A failure here ends the start of the session just as a failed CAPABILITY does.
        const int enabled = mailimap_custom_command(m_imap, "ENABLE QRESYNC");
        if (enabled != MAILIMAP_NO_ERROR) return failure(enabled, QStringLiteral("ENABLE"));
    }
    return MailResult::success();
}

bool TIMAP::HasCapability(const QString& name) const
{
    // Stored names are upper-case, so "idle" finds "IDLE".
    return m_capabilities.contains(name.toUpper());
}

bool TIMAP::Connected() const
{
    // Holding a session is not enough: failure() and Abandon set m_broken after an error that ends
    // it.
    return m_imap && !m_broken;
}

MailResult TIMAP::notConnected() const
{
    return MailResult::failure(MailResult::Kind::LostConnection,
                               QCoreApplication::translate("TIMAP", "Not connected"));
}

// The failure of a libetpan call: a refusal in the server's words keeps the session; a broken stream, a reply
// out of step or a BYE ends it (nothing more may be sent on it).
MailResult TIMAP::failure(int rc, const QString& what)
{
    const QString said =
        m_imap && m_imap->imap_response ? QString::fromUtf8(m_imap->imap_response).trimmed() : QString();
    auto end = [this](MailResult::Kind kind, const QString& text) {
        m_broken = true;
        if (m_link) m_link->close();
        return MailResult::failure(kind, text);
    };
    // A guard refusal comes first: libetpan only saw -1 from read and would otherwise report a
    // plain stream error.
    if (m_driver && !m_driver->literals.refused().isEmpty())
        return end(MailResult::Kind::Protocol, m_driver->literals.refused());
    // After a BYE, anything but a parse error is reported in the server's own words.
    if (m_driver && !m_driver->bye.isEmpty() && rc != MAILIMAP_ERROR_PARSE)
        return end(MailResult::Kind::LostConnection, m_driver->bye);
    switch (rc) {
    case MAILIMAP_ERROR_STREAM: {
        // A broken stream is described by the link's own failure text when it has one.
        const QString why = m_link ? m_link->failureText() : QString();
        return end(MailResult::Kind::LostConnection,
                   why.isEmpty()
                       ? QCoreApplication::translate("TIMAP", "The connection to the server was lost")
                       : why);
    }
    case MAILIMAP_ERROR_FATAL:
        return end(MailResult::Kind::LostConnection,
                   said.isEmpty() ? QCoreApplication::translate("TIMAP", "The server ended the session")
                                  : said);
    case MAILIMAP_ERROR_PARSE:
    case MAILIMAP_ERROR_PROTOCOL:
    case MAILIMAP_ERROR_BAD_STATE:
        return end(MailResult::Kind::Protocol,
                   what.isEmpty()
                       ? QCoreApplication::translate("TIMAP", "The server's answer could not be read")
                       : QCoreApplication::translate("TIMAP", "The server's answer to %1 could not be read")
                             .arg(what));
    case MAILIMAP_ERROR_MEMORY:
        return end(MailResult::Kind::Protocol, QCoreApplication::translate("TIMAP", "Out of memory"));
    // Any other code is a refusal (NO or BAD): the link stays open and m_broken stays unset, so
    // further commands may be sent.
    default:
        return MailResult::failure(
            MailResult::Kind::Refused,
            said.isEmpty() ? QCoreApplication::translate("TIMAP", "The server refused %1").arg(what) : said);
    }
}

MailAnswer<QList<ImapFolder>> TIMAP::ListFolders()
{
    MailAnswer<QList<ImapFolder>> answer;
    if (!Connected()) return {{}, notConnected()};
    clist* listed = nullptr;
    // LIST "" "*" names every mailbox. A failure leaves the pointer unowned, since it is not ours
    // then.
    int rc = mailimap_list(m_imap, "", "*", &listed);
    const MailboxList all(rc == MAILIMAP_NO_ERROR ? listed : nullptr);
    if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("LIST"))};
    clist* subscribedList = nullptr;
    // LSUB's names only mark which of the listed folders are subscribed; a subscribed name that
    // LIST did not give adds no folder.
    rc = mailimap_lsub(m_imap, "", "*", &subscribedList);
    const MailboxList subscribed(rc == MAILIMAP_NO_ERROR ? subscribedList : nullptr);
    if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("LSUB"))};

    QSet<QString> subscribedNames;
    if (subscribed)
        for (clistiter* i = clist_begin(subscribed.get()); i; i = clist_next(i)) {
            const auto* mb = static_cast<const mailimap_mailbox_list*>(clist_content(i));
            if (mb->mb_name) subscribedNames.insert(QString::fromUtf8(mb->mb_name));
        }
    QSet<QString> marked;
    if (all)
        for (clistiter* i = clist_begin(all.get()); i; i = clist_next(i)) {
            const auto* mb = static_cast<const mailimap_mailbox_list*>(clist_content(i));
            if (!mb->mb_name) continue;
            ImapFolder f;
            f.name = QString::fromUtf8(mb->mb_name);
            // A server answering NIL has no hierarchy delimiter, and the delimiter stays null.
            f.delimiter = mb->mb_delimiter ? QChar::fromLatin1(mb->mb_delimiter) : QChar();
            f.subscribed = subscribedNames.contains(f.name);
            if (const mailimap_mbx_list_flags* flags = mb->mb_flag) {
                // \Noselect can come as the single selectability flag, or among the other
                // attributes below.
                if (flags->mbf_type == MAILIMAP_MBX_LIST_FLAGS_SFLAG &&
                    flags->mbf_sflag == MAILIMAP_MBX_LIST_SFLAG_NOSELECT)
                    f.selectable = false;
                if (flags->mbf_oflags)
                    for (clistiter* o = clist_begin(flags->mbf_oflags); o; o = clist_next(o)) {
                        const auto* of = static_cast<const mailimap_mbx_list_oflag*>(clist_content(o));
                        if (of->of_type != MAILIMAP_MBX_LIST_OFLAG_FLAG_EXT || !of->of_flag_ext) continue;
                        QString attr = QString::fromUtf8(of->of_flag_ext);
                        // The backslash is added where missing, so comparisons against "\\Sent"
                        // and "\\Noselect" hold either way.
                        if (!attr.startsWith(u'\\')) attr.prepend(u'\\');
                        if (attr.compare(QLatin1String("\\NonExistent"), Qt::CaseInsensitive) == 0 ||
                            attr.compare(QLatin1String("\\Noselect"), Qt::CaseInsensitive) == 0)
                            f.selectable = false;
                        // Only the first special-use attribute on a folder is kept. marked records
                        // each kind the server named, so the fallback below will not add a second
                        // folder of that kind.
                        for (const auto& u : usualNames)
                            if (attr.compare(QLatin1String(u.use), Qt::CaseInsensitive) == 0 &&
                                f.specialUse.isEmpty()) {
                                f.specialUse = QLatin1String(u.use);
                                marked.insert(f.specialUse);
                            }
                    }
            }
            answer.value << f;
        }
    // A server without RFC 6154 attributes: the usual names, the first folder of each kind (INBOX is never
    // one).
    for (const auto& u : usualNames) {
        const QString use = QLatin1String(u.use);
        if (marked.contains(use)) continue;
        bool found = false;
        for (const char* name : u.names) {
            // Once a kind is given, its remaining names are skipped.
            if (!name || found) continue;
            for (ImapFolder& f : answer.value) {
                const QString leaf = f.delimiter.isNull() ? f.name : f.name.section(f.delimiter, -1);
                if (f.specialUse.isEmpty() && f.selectable &&
                    leaf.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                    f.specialUse = use;
                    found = true;
                    break;
                }
            }
        }
    }
    return answer;
}

bool TIMAP::Sendable(const QString& mailbox)
{
    // Only C0 controls and DEL are refused; 8-bit characters are allowed and go out as UTF-8.
    return std::none_of(mailbox.begin(), mailbox.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c == u'\x7f'; });
}

// A name with a line break would end the command it is in and start another.
MailResult TIMAP::unsendable(const QString& mailbox)
{
    return MailResult::failure(
        MailResult::Kind::Refused,
        QCoreApplication::translate("TIMAP",
                                    "The mailbox name \"%1\" holds control characters and cannot be sent")
            .arg(QString(mailbox).replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")),
                                          QStringLiteral("?"))));
}

MailAnswer<ImapMailbox> TIMAP::Select(const QString& mailbox, bool readOnly, const ImapKnownState* known)
{
    MailAnswer<ImapMailbox> answer;
    if (!Connected()) return {{}, notConnected()};
    if (!Sendable(mailbox)) return {{}, unsendable(mailbox)};
    const QByteArray name = mailbox.toUtf8();
    // QRESYNC implies CONDSTORE, so either capability lets the select ask for HIGHESTMODSEQ.
    const bool condstore =
        HasCapability(QStringLiteral("CONDSTORE")) || HasCapability(QStringLiteral("QRESYNC"));
    // QRESYNC needs a known UIDVALIDITY and mod-sequence, both nonzero, and is not used for
    // EXAMINE.
    const bool qresync = known && !readOnly && known->uidValidity && known->highestModSeq &&
                         HasCapability(QStringLiteral("QRESYNC"));
    uint64_t modSeq = 0;
    int rc;
    if (qresync) {
        // libetpan's own QRESYNC select leaves out the parentheses RFC 7162 requires (servers then ignore
        // it): the command is ours, its answer is still libetpan's to parse.
        const QByteArray q = quoted(mailbox);
        // A name quoted() cannot write (non-ASCII, say) is refused as a settings problem rather
        // than sent unquoted.
        if (q.isEmpty())
            return {
                {},
                MailResult::failure(
                    MailResult::Kind::Settings,
                    QCoreApplication::translate("TIMAP", "The mailbox name %1 cannot be sent").arg(mailbox))};
        // With UIDVALIDITY 1234, mod-sequence 5678 and known UIDs {1,2,3,7}, the command is SELECT
        // "INBOX" (QRESYNC (1234 5678 1:3,7)).
        QByteArray command = "SELECT " + q + " (QRESYNC (" + QByteArray::number(known->uidValidity) + ' ' +
                             QByteArray::number(known->highestModSeq);
        if (!known->knownUids.isEmpty()) command += ' ' + sequenceSet(known->knownUids);
        command += "))";
        // A new selection record is put in place because the command's responses fill it; keeping
        // the old one would mix in the previous mailbox's values.
        if (m_imap->imap_selection_info) mailimap_selection_info_free(m_imap->imap_selection_info);
        m_imap->imap_selection_info = mailimap_selection_info_new();
        rc = mailimap_custom_command(m_imap, command.constData());
        if (rc == MAILIMAP_NO_ERROR && m_imap->imap_selection_info) {
            // The command went through libetpan's generic path, so the selected state is set here.
            m_imap->imap_state = MAILIMAP_STATE_SELECTED;
            const mailimap_response_info* r = m_imap->imap_response_info;
            // FETCH responses during this select report messages that changed since the known
            // mod-sequence.
            answer.value.changed = infosOf(r ? r->rsp_fetch_list : nullptr);
            if (r && r->rsp_extension_list)
                for (clistiter* i = clist_begin(r->rsp_extension_list); i; i = clist_next(i)) {
                    const auto* e = static_cast<const mailimap_extension_data*>(clist_content(i));
                    // VANISHED (EARLIER) lists the known UIDs now gone, as ranges.
                    if (e->ext_extension == &mailimap_extension_qresync &&
                        e->ext_type == MAILIMAP_QRESYNC_TYPE_VANISHED && e->ext_data)
                        answer.value.vanished +=
                            ranges(static_cast<const mailimap_qresync_vanished*>(e->ext_data)->qr_known_uids);
                    if (e->ext_extension == &mailimap_extension_condstore &&
                        e->ext_type == MAILIMAP_CONDSTORE_TYPE_RESP_TEXT_CODE && e->ext_data) {
                        const auto* code = static_cast<const mailimap_condstore_resptextcode*>(e->ext_data);
                        // The HIGHESTMODSEQ response code gives the mailbox's new mod-sequence.
                        if (code->cs_type == MAILIMAP_CONDSTORE_RESPTEXTCODE_HIGHESTMODSEQ)
                            modSeq = code->cs_data.cs_modseq_value;
                    }
                }
        } else if (rc == MAILIMAP_NO_ERROR) {
            // Success with no selection record is treated as a memory failure, which ends the
            // session.
            rc = MAILIMAP_ERROR_MEMORY;
        }
    } else if (condstore) {
        rc = readOnly ? mailimap_examine_condstore(m_imap, name.constData(), &modSeq)
                      : mailimap_select_condstore(m_imap, name.constData(), &modSeq);
    } else {
        rc =
            readOnly ? mailimap_examine(m_imap, name.constData()) : mailimap_select(m_imap, name.constData());
    }
    if (rc != MAILIMAP_NO_ERROR)
        return {{}, failure(rc, readOnly ? QStringLiteral("EXAMINE") : QStringLiteral("SELECT"))};
    // These values come from the selection record on every path, whichever command produced them.
    if (const mailimap_selection_info* s = m_imap->imap_selection_info) {
        answer.value.uidValidity = s->sel_uidvalidity;
        answer.value.uidNext = s->sel_uidnext;
        answer.value.exists = s->sel_exists;
        answer.value.readOnly = s->sel_perm == MAILIMAP_MAILBOX_READONLY;
    }
    answer.value.highestModSeq = modSeq;
    return answer;
}

MailAnswer<QList<quint32>> TIMAP::uidSearch(mailimap_search_key* key)
{
    MailAnswer<QList<quint32>> answer;
    clist* found = nullptr;
    const int rc = mailimap_uid_search(m_imap, nullptr, key, &found);
    // The key is freed here whether or not the search succeeded, so callers hand over ownership
    // and must not free it.
    mailimap_search_key_free(key);
    const SearchResult result(rc == MAILIMAP_NO_ERROR ? found : nullptr);
    if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("UID SEARCH"))};
    if (result)
        for (clistiter* i = clist_begin(result.get()); i; i = clist_next(i))
            answer.value << *static_cast<const uint32_t*>(clist_content(i));
    // The UIDs come back sorted ascending, whatever order the server gave.
    std::sort(answer.value.begin(), answer.value.end());
    return answer;
}

MailAnswer<QList<quint32>> TIMAP::SearchUids(quint32 first, quint32 last)
{
    if (!Connected()) return {{}, notConnected()};
    mailimap_search_key* key = mailimap_search_key_new_uid(mailimap_set_new_interval(first, last));
    return uidSearch(key);
}

MailAnswer<QList<ImapMessageInfo>> TIMAP::FetchInfo(quint32 first, quint32 last, quint64 changedSince)
{
    if (!Connected()) return {{}, notConnected()};
    const bool condstore =
        HasCapability(QStringLiteral("CONDSTORE")) || HasCapability(QStringLiteral("QRESYNC"));
    const Set set(mailimap_set_new_interval(first, last));
    const FetchType type = infoFetchType(condstore);
    clist* fetched = nullptr;
    // CHANGEDSINCE is used only with a nonzero mod-sequence and a server that speaks CONDSTORE;
    // otherwise every message in the range is fetched.
    const int rc = changedSince && condstore ? mailimap_uid_fetch_changedsince(m_imap, set.get(), type.get(),
                                                                               changedSince, &fetched)
                                             : mailimap_uid_fetch(m_imap, set.get(), type.get(), &fetched);
    const FetchList result(rc == MAILIMAP_NO_ERROR ? fetched : nullptr);
    if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("UID FETCH"))};
    return {infosOf(result.get()), MailResult::success()};
}

MailAnswer<ImapFetched> TIMAP::FetchMessage(quint32 uid)
{
    return fetchWhole(uid, false);
}

MailAnswer<ImapFetched> TIMAP::FetchHeader(quint32 uid)
{
    return fetchWhole(uid, true);
}

MailAnswer<ImapFetched> TIMAP::fetchWhole(quint32 uid, bool headerOnly)
{
    MailAnswer<ImapFetched> answer;
    answer.value.uid = uid;
    if (!Connected()) return {answer.value, notConnected()};
    // UID 0 is answered as gone, with a successful result, and nothing is sent.
    if (uid == 0) {
        answer.value.gone = true; // in a set, 0 would stand for "*": some other message
        return answer;
    }
    const Set set(mailimap_set_new_single(uid));
    FetchType type(mailimap_fetch_type_new_fetch_att_list_empty());
    mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_uid());
    mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_flags());
    mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_rfc822_size());
    // BODY.PEEK leaves \Seen unset. The section is either the header or the whole message.
    mailimap_fetch_type_new_fetch_att_list_add(
        type.get(), mailimap_fetch_att_new_body_peek_section(headerOnly ? mailimap_section_new_header()
                                                                        : mailimap_section_new(nullptr)));
    clist* fetched = nullptr;
    const int rc = mailimap_uid_fetch(m_imap, set.get(), type.get(), &fetched);
    const FetchList result(rc == MAILIMAP_NO_ERROR ? fetched : nullptr);
    if (rc != MAILIMAP_NO_ERROR) return {answer.value, failure(rc, QStringLiteral("UID FETCH"))};

    // The server may mix in other messages' flag changes, or give this one's flags in a FETCH of their own.
    bool seen = false;
    if (result)
        for (clistiter* i = clist_begin(result.get()); i; i = clist_next(i)) {
            const Attributes a = attributesOf(static_cast<const mailimap_msg_att*>(clist_content(i)));
            // Responses for other UIDs are skipped.
            if (!a.hasUid || a.info.uid != uid) continue;
            seen = true;
            // Empty flags do not replace flags an earlier response for this UID gave.
            if (!a.info.flags.isEmpty()) answer.value.flags = a.info.flags;
            if (a.hasSize) answer.value.size = a.info.size;
            if (a.hasBody) answer.value.bytes = a.body;
        }
    // No response for this UID means the message is not there: gone, with a successful result.
    if (!seen) {
        answer.value.gone = true;
        return answer;
    }
    // A whole message must match its size exactly, and a header may not exceed it. With size 2048
    // and 2000 bytes received the bytes are dropped and a protocol failure returned; a negative
    // size prints as "?".
    if (answer.value.size < 0 || (!headerOnly && answer.value.bytes.size() != answer.value.size) ||
        (headerOnly && answer.value.bytes.size() > answer.value.size)) {
        const QString text =
            QCoreApplication::translate(
                "TIMAP", "Message %1 arrived with %2 bytes, but the server gave its size as %3")
                .arg(uid)
                .arg(answer.value.bytes.size())
                .arg(answer.value.size < 0 ? QStringLiteral("?") : QString::number(answer.value.size));
        answer.value.bytes.clear();
        answer.result = MailResult::failure(MailResult::Kind::Protocol, text);
    }
    return answer;
}

MailAnswer<QList<ImapFetched>> TIMAP::FetchMessages(const QList<quint32>& uids, bool headerOnly)
{
    MailAnswer<QList<ImapFetched>> answer;
    if (!Connected()) return {{}, notConnected()};
    // An empty list is a success with nothing fetched and no command sent.
    if (uids.isEmpty()) return answer;
    const Set set = uidRanges(uids);
    FetchType type(mailimap_fetch_type_new_fetch_att_list_empty());
    mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_uid());
    mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_flags());
    mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_rfc822_size());
    mailimap_fetch_type_new_fetch_att_list_add(
        type.get(), mailimap_fetch_att_new_body_peek_section(headerOnly ? mailimap_section_new_header()
                                                                        : mailimap_section_new(nullptr)));
    clist* fetched = nullptr;
    const int rc = mailimap_uid_fetch(m_imap, set.get(), type.get(), &fetched);
    const FetchList result(rc == MAILIMAP_NO_ERROR ? fetched : nullptr);
    if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("UID FETCH"))};

    // The server may mix in other messages' flag changes, or give a message's flags in a FETCH of their own.
    const QSet<quint32> wanted(uids.cbegin(), uids.cend());
    QHash<quint32, qsizetype> at;
    QList<ImapFetched> got;
    if (result)
        for (clistiter* i = clist_begin(result.get()); i; i = clist_next(i)) {
            Attributes a = attributesOf(static_cast<const mailimap_msg_att*>(clist_content(i)));
            if (!a.hasUid || !wanted.contains(a.info.uid)) continue;
            auto it = at.constFind(a.info.uid);
            if (it == at.cend()) {
                it = at.insert(a.info.uid, got.size());
                ImapFetched f;
                f.uid = a.info.uid;
                got << f;
            }
            ImapFetched& f = got[*it];
            if (!a.info.flags.isEmpty()) f.flags = a.info.flags;
            if (a.hasSize) f.size = a.info.size;
            // The body is moved, since a itself is not used again.
            if (a.hasBody) f.bytes = std::move(a.body);
        }
    // Results are put in UID order, since the server may answer in any order.
    std::sort(got.begin(), got.end(),
              [](const ImapFetched& a, const ImapFetched& b) { return a.uid < b.uid; });
    // Stops at the first message that fails the size check. For UIDs 3, 5 and 8 with 5 short, the
    // value holds only 3 and the failure names 5. UIDs with no response are absent, not failed.
    for (ImapFetched& f : got) {
        if (f.size < 0 || (!headerOnly && f.bytes.size() != f.size) ||
            (headerOnly && f.bytes.size() > f.size)) {
            // A message short of its size: it and what follows are not given, the ones before are.
            answer.result = MailResult::failure(
                MailResult::Kind::Protocol,
                QCoreApplication::translate(
                    "TIMAP", "Message %1 arrived with %2 bytes, but the server gave its size as %3")
                    .arg(f.uid)
                    .arg(f.bytes.size())
                    .arg(f.size < 0 ? QStringLiteral("?") : QString::number(f.size)));
            break;
        }
        answer.value << std::move(f);
    }
    return answer;
}

MailResult TIMAP::StoreFlags(const QList<quint32>& uids, const QStringList& flags, bool add)
{
    if (!Connected()) return notConnected();
    if (uids.isEmpty()) return MailResult::success();
    const Set set = uidSet(uids);
    // The list is released into the store attribute, which then owns it.
    FlagList list = flagList(flags);
    // The silent forms mean the server does not echo the new flags back.
    const StoreAtt att(add ? mailimap_store_att_flags_new_add_flags_silent(list.release())
                           : mailimap_store_att_flags_new_remove_flags_silent(list.release()));
    const int rc = mailimap_uid_store(m_imap, set.get(), att.get());
    return rc == MAILIMAP_NO_ERROR ? MailResult::success() : failure(rc, QStringLiteral("UID STORE"));
}

namespace {

QList<quint32> uidsIn(const mailimap_set* set)
{
    QList<quint32> out;
    // The loop counter is 64-bit so a range ending at UINT32_MAX stops. The total is capped at
    // 100000 UIDs, so "1:*" cannot expand without limit.
    for (const ImapUidRange& r : ranges(set))
        for (quint64 uid = r.first; uid <= r.last && out.size() < 100000; ++uid)
            out << quint32(uid);
    return out;
}

ImapCopied copiedOf(uint32_t validity, mailimap_set* from, mailimap_set* to)
{
    ImapCopied c;
    c.uidValidity = validity;
    c.from = uidsIn(from);
    c.to = uidsIn(to);
    // From and to must pair one to one; when the counts differ, nothing about the copy is
    // reported.
    if (c.from.size() != c.to.size()) c = {}; // a COPYUID that does not pair up tells nothing
    // The sets libetpan returned are ours to free, and are freed here whether or not they paired.
    if (from) mailimap_set_free(from);
    if (to) mailimap_set_free(to);
    return c;
}

} // namespace

MailAnswer<ImapCopied> TIMAP::Move(const QList<quint32>& uids, const QString& target)
{
    if (!Connected()) return {{}, notConnected()};
    // An empty list returns a default answer and sends nothing.
    if (uids.isEmpty()) return {};
    if (!Sendable(target)) return {{}, unsendable(target)};
    const Set set = uidSet(uids);
    const QByteArray name = target.toUtf8();
    const bool uidplus = HasCapability(QStringLiteral("UIDPLUS"));
    uint32_t validity = 0;
    mailimap_set* from = nullptr;
    mailimap_set* to = nullptr;
    if (HasCapability(QStringLiteral("MOVE"))) {
        const int rc =
            uidplus ? mailimap_uidplus_uid_move(m_imap, set.get(), name.constData(), &validity, &from, &to)
                    : mailimap_uid_move(m_imap, set.get(), name.constData());
        // copiedOf runs before the error check so returned sets are freed either way; after a
        // failure it gets null, since libetpan's pointers are not ours then.
        const ImapCopied copied = copiedOf(validity, rc == MAILIMAP_NO_ERROR ? from : nullptr,
                                           rc == MAILIMAP_NO_ERROR ? to : nullptr);
        if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("UID MOVE"))};
        return {copied, MailResult::success()};
    }
    // Without MOVE: copy, mark the originals \Deleted, then expunge.
    const int rc = uidplus
                       ? mailimap_uidplus_uid_copy(m_imap, set.get(), name.constData(), &validity, &from, &to)
                       : mailimap_uid_copy(m_imap, set.get(), name.constData());
    const ImapCopied copied =
        copiedOf(validity, rc == MAILIMAP_NO_ERROR ? from : nullptr, rc == MAILIMAP_NO_ERROR ? to : nullptr);
    if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("UID COPY"))};
    const MailResult marked = StoreFlags(uids, {QStringLiteral("\\Deleted")}, true);
    // The copy is reported even when marking fails, since the copies already exist.
    if (!marked.ok()) return {copied, marked};
    // Without UIDPLUS an EXPUNGE would also remove what others marked \Deleted: leave that to Expunge.
    if (!uidplus) return {copied, MailResult::success()};
    // With UIDPLUS, UID EXPUNGE removes only the moved messages.
    return {copied, Expunge(uids)};
}

MailAnswer<QList<quint32>> TIMAP::SearchMessageId(const QString& id)
{
    if (!Connected()) return {{}, notConnected()};
    const QByteArray value = id.toUtf8();
    // An id that is empty, or that quoted() cannot write, is refused before anything is sent.
    if (value.isEmpty() || quoted(id).isEmpty())
        return {
            {},
            MailResult::failure(
                MailResult::Kind::Settings,
                QCoreApplication::translate("TIMAP", "The Message-ID %1 cannot be searched for").arg(id))};
    // Searches the Message-ID header; the strdup copies are handed to the key, which uidSearch
    // frees.
    mailimap_search_key* key =
        mailimap_search_key_new_header(strdup("Message-ID"), strdup(value.constData()));
    return uidSearch(key);
}

MailAnswer<ImapAppended> TIMAP::Append(const QString& mailbox, const QByteArray& message,
                                       const QStringList& flags, const QDateTime& date)
{
    MailAnswer<ImapAppended> answer;
    if (!Connected()) return {{}, notConnected()};
    if (!Sendable(mailbox)) return {{}, unsendable(mailbox)};
    const QByteArray name = mailbox.toUtf8();
    const FlagList list = flagList(flags);
    DateTime when;
    if (date.isValid()) {
        // The offset is written as an hhmm number: -330 minutes gives -(5*100 + 30) = -530. An
        // invalid date sends no date at all.
        const int offset = date.offsetFromUtc() / 60;
        const int zone = (offset < 0 ? -1 : 1) * ((std::abs(offset) / 60) * 100 + std::abs(offset) % 60);
        when.reset(mailimap_date_time_new(date.date().day(), date.date().month(), date.date().year(),
                                          date.time().hour(), date.time().minute(), date.time().second(),
                                          zone));
    }
    int rc;
    if (HasCapability(QStringLiteral("UIDPLUS"))) {
        uint32_t validity = 0, uid = 0;
        rc = mailimap_uidplus_append(m_imap, name.constData(), list.get(), when.get(), message.constData(),
                                     size_t(message.size()), &validity, &uid);
        // With UIDPLUS the answer carries the new UIDVALIDITY and UID; without it both stay at
        // their defaults.
        answer.value = {validity, uid};
    } else {
        rc = mailimap_append(m_imap, name.constData(), list.get(), when.get(), message.constData(),
                             size_t(message.size()));
    }
    if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("APPEND"))};
    return answer;
}

MailResult TIMAP::Expunge(const QList<quint32>& uids)
{
    if (!Connected()) return notConnected();
    int rc;
    // UID EXPUNGE removes only the given messages. The plain form, used when the list is empty or
    // UIDPLUS is missing, removes every \Deleted message in the mailbox.
    if (!uids.isEmpty() && HasCapability(QStringLiteral("UIDPLUS"))) {
        const Set set = uidSet(uids);
        rc = mailimap_uid_expunge(m_imap, set.get());
    } else {
        rc = mailimap_expunge(m_imap);
    }
    return rc == MAILIMAP_NO_ERROR ? MailResult::success() : failure(rc, QStringLiteral("EXPUNGE"));
}

MailAnswer<ImapIdleEnd> TIMAP::Idle(int seconds)
{
    MailAnswer<ImapIdleEnd> answer;
    if (!Connected()) return {{}, notConnected()};
    auto exists = [this] {
        return m_imap->imap_selection_info ? m_imap->imap_selection_info->sel_exists : 0u;
    };
    // Without IDLE, one NOOP serves as a poll: news is a changed EXISTS count, an expunge or a
    // FETCH reported during it.
    if (!HasCapability(QStringLiteral("IDLE"))) {
        const quint32 before = exists();
        int rc = mailimap_noop(m_imap);
        if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("NOOP"))};
        const mailimap_response_info* r = m_imap->imap_response_info;
        answer.value.exists = exists();
        answer.value.expunged = r && r->rsp_expunged && !clist_isempty(r->rsp_expunged);
        answer.value.flagsChanged = r && r->rsp_fetch_list && !clist_isempty(r->rsp_fetch_list);
        const bool changed =
            answer.value.exists != before || answer.value.expunged || answer.value.flagsChanged;
        answer.value.reason = changed ? ImapIdleEnd::Reason::ServerSpoke : ImapIdleEnd::Reason::TimedOut;
        return answer;
    }

    int rc = mailimap_idle(m_imap);
    if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("IDLE"))};
    // What the server said since: bytes libetpan's stream already holds, then what the link received.
    auto heard = [this] {
        const mailstream* s = m_imap->imap_stream;
        QByteArray all = s && s->read_buffer_len ? QByteArray(s->read_buffer, qsizetype(s->read_buffer_len))
                                                 : QByteArray();
        return all + m_link->received();
    };
    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    QByteArray said = heard();
    IdleNews news = newsIn(said);
    answer.value.reason = ImapIdleEnd::Reason::TimedOut;
    // Waits until news arrives, the deadline passes or the wait is cut short.
    while (!news.any()) {
        if (deadline.hasExpired()) break;
        if (!m_link->waitForServer(int(deadline.remainingTime()))) {
            // A wait that returned false before the deadline counts as woken, not timed out.
            if (!deadline.hasExpired()) answer.value.reason = ImapIdleEnd::Reason::Woken;
            break;
        }
        // Woken with nothing new: the server hung up or the link failed, and waiting again would spin.
        // DONE then fails and says why.
        const qsizetype before = said.size();
        said = heard();
        // No new bytes after waking: waiting again would return at once and spin.
        if (said.size() == before) break;
        // Nothing of news in this much: a server talking on would otherwise fill memory, and each look
        // would read it all again.
        if (said.size() > kIdleChatterBytes) {
            // The session is ended, since the server is still inside IDLE and its stream cannot be
            // trusted to resync.
            Abandon();
            return {{},
                    MailResult::failure(MailResult::Kind::Protocol,
                                        QCoreApplication::translate(
                                            "TIMAP", "The server sent %1 bytes while idle without news")
                                            .arg(said.size()))};
        }
        // Only from the line that was under way.
        const qsizetype from = before > 0 ? said.lastIndexOf('\n', before - 1) : -1;
        news = newsIn(said.mid(qMax<qsizetype>(0, from)));
    }
    if (news.any()) answer.value.reason = ImapIdleEnd::Reason::ServerSpoke;
    // DONE ends IDLE; libetpan reads the rest of the untagged answers and the tagged reply.
    rc = mailimap_idle_done(m_imap);
    if (rc != MAILIMAP_NO_ERROR) return {{}, failure(rc, QStringLiteral("IDLE"))};
    // The count is read after DONE, once libetpan has parsed the EXISTS lines.
    answer.value.exists = exists();
    answer.value.expunged = news.expunged;
    answer.value.flagsChanged = news.fetch;
    return answer;
}

void TIMAP::Wake()
{
    // The lock keeps m_link from being reset while it is being woken.
    const std::lock_guard lock(m_linkLock);
    if (m_link) m_link->wake();
}

void TIMAP::Abort()
{
    // The shared token reaches a log-on that is still under way.
    m_abort->abort();
}

MailResult TIMAP::Noop()
{
    if (!Connected()) return notConnected();
    const int rc = mailimap_noop(m_imap);
    return rc == MAILIMAP_NO_ERROR ? MailResult::success() : failure(rc, QStringLiteral("NOOP"));
}

MailResult TIMAP::Logout()
{
    // With no usable session, Abandon still frees what is left, and the result is a success.
    if (!Connected()) {
        Abandon();
        return MailResult::success();
    }
    const int rc = mailimap_logout(m_imap);
    // The server answers LOGOUT with BYE and hangs up: libetpan may count that as the end of the stream.
    const MailResult result =
        rc == MAILIMAP_NO_ERROR || rc == MAILIMAP_ERROR_STREAM || rc == MAILIMAP_ERROR_FATAL
            ? MailResult::success()
            : failure(rc, QStringLiteral("LOGOUT"));
    Abandon();
    return result;
}

void TIMAP::Abandon()
{
    // The link is closed first, so any read still blocked on it returns.
    if (m_link) m_link->close();
    if (m_imap) {
        // The link must outlive m_imap, because freeing the stream calls the driver's close on the
        // link.
        mailimap_free(m_imap); // closes and frees the stream, whose driver ends at our link
        m_imap = nullptr;
    }
    // The Driver goes after the stream that pointed at it, and the link after the Driver.
    m_driver.reset();
    {
        const std::lock_guard lock(m_linkLock);
        m_link.reset();
    }
    // Connected() stays false until ConnectOver starts a new session.
    m_broken = true;
}

} // namespace qv
