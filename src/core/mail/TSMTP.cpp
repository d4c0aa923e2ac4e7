#include "mail/TSMTP.h"

#include "mail/WorkerCall.h"

#include <QSysInfo>
#include <QUrl>
#include <string>

namespace qv {

struct TSMTP::Session : CurlSession
{
    std::string url;
    QByteArray upload;
    qsizetype uploaded = 0;

    Session()
        : CurlSession([](const std::string& line) { return !line.empty() && std::isdigit(uchar(line[0])); },
                      [](const std::string& line) { return !line.empty() && (line[0] == '4' || line[0] == '5'); })
    {
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<Session*>(self);
        const size_t n = std::min(size * count, size_t(s->upload.size() - s->uploaded));
        memcpy(buffer, s->upload.constData() + s->uploaded, n);
        s->uploaded += qsizetype(n);
        return n;
    }
    static size_t onBody(char*, size_t size, size_t count, void*) { return size * count; }

    QString errorText(CURLcode rc) const { return CurlSession::errorText(rc); }
};

TSMTP::TSMTP(QObject* parent) : QObject(parent)
{
    setUpWorkerPool(m_pool);
}

TSMTP::~TSMTP()
{
    m_pool.waitForDone();
    m_session.reset();
}

bool TSMTP::Connect()
{
    m_error.clear();
    if (!m_enabled) {
        m_error = QStringLiteral("The SMTP client is switched off");
        return false;
    }
    Disconnect();
    auto session = std::make_unique<Session>();
    // The URL's path is the name we greet the server with.
    QString helo = QSysInfo::machineHostName();
    if (helo.isEmpty()) helo = QStringLiteral("localhost");
    session->url = serverUrl("smtp", "smtps", m_tls, ServerName, PortNumber) + QUrl::toPercentEncoding(helo).toStdString();
    CURL* h = session->handle();
    applyCommonOptions(h, m_tls, session->errorBuffer());
    applyCertificatePin(h, UserName, ServerName, PortNumber);
    curl_easy_setopt(h, CURLOPT_URL, session->url.c_str());
    if (!UserName.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, UserName.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, Password.toUtf8().constData());
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Session::onBody);
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    Session* s = session.get();
    m_busy = true;
    const CURLcode rc = callOnWorker(m_pool, [s] { return s->perform(); });
    m_busy = false;
    if (rc != CURLE_OK) {
        m_error = s->errorText(rc);
        return false;
    }
    m_session = std::move(session);
    m_connected = true;
    return true;
}

bool TSMTP::Send()
{
    m_error.clear();
    if (!m_session || !m_connected) {
        m_error = QStringLiteral("Not connected");
        return false;
    }
    const QString from = Message.senderAddress();
    const QStringList recipients = Message.recipientAddresses();
    if (recipients.isEmpty()) {
        m_error = QStringLiteral("The message has no recipient");
        return false;
    }
    Session* s = m_session.get();
    CURL* h = s->handle();
    s->uploaded = 0;
    const std::string mailFrom = ('<' + from + '>').toStdString();
    curl_slist* rcpt = nullptr;
    for (const QString& r : recipients) rcpt = curl_slist_append(rcpt, ('<' + r + '>').toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &Session::onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, s);
    m_busy = true;
    // Building the MIME text of a large message takes time too: off the window's thread with the transfer.
    const CURLcode rc = callOnWorker(m_pool, [s, h, message = Message] {
        s->upload = message.toMime();
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(s->upload.size()));
        return s->perform();
    });
    m_busy = false;
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_slist_free_all(rcpt);
    s->upload.clear();
    if (rc != CURLE_OK || s->reconnected()) {
        m_error = s->errorText(rc);
        m_connected = false;
        return false;
    }
    return true;
}

bool TSMTP::Disconnect()
{
    if (!m_session) return false;
    auto session = std::move(m_session);
    const bool was = m_connected;
    m_connected = false;
    m_busy = true;
    callOnWorker(m_pool, [&session] {
        session.reset();
        return 0;
    });
    m_busy = false;
    return was;
}

} // namespace qv
