#include "runs/RunQueue.h"

#include "accounts/DefaultAccount.h"
#include "compose/DraftStore.h"
#include "runs/AccountTest.h"
#include "runs/AutomaticCheck.h"
#include "runs/ImapFetchBody.h"
#include "runs/ImapSync.h"
#include "runs/ReceiveJob.h"
#include "runs/SendJob.h"
#include "runs/Session.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>

#include <QTimer>
#include <algorithm>

namespace qv {

using Countdown = AutomaticCheck::Countdown;

RunQueue::RunQueue(Session& session, AutomaticCheck& check)
    : QObject(&session), m_session(session), m_check(check)
{
    connect(&m_check, &AutomaticCheck::receiveDue, this, [this] { enqueue(Queued::Receive); });
    connect(&m_check, &AutomaticCheck::sendDue, this, [this] {
        if (m_pendingSend) enqueue(Queued::Send);
    });
}

RunQueue::~RunQueue() = default;

bool RunQueue::sendWaiting() const
{
    return std::find(m_queue.begin(), m_queue.end(), Queued::Send) != m_queue.end();
}

void RunQueue::enqueue(Queued run)
{
    // A receive waiting already takes in whatever arrives until it runs: one is enough.
    if (run == Queued::Receive && std::find(m_queue.begin(), m_queue.end(), Queued::Receive) != m_queue.end())
        return;
    m_queue.push_back(run);
    startNext();
}

void RunQueue::startNext()
{
    if (active() || m_session.folders()->busy() || m_quit || m_queue.empty()) return;
    const Queued next = m_queue.front();
    m_queue.pop_front();
    switch (next) {
    case Queued::Receive:
        startReceive(m_session.account(), false);
        return;
    case Queued::PushedSync: {
        const MailAccount account = m_pushedWaiting.front();
        m_pushedWaiting.pop_front();
        startReceive(account, true);
        return;
    }
    case Queued::Send:
        startSend();
        return;
    case Queued::AccountTest:
        m_testJob = m_testsWaiting.front();
        m_testsWaiting.pop_front();
        emit runStarted(RunResult::Job::AccountTest);
        m_testJob->start();
        return;
    case Queued::FetchRest:
        startFetchRest();
        return;
    }
}

void RunQueue::fetchRest(const QString& table, qint64 rowId)
{
    const QPair<QString, qint64> row{table, rowId};
    if (m_restWaiting.contains(row) || (m_restJob && m_restJob->property("row") == QVariant::fromValue(row)))
        return;
    m_restWaiting << row;
    m_restNotes.insert(row,
                       QCoreApplication::translate("RunQueue", "Downloading the rest of this message..."));
    emit restNoteChanged(table, rowId);
    enqueue(Queued::FetchRest);
}

QString RunQueue::restNote(const QString& table, qint64 rowId) const
{
    return m_restNotes.value({table, rowId});
}

void RunQueue::startFetchRest()
{
    if (m_restWaiting.isEmpty()) {
        startNext();
        return;
    }
    const QPair<QString, qint64> row = m_restWaiting.takeFirst();
    const auto failed = [this, row](const QString& why) {
        m_restNotes.insert(row, QCoreApplication::translate(
                                    "RunQueue", "This message is on the server and could not be fetched: %1")
                                    .arg(why));
        emit restNoteChanged(row.first, row.second);
    };
    // The account the row came from, which need not be the current one.
    MailAccount account = m_session.account();
    qint64 accountId = 0;
    try {
        Dataset* t = nullptr;
        for (Dataset* d : {m_session.dm().Inbox, m_session.dm().Drafts, m_session.dm().Sent,
                           m_session.dm().Spam, m_session.dm().Trash})
            if (d->tableName() == row.first) t = d;
        if (t && t->database()) {
            Statement st = t->database()->prepare(
                QStringLiteral("SELECT AccountId FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(row.first)));
            st.bind(1, row.second);
            if (st.step()) accountId = st.columnInt64(0);
            st.reset();
        }
        if (accountId && accountId != account.AccountId &&
            !readAccount(m_session.dm().Account, accountId, account))
            accountId = 0;
    } catch (const StoreError& e) {
        failed(e.text());
        QTimer::singleShot(0, this, &RunQueue::startNext);
        return;
    }
    if (!accountId) {
        failed(QCoreApplication::translate("RunQueue", "its account is no longer there."));
        QTimer::singleShot(0, this, &RunQueue::startNext);
        return;
    }
    m_restJob = new ImapFetchBody(m_session.dm(), account, row.first, row.second, this);
    m_restJob->setProperty("row", QVariant::fromValue(row));
    connect(m_restJob, &MailJob::finished, this, [this, row, failed](const RunResult& result) {
        std::exchange(m_restJob, nullptr)->deleteLater();
        if (result.ok()) {
            m_restNotes.remove(row);
            // A row fetched whole was rewritten (and shows again); one that was not (moved meanwhile) is
            // asked for again when next opened.
            emit restNoteChanged(row.first, row.second);
        } else {
            failed(result.error.text);
        }
        quitIfAsked();
        startNext();
    });
    m_restJob->start();
}

void RunQueue::queueAccountTest(AccountTester* test)
{
    connect(test, &MailJob::finished, this, [this, test] {
        if (forgetAccountTest(test)) {
            quitIfAsked();
            startNext();
        }
    });
    // Gone without ending (its window closed under it): the queue goes on once that teardown is over.
    connect(test, &QObject::destroyed, this, [this, test] {
        if (forgetAccountTest(test)) QTimer::singleShot(0, this, &RunQueue::startNext);
    });
    m_testsWaiting.push_back(test);
    enqueue(Queued::AccountTest);
}

bool RunQueue::forgetAccountTest(AccountTester* test)
{
    if (test == m_testJob) {
        m_testJob = nullptr;
        return true;
    }
    const auto waiting = std::find(m_testsWaiting.begin(), m_testsWaiting.end(), test);
    if (waiting == m_testsWaiting.end()) return false;
    // Its place in the queue: as many tests before it there as in m_testsWaiting.
    auto before = waiting - m_testsWaiting.begin();
    for (auto place = m_queue.begin(); place != m_queue.end(); ++place)
        if (*place == Queued::AccountTest && before-- == 0) {
            m_queue.erase(place);
            break;
        }
    m_testsWaiting.erase(waiting);
    return false;
}

void RunQueue::syncPushed(const MailAccount& account)
{
    if (m_quit) return;
    for (const MailAccount& waiting : m_pushedWaiting)
        if (waiting.AccountId == account.AccountId) return;
    m_pushedWaiting.push_back(account);
    enqueue(Queued::PushedSync);
}

void RunQueue::startReceive(const MailAccount& account, bool pushed)
{
    if (!pushed) m_check.stop(Countdown::Receive);
    m_receiveAccount = account.EmailAddress;
    m_receivePushed = pushed;
    if (account.IncomingKind == MailAccount::Incoming::IMAP) {
        auto* sync = new ImapSync(m_session.dm(), account, account.AccountId, this);
        m_receiveJob = sync;
        // Comes from the mail worker: queued to this thread. Each batch of INBOX filed counts as mail
        // arrived, as a POP3 message stored does.
        connect(sync, &ImapSync::progress, this,
                [this, filed = 0](ImapSync::Stage stage, const QString& mailbox, int count) mutable {
                    if (stage == ImapSync::Stage::Fetching)
                        m_session.view().step(ReceiveJob::Stage::ListingIds, 0, 1);
                    if (stage != ImapSync::Stage::Filed) return;
                    const int arrived = count - std::exchange(filed, count);
                    MailView& view = m_session.view();
                    if (mailbox.compare(QLatin1String("INBOX"), Qt::CaseInsensitive) == 0) {
                        for (int i = 0; i < arrived; ++i)
                            view.messageStored(Tdm::pgInbox);
                    } else if (const int page = view.activeFolder(); arrived > 0 && page != Tdm::pgInbox) {
                        // Another role's mailbox: the page in view follows (it may be that one).
                        view.messageStored(page);
                    }
                });
    } else {
        auto* receive = new ReceiveJob(m_session.dm(), account, this);
        m_receiveJob = receive;
        // The view is asked each time: the window may hand over to another while the run goes.
        connect(receive, &ReceiveJob::progress, this, [this](ReceiveJob::Stage stage, int index, int count) {
            m_session.view().step(stage, index, count);
        });
        connect(receive, &ReceiveJob::messageStored, this,
                [this](int folder) { m_session.view().messageStored(folder); });
    }
    connect(m_receiveJob, &MailJob::finished, this, &RunQueue::receiveEnded);
    m_session.view().runStarted(RunResult::Job::Receive);
    emit runStarted(RunResult::Job::Receive);
    m_receiveJob->start();
}

void RunQueue::startSend()
{
    if (!m_pendingSend) {
        startNext();
        return;
    }
    m_session.view().runStarted(RunResult::Job::Send);
    m_sendJob = new SendJob(m_session.dm(), *m_pendingSend, this);
    connect(m_sendJob, &SendJob::progress, this,
            [this](SendJob::Stage stage) { m_session.view().step(stage); });
    connect(m_sendJob, &SendJob::finished, this, &RunQueue::sendEnded);
    emit runStarted(RunResult::Job::Send);
    m_sendJob->start();
}

void RunQueue::receiveEnded(const RunResult& result)
{
    std::exchange(m_receiveJob, nullptr)->deleteLater();
    // What the run filed goes into the search indexes now, off its way.
    m_session.folders()->indexInBackground();
    using Kind = MailResult::Kind;
    const Kind kind = result.error.kind;
    m_lastReceiveFailure = result.ok() || kind == Kind::Cancelled ? QString() : result.error.text;
    if (kind == Kind::LoginRefused || kind == Kind::Unreachable || kind == Kind::Tls)
        m_failedAccounts.insert(m_receiveAccount, result.error.text);
    else if (result.ok())
        m_failedAccounts.remove(m_receiveAccount);
    // A sync the server's push asked for comes again with the next change: no window for it.
    if (std::exchange(m_receivePushed, false) && MailView::howToShow(result) == MailView::Shown::ErrorDisplay)
        m_session.view().showStatus(
            QCoreApplication::translate("RunQueue", "Mail could not be received: %1").arg(result.error.text));
    else
        m_session.view().report(result);
    m_session.view().runEnded(result);
    emit receiveRunEnded();
    quitIfAsked();
    startNext();
}

void RunQueue::sendEnded(const RunResult& result)
{
    SendJob* job = std::exchange(m_sendJob, nullptr);
    job->deleteLater();
    // A Retry sends the same Drafts row under the same Message-ID.
    if (m_pendingSend) {
        m_pendingSend->draftRowId = job->message().draftRowId;
        m_pendingSend->messageId = job->message().messageId;
    }
    MailView& view = m_session.view();
    const bool sent = result.count > 0;
    // Not sent: the send error window (with its Retry) before the run's end shows.
    if (!sent) view.report(result);
    view.runEnded(result);
    // Sent, but not filed in Sent.
    if (sent) view.report(result);
    // The next message waiting, unless a Retry of this one comes first.
    if (!m_check.counting(Countdown::Send) && !m_queuedSends.isEmpty() && !m_quit) {
        m_pendingSend = m_queuedSends.takeFirst();
        view.runDue(RunResult::Job::Send);
        m_check.start(Countdown::Send);
    }
    emit sendRunEnded(sent);
    quitIfAsked();
    startNext();
}

void RunQueue::quitIfAsked()
{
    if (m_quit && !active()) std::exchange(m_quit, nullptr)();
}

void RunQueue::prepareSendReceive()
{
    if (active()) {
        // Never nested: one more receive after the run under way.
        enqueue(Queued::Receive);
        return;
    }
    m_check.prepareSendReceive();
}

bool RunQueue::startSend(ComposedMessage& message)
{
    try {
        holdForSending(m_session.dm(), message);
    } catch (const StoreError& e) {
        m_session.view().showError(
            QCoreApplication::translate(
                "RunQueue", "The message could not be kept in Drafts before sending, so it was not sent: %1")
                .arg(e.text()));
        return false;
    }
    m_session.view().runDue(RunResult::Job::Send);
    if (m_check.counting(Countdown::Send) || sendWaiting() || sending()) {
        // One message per run: this one waits its turn rather than take the place of one not yet gone.
        m_queuedSends.append(message);
        return true;
    }
    m_pendingSend = message;
    m_check.start(Countdown::Send);
    return true;
}

void RunQueue::retrySend()
{
    m_check.start(Countdown::Send);
}

void RunQueue::requestReceive()
{
    if (!receiving()) m_check.start(Countdown::Receive);
}

void RunQueue::cancelAll()
{
    m_check.stop(Countdown::SendReceive);
    m_session.view().runsCancelled();
    if (m_receiveJob) m_receiveJob->cancel();
}

void RunQueue::quitWhenIdle(std::function<void()> quit)
{
    m_queue.clear();
    m_pushedWaiting.clear();
    // A test waiting or under way ends now (it is stopped at once); its window says so.
    for (AccountTester* test : std::exchange(m_testsWaiting, {}))
        test->cancel();
    if (m_testJob) m_testJob->cancel();
    m_restWaiting.clear();
    if (m_restJob) m_restJob->cancel();
    if (!active()) {
        quit();
        return;
    }
    // The run stops before its next message; what it stored stays, and only what is on disk leaves the
    // server.
    if (m_receiveJob) m_receiveJob->cancel();
    if (m_sendJob) m_sendJob->cancel();
    m_quit = std::move(quit);
}

} // namespace qv
