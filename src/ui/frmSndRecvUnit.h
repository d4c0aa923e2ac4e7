#pragma once

#include "store/DatasetModel.h"

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace qv {

class Session;

// "Send/Receive": the two tasks of the current account and their states while mail moves.
class TfrmSndRecv : public QDialog
{
    Q_OBJECT
  public:
    explicit TfrmSndRecv(Session* session, QWidget* parent = nullptr);

    QTabWidget* pages;
    QTableView* dbgAcc;
    QPushButton* btnStop; // Cancel All
    QPushButton* btnClose;
    QTimer* timerClose;

    void FormCreate();
    void FormShow();
    void btnStopClick();
    void timerCloseTimer();
    // The end of a receive run (the window is showing).
    void receiveRunFinished(bool sending);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void setTask(int row, const QString& tasks, const QString& status);
    Session* m_session;
    DatasetModel* m_model;
};

} // namespace qv
