#pragma once

#include "mail/CurlSupport.h"
#include "mail/MailResult.h"
#include "mail/TMessage.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv {

// POP3 client over libcurl: libcurl makes the connection, TLS (also STARTTLS) and the login; after that the
// commands travel on that one connection as plain lines, so a drop can never be followed by a silent
// reconnect, a refusal never closes the connection, and a message counts only once its end line arrived.
// Every call blocks until the server answered (or the server timeout passed): calls are made on a worker
// thread, one at a time, never on the window's thread. Each returns success or the error in the server's or
// the library's words.
class TPOP3
{
  public:
    TPOP3();
    ~TPOP3();
    TPOP3(const TPOP3&) = delete;
    TPOP3& operator=(const TPOP3&) = delete;

    // pin: the certificate the user trusted for this log-on at this server, or empty (see
    // applyCertificatePin).
    void setTls(TlsMode mode, const QString& pin = {})
    {
        m_tls = mode;
        m_pin = pin;
    }
    // Where a large message waits on its way in, as a file no one else can open; else the system's temporary
    // folder.
    void setSpoolFolder(const QString& folder) { m_spoolFolder = folder; }
    // The next Connect logs on with this OAuth 2.0 access token (mechanism "XOAUTH2" or "OAUTHBEARER")
    // instead of the password; an empty token: the password again.
    void setBearer(const QString& token, const QString& mechanism)
    {
        m_bearer = token;
        m_mechanism = mechanism;
    }

    // Connects and logs in.
    MailResult Connect(const QString& server, int port, const QString& user, const QString& password);
    // Messages waiting on the server. Also learns each message's size (LIST), which every retrieved message
    // is checked against.
    MailAnswer<int> MessageCount();
    // The server's unique id of every waiting message, by message number (UIDL): one entry per message, empty
    // where the server gave none (all of them when it keeps none).
    MailAnswer<QStringList> UniqueIds();
    using Retrieved = MailAnswer<std::shared_ptr<TMessage>>;
    // Message index (1-based), whole or not at all. A message that cannot be parsed still comes back, as its
    // raw text (TMessage::parse).
    Retrieved RetrieveSingleMessage(int index);
    // The messages in order, each handed to got(index, answer) as RetrieveSingleMessage would return it.
    // sending(index) comes before its RETR goes out, reading(index) before its reply is read; false from
    // sending or got fetches nothing more (what is on its way is read and dropped, so the session stays in
    // step). To a server that announced PIPELINING a few RETR commands wait ahead of the one being read.
    void RetrieveMessages(const QList<int>& indexes, const std::function<bool(int)>& sending,
                          const std::function<void(int)>& reading,
                          const std::function<bool(int, const Retrieved&)>& got);
    // The size LIST gave message index, or -1.
    qint64 ListedSize(int index) const { return m_sizes.value(index, -1); }
    // Marks message index for deletion; the server deletes it when the session ends with QUIT.
    MailResult DeleteMessage(int index);
    // Marks these messages for deletion, calling deleted(index) for each the server accepted and
    // refused(index, its words) for each it refused; a refusal stops nothing, a lost connection stops all. To
    // a server that announced PIPELINING the commands go in groups, each group without waiting for the
    // answers; else one at a time. Returns the first failure.
    MailResult DeleteMessages(const QList<int>& indexes, const std::function<void(int)>& deleted,
                              const std::function<void(int, const QString&)>& refused = {});
    // Ends the session with QUIT, which commits the deletions; on a lost connection nothing is sent.
    MailResult Disconnect();
    // Ends the session without QUIT: no deletion of it is committed.
    void Abandon();
    // Logged in and the connection still good.
    bool Connected() const;

  private:
    struct Session;
    struct Retrieval;
    MailResult notConnected() const;
    std::unique_ptr<Retrieval> beginRetrieval(int index);
    void readRetrieval(Retrieval& r);
    bool sizeIsOff(const Retrieval& r) const;
    Retrieved parseRetrieval(Retrieval& r);

    int m_count = 0;
    QHash<int, qint64> m_sizes; // LIST: message number -> octets
    std::unique_ptr<Session> m_session;
    TlsMode m_tls = TlsMode::None;
    QString m_pin;
    QString m_spoolFolder;
    QString m_bearer;
    QString m_mechanism;
};

} // namespace qv
