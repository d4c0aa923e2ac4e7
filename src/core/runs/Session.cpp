#include "runs/Session.h"

#include "accounts/DefaultAccount.h"
#include "compose/DraftStore.h"
#include "runs/ReceiveJob.h"
#include "runs/SendJob.h"
#include "store/MessageRows.h"

namespace qv {

Session::Session(Tdm& dataModule, QObject* parent) : QObject(parent), m_dm(dataModule)
{
    m_pageTables = {m_dm.Inbox, m_dm.Drafts, m_dm.Sent, m_dm.Spam, m_dm.Trash, m_dm.Search};
    m_folders = new FolderCommands(m_dm, m_marks, this);
    // A run that came due during a folder command starts after it.
    connect(m_folders, &FolderCommands::finished, this, &Session::startNext);

    auto timer = [this](int ms, void (Session::*handler)()) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    m_timerRefresh = timer(180000, &Session::timerRefreshTimer);
    m_timerMyAcc = timer(5000, &Session::timerMyAccTimer);
    m_timerRecvMail = timer(6000, &Session::timerRecvMailTimer);
    m_timerSndRecv = timer(2000, &Session::timerSndRecvTimer);
    m_timerSendMail = timer(3000, &Session::timerSendMailTimer);
}

Session::~Session() = default;

QTimer* Session::countdown(Countdown countdown) const
{
    switch (countdown) {
    case Countdown::Refresh:
        return m_timerRefresh;
    case Countdown::AccountCheck:
        return m_timerMyAcc;
    case Countdown::Receive:
        return m_timerRecvMail;
    case Countdown::SendReceive:
        return m_timerSndRecv;
    case Countdown::Send:
        break;
    }
    return m_timerSendMail;
}

bool Session::counting(Countdown c) const
{
    return countdown(c)->isActive();
}

bool Session::runDue() const
{
    return runActive() || !m_queue.empty() || m_timerMyAcc->isActive() || m_timerRecvMail->isActive() ||
           m_timerSndRecv->isActive() || m_timerSendMail->isActive();
}

int Session::countdownInterval(Countdown c) const
{
    return countdown(c)->interval();
}

void Session::setCountdownInterval(Countdown c, int ms)
{
    countdown(c)->setInterval(ms);
}

void Session::stopCountdown(Countdown c)
{
    countdown(c)->stop();
}

void Session::startAutomaticCheck()
{
    m_timerRefresh->start();
}

void Session::retrySend()
{
    m_timerSendMail->start();
}

void Session::FormCreate()
{
    m_zoomLevel = 4;
    m_pageBeforeSearch = 0;
    try {
        // Passwords an older file kept in clear go to the keyring first.
        migratePasswords(m_dm.Account);
        LoadCurrentAccount();
        // A program that stopped during Send left its message in Drafts: said once, never sent again by
        // itself.
        const QStringList interrupted = takeInterruptedSends(m_dm);
        if (!interrupted.isEmpty()) {
            QStringList quoted;
            for (const QString& subject : interrupted)
                quoted << u'"' + subject + u'"';
            const QString text =
                QStringLiteral("Quorvane stopped while sending %1. %2 in Drafts; it may already have "
                               "reached the recipients: check before you send it again.")
                    .arg(quoted.join(QStringLiteral(", ")), interrupted.size() == 1
                                                                ? QStringLiteral("The message is")
                                                                : QStringLiteral("The messages are"));
            QTimer::singleShot(0, this, [this, text] { m_view->showInfo(text); });
        }
        // Marks are cleared at exit; after a crash some remain, and the counts start from what is there.
        for (int page = Tdm::pgInbox; page <= Tdm::pgTrash; ++page)
            if (Dataset* t = m_dm.folderOfPage(page); t->active())
                m_marks.CheckedCount[size_t(page)] = MessageRows::markedCount(*t);
    } catch (const StoreError& e) {
        m_view->showError(e.text());
    }
    // Mail an earlier run filed (this program's, killed before, or one without a window) goes into the search
    // indexes once the window is up.
    QTimer::singleShot(0, m_folders, &FolderCommands::indexInBackground);
}

bool Session::LoadCurrentAccount()
{
    if (!m_dm.Account->active()) return false;
    return loadCurrentAccount(m_dm.Account, m_account);
}

void Session::timerRefreshTimer()
{
    if (!m_timerRecvMail->isActive() && !m_view->accountWindowsShowing()) m_timerMyAcc->start();
}

void Session::timerMyAccTimer()
{
    m_timerMyAcc->stop();
    bool accounts = false;
    try {
        accounts = m_dm.Account->active() && !m_dm.Account->isEmpty();
    } catch (const StoreError& e) {
        m_view->showError(e.text());
        return;
    }
    // An OAuth account needs no password: a missing sign-in is said by the run itself.
    if (accounts && (!m_account.Password.isEmpty() || m_account.OAuth.enabled))
        m_timerRecvMail->start();
    else if (accounts)
        m_view->askPassword();
    else if (!m_view->accountWindowsShowing())
        m_view->openAccountList();
}

void Session::timerRecvMailTimer()
{
    m_timerRecvMail->stop();
    enqueue(Queued::Receive);
}

void Session::enqueue(Queued run)
{
    // A receive waiting already takes in whatever arrives until it runs: one is enough.
    if (run == Queued::Receive && std::find(m_queue.begin(), m_queue.end(), Queued::Receive) != m_queue.end())
        return;
    m_queue.push_back(run);
    startNext();
}

void Session::startNext()
{
    if (runActive() || m_folders->busy() || m_quit || m_queue.empty()) return;
    const Queued next = m_queue.front();
    m_queue.pop_front();
    if (next == Queued::Receive) {
        m_timerRecvMail->stop();
        m_receiveAccount = m_account.EmailAddress;
        m_receiveJob = new ReceiveJob(m_dm, m_account, *this, this);
        connect(m_receiveJob, &ReceiveJob::finished, this, &Session::receiveEnded);
        emit runStarted(RunResult::Job::Receive);
        m_receiveJob->start();
        return;
    }
    if (!m_pendingSend) {
        startNext();
        return;
    }
    m_view->setRunStatus(true, QStringLiteral("Send/Receive..."));
    m_sendJob = new SendJob(m_dm, *m_pendingSend, this);
    connect(m_sendJob, &SendJob::finished, this, &Session::sendEnded);
    emit runStarted(RunResult::Job::Send);
    m_sendJob->start();
}

void Session::receiveEnded(const RunResult& result)
{
    std::exchange(m_receiveJob, nullptr)->deleteLater();
    // What the run filed goes into the search indexes now, off its way.
    m_folders->indexInBackground();
    using Kind = MailResult::Kind;
    const Kind kind = result.error.kind;
    m_lastReceiveFailure = result.ok() || kind == Kind::Cancelled ? QString() : result.error.text;
    if (kind == Kind::LoginRefused || kind == Kind::Unreachable || kind == Kind::Tls)
        m_failedAccounts.insert(m_receiveAccount, result.error.text);
    else if (result.ok())
        m_failedAccounts.remove(m_receiveAccount);
    m_view->report(result);
    const bool sendNext = std::find(m_queue.begin(), m_queue.end(), Queued::Send) != m_queue.end();
    m_view->runFinished(sendNext);
    emit receiveRunEnded();
    quitIfAsked();
    startNext();
}

void Session::sendEnded(const RunResult& result)
{
    SendJob* job = std::exchange(m_sendJob, nullptr);
    job->deleteLater();
    // A Retry sends the same Drafts row under the same Message-ID.
    if (m_pendingSend) {
        m_pendingSend->draftRowId = job->message().draftRowId;
        m_pendingSend->messageId = job->message().messageId;
    }
    const bool sent = result.count > 0;
    // Not sent: the send error window (with its Retry) before the run's end shows.
    if (!sent) m_view->report(result);
    m_view->setRunStatus(false, QString());
    m_view->sendRunEnded();
    // Sent, but not filed in Sent.
    if (sent) m_view->report(result);
    // The next message waiting, unless a Retry of this one comes first.
    if (!m_timerSendMail->isActive() && !m_queuedSends.isEmpty() && !m_quit) {
        m_pendingSend = m_queuedSends.takeFirst();
        m_view->setRunStatus(true, QStringLiteral("Send/Receive..."));
        m_timerSendMail->start();
    }
    emit sendRunEnded(sent);
    quitIfAsked();
    startNext();
}

void Session::quitIfAsked()
{
    if (m_quit && !runActive()) std::exchange(m_quit, nullptr)();
}

void Session::prepareSendReceive()
{
    if (runActive()) {
        // Never nested: one more receive after the run under way.
        enqueue(Queued::Receive);
        return;
    }
    m_sendReceivePrepared = true;
    m_view->setRunStatus(true, QStringLiteral("Preparing to send/receive..."));
    m_timerSndRecv->start();
}

void Session::timerSndRecvTimer()
{
    m_timerSndRecv->stop();
    m_sendReceivePrepared = false;
    emit sendReceiveStarting();
    m_view->setRunStatus(true, QStringLiteral("Send/Receive..."));
    timerRecvMailTimer();
}

bool Session::startSend(ComposedMessage& message)
{
    try {
        holdForSending(m_dm, message);
    } catch (const StoreError& e) {
        m_view->showError(
            QStringLiteral("The message could not be kept in Drafts before sending, so it was not sent: ") +
            e.text());
        return false;
    }
    m_view->setRunStatus(true, QStringLiteral("Send/Receive..."));
    const bool sendWaiting = std::find(m_queue.begin(), m_queue.end(), Queued::Send) != m_queue.end();
    if (m_timerSendMail->isActive() || sendWaiting || sending()) {
        // One message per run: this one waits its turn rather than take the place of one not yet gone.
        m_queuedSends.append(message);
        return true;
    }
    m_pendingSend = message;
    m_timerSendMail->start();
    return true;
}

void Session::timerSendMailTimer()
{
    m_timerSendMail->stop();
    if (!m_pendingSend) return;
    enqueue(Queued::Send);
}

void Session::passwordEntered(const QString& password)
{
    m_account.Password = password;
    m_timerMyAcc->start();
}

void Session::requestReceive()
{
    if (!receiving()) m_timerRecvMail->start();
}

void Session::cancelAll()
{
    m_timerSndRecv->stop();
    m_view->clearStatusPanels();
    if (m_receiveJob) m_receiveJob->cancel();
}

void Session::quitWhenIdle(std::function<void()> quit)
{
    m_queue.clear();
    if (!runActive()) {
        quit();
        return;
    }
    // The run stops before its next message; what it stored stays, and only what is on disk leaves the
    // server.
    if (m_receiveJob) m_receiveJob->cancel();
    if (m_sendJob) m_sendJob->cancel();
    m_quit = std::move(quit);
}

void Session::showReceiving(bool on)
{
    m_view->setRunStatus(on, on ? QStringLiteral("Send/Receive...") : QString());
}

void Session::messageStored(bool spam)
{
    m_view->folderFilled(spam ? Tdm::pgSpam : Tdm::pgInbox);
}

void Session::moveDataFolder(const QString& folder, std::function<void(const QString&)> stage,
                             std::function<void(const FolderMove&)> done)
{
    if (runActive() || !m_queue.empty()) {
        FolderMove refused;
        refused.message =
            QStringLiteral("Mail is being sent or received; the data folder was not moved. Try again "
                           "when the run has ended.");
        done(refused);
        return;
    }
    // Runs that come due meanwhile start after the move.
    m_folders->hold([this, folder, stage = std::move(stage), done = std::move(done)](std::shared_ptr<void>) {
        done(qv::moveDataFolder(m_dm, folder, stage));
    });
}

void Session::FormDestroy()
{
    m_folders->clearAllMarks();
}

} // namespace qv
