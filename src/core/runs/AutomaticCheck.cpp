/*
 * Turns five QTimers into the chain that brings runs due: the repeating refresh timer starts the
 * account check, which starts the receive countdown, asks for a password or reports no account.
 * Each handler except the refresh one stops its own timer, so one start gives one timeout. The
 * class emits receiveDue, sendDue and sendReceiveStarting and calls the session's view; starting
 * the runs is left to others.
 */
#include "runs/AutomaticCheck.h"

#include "runs/Session.h"

namespace qv {

AutomaticCheck::AutomaticCheck(Session& session) : QObject(&session), m_session(session)
{
    // Each timer is parented to this object and none is single-shot, which is why the handlers
    // stop their own timer before anything else.
    auto timer = [this](int ms, void (AutomaticCheck::*handler)()) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    m_timerRefresh = timer(180000, &AutomaticCheck::timerRefreshTimer);
    m_timerMyAcc = timer(5000, &AutomaticCheck::timerMyAccTimer);
    m_timerRecvMail = timer(6000, &AutomaticCheck::timerRecvMailTimer);
    m_timerSndRecv = timer(2000, &AutomaticCheck::timerSndRecvTimer);
    m_timerSendMail = timer(3000, &AutomaticCheck::timerSendMailTimer);
}

QTimer* AutomaticCheck::countdown(Countdown countdown) const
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
        // Send, and any value outside the enum, falls through to the send timer, so every caller
        // gets a timer.
        break;
    }
    return m_timerSendMail;
}

bool AutomaticCheck::counting(Countdown c) const
{
    return countdown(c)->isActive();
}

int AutomaticCheck::countdownInterval(Countdown c) const
{
    return countdown(c)->interval();
}

void AutomaticCheck::setCountdownInterval(Countdown c, int ms)
{
    countdown(c)->setInterval(ms);
}

void AutomaticCheck::start(Countdown c)
{
    countdown(c)->start();
}

void AutomaticCheck::stop(Countdown c)
{
    countdown(c)->stop();
}

void AutomaticCheck::timerRefreshTimer()
{
    if (!m_timerRecvMail->isActive() && !m_session.view().accountWindowsShowing()) m_timerMyAcc->start();
}

void AutomaticCheck::timerMyAccTimer()
{
    // Stopped first: the account check runs once per start, whether it came from the refresh
    // countdown or from passwordEntered.
    m_timerMyAcc->stop();
    Tdm& dm = m_session.dm();
    bool accounts = false;
    try {
        accounts = dm.Account->active() && !dm.Account->isEmpty();
    } catch (const StoreError& e) {
        m_session.view().showError(e.text());
        // A store error ends this check only; the refresh timer keeps repeating, so the next
        // refresh tries again.
        return;
    }
    const MailAccount& account = m_session.account();
    // An OAuth account needs no password: a missing sign-in is said by the run itself.
    if (accounts && (!account.Password.isEmpty() || account.OAuth.enabled))
        m_timerRecvMail->start();
    else if (accounts)
        m_session.view().askPassword();
    else if (!m_session.view().accountWindowsShowing())
        m_session.view().noAccount();
}

void AutomaticCheck::timerRecvMailTimer()
{
    m_timerRecvMail->stop();
    emit receiveDue();
}

void AutomaticCheck::prepareSendReceive()
{
    m_sendReceivePrepared = true;
    m_session.view().sendReceivePreparing();
    m_timerSndRecv->start();
}

void AutomaticCheck::timerSndRecvTimer()
{
    m_timerSndRecv->stop();
    // Cleared before the signal, so sendReceivePrepared() already reads false for anything that
    // handles sendReceiveStarting.
    m_sendReceivePrepared = false;
    emit sendReceiveStarting();
    m_session.view().runDue(RunResult::Job::Receive);
    // Called directly: receiveDue follows at once, and a receive countdown already under way is
    // stopped instead of firing a second time.
    timerRecvMailTimer();
}

void AutomaticCheck::timerSendMailTimer()
{
    m_timerSendMail->stop();
    emit sendDue();
}

void AutomaticCheck::passwordEntered(const QString& password)
{
    m_session.setPassword(password);
    m_timerMyAcc->start();
}

} // namespace qv
