#include "frmAccUnit.h"

#include "accounts/DefaultAccount.h"
#include "accounts/PasswordStore.h"
#include "accounts/PortNumber.h"
#include "StoreGuard.h"
#include "frmTestAccUnit.h"
#include "runs/Session.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

namespace {

QLineEdit* field(QWidget* parent, const QString& text = QString())
{
    auto* e = new QLineEdit(text, parent);
    e->setMinimumWidth(220);
    return e;
}

QLabel* hint(const QString& text)
{
    auto* l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return l;
}

} // namespace

TfrmAcc::TfrmAcc(Session* session, Mode mode, QWidget* parent) : QDialog(parent), m_session(session), m_mode(mode)
{
    setWindowTitle(QStringLiteral("Add/Edit Account"));
    edtName = field(this);
    edtEmailAddress = field(this);
    edtInMS = field(this);
    edtOutMS = field(this);
    edtUserName = field(this);
    edtPassword = field(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtSMTPPort = field(this, QStringLiteral("25"));
    edtPOP3Port = field(this, QStringLiteral("110"));
    cbSSLMode = new QComboBox(this);
    cbSSLMode->addItems({QStringLiteral("None"), QStringLiteral("Dedicated Port"), QStringLiteral("Use StartTLS")});
    cbSSLMode->setCurrentIndex(0);

    auto* user = new QGroupBox(QStringLiteral("User Info:"), this);
    auto* userForm = new QFormLayout(user);
    userForm->addRow(QStringLiteral("Your name:"), edtName);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(edtEmailAddress);
    addressRow->addWidget(hint(QStringLiteral("e.g. someone@example.com")));
    userForm->addRow(QStringLiteral("E-mail Address:"), addressRow);
    auto* servers = new QGroupBox(QStringLiteral("Server Information:"), this);
    auto* serverForm = new QFormLayout(servers);
    serverForm->addRow(QStringLiteral("Incoming mail server (POP3):"), edtInMS);
    serverForm->addRow(QStringLiteral("Outgoing mail server (SMTP):"), edtOutMS);
    serverForm->addRow(QStringLiteral("SMTP Port:"), edtSMTPPort);
    serverForm->addRow(QStringLiteral("POP3 Port:"), edtPOP3Port);
    serverForm->addRow(QStringLiteral("SSL Mode:"), cbSSLMode);
    lblPortError = new QLabel(this);
    lblPortError->setWordWrap(true);
    lblPortError->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblPortError->hide();
    serverForm->addRow(lblPortError);
    auto* logon = new QGroupBox(QStringLiteral("Logon Information:"), this);
    auto* logonForm = new QFormLayout(logon);
    auto* userRow = new QHBoxLayout;
    userRow->addWidget(edtUserName);
    userRow->addWidget(hint(QStringLiteral("e.g. someone@example.com")));
    logonForm->addRow(QStringLiteral("User Name:"), userRow);
    logonForm->addRow(QStringLiteral("Password:"), edtPassword);
    lblKeyring = new QLabel(QStringLiteral("No keyring is available: the password will be kept only until Quorvane closes."), this);
    lblKeyring->setWordWrap(true);
    lblKeyring->setStyleSheet(QStringLiteral("color: #a05a00;"));
    lblKeyring->hide();
    logonForm->addRow(lblKeyring);

    auto* test = new QGroupBox(QStringLiteral("Test account settings"), this);
    auto* testColumn = new QVBoxLayout(test);
    auto* testText = new QLabel(QStringLiteral("After filling out the information on this screen, we recommend you test your "
                                               "account by clicking the button below. (Requires network connection)"),
                                test);
    testText->setWordWrap(true);
    btnSetAsDefault = new QPushButton(QStringLiteral("Test account settings..."), test);
    testColumn->addWidget(testText);
    testColumn->addWidget(btnSetAsDefault, 0, Qt::AlignLeft);
    testColumn->addStretch(1);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setEnabled(false);
    btnOK->setDefault(true);
    B2 = new QPushButton(QStringLiteral("Cancel"), this);

    auto* heading = new QLabel(QStringLiteral("<b>E-mail Settings</b><br>Each of this settings are required to get your "
                                              "e-mail account working."),
                               this);
    auto* left = new QVBoxLayout;
    left->addWidget(user);
    left->addWidget(servers);
    left->addWidget(logon);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addWidget(test, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(B2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    for (QLineEdit* e : {edtOutMS, edtUserName, edtPassword, edtSMTPPort, edtPOP3Port})
        connect(e, &QLineEdit::textChanged, this, &TfrmAcc::edtChange);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAcc::btnOKClick);
    connect(btnSetAsDefault, &QPushButton::clicked, this, &TfrmAcc::btnSetAsDefaultClick);
    connect(B2, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

void TfrmAcc::FormShow()
{
    if (m_mode == Mode::Edit) guarded(m_session->view(), [&] {
        Dataset* a = m_session->dm.Account;
        auto load = [a](QLineEdit* e, const char* column) {
            const QVariant v = a->value(QLatin1String(column));
            if (!v.isNull()) e->setText(v.toString());
        };
        load(edtName, "YourName");
        load(edtEmailAddress, "EmailAddress");
        load(edtInMS, "POP3");
        load(edtPOP3Port, "POP3Port");
        const QVariant ssl = a->value(QStringLiteral("SSLMode"));
        if (!ssl.isNull()) cbSSLMode->setCurrentIndex(qBound(0, ssl.toInt(), 2));
        load(edtOutMS, "SMTP");
        load(edtSMTPPort, "SMTPPort");
        load(edtUserName, "Username");
        if (const auto password = storedPassword(a)) edtPassword->setText(*password);
    });
    lblKeyring->setVisible(!PasswordStore::keyringAvailable());
}

MailAccount TfrmAcc::typedAccount() const
{
    MailAccount a;
    a.YourName = edtName->text();
    a.EmailAddress = edtEmailAddress->text();
    a.POP3 = edtInMS->text();
    a.POP3Port = edtPOP3Port->text();
    a.SMTP = edtOutMS->text();
    a.SMTPPort = edtSMTPPort->text();
    a.Username = edtUserName->text();
    a.Password = edtPassword->text();
    a.SSLMode = cbSSLMode->currentIndex();
    return a;
}

void TfrmAcc::btnSetAsDefaultClick()
{
    // Each step reads the fields as they are at that moment.
    TfrmTestAcc test(m_session, [this] { return typedAccount(); }, this);
    if (testHook) testHook(&test);
    test.exec();
}

QString TfrmAcc::portProblem() const
{
    // Said while typing: a wrong port would otherwise show only as a failed Send/Receive.
    QStringList wrong;
    if (!portNumber(edtSMTPPort->text())) wrong << QStringLiteral("SMTP port");
    if (!portNumber(edtPOP3Port->text())) wrong << QStringLiteral("POP3 port");
    if (wrong.isEmpty()) return {};
    return QStringLiteral("The %1 must be a number from 1 to 65535, digits only.").arg(wrong.join(QStringLiteral(" and the ")));
}

void TfrmAcc::edtChange()
{
    const QString problem = portProblem();
    lblPortError->setText(problem);
    lblPortError->setVisible(!problem.isEmpty());
    btnOK->setEnabled(problem.isEmpty() && !edtOutMS->text().isEmpty() && !edtUserName->text().isEmpty() &&
                      !edtPassword->text().isEmpty());
}

void TfrmAcc::btnOKClick()
{
    if (!portProblem().isEmpty()) return; // OK is off meanwhile; a click queued before that changes nothing
    QApplication::setOverrideCursor(Qt::BusyCursor);
    Dataset* a = m_session->dm.Account;
    try {
        const bool editing = m_mode == Mode::Edit;
        if (editing)
            a->edit();
        else
            a->insert();
        // The first account is the default one; an edited account keeps the mark it had, so changing the
        // default account's settings does not silently hand the default to another row.
        bool isDefault = a->state() == Dataset::State::Insert && a->recordCount() == 0;
        if (editing)
            isDefault = a->value(QStringLiteral("Type")).toString().startsWith(kDefaultAccountType, Qt::CaseInsensitive);
        a->setValue(QStringLiteral("Type"), isDefault ? kDefaultAccountType : kAccountType);
        a->setValue(QStringLiteral("YourName"), edtName->text());
        a->setValue(QStringLiteral("EmailAddress"), edtEmailAddress->text());
        a->setValue(QStringLiteral("POP3"), edtInMS->text());
        a->setValue(QStringLiteral("POP3Port"), edtPOP3Port->text());
        a->setValue(QStringLiteral("SSLMode"), cbSSLMode->currentIndex());
        a->setValue(QStringLiteral("SMTP"), edtOutMS->text());
        a->setValue(QStringLiteral("SMTPPort"), edtSMTPPort->text());
        a->setValue(QStringLiteral("Username"), edtUserName->text());
        // The password goes to the keyring, never into the data file.
        a->setValue(QStringLiteral("Password"), QVariant());
        a->post();
        PasswordStore::save(accountKey(a), edtPassword->text());
    } catch (const StoreError& e) {
        // Nothing half-typed stays in the query.
        try {
            if (a->active() && a->state() != Dataset::State::Browse) a->cancel();
        } catch (const StoreError&) {
        }
        QApplication::restoreOverrideCursor();
        m_session->view().showError(e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    accept();
}

} // namespace qv
