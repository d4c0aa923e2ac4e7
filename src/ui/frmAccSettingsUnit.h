#pragma once

#include "store/DatasetModel.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace qv {

class Session;
class TfrmAcc;

// "Settings": the list of accounts, with the default one marked in its Type.
class TfrmAccSettings : public QDialog
{
    Q_OBJECT
  public:
    explicit TfrmAccSettings(Session* session, QWidget* parent = nullptr);

    QTableView* dbgAcc;
    QPushButton* AdvGlassButton3; // New...
    QPushButton* btnEdt;          // Change...
    QPushButton* btnSetAsDefault;
    QPushButton* btnDelete; // Remove
    QPushButton* btnImport;
    QPushButton* btnExport;
    QPushButton* B2;       // Close
    QLabel* lblRunFailure; // why the highlighted account's last receive failed, when it did

    // Runs with each editor before it is shown (tests fill it in).
    std::function<void(TfrmAcc*)> editorHook;

    void FormShow();
    void dbgAccClickCell(int row);
    void AdvGlassButton3Click();
    void btnEdtClick();
    void btnSetAsDefaultClick();
    void btnDeleteClick();
    // Export... and Import...: the file dialog opens from timerExeDlg, once the click is done.
    void btnExportClick();
    void btnImportClick();
    void timerExeDlgTimer();
    QTimer* timerExeDlg;
    // Runs with each file dialog before it is shown (tests answer it).
    std::function<void(QFileDialog*)> fileDialogHook;
    void FormClose();

    void done(int result) override;

    // The export's proposed file name for an account with this address: "<address>.qcfg".
    static QString proposedFileName(const QString& address);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void openEditor(const QString& mode);
    void setDefaultButton();
    void showRunFailure();
    Session* m_session;
    enum class FileCommand { None, Export, Import } m_fileCommand = FileCommand::None;
    DatasetModel* m_model;
};

} // namespace qv
