#include "mail/TPOP3.h"

#include "mail/WorkerCall.h"

#include <string>

namespace qv {

struct TPOP3::Session : CurlSession
{
    std::string base;
    QByteArray body;

    Session()
        : CurlSession([](const std::string& line) { return line.rfind("+OK", 0) == 0 || line.rfind("-ERR", 0) == 0; },
                      [](const std::string& line) { return line.rfind("-ERR", 0) == 0; })
    {
    }

    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        static_cast<Session*>(self)->body.append(data, qsizetype(size * count));
        return size * count;
    }

    // One command on the session's connection; "" for path means the mailbox itself.
    CURLcode perform(const std::string& path, const char* custom, bool noBody)
    {
        body.clear();
        const std::string url = base + path;
        curl_easy_setopt(handle(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle(), CURLOPT_CUSTOMREQUEST, custom);
        curl_easy_setopt(handle(), CURLOPT_NOBODY, noBody ? 1L : 0L);
        return CurlSession::perform();
    }

    QString errorText(CURLcode rc) const { return CurlSession::errorText(rc, 4); }
};

TPOP3::TPOP3(QObject* parent) : QObject(parent)
{
    setUpWorkerPool(m_pool);
}

TPOP3::~TPOP3()
{
    m_pool.waitForDone();
    m_session.reset();
}

template <class F> auto TPOP3::run(F&& work)
{
    m_busy = true;
    auto result = callOnWorker(m_pool, std::forward<F>(work));
    m_busy = false;
    return result;
}

bool TPOP3::Connect(const QString& server, int port, const QString& user, const QString& password)
{
    m_failed = false;
    m_error.clear();
    if (!m_enabled) {
        m_error = QStringLiteral("The POP3 client is switched off");
        m_failed = true;
        return false;
    }
    if (m_session) Disconnect();
    auto session = std::make_unique<Session>();
    CURL* h = session->handle();
    session->base = serverUrl("pop3", "pop3s", m_tls, server, port);
    applyCommonOptions(h, m_tls, session->errorBuffer());
    curl_easy_setopt(h, CURLOPT_USERNAME, user.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Session::onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, session.get());
    Session* s = session.get();
    const CURLcode rc = run([s] { return s->perform(std::string(), "STAT", true); });
    if (rc != CURLE_OK) {
        m_error = s->errorText(rc);
        m_failed = true;
        m_connected = false;
        return false;
    }
    m_session = std::move(session);
    m_connected = true;
    return true;
}

bool TPOP3::ready()
{
    m_failed = false;
    if (m_session && m_connected) return true;
    return !failedWith(QStringLiteral("Not connected"));
}

bool TPOP3::failedWith(const QString& error)
{
    m_error = error;
    m_failed = true;
    return false;
}

int TPOP3::MessageCount()
{
    if (!ready()) return -1;
    dropPrefetch();
    Session* s = m_session.get();
    const CURLcode rc = run([s] { return s->perform(std::string(), "STAT", true); });
    if (rc != CURLE_OK || s->reconnected()) {
        m_connected = false;
        failedWith(s->errorText(rc));
        return -1;
    }
    // "+OK <count> <octets>"
    const QList<QByteArray> parts = QByteArray::fromStdString(s->lastReply()).split(' ');
    bool ok = false;
    const int count = parts.size() >= 2 ? parts.at(1).toInt(&ok) : 0;
    if (!ok) {
        failedWith(QStringLiteral("Unexpected reply to STAT: %1").arg(QString::fromStdString(s->lastReply())));
        return -1;
    }
    m_count = count;
    return count;
}

QStringList TPOP3::UniqueIds()
{
    if (!ready()) return {};
    dropPrefetch();
    Session* s = m_session.get();
    const CURLcode rc = run([s] { return s->perform(std::string(), "UIDL", false); });
    if (s->reconnected() || (rc != CURLE_OK && s->refusal().empty())) {
        m_connected = false;
        failedWith(s->errorText(rc));
        return {};
    }
    if (rc != CURLE_OK) return {}; // the server keeps no ids
    // "<number> <id>" a line, numbers counting up from 1.
    QStringList ids;
    for (QByteArray line : s->body.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const qsizetype space = line.indexOf(' ');
        bool ok = false;
        const int number = line.left(space).toInt(&ok);
        if (space < 0 || !ok || number != ids.size() + 1) return {};
        ids << QString::fromLatin1(line.mid(space + 1).trimmed());
    }
    return ids;
}

struct TPOP3::Retrieved
{
    bool failed = false;
    QString error;
    std::unique_ptr<TMessage> message;
};

namespace {

// RETR and parsing both run on the worker: a large message never holds up the window.
template <class Session, class Retrieved> std::shared_ptr<Retrieved> fetchMessage(Session* s, int index)
{
    auto r = std::make_shared<Retrieved>();
    const CURLcode rc = s->perform(std::to_string(index), nullptr, false);
    if (rc != CURLE_OK || s->reconnected()) {
        r->failed = true;
        r->error = s->errorText(rc);
        return r;
    }
    const QByteArray raw = std::exchange(s->body, QByteArray());
    r->message = TMessage::parse(raw);
    if (!r->message) r->error = QStringLiteral("Message %1 could not be read").arg(index);
    return r;
}

} // namespace

void TPOP3::dropPrefetch()
{
    if (m_prefetchIndex == 0) return;
    m_prefetchIndex = 0;
    waitInEventLoop(m_prefetch);
    m_prefetch = {};
}

std::unique_ptr<TMessage> TPOP3::RetrieveSingleMessage(int index)
{
    if (!ready()) return nullptr;
    Session* s = m_session.get();
    QFuture<std::shared_ptr<Retrieved>> future;
    if (m_prefetchIndex == index) {
        future = std::exchange(m_prefetch, {});
        m_prefetchIndex = 0;
    } else {
        dropPrefetch();
        future = QtConcurrent::run(&m_pool, [s, index] { return fetchMessage<Session, Retrieved>(s, index); });
    }
    m_busy = true;
    waitInEventLoop(future);
    m_busy = false;
    const std::shared_ptr<Retrieved> r = future.result();
    if (r->failed) {
        m_connected = false;
        failedWith(r->error);
        return nullptr;
    }
    // Fetch the next one while the caller files this one; the worker runs commands in order, so anything
    // asked later waits behind it.
    if (index < m_count) {
        m_prefetchIndex = index + 1;
        m_prefetch = QtConcurrent::run(&m_pool, [s, next = index + 1] { return fetchMessage<Session, Retrieved>(s, next); });
    }
    if (!r->message) m_error = r->error;
    return std::move(r->message);
}

bool TPOP3::DeleteMessage(int index)
{
    if (!ready()) return false;
    dropPrefetch();
    Session* s = m_session.get();
    const std::string path = std::to_string(index);
    const CURLcode rc = run([s, path] { return s->perform(path, "DELE", true); });
    if (rc != CURLE_OK || s->reconnected()) {
        m_error = s->errorText(rc);
        m_failed = true;
        m_connected = false;
        return false;
    }
    return true;
}

bool TPOP3::Disconnect()
{
    if (!m_session) return false;
    dropPrefetch();
    auto session = std::move(m_session);
    const bool wasConnected = m_connected;
    m_connected = false;
    run([&session] {
        session.reset();
        return 0;
    });
    return wasConnected;
}

} // namespace qv
