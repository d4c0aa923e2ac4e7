#pragma once

#include "accounts/MailAccount.h"
#include "mail/TPOP3.h"
#include "mail/TSMTP.h"
#include "store/dmUnit.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace qv {

// The account test: logs on to the incoming server, then to the outgoing one and sends a test message to the
// account's own address, with the values the account editor holds at each step. An outgoing server that
// cannot be reached is asked again every four seconds until the test is stopped; a server that refuses is
// not. Statuses go to the TstAcc rows, failures to errorLine in the mail library's own words.
class AccountTester : public QObject
{
    Q_OBJECT
public:
    AccountTester(Tdm& dm, std::function<MailAccount()> typedValues, QObject* parent = nullptr);

    TPOP3* objPOP3;
    TSMTP* objSMTP;
    QTimer* timerTestPOP3; // 1 s
    QTimer* timerTestSMTP; // 4 s

    // Creation: "In Progress" / "Pending".
    void FormCreate();
    // Showing: the POP3 step a second later.
    void FormShow();
    void timerTestPOP3Timer();
    void timerTestSMTPTimer();
    // "Stop": no further step; an answer still on its way writes nothing.
    void stop();
    bool stopped() const { return m_stopped; }
    // The subject of the test message.
    static QString testSubject();

signals:
    void errorLine(const QString& line);
    // The test is over (Stop off, Close on).
    void finished();
    // A failure outside the two steps' reports (the store, an SMTP port that is no number).
    void problem(const QString& text);

private:
    void setStatus(int row, const QString& status);

    Tdm& m_dm;
    std::function<MailAccount()> m_values;
    bool m_stopped = false;
};

} // namespace qv
