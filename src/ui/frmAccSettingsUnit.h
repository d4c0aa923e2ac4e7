#pragma once

#include "store/DatasetModel.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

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

    void FormShow();
    void dbgAccClickCell(int row);
    void AdvGlassButton3Click();
    void btnEdtClick();
    void btnSetAsDefaultClick();
    void btnDeleteClick();
    // Export... and Import...: the file dialog opens from timerExeDlg, once the click is done. The editor and
    // the file dialogs are modal to this window and run no loop of their own.
    void btnExportClick();
    void btnImportClick();
    void timerExeDlgTimer();
    QTimer* timerExeDlg;
    void FormClose();

    void done(int result) override;

    // The export's proposed file name for an account with this address: "<address>.qcfg".
    static QString proposedFileName(const QString& address);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void openEditor(const QString& mode);
    // The file dialog of Export... or Import..., opened; chosen hears the file picked when it was accepted.
    void chooseFile(QFileDialog* dialog, void (TfrmAccSettings::*chosen)(const QString&));
    void exportTo(const QString& file);
    void importFrom(const QString& file);
    void setDefaultButton();
    void showRunFailure();
    Session* m_session;
    enum class FileCommand { None, Export, Import } m_fileCommand = FileCommand::None;
    DatasetModel* m_model;
};

} // namespace qv
