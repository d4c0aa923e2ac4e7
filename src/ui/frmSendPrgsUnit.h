#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace qv {

class Session;

// The send error window: what went wrong, and Retry, Back to Email or Cancel.
class TfrmSendPrgs : public QDialog
{
    Q_OBJECT
  public:
    enum Choice { Cancel = 0, Retry = 1, BackToEmail = 2 };

    explicit TfrmSendPrgs(Session* session, QWidget* parent = nullptr);

    QWidget* pnErr;
    QLabel* lblError;             // "Error:" and the reason
    QPushButton* AdvGlassButton2; // Retry
    QPushButton* AdvGlassButton1; // Back to Email
    QPushButton* AdvGlassButton4; // Cancel
    QTimer* timerSHWfrmMsg;

    // Shows the error page with the reason of the failed send.
    void showFailure(const QString& error);
    void AdvGlassButton2Click();
    void AdvGlassButton1Click();

  signals:
    // timerSHWfrmMsg fired: the composer shows again.
    void backToEmail();

  private:
    Session* m_session;
};

} // namespace qv
