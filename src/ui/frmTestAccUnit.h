#pragma once

#include "runs/AccountTest.h"
#include "store/DatasetModel.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace qv {

class Session;

// "Test Account Settings": logs on to both servers with the values typed in the account editor.
class TfrmTestAcc : public QDialog
{
    Q_OBJECT
  public:
    TfrmTestAcc(Session* session, std::function<MailAccount()> typedValues, QWidget* parent = nullptr);

    AccountTester* tester;
    QTabWidget* pages;
    QTableView* dbgAcc;
    QPlainTextEdit* memoErr;
    QPushButton* btnStop;
    QPushButton* btnClose;
    // "Some errors occurred...": shown once a step has failed.
    QLabel* lblErrors;
    // That the test sends a real message, which then arrives in the Inbox.
    QLabel* lblSends;
    // Where the test is: waiting for a mail run under way, the step it is at, how it ended.
    QLabel* lblState;

    void btnStopClick();

    // Only "Close" leaves the window.
    void reject() override {}

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showStage(AccountTester::Stage stage);
    void showEnd(const RunResult& result);
    Session* m_session;
    bool m_queued = false;
};

} // namespace qv
