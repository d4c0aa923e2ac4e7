#pragma once

#include "compose/Composition.h"
#include "mail/TSMTP.h"
#include "runs/RunFlags.h"
#include "store/dmUnit.h"

#include <functional>

namespace qv {

// The send run: builds the message from what the composer held (off the window's thread), sends it through
// the sending account's SMTP server, and files it in Sent once the server accepted it.
class MailSender
{
public:
    MailSender(Tdm& dm, TSMTP& smtp, RunFlags& flags);

    // True when the server took the message (and it was filed); else error says why, in the server's or the
    // library's words, and the message stays in Drafts as an ordinary draft. Before connecting the message is
    // kept in Drafts marked as being sent (holdForSending; message.draftRowId and messageId say where); it
    // leaves Drafts with its Sent row, filed as soon as the server accepted it, before QUIT.
    bool send(ComposedMessage& message, QString* error);
    // Called at the points where a kill must leave the message in one right place: "held" (on disk, before
    // connecting), "accepted" (the server took it, not yet filed), "filed" (in Sent, before QUIT).
    std::function<void(const char* stage)> stage;
    // A store error after the server took the message: the message went out but is not in Sent.
    QString filingError() const { return m_filingError; }

private:
    Tdm& m_dm;
    TSMTP& m_smtp;
    RunFlags& m_flags;
    QString m_filingError;
};

} // namespace qv
