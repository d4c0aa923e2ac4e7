#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

class Session;

// "Enter Network Password": asks for the current account's password when none is stored.
class TfrmLogin : public QDialog
{
    Q_OBJECT
  public:
    explicit TfrmLogin(Session* session, QWidget* parent = nullptr);

    QLineEdit* edtServer;
    QLineEdit* edtUserName;
    QLineEdit* edtPassword;
    QPushButton* B1; // OK
    QPushButton* B2; // Cancel

    void B1Click();
    void B2Click();

  private:
    Session* m_session;
};

} // namespace qv
