#pragma once

#include "store/DatasetModel.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace qv {

class Session;

// "Address Book": the contacts; opened from the composer's To... or Cc..., "Insert" (also Enter) puts the
// ticked ones there, or the highlighted one when none is ticked. Ticks last for one opening.
class TfrmAdrsBook : public QDialog
{
    Q_OBJECT
  public:
    // target: the composer field "Insert" fills (its To or its Cc), or null: no Insert.
    TfrmAdrsBook(Session* session, QLineEdit* target, QWidget* parent = nullptr);

    QTableView* DBG;
    QPushButton* btnAdd;
    QPushButton* btnEdt;
    QPushButton* btnDelete;
    QPushButton* btnImport;
    QPushButton* btnExport;
    QPushButton* B1; // Insert
    QPushButton* B2; // Close
    QLineEdit* edtSearch;
    QWidget* pnWt;
    QTimer* timerSearch;
    QTimer* timerExeDlg;
    QString ContactEditMode;

    void FormShow();
    void openContact(const QString& mode);
    void btnDeleteClick();
    void timerSearchTimer();
    void B1Click();
    void timerExeDlgTimer();
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setButtons(bool rows);
    // Kept by the main window for the next time: a file dialog going away writes and syncs Qt's settings
    // file on the window thread.
    QFileDialog& fileDialog(const QString& name, const std::function<void(QFileDialog&)>& setUp);
    Session* m_session;
    QLineEdit* m_target;
    DatasetModel* m_model;
    enum class FileCommand { None, Export, Import } m_fileCommand = FileCommand::None;
};

} // namespace qv
