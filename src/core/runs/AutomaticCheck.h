#pragma once

#include <QObject>
#include <QTimer>

namespace qv {

class Session;

// The countdowns that bring runs due: the automatic check (Refresh, 180 s, repeating -> AccountCheck, 5 s ->
// Receive, 6 s -> the receive run), Send/Receive (2 s) and the composer's Send and Retry (3 s). It only says
// when a run is due; the run queue decides when it starts.
class AutomaticCheck : public QObject
{
    Q_OBJECT
  public:
    explicit AutomaticCheck(Session& session);

    enum class Countdown { Refresh, AccountCheck, Receive, SendReceive, Send };
    bool counting(Countdown countdown) const;
    int countdownInterval(Countdown countdown) const;
    void setCountdownInterval(Countdown countdown, int ms);
    void start(Countdown countdown);
    void stop(Countdown countdown);

    // The window is up: the automatic check starts counting.
    void startAutomaticCheck() { start(Countdown::Refresh); }
    // Send/Receive pressed with no run going: the countdown to its run.
    void prepareSendReceive();
    // Send/Receive was pressed and its countdown has not yet come to its run (a click then only shows the
    // send/receive window).
    bool sendReceivePrepared() const { return m_sendReceivePrepared; }
    // The password window's OK.
    void passwordEntered(const QString& password);

    void timerRefreshTimer();
    void timerMyAccTimer();
    // The receive run comes due.
    void timerRecvMailTimer();
    void timerSndRecvTimer();
    void timerSendMailTimer();

  signals:
    void receiveDue();
    void sendDue();
    // timerSndRecv fired: the run is about to start.
    void sendReceiveStarting();

  private:
    QTimer* countdown(Countdown countdown) const;

    Session& m_session;
    QTimer* m_timerRefresh;
    QTimer* m_timerMyAcc;
    QTimer* m_timerRecvMail;
    QTimer* m_timerSndRecv;
    QTimer* m_timerSendMail;
    bool m_sendReceivePrepared = false;
};

} // namespace qv
