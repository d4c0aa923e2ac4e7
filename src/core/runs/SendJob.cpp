#include "runs/SendJob.h"

#include "accounts/CertificatePins.h"
#include "accounts/PortNumber.h"
#include "compose/DraftStore.h"
#include "compose/InlineImages.h"
#include "compose/SentStore.h"
#include "crypto/Autocrypt.h"
#include "crypto/PgpSend.h"
#include "folders/MessageFiles.h"
#include "runs/LogOn.h"
#include "runs/Worker.h"
#include "store/BackgroundThread.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace qv {

struct SendJob::Built
{
    OutgoingMessage message;
    MailResult result;
};

MailResult buildOutgoingMessage(const ComposedMessage& m, bool draft, OutgoingMessage& out)
{
    // Name and address apart: the library quotes the name, and the account's own address is the envelope
    // sender.
    out.FromName = m.sender.YourName;
    out.FromAddress = m.sender.EmailAddress;
    if (out.senderAddress().isEmpty())
        return MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate("SendJob",
                                        "The account's e-mail address \"%1\" is not one plain address.")
                .arg(m.sender.EmailAddress));
    out.ToAddr = m.to;
    out.CcAddr = m.cc;
    out.Subject = m.subject;
    out.InReplyTo = m.inReplyTo;
    out.References = m.references;
    out.Charset = QStringLiteral("UTF-8");
    // A draft may not know its recipients yet.
    if (!draft && out.recipientAddresses().isEmpty())
        return MailResult::failure(
            MailResult::Kind::Composition,
            QCoreApplication::translate("SendJob", "No valid recipient address in To or Cc."));
    MailAnswer<QString> body =
        EmbedInlineImages(m.html, LocalImages{m.insertedPictures, m.quotedImagesFolder}, out);
    if (!body.ok()) return body.result;
    out.BodyText = body.value;
    for (const QString& file : m.attachmentFiles) {
        // Read where it leads now, and only when that is still the file that was taken.
        const QString taken = MessageFiles::takenFile(file);
        if (taken.isEmpty() || !out.AddAttachment(taken, QString(), file))
            return MailResult::failure(
                MailResult::Kind::Unreadable,
                QCoreApplication::translate("SendJob", "The attached file \"%1\" cannot be read.")
                    .arg(QFileInfo(file).fileName()));
    }
    return MailResult::success();
}

namespace {

// Everything that reads the disk or parses HTML, on a worker thread.
SendJob::Built buildMessage(const ComposedMessage& m, const pgp::PeerKeys& peers)
{
    SendJob::Built b;
    b.result = buildOutgoingMessage(m, false, b.message);
    if (!b.result.ok()) return b;
    b.message.MessageId = m.messageId;
    // Signed or encrypted here, once: what is sent is exactly what was signed, and a failure sends nothing.
    if (m.sign || m.encrypt || !m.sender.PgpKey.isEmpty())
        b.result = pgp::protectOutgoing(b.message, m.sender, pgp::SendChoice{m.sign, m.encrypt}, peers);
    return b;
}

} // namespace

SendJob::SendJob(Tdm& dm, ComposedMessage message, QObject* parent)
    : MailJob(parent), m_dm(dm), m_message(std::move(message))
{
}

SendJob::~SendJob() = default;

void SendJob::start()
{
    if (m_running) return;
    m_running = true;
    m_cancelled = false;
    m_sent = false;
    try {
        holdForSending(m_dm, m_message);
        // The data file is read here, on its own thread; the keys travel to the build.
        m_peers.clear();
        if (m_message.encrypt && m_dm.Account && m_dm.Account->database()) {
            OutgoingMessage to;
            to.ToAddr = m_message.to;
            to.CcAddr = m_message.cc;
            m_peers = Autocrypt::keysFor(*m_dm.Account->database(), to.recipientAddresses());
        }
    } catch (const StoreError& e) {
        m_running = false;
        const MailResult why = MailResult::failure(
            MailResult::Kind::StoreFault,
            QCoreApplication::translate(
                "SendJob", "The message could not be kept in Drafts before sending, so it was not sent: %1")
                .arg(e.text()));
        QTimer::singleShot(0, this, [this, why] { finish(why); });
        return;
    }
    emit progress(Stage::Held);
    const int port = portNumber(m_message.sender.SMTPPort.trimmed());
    if (port == 0) {
        const MailResult why = MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate(
                "SendJob", "The outgoing server port \"%1\" of the account is not a port number.")
                .arg(m_message.sender.SMTPPort));
        QTimer::singleShot(0, this, [this, why] { refuse(why); });
        return;
    }
    build();
}

void SendJob::cancel()
{
    m_cancelled = true;
}

void SendJob::build()
{
    emit progress(Stage::Building);
    // Each run starts from a message of its own: nothing of an earlier one travels along.
    whenDone(this,
             QtConcurrent::run(waitingWorkPool(),
                               [m = m_message, peers = m_peers] { return buildMessage(m, peers); }),
             [this](Built built) {
                 if (m_cancelled)
                     return refuse(MailResult::failure(
                         MailResult::Kind::Cancelled,
                         QCoreApplication::translate("SendJob", "Sending was cancelled.")));
                 if (!built.result.ok()) return refuse(built.result);
                 connectAndSend(std::move(built.message));
             });
}

// Log on and send: one worker call, so nothing of the window's waits for the server.
void SendJob::connectAndSend(OutgoingMessage message)
{
    emit progress(Stage::Connecting);
    m_smtp = std::make_shared<TSMTP>();
    const ComposedMessage& m = m_message;
    m_smtp->ServerName = m.sender.SMTP;
    m_smtp->PortNumber = m.sender.SMTPPort.trimmed().toInt();
    m_smtp->setTls(tlsModeFrom(m.sender.SSLMode),
                   CertificatePins::pinned(m.sender.Username, m_smtp->ServerName, m_smtp->PortNumber));
    m_smtp->UserName = m.sender.Username;
    m_smtp->Password = m.sender.Password;
    // A signed or encrypted message is filed as the bytes that go out (frozen when it was protected).
    m_source = (m.sign || m.encrypt) && message.frozen() ? message.toMime() : QByteArray();
    m_smtp->Message = std::move(message);
    const auto smtp = m_smtp;
    whenDone(this, onMailWorker([smtp, account = m.sender] {
                 MailResult r = logOn(account, [&](const QString& bearer) {
                     smtp->Bearer = bearer;
                     smtp->BearerMechanism = account.OAuth.effective().mechanism;
                     return smtp->Connect();
                 });
                 if (!r.ok()) return r;
                 r = smtp->Send();
                 if (!r.ok()) smtp->Disconnect();
                 return r;
             }),
             [this](const MailResult& r) {
                 if (!r.ok()) return refuse(r);
                 m_sent = true;
                 emit progress(Stage::Accepted);
                 file();
             });
}

// The server answered the end of the data: the message is delivered. Filed now, before QUIT, which a stalled
// server may leave unanswered for minutes.
void SendJob::file()
{
    emit progress(Stage::Filing);
    MailResult filing;
    try {
        fileSent(m_dm, m_message, m_source);
        Dataset* tasks = m_dm.SndRecv;
        if (tasks->active() && tasks->recordCount() >= 2) {
            tasks->first();
            tasks->next();
            tasks->edit();
            tasks->setValue(QStringLiteral("Status"), QStringLiteral("Completed"));
            tasks->post();
        }
    } catch (const StoreError& e) {
        filing = MailResult::failure(MailResult::Kind::StoreFault, e.text());
    }
    emit progress(Stage::Filed);
    emit progress(Stage::Quitting);
    const auto smtp = m_smtp;
    whenDone(this, onMailWorker([smtp] { return smtp->Disconnect(); }),
             [this, filing](const MailResult&) { finish(filing); });
}

void SendJob::refuse(const MailResult& why)
{
    MailResult said = why;
    try {
        releaseHold(m_dm, m_message.draftRowId);
    } catch (const StoreError& e) {
        // Still in Drafts, only still marked (the next start tells about it too).
        said.text += QCoreApplication::translate(
                         "SendJob", "\nThe message stays in Drafts, still marked as being sent: ") +
                     e.text();
    }
    finish(said);
}

void SendJob::finish(const MailResult& error)
{
    m_smtp.reset();
    m_running = false;
    RunResult result;
    result.job = RunResult::Job::Send;
    result.count = m_sent ? 1 : 0;
    result.error = error;
    emit finished(result);
}

} // namespace qv
