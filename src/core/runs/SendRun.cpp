#include "runs/SendRun.h"

#include "accounts/PortNumber.h"
#include "compose/InlineImages.h"
#include "compose/DraftStore.h"
#include "compose/SentStore.h"
#include "folders/MessageFiles.h"
#include "mail/WorkerCall.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace qv {

namespace {

struct Built
{
    OutgoingMessage message;
    QString error;
};

// Everything that reads the disk or parses HTML, on a worker thread.
Built build(const ComposedMessage& m)
{
    Built b;
    OutgoingMessage& out = b.message;
    // Name and address apart: the library quotes the name, and the account's own address is the envelope sender.
    out.FromName = m.sender.YourName;
    out.FromAddress = m.sender.EmailAddress;
    if (out.senderAddress().isEmpty()) {
        b.error = QStringLiteral("The account's e-mail address \"%1\" is not one plain address.").arg(m.sender.EmailAddress);
        return b;
    }
    out.ToAddr = m.to;
    out.CcAddr = m.cc;
    out.Subject = m.subject;
    out.Charset = QStringLiteral("UTF-8");
    if (out.recipientAddresses().isEmpty()) {
        b.error = QStringLiteral("No valid recipient address in To or Cc.");
        return b;
    }
    out.BodyText = EmbedInlineImages(m.html, LocalImages{m.insertedPictures, m.quotedImagesFolder}, out, &b.error);
    if (!b.error.isEmpty()) return b;
    for (const QString& file : m.attachmentFiles) {
        // Read where it leads now, and only when that is still the file that was taken.
        const QString taken = MessageFiles::takenFile(file);
        if (taken.isEmpty() || !out.AddAttachment(taken, QString(), file)) {
            b.error = QStringLiteral("The attached file \"%1\" cannot be read.").arg(QFileInfo(file).fileName());
            return b;
        }
    }
    return b;
}

} // namespace

MailSender::MailSender(Tdm& dm, TSMTP& smtp, RunFlags& flags) : m_dm(dm), m_smtp(smtp), m_flags(flags) {}

bool MailSender::send(ComposedMessage& m, QString* error)
{
    m_filingError.clear();
    auto at = [this](const char* name) {
        if (stage) stage(name);
    };
    try {
        holdForSending(m_dm, m);
    } catch (const StoreError& e) {
        *error = QStringLiteral("The message could not be kept in Drafts before sending, so it was not sent: ") + e.text();
        return false;
    }
    at("held");
    // Whatever stops the run before the server took the message leaves it an ordinary draft.
    auto refused = [this, &m, error](const QString& why) {
        *error = why;
        try {
            releaseHold(m_dm, m.draftRowId);
        } catch (const StoreError&) {
            // Still in Drafts, only still marked: the next start tells about it.
        }
        return false;
    };
    const int port = portNumber(m.sender.SMTPPort.trimmed());
    if (port == 0)
        return refused(QStringLiteral("The outgoing server port \"%1\" of the account is not a port number.").arg(m.sender.SMTPPort));
    // Each run starts from a message of its own: nothing of an earlier one travels along.
    Built built = waitFor(QtConcurrent::run([m] { return build(m); }));
    if (!built.error.isEmpty()) return refused(built.error);
    built.message.MessageId = m.messageId;
    m_smtp.setEnabled(true);
    m_smtp.ServerName = m.sender.SMTP;
    m_smtp.PortNumber = port;
    m_smtp.setTls(tlsModeFrom(m.sender.SSLMode));
    m_smtp.UserName = m.sender.Username;
    m_smtp.Password = m.sender.Password;
    m_smtp.Message = std::move(built.message);

    m_flags.Sending = true;
    if (!m_smtp.Connect()) return refused(m_smtp.ErrDesc());
    if (!m_smtp.Send()) {
        const QString why = m_smtp.ErrDesc();
        m_smtp.Disconnect();
        return refused(why);
    }
    at("accepted");
    // The server answered the end of the data: the message is delivered. Filed now, before QUIT, which a
    // stalled server may leave unanswered for minutes.
    try {
        fileSent(m_dm, m);
        Dataset* tasks = m_dm.SndRecv;
        if (tasks->active() && tasks->recordCount() >= 2) {
            tasks->first();
            tasks->next();
            tasks->edit();
            tasks->setValue(QStringLiteral("Status"), QStringLiteral("Completed"));
            tasks->post();
        }
    } catch (const StoreError& e) {
        m_filingError = e.text();
    }
    at("filed");
    m_smtp.Disconnect();
    return true;
}

} // namespace qv
