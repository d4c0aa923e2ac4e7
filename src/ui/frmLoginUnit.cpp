/*
 * Shows the password prompt and gives what the user types to the session's check: OK passes the
 * password on before accepting, and Cancel only rejects, so the check hears nothing from it.
 */
#include "frmLoginUnit.h"

#include "runs/Session.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

TfrmLogin::TfrmLogin(Session* session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(tr("Enter Network Password"));
    auto* form = new QFormLayout;
    edtServer = new QLineEdit(this);
    // The constructor sets no text in the server or user-name lines, and the server line cannot be
    // typed into.
    edtServer->setReadOnly(true);
    edtUserName = new QLineEdit(this);
    edtPassword = new QLineEdit(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Server:"), edtServer);
    form->addRow(tr("User Name:"), edtUserName);
    form->addRow(tr("Password:"), edtPassword);
    B1 = new QPushButton(tr("OK"), this);
    B2 = new QPushButton(tr("Cancel"), this);
    // As the default button, OK is pressed by Enter in any of the lines.
    B1->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(B1, QDialogButtonBox::AcceptRole);
    buttons->addButton(B2, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Please type your password for the incoming mail server."), this));
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(B1, &QPushButton::clicked, this, &TfrmLogin::B1Click);
    connect(B2, &QPushButton::clicked, this, &TfrmLogin::B2Click);
}

void TfrmLogin::B1Click()
{
    // The password reaches the check before accept(), so it is there by the time accepted is
    // emitted; the user-name line is not read.
    m_session->check().passwordEntered(edtPassword->text());
    accept();
}

void TfrmLogin::B2Click()
{
    reject();
}

} // namespace qv
