#include "mail/TPOP3.h"

#include "mail/MimeSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {

namespace {

// What the server answered to one command.
struct Reply
{
    bool answered = false; // a status line came, and for a listing its end line too
    bool ok = false;       // "+OK"
    QByteArray status;     // the status line without its line end
    QByteArray body;       // a listing or message, dots unstuffed, line ends as sent (unless spooled)
    qint64 size = 0;       // its bytes
    qint64 lines = 0;      // its line ends, and how many of them were CRLF
    qint64 crlf = 0;
    qint64 stuffed = 0;   // lines that came with a dot added in front
    bool ended = false;   // the end line of a listing came
    bool tooLong = false; // more than the most it may hold: the rest was read to its end and dropped
    int writeError = 0;   // the errno of a failed write into the spool file
};

// A file no one else can open, removed when closed, for a message on its way in: a message of any size
// passes through memory a piece at a time. In the spool folder given (not a memory-backed /tmp) when there
// is one.
int anonymousFile(const QString& folder)
{
    for (const QString& dir : {folder, QDir::tempPath()}) {
        if (dir.isEmpty()) continue;
        const QByteArray d = QFile::encodeName(dir);
        int fd = ::open(d.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        // No O_TMPFILE on this file system: a named file, unlinked at once.
        // Named as a partial file, which the next run clears should this one die before the unlink.
        QByteArray name = d + '/' + QFile::encodeName(kPartialPrefix) + "spool-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::unlink(name.constData());
            return fd;
        }
    }
    return -1;
}

// The sender named in the header block at the start of a message, or empty.
QString senderIn(const QByteArray& start)
{
    const qsizetype end = start.indexOf("\n\r\n") >= 0 ? start.indexOf("\n\r\n") : start.indexOf("\n\n");
    const std::unique_ptr<TMessage> head = TMessage::parse(end < 0 ? start : start.left(end + 1));
    return head && !head->Unreadable() ? head->FromAddr() : QString();
}

QByteArray readHead(int fd)
{
    QByteArray head(64 * 1024, Qt::Uninitialized);
    const ssize_t n = fd < 0 ? -1 : ::pread(fd, head.data(), size_t(head.size()), 0);
    head.resize(n > 0 ? qsizetype(n) : 0);
    return head;
}

// Messages listed at this size or more are read through a file.
constexpr qint64 kSpoolFrom = 1 << 20;

int writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size_t(size));
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += w;
        size -= w;
    }
    return 0;
}

} // namespace

struct TPOP3::Session : CurlSession
{
    static constexpr qint64 kNoSizeGiven = qint64(1) << 30;
    std::string base;
    bool open = false;       // logged in and the connection still good
    bool pipelining = false; // the server announced PIPELINING (RFC 2449) once the connection was secure
    QString lost;            // why it is no longer good
    MailResult::Kind lostKind = MailResult::Kind::LostConnection;

    Session()
        : CurlSession(
              [](const std::string& line) { return line.rfind("+OK", 0) == 0 || line.rfind("-ERR", 0) == 0; },
              [](const std::string& line) { return line.rfind("-ERR", 0) == 0; })
    {
    }

    // libcurl connects, speaks TLS and logs in, then leaves the connection to us: it never opens another.
    CURLcode login()
    {
        curl_easy_setopt(handle(), CURLOPT_URL, base.c_str());
        curl_easy_setopt(handle(), CURLOPT_CONNECT_ONLY, 1L);
        // Nothing here asks libcurl for a transfer after the login; should anything ever do, it gets no
        // socket.
        curl_easy_setopt(handle(), CURLOPT_OPENSOCKETFUNCTION, &Session::openSocket);
        curl_easy_setopt(handle(), CURLOPT_OPENSOCKETDATA, this);
        const CURLcode rc = perform();
        open = rc == CURLE_OK;
        loggedIn = open;
        // The capabilities of the last CAPA of the login: after STLS the library asks again, over TLS.
        for (const std::string& line : lastListing())
            if (QByteArray::fromStdString(line).trimmed().toUpper() == "PIPELINING") pipelining = true;
        return rc;
    }

    static curl_socket_t openSocket(void* self, curlsocktype, curl_sockaddr* address)
    {
        if (static_cast<Session*>(self)->loggedIn) return CURL_SOCKET_BAD;
        return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    }
    bool loggedIn = false;

    // maxBody: the most a listing may hold (a message's announced size); beyond it the server is not to be
    // believed and nothing more is read.
    // spool: a file descriptor the listing is written into instead of body.
    Reply command(const QByteArray& line, bool listing, qint64 maxBody = kNoSizeGiven, int spool = -1)
    {
        if (!sendCommands(line + "\r\n", 1)) return {};
        return reply(listing, maxBody, spool);
    }

    // Sends count commands (whole lines) at once; their replies are read one by one with reply().
    bool sendCommands(const QByteArray& lines, int count)
    {
        if (!open || !send(lines)) return false;
        m_unanswered += count;
        return true;
    }

    // The reply to the oldest command not yet answered.
    Reply reply(bool listing, qint64 maxBody = kNoSizeGiven, int spool = -1)
    {
        Reply r;
        if (!open || m_unanswered <= 0 || !readLine(&r.status)) return r;
        --m_unanswered;
        while (r.status.endsWith('\n') || r.status.endsWith('\r'))
            r.status.chop(1);
        r.ok = r.status.startsWith("+OK");
        if (!r.ok && !r.status.startsWith("-ERR")) {
            // Out of step with the server: nothing it says from here on can be trusted.
            lose(QCoreApplication::translate("TPOP3", "Unexpected reply from the server: %1")
                     .arg(QString::fromLatin1(r.status.left(200))),
                 MailResult::Kind::Protocol);
            return r;
        }
        if (!r.ok || !listing) {
            r.answered = inStep();
            return r;
        }
        QByteArray l;
        // Spooled in pieces of this size.
        constexpr qsizetype kPiece = qsizetype(1) << 20;
        // A write that fails (a full disk) drops the rest, but the listing is still read to its end: the
        // connection stays in step and the next message can be tried.
        auto flush = [&r, spool] {
            if (spool < 0 || r.body.isEmpty()) return;
            if (!r.writeError) r.writeError = writeAll(spool, r.body.constData(), r.body.size());
            r.body.resize(0);
        };
        while (readLine(&l)) {
            if (l == ".\r\n" || l == ".\n") {
                r.ended = true;
                r.answered = inStep();
                flush();
                return r;
            }
            // A line the server began with a dot carries one more in front.
            if (l.startsWith('.')) ++r.stuffed;
            const QByteArrayView piece = l.startsWith('.') ? QByteArrayView(l).sliced(1) : QByteArrayView(l);
            r.size += piece.size();
            if (piece.endsWith('\n')) ++r.lines;
            if (piece.endsWith("\r\n")) ++r.crlf;
            // Beyond what the server announced nothing more is kept, but the reply is read to its end: this
            // one message is judged bad and the session stays in step for the next. Past any size a listing
            // can have, the server is not to be believed at all.
            if (r.size > maxBody) {
                if (r.size > kNoSizeGiven) {
                    lose(QCoreApplication::translate("TPOP3", "The server sent more than it announced"),
                         MailResult::Kind::Protocol);
                    return r;
                }
                if (!r.tooLong) flush();
                r.tooLong = true;
                continue;
            }
            r.body.append(piece);
            if (r.body.size() >= kPiece) flush();
        }
        return r;
    }

    QString refusal(const Reply& r) const { return QString::fromUtf8(r.status).mid(4).trimmed(); }
    MailResult lostResult() const { return MailResult::failure(lostKind, lost); }
    MailResult refused(const Reply& r) const
    {
        return MailResult::failure(MailResult::Kind::Refused, refusal(r));
    }

  private:
    // No line, and no message line, is longer than this: a server sending one without end is cut short.
    static constexpr qsizetype kLongestLine = qsizetype(64) << 20;
    QByteArray m_in;
    int m_unanswered = 0;    // commands sent whose reply has not begun
    qsizetype m_at = 0;      // where the next line begins
    qsizetype m_scanned = 0; // how far m_in has been searched for a line end

    // Once every command sent is answered, anything beyond the last reply means the server and we no longer
    // agree where a reply ends (a lone dot it did not double, say).
    bool inStep()
    {
        if (m_unanswered > 0 || m_at == m_in.size()) return true;
        return lose(QCoreApplication::translate("TPOP3", "The server sent more than its reply: %1")
                        .arg(QString::fromLatin1(m_in.mid(m_at, 60).trimmed())),
                    MailResult::Kind::Protocol);
    }

    bool lose(const QString& why, MailResult::Kind kind = MailResult::Kind::LostConnection)
    {
        if (open) {
            lost = why;
            lostKind = kind;
        }
        open = false;
        return false;
    }

    bool wait(short events)
    {
        curl_socket_t sock = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(handle(), CURLINFO_ACTIVESOCKET, &sock) != CURLE_OK || sock == CURL_SOCKET_BAD)
            return lose(QCoreApplication::translate("TPOP3", "The connection to the server was lost"));
        pollfd p{sock, events, 0};
        int n = 0;
        do {
            n = ::poll(&p, 1, int(serverTimeoutSeconds() * 1000));
        } while (n < 0 && errno == EINTR);
        if (n == 0) return lose(QCoreApplication::translate("TPOP3", "The server did not answer in time"));
        return n > 0 || lose(QCoreApplication::translate("TPOP3", "The connection to the server was lost"));
    }

    bool send(const QByteArray& bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            size_t n = 0;
            const CURLcode rc =
                curl_easy_send(handle(), bytes.constData() + done, size_t(bytes.size() - done), &n);
            if (rc == CURLE_AGAIN) {
                if (!wait(POLLOUT)) return false;
                continue;
            }
            if (rc != CURLE_OK)
                return lose(QCoreApplication::translate("TPOP3", "The connection to the server was lost (%1)")
                                .arg(QString::fromUtf8(curl_easy_strerror(rc))));
            done += qsizetype(n);
        }
        return true;
    }

    bool readLine(QByteArray* line)
    {
        for (;;) {
            // Bytes already looked at are not searched again: a long line costs its length, not its square.
            const qsizetype end = m_in.indexOf('\n', qMax(m_at, m_scanned));
            if (end >= 0) {
                *line = m_in.mid(m_at, end + 1 - m_at);
                m_at = end + 1;
                m_scanned = m_at;
                if (m_at > (1 << 20) && m_at * 2 > m_in.size()) {
                    m_in.remove(0, m_at);
                    m_at = m_scanned = 0;
                }
                return true;
            }
            m_scanned = m_in.size();
            if (!open) return false;
            char buf[65536];
            size_t n = 0;
            const CURLcode rc = curl_easy_recv(handle(), buf, sizeof buf, &n);
            if (rc == CURLE_AGAIN) {
                if (!wait(POLLIN)) return false;
                continue;
            }
            if (rc != CURLE_OK || n == 0)
                return lose(
                    rc == CURLE_OK
                        ? QCoreApplication::translate("TPOP3", "The server closed the connection")
                        : QCoreApplication::translate("TPOP3", "The connection to the server was lost (%1)")
                              .arg(QString::fromUtf8(curl_easy_strerror(rc))));
            m_in.append(buf, qsizetype(n));
            if (m_in.size() - m_at > kLongestLine)
                return lose(QCoreApplication::translate("TPOP3", "The server sent a line without end"),
                            MailResult::Kind::Protocol);
        }
    }
};

TPOP3::TPOP3()
{
    initCurl();
}

TPOP3::~TPOP3() = default;

MailResult TPOP3::Connect(const QString& server, int port, const QString& user, const QString& password)
{
    if (m_session) Disconnect();
    m_sizes.clear();
    m_count = 0;
    auto session = std::make_unique<Session>();
    CURL* h = session->handle();
    session->base = serverUrl("pop3", "pop3s", m_tls, server, port);
    applyCommonOptions(h, m_tls, session->errorBuffer());
    applyCertificatePin(h, m_pin);
    curl_easy_setopt(h, CURLOPT_USERNAME, user.toUtf8().constData());
    if (m_bearer.isEmpty())
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.toUtf8().constData());
    else
        applyBearer(h, m_bearer, m_mechanism);
    const CURLcode rc = session->login();
    if (rc != CURLE_OK)
        return explainPinnedCertificate(
            MailResult::failure(kindOfCurlError(rc, !session->CurlSession::refusal().empty()),
                                session->errorText(rc, 4)),
            server, m_pin);
    m_session = std::move(session);
    return MailResult::success();
}

bool TPOP3::Connected() const
{
    return m_session && m_session->open;
}

MailResult TPOP3::notConnected() const
{
    if (m_session && !m_session->lost.isEmpty()) return m_session->lostResult();
    return MailResult::failure(MailResult::Kind::LostConnection,
                               QCoreApplication::translate("TPOP3", "Not connected"));
}

MailAnswer<int> TPOP3::MessageCount()
{
    MailAnswer<int> answer{-1, {}};
    if (!Connected()) {
        answer.result = notConnected();
        return answer;
    }
    Session& s = *m_session;
    const Reply stat = s.command("STAT", false);
    if (!stat.answered || !stat.ok) {
        answer.result = stat.answered ? s.refused(stat) : s.lostResult();
        return answer;
    }
    // "+OK <count> <octets>"
    const QList<QByteArray> parts = stat.status.split(' ');
    bool ok = false;
    const int count = parts.size() >= 2 ? parts.at(1).toInt(&ok) : 0;
    if (!ok || count < 0) {
        answer.result = MailResult::failure(
            MailResult::Kind::Protocol, QCoreApplication::translate("TPOP3", "Unexpected reply to STAT: %1")
                                            .arg(QString::fromLatin1(stat.status)));
        return answer;
    }
    m_count = count;
    m_sizes.clear();
    answer.value = count;
    if (count == 0) return answer;
    // "<number> <octets>" a line. Without it (a server must have LIST) only the end line vouches for a
    // message.
    const Reply list = s.command("LIST", true);
    if (!list.answered) {
        answer.value = -1;
        answer.result = s.lostResult();
        return answer;
    }
    if (list.ok) {
        for (const QByteArray& line : list.body.split('\n')) {
            const QList<QByteArray> f = line.trimmed().split(' ');
            bool numberOk = false, sizeOk = false;
            const int number = f.value(0).toInt(&numberOk);
            const qint64 size = f.value(1).toLongLong(&sizeOk);
            if (f.size() >= 2 && numberOk && sizeOk && size >= 0) m_sizes.insert(number, size);
        }
    }
    return answer;
}

MailAnswer<QStringList> TPOP3::UniqueIds()
{
    MailAnswer<QStringList> answer;
    if (!Connected()) {
        answer.result = notConnected();
        return answer;
    }
    const Reply r = m_session->command("UIDL", true);
    if (!r.answered) {
        answer.result = m_session->lostResult();
        return answer;
    }
    // Every message gets an entry, empty where the server gave no usable id.
    QStringList ids(m_count);
    if (!r.ok) {
        answer.value = ids; // the server keeps no ids; the session goes on
        return answer;
    }
    // "<number> <id>" a line. A line missing, out of order or malformed spoils only its own message's id.
    QList<bool> seen(m_count, false);
    for (QByteArray line : r.body.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const qsizetype space = line.indexOf(' ');
        bool ok = false;
        const int number = line.left(space).toInt(&ok);
        if (space < 0 || !ok || number < 1 || number > m_count) continue;
        const QString id = QString::fromLatin1(line.mid(space + 1).trimmed());
        // A number listed twice: neither of its ids can be trusted.
        ids[number - 1] = seen[number - 1] ? QString() : id;
        seen[number - 1] = true;
    }
    answer.value = ids;
    return answer;
}

// One RETR: the message's listed size, where it is spooled, and then its reply or the answer that stands.
struct TPOP3::Retrieval
{
    int index = 0;
    qint64 size = -1;
    qint64 most = 0;
    bool inMemory = true;
    int spool = -1;
    bool sent = false;
    bool done = false; // answer holds the outcome
    Reply reply;
    Retrieved answer;

    Retrieval() = default;
    Retrieval(const Retrieval&) = delete;
    Retrieval& operator=(const Retrieval&) = delete;
    ~Retrieval()
    {
        if (spool >= 0) ::close(spool);
    }
    void fail(MailResult::Kind kind, const QString& text, int errorNumber = 0)
    {
        answer.result = MailResult::failure(kind, text);
        answer.result.errorNumber = errorNumber;
        done = true;
    }
};

std::unique_ptr<TPOP3::Retrieval> TPOP3::beginRetrieval(int index)
{
    auto r = std::make_unique<Retrieval>();
    r->index = index;
    r->size = m_sizes.value(index, -1);
    // The most the server is believed for a message: some servers count bare line ends, so a message may
    // arrive up to twice its announced size; beyond that nothing more is read.
    // A size past any a listing can have is believed no further than none given (nor overflows).
    r->most = r->size < 0 ? Session::kNoSizeGiven : 2 * qMin(r->size, Session::kNoSizeGiven) + 65536;
    // A message the server lists as small is read in memory (a file per message costs more than it saves);
    // any other goes through a file. A server lying about the size is cut off at most above.
    r->inMemory = r->size >= 0 && r->size < kSpoolFrom;
    if (!r->inMemory) {
        r->spool = anonymousFile(m_spoolFolder);
        if (r->spool < 0) {
            const int err = errno;
            r->fail(MailResult::Kind::StoreFault,
                    QCoreApplication::translate("TPOP3", "No room for message %1 on its way in: %2")
                        .arg(index)
                        .arg(QString::fromLocal8Bit(std::strerror(err))),
                    err);
        }
    }
    return r;
}

void TPOP3::readRetrieval(Retrieval& r)
{
    Session& s = *m_session;
    r.reply = s.reply(true, r.most, r.spool);
    const Reply& reply = r.reply;
    const qint64 size = r.size;
    const int index = r.index;
    if (!reply.answered) {
        if (reply.ended || !reply.ok) return r.fail(s.lostKind, s.lost);
        if (size >= 0 && reply.size > r.most)
            return r.fail(MailResult::Kind::Protocol,
                          QCoreApplication::translate(
                              "TPOP3", "Message %1 arrived with more than the %2 bytes the server announced")
                              .arg(index)
                              .arg(size));
        return r.fail(s.lostKind,
                      QCoreApplication::translate("TPOP3", "Message %1 was cut off after %2 of %3 bytes: %4")
                          .arg(index)
                          .arg(reply.size)
                          .arg(size < 0 ? QStringLiteral("?") : QString::number(size), s.lost));
    }
    if (!reply.ok) return r.fail(MailResult::Kind::Refused, s.refusal(reply));
    if (reply.tooLong) {
        const QString from = senderIn(r.inMemory ? reply.body : readHead(r.spool));
        return r.fail(
            MailResult::Kind::Protocol,
            from.isEmpty()
                ? QCoreApplication::translate(
                      "TPOP3", "Message %1 is bigger than the %2 bytes the server announced for it")
                      .arg(index)
                      .arg(size)
                : QCoreApplication::translate(
                      "TPOP3", "Message %1 from %2 is bigger than the %3 bytes the server announced for it")
                      // One call: a "%3" in the sender's name stays as it is.
                      .arg(QString::number(index), from, QString::number(size)));
    }
    if (reply.writeError)
        return r.fail(MailResult::Kind::StoreFault,
                      QCoreApplication::translate("TPOP3", "Message %1 could not be written: %2")
                          .arg(index)
                          .arg(QString::fromLocal8Bit(std::strerror(reply.writeError))),
                      reply.writeError);
}

// The end line is the proof; the announced size is a cross-check. A correct server counts CRLF line ends
// before dot-stuffing (and adds a line end of its own to a last line without one); others count bare line
// ends, or the dots they add. Fewer bytes than that is a message whose end line came early (a lone dot the
// server did not double): anything off is not the message the server listed, unless the server proves it is
// in step (a NOOP straight after it).
bool TPOP3::sizeIsOff(const Retrieval& r) const
{
    const qint64 got = r.reply.size;
    const qint64 lines = r.reply.lines;
    const qint64 bare = lines - r.reply.crlf;
    return r.size >= 0 && (got > r.size + lines + 2 || got < r.size - bare - r.reply.stuffed - 2);
}

TPOP3::Retrieved TPOP3::parseRetrieval(Retrieval& r)
{
    if (r.done) return std::move(r.answer);
    std::unique_ptr<TMessage> message =
        r.inMemory ? TMessage::parse(r.reply.body) : TMessage::parseFile(r.spool);
    if (!message) {
        r.fail(MailResult::Kind::Protocol,
               QCoreApplication::translate("TPOP3", "Message %1 could not be read").arg(r.index));
        return std::move(r.answer);
    }
    r.answer.value = std::move(message);
    return std::move(r.answer);
}

TPOP3::Retrieved TPOP3::RetrieveSingleMessage(int index)
{
    Retrieved answer;
    RetrieveMessages(
        {index}, [](int) { return true; }, [](int) {},
        [&answer](int, const Retrieved& a) {
            answer = a;
            return true;
        });
    return answer;
}

void TPOP3::RetrieveMessages(const QList<int>& indexes, const std::function<bool(int)>& sending,
                             const std::function<void(int)>& reading,
                             const std::function<bool(int, const Retrieved&)>& got)
{
    // Enough to keep the server busy while a message is parsed; each waits in the connection, not here.
    const qsizetype ahead = m_session && m_session->pipelining ? 4 : 1;
    std::deque<std::unique_ptr<Retrieval>> onTheirWay; // RETR sent or failed before, in message order
    std::deque<std::unique_ptr<Retrieval>> read;       // read, waiting for the NOOP that vouches for one
    bool more = true;                                  // got() and sending() still want messages
    bool unsure = false;                               // a message in read is off its listed size
    qsizetype next = 0;
    auto deliver = [&](Retrieval& r) {
        if (!more) return;
        const Retrieved answer = parseRetrieval(r);
        more = got(r.index, answer);
    };
    while (true) {
        // Nothing new goes out while a message waits for its NOOP: the NOOP must follow it directly.
        while (more && !unsure && next < indexes.size() && qsizetype(onTheirWay.size()) < ahead) {
            const int index = indexes.at(next++);
            if (!sending(index)) {
                more = false;
                break;
            }
            auto r = beginRetrieval(index);
            if (!r->done) {
                if (!Connected())
                    r->fail(notConnected().kind, notConnected().text);
                else if (m_session->sendCommands("RETR " + QByteArray::number(index) + "\r\n", 1))
                    r->sent = true;
                else
                    r->fail(m_session->lostKind, m_session->lost);
            }
            onTheirWay.push_back(std::move(r));
        }
        if (onTheirWay.empty()) {
            if (!unsure) break;
            // Some servers only estimate the sizes they list (Exchange does by default), and refusing would
            // hold back every later message on every run. Such a message is taken when the server answers a
            // NOOP straight after it and says nothing more: had its end line come early, the rest of the
            // message would stand where that answer should be.
            const Reply noop = m_session->command("NOOP", false);
            const bool inStep = noop.answered && noop.ok;
            for (auto& r : read) {
                if (!inStep && !r->done && sizeIsOff(*r))
                    r->fail(
                        MailResult::Kind::Protocol,
                        QStringLiteral(
                            "Message %1 arrived with %2 bytes, %3 than the %4 the server announced")
                            .arg(r->index)
                            .arg(r->reply.size)
                            .arg(r->reply.size > r->size ? QStringLiteral("more") : QStringLiteral("fewer"))
                            .arg(r->size));
                deliver(*r);
            }
            read.clear();
            unsure = false;
            continue;
        }
        std::unique_ptr<Retrieval> r = std::move(onTheirWay.front());
        onTheirWay.pop_front();
        if (more) reading(r->index);
        if (r->sent) readRetrieval(*r);
        if (!r->done && sizeIsOff(*r)) unsure = true;
        if (unsure) {
            read.push_back(std::move(r));
            continue;
        }
        deliver(*r);
        // A lost connection ends it: what was on its way cannot come any more.
        if (!Connected()) {
            more = false;
            onTheirWay.clear();
        }
    }
}

MailResult TPOP3::DeleteMessage(int index)
{
    if (!Connected()) return notConnected();
    const Reply r = m_session->command("DELE " + QByteArray::number(index), false);
    if (!r.answered) return m_session->lostResult();
    if (!r.ok) return m_session->refused(r);
    return MailResult::success();
}

MailResult TPOP3::DeleteMessages(const QList<int>& indexes, const std::function<void(int)>& deleted,
                                 const std::function<void(int, const QString&)>& refused)
{
    if (!m_session || !m_session->pipelining) {
        MailResult first = MailResult::success();
        for (const int index : indexes) {
            const MailResult r = DeleteMessage(index);
            if (r.ok()) {
                deleted(index);
                continue;
            }
            if (first.ok()) first = r;
            // One refusal spoils no other deletion; a lost connection ends them all.
            if (r.kind != MailResult::Kind::Refused) return r;
            if (refused) refused(index, r.text);
        }
        return first;
    }
    if (!Connected()) return notConnected();
    Session& s = *m_session;
    // Groups small enough that their answers never fill the connection's buffers while we still write.
    constexpr qsizetype kGroup = 64;
    MailResult first = MailResult::success();
    for (qsizetype from = 0; from < indexes.size(); from += kGroup) {
        const QList<int> group = indexes.mid(from, kGroup);
        QByteArray lines;
        for (const int index : group)
            lines += "DELE " + QByteArray::number(index) + "\r\n";
        if (!s.sendCommands(lines, int(group.size()))) return s.lostResult();
        // Every answer of the group is read, also after a refusal: the session stays in step for the QUIT.
        for (const int index : group) {
            const Reply r = s.reply(false);
            if (!r.answered) return s.lostResult();
            if (r.ok) {
                deleted(index);
                continue;
            }
            if (first.ok()) first = s.refused(r);
            if (refused) refused(index, s.refusal(r));
        }
    }
    return first;
}

MailResult TPOP3::Disconnect()
{
    if (!m_session) return MailResult::success();
    const std::unique_ptr<Session> session = std::move(m_session);
    if (!session->open) return session->lostResult();
    const Reply r = session->command("QUIT", false);
    if (!r.answered) return session->lostResult();
    if (!r.ok) return session->refused(r);
    return MailResult::success();
}

void TPOP3::Abandon()
{
    // Dropping the connection without QUIT: the server forgets every deletion of this session.
    m_session.reset();
}

} // namespace qv
