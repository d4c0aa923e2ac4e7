#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

class Session;

// "Add New Contact": one contact, added ("Insert") or the current one changed ("Edit").
class TfrmAddNCn : public QDialog
{
    Q_OBJECT
  public:
    TfrmAddNCn(Session* session, const QString& ContactEditMode, QWidget* parent = nullptr);
    QLineEdit* edtName;
    QLineEdit* edtEmail;
    QLineEdit* edtPNo;
    QPushButton* B1; // OK
    QPushButton* B2; // Cancel
    void FormShow();
    void B1Click();

  private:
    Session* m_session;
    QString m_mode;
    qint64 m_row = 0;
};

} // namespace qv
