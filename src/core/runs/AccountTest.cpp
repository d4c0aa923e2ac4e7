#include "runs/AccountTest.h"

#include "accounts/PortNumber.h"

#include <QRegularExpression>

namespace qv {

namespace {
const QString kInProgress = QStringLiteral("In Progress");
const QString kPending = QStringLiteral("Pending");
const QString kSuccess = QStringLiteral("Sucsess");
const QString kFailed = QStringLiteral("Faild");

// The server answered with a refusal (its reply code leads the error text), as opposed to not being reached
// at all: asking again would only repeat a refused log-on, which servers count towards locking the account.
bool serverRefused(const QString& error)
{
    static const QRegularExpression reply(QStringLiteral("^[45][0-9][0-9]([ -]|$)"));
    return reply.match(error).hasMatch();
}

} // namespace

QString AccountTester::testSubject() { return QStringLiteral("Quorvane test message"); }

AccountTester::AccountTester(Tdm& dm, std::function<MailAccount()> typedValues, QObject* parent)
    : QObject(parent), m_dm(dm), m_values(std::move(typedValues))
{
    objPOP3 = new TPOP3(this);
    objSMTP = new TSMTP(this);
    timerTestPOP3 = new QTimer(this);
    timerTestPOP3->setInterval(1000);
    timerTestSMTP = new QTimer(this);
    timerTestSMTP->setInterval(4000);
    connect(timerTestPOP3, &QTimer::timeout, this, &AccountTester::timerTestPOP3Timer);
    connect(timerTestSMTP, &QTimer::timeout, this, &AccountTester::timerTestSMTPTimer);
}

void AccountTester::setStatus(int row, const QString& status)
{
    try {
        Dataset* t = m_dm.TstAcc;
        if (!t->active() || t->recordCount() < row) return;
        t->setRecNo(row);
        t->edit();
        t->setValue(QStringLiteral("Status"), status);
        t->post();
    } catch (const StoreError& e) {
        emit problem(e.text());
    }
}

void AccountTester::FormCreate()
{
    setStatus(1, kInProgress);
    setStatus(2, kPending);
}

void AccountTester::FormShow() { timerTestPOP3->start(); }

void AccountTester::timerTestPOP3Timer()
{
    timerTestPOP3->stop();
    if (m_stopped) return;
    const MailAccount a = m_values();
    objPOP3->setEnabled(true);
    objPOP3->setTls(tlsModeFrom(a.SSLMode));
    const int port = portNumber(a.POP3Port.trimmed());
    QString error;
    bool connected = false;
    if (port == 0) {
        error = QStringLiteral("the port \"%1\" is not a port number").arg(a.POP3Port);
    } else {
        connected = objPOP3->Connect(a.POP3, port, a.Username, a.Password);
        if (!connected) error = objPOP3->ErrDesc();
    }
    if (connected) objPOP3->Disconnect();
    // Stopped while the server was being asked: its answer is no longer wanted.
    if (m_stopped) return;
    if (!connected) emit errorLine(QStringLiteral("- Error for POP3 Server: ") + error);
    setStatus(1, connected ? kSuccess : kFailed);
    setStatus(2, kInProgress);
    timerTestSMTP->start();
}

void AccountTester::timerTestSMTPTimer()
{
    timerTestPOP3->stop();
    timerTestSMTP->stop();
    if (m_stopped) return;
    const MailAccount a = m_values();
    const int port = portNumber(a.SMTPPort.trimmed());
    if (port == 0) {
        // Reported like any other failure of the step, so the test ends instead of waiting for Stop.
        emit errorLine(QStringLiteral("- Error for SMTP Server: the port \"%1\" is not a port number").arg(a.SMTPPort));
        setStatus(2, kFailed);
        emit finished();
        return;
    }
    objSMTP->UserName = a.Username;
    objSMTP->Password = a.Password;
    objSMTP->PortNumber = port;
    objSMTP->ServerName = a.SMTP;
    objSMTP->setTestMode(true);
    objSMTP->setEnabled(true);
    objSMTP->setTls(tlsModeFrom(a.SSLMode));
    bool connected = objSMTP->Connect();
    QString error = objSMTP->ErrDesc();
    bool sent = false;
    if (connected && !m_stopped) {
        // The step is named for sending: a message to the account's own address proves the server takes mail
        // from this log-on, not only the log-on.
        if (a.EmailAddress.trimmed().isEmpty()) {
            error = QStringLiteral("the account has no e-mail address to send the test message to");
        } else {
            OutgoingMessage& m = objSMTP->Message;
            m = OutgoingMessage();
            m.FromName = a.YourName;
            m.FromAddress = a.EmailAddress.trimmed();
            m.ToAddr = a.EmailAddress.trimmed();
            m.Subject = testSubject();
            m.BodyText = QStringLiteral("<p>This is a test message from Quorvane, sent while testing the settings of this "
                                        "account. It shows that the outgoing mail server accepts mail from it. You can "
                                        "delete this message.</p>");
            sent = objSMTP->Send();
            if (!sent) error = objSMTP->ErrDesc();
        }
    }
    if (objSMTP->Connected()) objSMTP->Disconnect();
    if (m_stopped) return;
    if (!sent) {
        emit errorLine(QStringLiteral("- Error for SMTP Server: ") + error);
        setStatus(2, kFailed);
        // Only a server that could not be reached is asked again; a refusal or a failed send stays one.
        if (!connected && !serverRefused(error)) {
            timerTestSMTP->start(); // again in four seconds, until Stop
            return;
        }
        emit finished();
        return;
    }
    setStatus(2, kSuccess);
    emit finished();
}

void AccountTester::stop()
{
    m_stopped = true;
    timerTestPOP3->stop();
    timerTestSMTP->stop();
    emit finished();
}

} // namespace qv
