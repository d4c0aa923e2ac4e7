#pragma once

#include "accounts/MailAccount.h"
#include "store/dmUnit.h"
#include "runs/ReceiveStatus.h"
#include "runs/RunFlags.h"
#include "mail/TPOP3.h"

#include <QStringList>

namespace qv {

// The receive run: fetch every waiting message of the current account, file it in Inbox or Spam, save its
// attachments, and remove it from the server once it is safely stored.
class MailReceiver
{
public:
    MailReceiver(Tdm& dm, TPOP3& pop3, RunFlags& flags, const MailAccount& account, ReceiveStatus& status);

    // The run (a tick of the receive timer, or Send/Receive).
    void timerRecvMailTimer();

    bool IsJunkSender(const QString& address);
    // Append one row; false (and nothing left behind) when the message could not be stored completely.
    bool StoreInInbox(const TMessage& message);
    bool StoreInSpam(const TMessage& message);
    void UpdateNoMailPanel();

    int storedCount() const { return m_stored; }

    // Why something could not be written, as far as the system tells.
    enum class WriteFault { Other, Full, ReadOnly, Permission };

private:
    bool store(Dataset* folder, const TMessage& message, bool spam);
    bool makeDurable();
    void noteStoreFault(int errorNumber, const QString& detail);
    QString storeFailureText(int stay) const;
    void reached(ReceiveStatus::Step step, int index = 0) { m_status.reached(step, index); }

    Tdm& m_dm;
    TPOP3& m_pop3;
    RunFlags& m_flags;
    const MailAccount& m_current; // the session's account, which may change while a run goes on
    MailAccount m_account;        // the copy this run uses, taken at its start
    ReceiveStatus& m_status;
    QString m_downloads;
    QString m_temp;
    QStringList m_written; // files of this run not yet synced to disk
    int m_stored = 0;
    int m_storeFailures = 0;  // messages of this run that could not be stored
    WriteFault m_fault = WriteFault::Other;
    QString m_faultDetail;
    QString m_mailbox; // the account's mailbox, as the server ids are recorded
    QString m_uidl;    // the server id of the message being filed, when the server keeps ids
};

} // namespace qv
