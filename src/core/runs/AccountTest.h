#pragma once

#include "accounts/MailAccount.h"
#include "mail/MailResult.h"
#include "runs/MailJob.h"
#include "store/dmUnit.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace qv {

// The account-test job: logs on to the incoming server (POP3 or IMAP), then to the outgoing one and sends a
// test message to the account's own address, with the values the account editor holds at each step. The
// servers are asked on a mail worker; the window's thread never waits for them. An outgoing server that
// cannot be reached is asked again every four seconds until the test is stopped; a server that refuses is
// not. Statuses go to the TstAcc rows, failures to errorLine in the mail library's own words.
class AccountTester : public MailJob
{
    Q_OBJECT
  public:
    AccountTester(Tdm& dm, std::function<MailAccount()> typedValues, QObject* parent = nullptr);

    QTimer* timerTestPOP3; // 1 s
    QTimer* timerTestSMTP; // 4 s

    enum class Stage { Incoming, Outgoing };
    Q_ENUM(Stage)

    // Creation: "In Progress" / "Pending".
    void FormCreate();
    // Showing: the incoming step a second later.
    void FormShow();
    void start() override { FormShow(); }
    void cancel() override { stop(); }
    bool running() const override { return m_started && !m_ended; }
    void timerTestPOP3Timer();
    void timerTestSMTPTimer();
    // "Stop": no further step; an answer still on its way writes nothing.
    void stop();
    bool stopped() const { return m_stopped; }
    // The subject of the test message.
    static QString testSubject();
    // A task or status of the TstAcc rows as the user reads it: the rows keep the English the test compares.
    static QString shownText(const QString& stored);

  signals:
    void errorLine(const QString& line);
    void progress(qv::AccountTester::Stage stage);
    // A failure outside the two steps' reports (the store, an SMTP port that is no number).
    void problem(const QString& text);

  private:
    void setStatus(int row, const QString& status);
    // The first task's words name the incoming server's kind.
    void setIncomingTask(MailAccount::Incoming kind);
    void pop3Answered(const MailResult& result);
    void smtpAnswered(const MailResult& connected, const MailResult& sent);
    void end(const MailResult& error);

    Tdm& m_dm;
    std::function<MailAccount()> m_values;
    bool m_stopped = false;
    bool m_started = false;
    bool m_ended = false; // finished was said: once, however the test ends (result.count: the steps that
                          // succeeded)
    int m_succeeded = 0;
    MailAccount::Incoming m_incoming = MailAccount::Incoming::POP3; // of the step under way
};

} // namespace qv
