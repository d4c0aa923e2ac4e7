#include "runs/AccountTest.h"

#include "accounts/CertificatePins.h"
#include "accounts/PortNumber.h"
#include "mail/TIMAP.h"
#include "mail/TPOP3.h"
#include "mail/TSMTP.h"
#include "runs/LogOn.h"
#include "runs/Worker.h"

#include <QCoreApplication>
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

// The IMAP log-on as a sync makes it, on the same verified path: then the capabilities it announced must
// name IMAP4rev1 (or rev2), which every command a sync sends relies on; then LOGOUT.
MailResult imapLogOn(const MailAccount& a, int port)
{
    TIMAP imap;
    imap.setTls(tlsModeFrom(a.SSLMode), CertificatePins::pinned(a.Username, a.POP3, port));
    MailResult r = logOn(a, [&](const QString& bearer) {
        imap.setBearer(bearer, a.OAuth.effective().mechanism);
        return imap.Connect(a.POP3, port, a.Username, a.Password);
    });
    if (!r.ok()) return r;
    if (!imap.HasCapability(QStringLiteral("IMAP4REV1")) && !imap.HasCapability(QStringLiteral("IMAP4REV2")))
        r = MailResult::failure(MailResult::Kind::Protocol,
                                QCoreApplication::translate(
                                    "AccountTest", "the server does not speak IMAP4rev1 (it announced: %1)")
                                    .arg(imap.Capabilities().join(u' ')));
    imap.Logout(); // the log-on was what was asked; a server that drops the LOGOUT fails nothing
    return r;
}

} // namespace

QString AccountTester::testSubject()
{
    return QStringLiteral("Quorvane test message");
}

AccountTester::AccountTester(Tdm& dm, std::function<MailAccount()> typedValues, QObject* parent)
    : MailJob(parent), m_dm(dm), m_values(std::move(typedValues))
{
    timerTestPOP3 = new QTimer(this);
    timerTestPOP3->setInterval(1000);
    timerTestSMTP = new QTimer(this);
    timerTestSMTP->setInterval(4000);
    connect(timerTestPOP3, &QTimer::timeout, this, &AccountTester::timerTestPOP3Timer);
    connect(timerTestSMTP, &QTimer::timeout, this, &AccountTester::timerTestSMTPTimer);
}

QString AccountTester::shownText(const QString& stored)
{
    static const char* const fixed[] = {
        QT_TRANSLATE_NOOP("AccountTest", "In Progress"), QT_TRANSLATE_NOOP("AccountTest", "Pending"),
        QT_TRANSLATE_NOOP("AccountTest", "Sucsess"), QT_TRANSLATE_NOOP("AccountTest", "Faild"),
        QT_TRANSLATE_NOOP("AccountTest", "Send test e-mail message")};
    for (const char* text : fixed)
        if (stored == QLatin1String(text)) return QCoreApplication::translate("AccountTest", text);
    static const QRegularExpression logOn(QStringLiteral("^Log onto incoming mail server \\((.*)\\)$"));
    if (const QRegularExpressionMatch m = logOn.match(stored); m.hasMatch())
        return QCoreApplication::translate("AccountTest", "Log onto incoming mail server (%1)")
            .arg(m.captured(1));
    return stored;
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

void AccountTester::setIncomingTask(MailAccount::Incoming kind)
{
    try {
        Dataset* t = m_dm.TstAcc;
        if (!t->active() || t->recordCount() < 1) return;
        t->setRecNo(1);
        const QString task = QStringLiteral("Log onto incoming mail server (%1)").arg(incomingText(kind));
        if (t->value(QStringLiteral("Tasks")).toString() == task) return;
        t->edit();
        t->setValue(QStringLiteral("Tasks"), task);
        t->post();
    } catch (const StoreError& e) {
        emit problem(e.text());
    }
}

void AccountTester::FormCreate()
{
    setIncomingTask(m_values().IncomingKind);
    setStatus(1, kInProgress);
    setStatus(2, kPending);
}

void AccountTester::FormShow()
{
    m_started = true;
    // Each stage is said as it begins, as the task rows show it: the outgoing one once the incoming one has
    // answered, though its step runs a little later.
    emit progress(Stage::Incoming);
    timerTestPOP3->start();
}

void AccountTester::end(const MailResult& error)
{
    if (std::exchange(m_ended, true)) return;
    RunResult result;
    result.job = RunResult::Job::AccountTest;
    result.count = m_succeeded;
    result.error = error;
    emit finished(result);
}

void AccountTester::timerTestPOP3Timer()
{
    timerTestPOP3->stop();
    if (m_stopped) return;
    const MailAccount a = m_values();
    // The kind may have changed since the window opened: the task says which server is asked.
    m_incoming = a.IncomingKind;
    setIncomingTask(m_incoming);
    const int port = portNumber(a.POP3Port.trimmed());
    if (port == 0) {
        pop3Answered(MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate("AccountTest", "the port \"%1\" is not a port number")
                .arg(a.POP3Port)));
        return;
    }
    if (a.IncomingKind == MailAccount::Incoming::IMAP) {
        whenDone(this, onMailWorker([a, port] { return imapLogOn(a, port); }),
                 [this](const MailResult& r) { pop3Answered(r); });
        return;
    }
    whenDone(this, onMailWorker([a, port] {
                 TPOP3 pop3;
                 pop3.setTls(tlsModeFrom(a.SSLMode), CertificatePins::pinned(a.Username, a.POP3, port));
                 const MailResult r = logOn(a, [&](const QString& bearer) {
                     pop3.setBearer(bearer, a.OAuth.effective().mechanism);
                     return pop3.Connect(a.POP3, port, a.Username, a.Password);
                 });
                 if (r.ok()) pop3.Disconnect();
                 return r;
             }),
             [this](const MailResult& r) { pop3Answered(r); });
}

void AccountTester::pop3Answered(const MailResult& r)
{
    // Stopped while the server was being asked: its answer is no longer wanted.
    if (m_stopped) return;
    if (!r.ok())
        emit errorLine(QCoreApplication::translate("AccountTest", "- Error for %1 Server: %2")
                           .arg(incomingText(m_incoming), r.text));
    if (r.ok()) ++m_succeeded;
    setStatus(1, r.ok() ? kSuccess : kFailed);
    setStatus(2, kInProgress);
    emit progress(Stage::Outgoing);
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
        const MailResult why = MailResult::failure(
            MailResult::Kind::Settings,
            QCoreApplication::translate("AccountTest", "the port \"%1\" is not a port number")
                .arg(a.SMTPPort));
        emit errorLine(
            QCoreApplication::translate("AccountTest", "- Error for SMTP Server: %1").arg(why.text));
        setStatus(2, kFailed);
        end(why);
        return;
    }
    struct Outcome
    {
        MailResult connected;
        MailResult sent;
    };
    whenDone(this, onMailWorker([a, port] {
                 TSMTP smtp;
                 smtp.UserName = a.Username;
                 smtp.Password = a.Password;
                 smtp.PortNumber = port;
                 smtp.ServerName = a.SMTP;
                 smtp.setTls(tlsModeFrom(a.SSLMode), CertificatePins::pinned(a.Username, a.SMTP, port));
                 Outcome o;
                 o.connected = logOn(a, [&](const QString& bearer) {
                     smtp.Bearer = bearer;
                     smtp.BearerMechanism = a.OAuth.effective().mechanism;
                     return smtp.Connect();
                 });
                 o.sent = o.connected;
                 if (!o.connected.ok()) return o;
                 // The step is named for sending: a message to the account's own address proves the server
                 // takes mail from this log-on, not only the log-on.
                 if (a.EmailAddress.trimmed().isEmpty()) {
                     o.sent = MailResult::failure(
                         MailResult::Kind::Settings,
                         QCoreApplication::translate("AccountTest",
                                                     "the account has no e-mail address to send the test "
                                                     "message to"));
                 } else {
                     OutgoingMessage& m = smtp.Message;
                     m.FromName = a.YourName;
                     m.FromAddress = a.EmailAddress.trimmed();
                     m.ToAddr = a.EmailAddress.trimmed();
                     m.Subject = testSubject();
                     m.BodyText =
                         QStringLiteral("<p>This is a test message from Quorvane, sent while testing the "
                                        "settings of this account. It shows that the outgoing mail server "
                                        "accepts mail from it. You can delete this message.</p>");
                     o.sent = smtp.Send();
                 }
                 smtp.Disconnect();
                 return o;
             }),
             [this](const Outcome& o) { smtpAnswered(o.connected, o.sent); });
}

void AccountTester::smtpAnswered(const MailResult& connected, const MailResult& sent)
{
    if (m_stopped) return;
    if (!sent.ok()) {
        emit errorLine(
            QCoreApplication::translate("AccountTest", "- Error for SMTP Server: %1").arg(sent.text));
        setStatus(2, kFailed);
        // Only a server that could not be reached is asked again; a refusal or a failed send stays one.
        if (!connected.ok() && !serverRefused(sent.text) &&
            connected.kind != MailResult::Kind::LoginRefused) {
            timerTestSMTP->start(); // again in four seconds, until Stop
            return;
        }
        end(sent);
        return;
    }
    ++m_succeeded;
    setStatus(2, kSuccess);
    end(MailResult::success());
}

void AccountTester::stop()
{
    m_stopped = true;
    timerTestPOP3->stop();
    timerTestSMTP->stop();
    end(MailResult::failure(MailResult::Kind::Cancelled,
                            QCoreApplication::translate("AccountTest", "The test was stopped.")));
}

} // namespace qv
