#pragma once

#include "store/DatasetModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace qv {

class Session;

// "Options": the safe and blocked sender lists, the accounts and the signature, the data folder, the
// language.
class TfrmOptions : public QDialog
{
    Q_OBJECT
  public:
    explicit TfrmOptions(Session* session, QWidget* parent = nullptr);

    QTabWidget* pages;
    QTableView* dbgSafeSenders;
    QTableView* DBAdvGrid1;       // blocked senders
    QPushButton* AdvGlassButton3; // New... (safe)
    QPushButton* btnEdt;
    QPushButton* btnDelete;
    QPushButton* AdvGlassButton1; // New... (blocked)
    QPushButton* btnEdt_BlockedSenders;
    QPushButton* btnDelete_BlockedSenders;
    QPushButton* AdvGlassButton2; // E-mail Accounts
    QPlainTextEdit* memoSign;
    QCheckBox* chSign;
    QLabel* lblPath;
    QPushButton* AdvGlassButton4; // Change Path
    QComboBox* cbLanguage;        // taken at the next start
    QPushButton* B2;              // Close
    QTimer* timerDlg;

    void FormShow();
    void newEntry(Dataset* list);
    void editEntry(Dataset* list);
    void removeEntry(Dataset* list);
    void chSignClick();
    void timerDlgTimer();
    void FormClose();
    void done(int result) override;

    // Tests: a stage hook for the folder move.
    std::function<void(const QString&)> moveStage;
    // "E-mail Accounts" opens the account list through the main window's command.
    std::function<void()> openAccounts;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void moveDataFolder(const QString& folder);
    QTableView* listGrid(Dataset* list, const QString& title);
    Session* m_session;
    bool m_shown = false;
};

} // namespace qv
