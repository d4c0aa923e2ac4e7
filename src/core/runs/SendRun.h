#pragma once

#include "compose/Composition.h"
#include "mail/TSMTP.h"
#include "runs/RunFlags.h"
#include "store/dmUnit.h"

namespace qv {

// The send run: builds the message from what the composer held (off the window's thread), sends it through
// the sending account's SMTP server, and files it in Sent once the server accepted it.
class MailSender
{
public:
    MailSender(Tdm& dm, TSMTP& smtp, RunFlags& flags);

    // True when the server took the message (and it was filed); else error says why, in the server's or the
    // library's words, and Sent, Drafts and SndRecv are unchanged.
    bool send(const ComposedMessage& message, QString* error);
    // A store error after the server took the message: the message went out but is not in Sent.
    QString filingError() const { return m_filingError; }

private:
    Tdm& m_dm;
    TSMTP& m_smtp;
    RunFlags& m_flags;
    QString m_filingError;
};

} // namespace qv
