#include "runs/Session.h"

#include "accounts/DefaultAccount.h"
#include "compose/DraftStore.h"
#include "runs/ReceiveRun.h"
#include "runs/SendRun.h"
#include "store/MessageRows.h"

#include <QEventLoop>

namespace qv {

Session::Session(Tdm& dataModule, QObject* parent) : QObject(parent), dm(dataModule)
{
    PageTables = {dm.Inbox, dm.Drafts, dm.Sent, dm.Spam, dm.Trash, dm.Search};
    objPOP3 = new TPOP3(this);
    objSMTP = new TSMTP(this);
    folders = new FolderCommands(dm, marks, this);
    connect(folders, &FolderCommands::finished, this, &Session::runDeferred);

    auto timer = [this](int ms, void (Session::*handler)()) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    timerRefresh = timer(180000, &Session::timerRefreshTimer);
    timerMyAcc = timer(5000, &Session::timerMyAccTimer);
    timerRecvMail = timer(6000, &Session::timerRecvMailTimer);
    timerSndRecv = timer(2000, &Session::timerSndRecvTimer);
    timerSendMail = timer(3000, &Session::timerSendMailTimer);

    m_receiver = std::make_unique<MailReceiver>(dm, *objPOP3, Run, MyAcc, *this);
    m_sender = std::make_unique<MailSender>(dm, *objSMTP, Run);
}

Session::~Session() = default;

void Session::FormCreate()
{
    AttachmentFiles.clear();
    Run.Sending = false;
    objSMTP->setEnabled(true);
    objPOP3->setEnabled(true);
    ZoomLevel = 4;
    PageBeforeSearch = 0;
    try {
        // Passwords an older file kept in clear go to the keyring first.
        migratePasswords(dm.Account);
        LoadCurrentAccount();
        // A program that stopped during Send left its message in Drafts: said once, never sent again by itself.
        const QStringList interrupted = takeInterruptedSends(dm);
        if (!interrupted.isEmpty()) {
            QStringList quoted;
            for (const QString& subject : interrupted) quoted << u'"' + subject + u'"';
            const QString text = QStringLiteral("Quorvane stopped while sending %1. %2 in Drafts; it may already have "
                                                "reached the recipients: check before you send it again.")
                                     .arg(quoted.join(QStringLiteral(", ")),
                                          interrupted.size() == 1 ? QStringLiteral("The message is") : QStringLiteral("The messages are"));
            QTimer::singleShot(0, this, [this, text] { m_view->showInfo(text); });
        }
        // Marks are cleared at exit; after a crash some remain, and the counts start from what is there.
        for (int page = Tdm::pgInbox; page <= Tdm::pgTrash; ++page)
            if (Dataset* t = dm.folderOfPage(page); t->active())
                marks.CheckedCount[size_t(page)] = MessageRows::markedCount(*t);
    } catch (const StoreError& e) {
        m_view->showError(e.text());
    }
}

bool Session::LoadCurrentAccount()
{
    if (!dm.Account->active()) return false;
    return loadCurrentAccount(dm.Account, MyAcc);
}

void Session::timerRefreshTimer()
{
    if (!timerRecvMail->isActive() && !m_view->accountWindowsShowing()) timerMyAcc->start();
}

void Session::timerMyAccTimer()
{
    timerMyAcc->stop();
    bool accounts = false;
    try {
        accounts = dm.Account->active() && !dm.Account->isEmpty();
    } catch (const StoreError& e) {
        m_view->showError(e.text());
        return;
    }
    if (accounts && !MyAcc.Password.isEmpty())
        timerRecvMail->start();
    else if (accounts)
        m_view->askPassword();
    else if (!m_view->accountWindowsShowing())
        m_view->openAccountList();
}

void Session::timerRecvMailTimer()
{
    if (folders->busy() || Run.Receiving || Run.Sending) {
        // Runs never nest: after the folder command or the send, this one comes. A receive run already going
        // needs no second.
        timerRecvMail->stop();
        m_receiveDue = folders->busy() || Run.Sending;
        return;
    }
    m_receiveDue = false;
    m_receiver->timerRecvMailTimer();
}

void Session::runDeferred()
{
    if (m_sendDue) {
        m_sendDue = false;
        QTimer::singleShot(0, this, &Session::timerSendMailTimer);
    }
    if (!m_receiveDue) return;
    m_receiveDue = false;
    QTimer::singleShot(0, this, &Session::timerRecvMailTimer);
}

void Session::prepareSendReceive()
{
    m_view->setRunStatus(true, QStringLiteral("Preparing to send/receive..."));
    timerSndRecv->start();
}

void Session::timerSndRecvTimer()
{
    timerSndRecv->stop();
    emit sendReceiveStarting();
    m_view->setRunStatus(true, QStringLiteral("Send/Receive..."));
    timerRecvMailTimer();
}

bool Session::startSend(ComposedMessage& message)
{
    try {
        holdForSending(dm, message);
    } catch (const StoreError& e) {
        m_view->showError(QStringLiteral("The message could not be kept in Drafts before sending, so it was not sent: ") + e.text());
        return false;
    }
    m_view->setRunStatus(true, QStringLiteral("Send/Receive..."));
    if (timerSendMail->isActive() || m_sendDue || m_sendRunning) {
        // One message per run: this one waits its turn rather than take the place of one not yet gone.
        m_queuedSends.append(message);
        return true;
    }
    PendingSend = message;
    timerSendMail->start();
    return true;
}

void Session::timerSendMailTimer()
{
    timerSendMail->stop();
    if (!PendingSend) return;
    if (folders->busy() || Run.Sending || Run.Receiving) {
        // After the folder command, or after the run already going.
        m_sendDue = true;
        return;
    }
    m_sendDue = false;
    m_sendRunning = true;
    m_view->setRunStatus(true, QStringLiteral("Send/Receive..."));
    QString error;
    ComposedMessage message = *PendingSend;
    const bool sent = m_sender->send(message, &error);
    // A Retry sends the same Drafts row under the same Message-ID.
    PendingSend->draftRowId = message.draftRowId;
    PendingSend->messageId = message.messageId;
    if (!sent) m_view->sendFailed(error.isEmpty() ? QStringLiteral("The message was not sent.") : error);
    // The end of the run, sent or not.
    Run.Sending = false;
    m_view->setRunStatus(false, QString());
    m_view->sendRunEnded();
    if (sent && !m_sender->filingError().isEmpty())
        m_view->showError(QStringLiteral("The message was sent, but it could not be filed in Sent: ") + m_sender->filingError());
    m_sendRunning = false;
    // The next message waiting, unless a Retry of this one comes first.
    if (!timerSendMail->isActive() && !m_queuedSends.isEmpty()) {
        PendingSend = m_queuedSends.takeFirst();
        m_view->setRunStatus(true, QStringLiteral("Send/Receive..."));
        timerSendMail->start();
    }
    emit sendRunEnded(sent);
    if (m_quit && !runActive()) std::exchange(m_quit, nullptr)();
    runDeferred();
}

void Session::passwordEntered(const QString& password)
{
    MyAcc.Password = password;
    timerMyAcc->start();
}

void Session::requestReceive()
{
    if (!Run.Receiving) timerRecvMail->start();
}

void Session::cancelAll()
{
    timerSndRecv->stop();
    m_view->clearStatusPanels();
    Run.CancelRun = true;
}

void Session::quitWhenIdle(std::function<void()> quit)
{
    if (!runActive()) {
        quit();
        return;
    }
    // The run stops before its next message; what it stored stays, and only what is on disk leaves the
    // server.
    Run.CancelRun = true;
    m_quit = std::move(quit);
}

void Session::runStarted()
{
    timerRecvMail->stop();
}

void Session::showReceiving(bool on)
{
    m_view->setRunStatus(on, on ? QStringLiteral("Send/Receive...") : QString());
}

void Session::messageStored(bool spam)
{
    m_view->folderFilled(spam ? Tdm::pgSpam : Tdm::pgInbox);
}

void Session::runFinished()
{
    m_view->runFinished(Run.Sending);
    emit receiveRunEnded();
    if (m_quit && !runActive()) std::exchange(m_quit, nullptr)();
    runDeferred();
}

FolderMove Session::moveDataFolder(const QString& folder, const std::function<void(const QString&)>& stage)
{
    while (runActive()) {
        QEventLoop loop;
        connect(this, &Session::receiveRunEnded, &loop, &QEventLoop::quit);
        connect(this, &Session::sendRunEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const auto held = folders->hold();
    return qv::moveDataFolder(dm, folder, stage);
}

void Session::FormDestroy()
{
    AttachmentFiles.clear();
    folders->clearAllMarks();
    objPOP3->Close();
}

} // namespace qv
