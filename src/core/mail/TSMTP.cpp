/*
 * Sends mail through one libcurl SMTP session. Connect builds the smtp or smtps URL, whose path
 * carries the greeting name, sets TLS, pin and credentials, and performs a body-less NOOP, so the
 * log-on happens before anything is sent. Send reuses that handle: it switches it from the NOOP to
 * an upload of the message's MIME text, fed through onRead, then clears the per-send options.
 * failed maps a libcurl code and the session's state to a MailResult kind. Send needs a Connect
 * that succeeded first.
 */
#include "mail/TSMTP.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QUrl>
#include <string>

namespace qv {

struct TSMTP::Session : CurlSession
{
    std::string url;
    QByteArray upload;
    qsizetype uploaded = 0;

    // CurlSession gets two line tests: the first accepts any reply line beginning with a digit,
    // the second any beginning with 4 or 5, SMTP's failure classes.
    Session()
        : CurlSession(
              [](const std::string& line) { return !line.empty() && std::isdigit(uchar(line[0])); },
              [](const std::string& line) { return !line.empty() && (line[0] == '4' || line[0] == '5'); })
    {
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<Session*>(self);
        // Copies at most the buffer's room from what is left. For 10000 bytes and a 4096-byte
        // buffer the calls return 4096, 4096, 1808, then 0, which libcurl takes as the end of the
        // data.
        const size_t n = std::min(size * count, size_t(s->upload.size() - s->uploaded));
        memcpy(buffer, s->upload.constData() + s->uploaded, n);
        s->uploaded += qsizetype(n);
        return n;
    }
    // Takes and drops every byte, so a reply body never aborts the transfer.
    static size_t onBody(char*, size_t size, size_t count, void*) { return size * count; }

    QString errorText(CURLcode rc) const { return CurlSession::errorText(rc); }
};

TSMTP::TSMTP()
{
    initCurl();
}

TSMTP::~TSMTP() = default;

MailResult TSMTP::failed(CURLcode rc) const
{
    // With no session at all, the failure counts as refused.
    const bool refused = !m_session || !m_session->refusal().empty();
    const QString text = m_session ? m_session->errorText(rc) : QString::fromUtf8(curl_easy_strerror(rc));
    // A reconnect is checked first, so it reports a lost connection whatever the code says.
    if (m_session && m_session->reconnected())
        return MailResult::failure(MailResult::Kind::LostConnection, text);
    // An SMTP refusal of the log-on is reply 535 (or 534/530 asking for something else first).
    if (refused && (text.startsWith(QLatin1String("535")) || text.startsWith(QLatin1String("534")) ||
                    text.startsWith(QLatin1String("530"))))
        return MailResult::failure(MailResult::Kind::LoginRefused, text);
    return explainPinnedCertificate(MailResult::failure(kindOfCurlError(rc, refused), text), ServerName,
                                    m_pin);
}

MailResult TSMTP::Connect()
{
    // Ends any earlier session before its handle is replaced.
    Disconnect();
    m_session = std::make_unique<Session>();
    // The URL's path is the name we greet the server with.
    QString helo = QSysInfo::machineHostName();
    if (helo.isEmpty()) helo = QStringLiteral("localhost");
    m_session->url = serverUrl("smtp", "smtps", m_tls, ServerName, PortNumber) +
                     QUrl::toPercentEncoding(helo).toStdString();
    CURL* h = m_session->handle();
    applyCommonOptions(h, m_tls, m_session->errorBuffer());
    applyCertificatePin(h, m_pin);
    curl_easy_setopt(h, CURLOPT_URL, m_session->url.c_str());
    if (!UserName.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, UserName.toUtf8().constData());
        if (Bearer.isEmpty())
            curl_easy_setopt(h, CURLOPT_PASSWORD, Password.toUtf8().constData());
        else
            applyBearer(h, Bearer, BearerMechanism);
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Session::onBody);
    // Connect only needs the connection and the log-on, so a command without a transfer is enough.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    const CURLcode rc = m_session->perform();
    if (rc != CURLE_OK) {
        const MailResult why = failed(rc);
        m_session.reset();
        return why;
    }
    m_connected = true;
    return MailResult::success();
}

MailResult TSMTP::Send()
{
    if (!m_session || !m_connected)
        return MailResult::failure(MailResult::Kind::LostConnection,
                                   QCoreApplication::translate("TSMTP", "Not connected"));
    const QString from = Message.senderAddress();
    const QStringList recipients = Message.recipientAddresses();
    if (recipients.isEmpty())
        return MailResult::failure(MailResult::Kind::Settings,
                                   QCoreApplication::translate("TSMTP", "The message has no recipient"));
    Session* s = m_session.get();
    CURL* h = s->handle();
    // Send can run again on the same session, so the upload must start again from its first byte.
    s->uploaded = 0;
    const std::string mailFrom = ('<' + from + '>').toStdString();
    curl_slist* rcpt = nullptr;
    for (const QString& r : recipients)
        rcpt = curl_slist_append(rcpt, ('<' + r + '>').toUtf8().constData());
    // Undoes Connect's NOOP and no-body settings, so perform does a real mail transfer.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &Session::onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, s);
    s->upload = Message.toMime();
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(s->upload.size()));
    const CURLcode rc = s->perform();
    // libcurl keeps the list pointer rather than a copy, so the option is cleared before the list
    // is freed.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_slist_free_all(rcpt);
    s->upload.clear();
    // A reconnect during the send also counts as failure and marks the client disconnected, even
    // when perform returned success.
    if (rc != CURLE_OK || s->reconnected()) {
        m_connected = false;
        return failed(rc);
    }
    return MailResult::success();
}

MailResult TSMTP::Disconnect()
{
    // The session's end sends QUIT on a live connection.
    m_session.reset();
    m_connected = false;
    return MailResult::success();
}

} // namespace qv
