#pragma once

#include "compose/Composition.h"
#include "crypto/PgpKeys.h"
#include "mail/TSMTP.h"
#include "runs/MailJob.h"
#include "store/dmUnit.h"

#include <QObject>
#include <functional>
#include <memory>

namespace qv {

// The message as it goes out (draft: as it is kept in a Drafts mailbox, recipients not needed yet) from what
// the composer held, into out. Reads the attached files and pictures: off the window's thread. The result
// says why it could not be built.
MailResult buildOutgoingMessage(const ComposedMessage& m, bool draft, OutgoingMessage& out);

// The send job: builds the message from what the composer held (off the window's thread), sends it through
// the sending account's SMTP server on a mail worker, and files it in Sent once the server accepted it.
// Before connecting the message is kept in Drafts marked as being sent (holdForSending; message().draftRowId
// and messageId say where); it leaves Drafts with its Sent row, filed as soon as the server accepted it,
// before QUIT. Whatever stops the job before the server took the message leaves it an ordinary draft.
// finished() comes exactly once per start(): count 1 when the server took the message; error says why not
// (in the server's or the library's words), or, with count 1, why it is not in Sent.
class SendJob : public MailJob
{
    Q_OBJECT
  public:
    SendJob(Tdm& dm, ComposedMessage message, QObject* parent = nullptr);
    ~SendJob() override;

    // Held (on disk, before connecting), Accepted (the server took it, not yet filed) and Filed (in Sent,
    // before QUIT) are the points where a kill must leave the message in one right place.
    enum class Stage { Held, Building, Connecting, Accepted, Filing, Filed, Quitting };
    Q_ENUM(Stage)

    void start() override;
    // Before the server has the message: it stays an ordinary draft. Once the server took it, it is filed.
    void cancel() override;
    bool running() const override { return m_running; }
    const ComposedMessage& message() const { return m_message; }

  signals:
    void progress(qv::SendJob::Stage stage);

  public:
    // The message as it goes out, built off the window's thread.
    struct Built;

  private:
    void build();
    void connectAndSend(OutgoingMessage message);
    void file();
    void refuse(const MailResult& why);
    void finish(const MailResult& error);

    Tdm& m_dm;
    pgp::PeerKeys m_peers; // the recipients' Autocrypt keys, read when the message was held
    ComposedMessage m_message;
    std::shared_ptr<TSMTP> m_smtp;
    QByteArray m_source; // what went out, when signed or encrypted
    bool m_running = false;
    bool m_cancelled = false;
    bool m_sent = false;
};

} // namespace qv
