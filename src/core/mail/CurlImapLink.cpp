/*
 * Lets libcurl connect and log on to an IMAP server, then moves raw bytes over the socket it
 * leaves open. connect builds a CurlSession with the IMAP status-line and refusal tests below,
 * optionally routes socket creation and closing through an ImapConnectAbort, and performs in
 * connect-only mode before taking the active socket. read and write loop on curl_easy_recv and
 * curl_easy_send, polling the socket whenever libcurl answers CURLE_AGAIN. waitForServer parks any
 * bytes it gets in m_pending, which read hands out before touching the socket again. wake signals
 * an eventfd that only waitForServer's poll watches, and close shuts the socket down so later
 * calls fail.
 */
#include "mail/CurlImapLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {

namespace {

// libcurl's own commands carry tags "A001", "A002", ...: the tagged replies are the status lines.
bool isTaggedReply(const std::string& line)
{
    // A tag is 'A' followed by at least one digit and then a space: "A004 OK ..." passes (space at
    // 4), while "A OK" fails because space < 2.
    if (line.size() < 4 || line[0] != 'A') return false;
    const size_t space = line.find(' ');
    if (space == std::string::npos || space < 2) return false;
    for (size_t i = 1; i < space; ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    return true;
}

bool isImapStatusLine(const std::string& line)
{
    // An untagged BYE also ends a reply, so it clears any listing being gathered and can be taken
    // as the refusal.
    return isTaggedReply(line) || line.rfind("* BYE", 0) == 0;
}

bool isImapRefusal(const std::string& line)
{
    if (line.rfind("* BYE", 0) == 0) return true;
    const size_t space = line.find(' ');
    // With no space, npos + 1 wraps to 0 and the whole line is tested. For "A004 NO
    // [AUTHENTICATIONFAILED]" the rest is "NO [AUTHENTICATIONFAILED]", which is a refusal.
    const std::string rest = line.substr(space + 1);
    return rest.rfind("NO", 0) == 0 || rest.rfind("BAD", 0) == 0;
}

} // namespace

void ImapConnectAbort::abort()
{
    const std::lock_guard l(m_lock);
    m_aborted = true;
    // A socket still known is still open (closeSocket forgets it before closing): never another one that
    // took its number.
    for (const curl_socket_t s : m_sockets)
        ::shutdown(s, SHUT_RDWR);
}

bool ImapConnectAbort::aborted() const
{
    const std::lock_guard l(m_lock);
    return m_aborted;
}

curl_socket_t ImapConnectAbort::openSocket(void* data, curlsocktype, curl_sockaddr* address)
{
    auto* self = static_cast<ImapConnectAbort*>(data);
    const std::lock_guard l(self->m_lock);
    // After an abort no socket is made, so libcurl gets CURL_SOCKET_BAD and the connect fails
    // before anything is sent.
    if (self->m_aborted) return CURL_SOCKET_BAD;
    const curl_socket_t s = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (s != CURL_SOCKET_BAD) self->m_sockets.push_back(s);
    return s;
}

int ImapConnectAbort::closeSocket(void* data, curl_socket_t socket)
{
    auto* self = static_cast<ImapConnectAbort*>(data);
    {
        const std::lock_guard l(self->m_lock);
        // Erased under the lock before close, so abort can only shut down a descriptor that is
        // still this connection's.
        std::erase(self->m_sockets, socket);
    }
    return ::close(socket);
}

// Non-blocking, so draining it in waitSocket never blocks; if it fails, the -1 makes connect fail.
CurlImapLink::CurlImapLink() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CurlImapLink::~CurlImapLink()
{
    // libcurl ends its sessions with its own LOGOUT: on a connection we already ended, or one in the middle
    // of a command of ours, that must fail at once instead of waiting for an answer.
    if (m_socket != CURL_SOCKET_BAD) ::shutdown(m_socket, SHUT_RDWR);
    m_session.reset();
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

MailAnswer<std::unique_ptr<CurlImapLink>> CurlImapLink::connect(const ImapLogOn& logOn)
{
    initCurl();
    MailAnswer<std::unique_ptr<CurlImapLink>> answer;
    // new rather than make_unique, because the constructor is private.
    std::unique_ptr<CurlImapLink> link(new CurlImapLink);
    if (link->m_wakeFd < 0) {
        answer.result =
            MailResult::failure(MailResult::Kind::Protocol, QString::fromLocal8Bit(strerror(errno)));
        return answer;
    }
    link->m_session = std::make_unique<CurlSession>(&isImapStatusLine, &isImapRefusal);
    CURL* h = link->m_session->handle();
    applyCommonOptions(h, logOn.tls, link->m_session->errorBuffer());
    if (logOn.abort) {
        // Kept on the link so the callbacks' data outlives the session, whose cleanup still calls
        // closeSocket.
        link->m_abort = logOn.abort;
        curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &ImapConnectAbort::openSocket);
        curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, logOn.abort.get());
        curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &ImapConnectAbort::closeSocket);
        curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, logOn.abort.get());
    }
    applyCertificatePin(h, logOn.pin);
    const std::string url = serverUrl("imap", "imaps", logOn.tls, logOn.host, logOn.port);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // libcurl copies string options, so the temporary UTF-8 buffers may die after the call.
    curl_easy_setopt(h, CURLOPT_USERNAME, logOn.user.toUtf8().constData());
    if (logOn.bearer.isEmpty())
        curl_easy_setopt(h, CURLOPT_PASSWORD, logOn.password.toUtf8().constData());
    else
        applyBearer(h, logOn.bearer, logOn.mechanism);
    // libcurl stops once logged on (no SELECT: the URL names no mailbox) and leaves the connection to us.
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode rc = link->m_session->perform();
    if (rc != CURLE_OK) {
        // skip 5 drops the four-character tag and its space: "A004 NO [AUTHENTICATIONFAILED] bad"
        // is reported as "NO [AUTHENTICATIONFAILED] bad".
        const bool refused = !link->m_session->refusal().empty();
        // A refusal is "A004 NO [AUTHENTICATIONFAILED] ...": its words follow libcurl's tag.
        answer.result =
            explainPinnedCertificate(MailResult::failure(kindOfCurlError(rc, refused),
                                                         link->m_session->errorText(rc, refused ? 5 : 0)),
                                     logOn.host, logOn.pin);
        return answer;
    }
    // In connect-only mode this is the logged-on socket that every later poll, shutdown and send
    // works on.
    curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &link->m_socket);
    if (link->m_socket == CURL_SOCKET_BAD) {
        answer.result = MailResult::failure(
            MailResult::Kind::LostConnection,
            QCoreApplication::translate("CurlImapLink", "The connection to the server was lost"));
        return answer;
    }
    answer.value = std::move(link);
    return answer;
}

int CurlImapLink::waitSocket(short events, int timeoutMs, bool wakeable)
{
    // The deadline is fixed once, so a poll restarted after EINTR waits only for the time that is
    // left, not the full timeout again.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        pollfd fds[2] = {{m_socket, events, 0}, {m_wakeFd, POLLIN, 0}};
        // Without wakeable, only the socket is polled, so wake cannot cut short an ordinary read
        // or write.
        const int n = ::poll(fds, wakeable ? 2 : 1, int(deadline.remainingTime()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            m_failure = QString::fromLocal8Bit(strerror(errno));
            return -1;
        }
        if (n == 0) return 0;
        if (wakeable && (fds[1].revents & POLLIN)) {
            // Draining the counter keeps the same wake from ending the next wait too; an undrained
            // wake ends the next wakeable wait at once.
            eventfd_t drained;
            eventfd_read(m_wakeFd, &drained);
            return -1;
        }
        return 1; // readable, or hung up or failed: the next receive tells which
    }
}

ssize_t CurlImapLink::read(void* buffer, size_t size)
{
    // Bytes that waitForServer kept come first, even after the end of the stream was seen, so
    // nothing already received is lost.
    if (!m_pending.isEmpty()) {
        const size_t n = std::min(size, size_t(m_pending.size()));
        memcpy(buffer, m_pending.constData(), n);
        m_pending.remove(0, qsizetype(n));
        return ssize_t(n);
    }
    if (m_eof) return 0;
    if (m_closed) return -1;
    for (;;) {
        size_t got = 0;
        const CURLcode rc = curl_easy_recv(m_session->handle(), buffer, size, &got);
        if (rc == CURLE_OK) {
            // A successful receive of zero bytes means the server closed its side; later reads
            // return 0 at once.
            if (got == 0) {
                m_eof = true;
                m_failure = QCoreApplication::translate("CurlImapLink", "The server closed the connection");
            }
            return ssize_t(got);
        }
        if (rc != CURLE_AGAIN) {
            m_failure =
                QCoreApplication::translate("CurlImapLink", "The connection to the server was lost (%1)")
                    .arg(QString::fromUtf8(curl_easy_strerror(rc)));
            return -1;
        }
        const int ready = waitSocket(POLLIN, int(serverTimeoutSeconds() * 1000), false);
        if (ready == 0)
            m_failure = QCoreApplication::translate("CurlImapLink", "The server did not answer in time");
        // On -1, waitSocket has already set the failure text if poll failed; this is also the only
        // way a read ends before data arrives.
        if (ready <= 0) return -1;
    }
}

ssize_t CurlImapLink::write(const void* data, size_t size)
{
    if (m_closed || m_eof) return -1;
    size_t done = 0;
    // Partial sends move done forward, and the loop repeats until the whole buffer has gone or a
    // failure is reported.
    while (done < size) {
        size_t sent = 0;
        const CURLcode rc =
            curl_easy_send(m_session->handle(), static_cast<const char*>(data) + done, size - done, &sent);
        if (rc == CURLE_OK) {
            done += sent;
            continue;
        }
        if (rc != CURLE_AGAIN) {
            m_failure =
                QCoreApplication::translate("CurlImapLink", "The connection to the server was lost (%1)")
                    .arg(QString::fromUtf8(curl_easy_strerror(rc)));
            return -1;
        }
        const int ready = waitSocket(POLLOUT, int(serverTimeoutSeconds() * 1000), false);
        if (ready == 0)
            m_failure =
                QCoreApplication::translate("CurlImapLink", "The server did not take what was sent in time");
        if (ready <= 0) return -1;
    }
    return ssize_t(size);
}

bool CurlImapLink::waitForServer(int timeoutMs)
{
    // At the end of the stream this reports true, so the caller reads and sees the 0.
    if (m_eof) return true;
    if (m_closed) return false;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // TLS may hold bytes already decrypted that no poll on the socket would announce: ask first.
        char chunk[16384];
        size_t got = 0;
        const CURLcode rc = curl_easy_recv(m_session->handle(), chunk, sizeof chunk, &got);
        if (rc == CURLE_OK) {
            // On a hang-up got is 0: nothing is appended, but the read that follows returns 0.
            if (got == 0) m_eof = true;
            m_pending.append(chunk, qsizetype(got));
            return true;
        }
        if (rc != CURLE_AGAIN) return true; // the read that follows reports the failure
        const int ready = waitSocket(POLLIN, int(deadline.remainingTime()), true);
        // Woken, timed out or a failed poll: the wait ends with nothing received.
        if (ready <= 0) return false;
    }
}

void CurlImapLink::wake()
{
    // Only adds to the eventfd counter, so any thread can call it while another one polls.
    eventfd_write(m_wakeFd, 1);
}

void CurlImapLink::close()
{
    if (m_closed) return;
    m_closed = true;
    m_pending.clear();
    // Shutdown rather than close leaves the descriptor to libcurl, which closes it at cleanup,
    // while a poll on another thread sees the hang-up at once.
    if (m_socket != CURL_SOCKET_BAD) ::shutdown(m_socket, SHUT_RDWR);
}

} // namespace qv
