#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "accounts/MailAccount.h"

namespace qv {

class Session;

// "Add/Edit Account": one account's settings.
class TfrmAcc : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Add, Edit };
    // Edit: the account list's current account; Add: a new one.
    TfrmAcc(Session* session, Mode mode, QWidget* parent = nullptr);

    QLineEdit* edtName;
    QLineEdit* edtEmailAddress;
    QLineEdit* edtInMS;
    QLineEdit* edtOutMS;
    QLineEdit* edtUserName;
    QLineEdit* edtPassword;
    QLineEdit* edtSMTPPort;
    QLineEdit* edtPOP3Port;
    QComboBox* cbSSLMode;
    QPushButton* btnOK;
    QPushButton* B2;
    QPushButton* btnSetAsDefault; // "Test account settings..."
    // Says, once, that a typed password cannot be kept beyond this run.
    QLabel* lblKeyring;
    // Says which port is not one (1-65535, digits only); OK stays off meanwhile.
    QLabel* lblPortError;

    void FormShow();
    void btnOKClick();
    // "Test account settings...": tests the values typed here, saved or not.
    void btnSetAsDefaultClick();
    // The values as typed now.
    MailAccount typedAccount() const;
    // Runs with each account test window before it is shown (tests drive it).
    std::function<void(QDialog*)> testHook;
    void edtChange();

private:
    QString portProblem() const;
    Session* m_session;
    Mode m_mode;
};

} // namespace qv
