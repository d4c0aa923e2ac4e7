/*
 * Edits one account from the session's Account dataset, or adds one. The constructor builds the
 * groups, lays them out, sets the tab order and connects the controls; FormShow then loads the
 * current row and its OAuth settings, and the change handlers are called once so visibility and
 * enabling match the loaded values. Each field change runs edtChange, which checks the ports and
 * switches OK. The settings finder, the certificate check, the OAuth sign-in and the gpg key work
 * all answer later, set their labels and call grow. OK writes the fields into the dataset and then
 * stores the OAuth settings, the password and the tokens under the account's key; Cancel undoes
 * sign-ins and certificate pins made here.
 */
#include "frmAccUnit.h"

#include "WindowParts.h"

#include "StoreGuard.h"
#include "accounts/CertificatePins.h"
#include "accounts/DefaultAccount.h"
#include "accounts/OAuthSignIn.h"
#include "accounts/OAuthTokens.h"
#include "accounts/PasswordStore.h"
#include "accounts/PortNumber.h"
#include "accounts/SettingsFinder.h"
#include "frmCertUnit.h"
#include "frmTestAccUnit.h"
#include "runs/Session.h"
#include "runs/Worker.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyleOption>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace qv {

namespace {

QLineEdit* field(QWidget* parent, const QString& text = QString())
{
    // Every line edit made through field is at least 220 pixels wide.
    auto* e = new QLineEdit(text, parent);
    e->setMinimumWidth(220);
    return e;
}

// A wrapped label that got longer needs the window to grow with it, or its lines are cut off. A form row
// that spans both columns gives its label the height of the width the form first thought of, not of the
// width it is given: each wrapped label asks for the lines its own width needs.
void grow(QWidget* window)
{
    // Returns at once for a hidden window, so the calls made from the constructor before open()
    // change no sizes.
    if (!window->isVisible()) return;
    const auto labels = window->findChildren<QLabel*>();
    // Minimum heights are first reset to 0, so the layout can settle the label widths without the
    // old heights holding them.
    for (QLabel* l : labels)
        if (l->wordWrap()) l->setMinimumHeight(0);
    window->layout()->activate();
    for (QLabel* l : labels)
        if (l->wordWrap() && l->isVisible()) l->setMinimumHeight(l->heightForWidth(l->width()));
    window->layout()->activate();
    // The comfortable height too: rows squeezed to their minimum would crowd the fields.
    window->resize(window->width(), std::max({window->height(), window->heightForWidth(window->width()),
                                              window->sizeHint().height()}));
}

QLabel* hint(const QString& text)
{
    // The label has no parent here. The layout it is added to gives it one.
    auto* l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return l;
}

} // namespace

TfrmAcc::TfrmAcc(Session* session, Mode mode, QWidget* parent)
    : QDialog(parent), m_session(session), m_mode(mode)
{
    setWindowTitle(tr("Add/Edit Account"));
    edtName = field(this);
    edtEmailAddress = field(this);
    edtInMS = field(this);
    edtOutMS = field(this);
    edtUserName = field(this);
    edtPassword = field(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    // 25 and 110 are the customary plain SMTP and POP3 ports. They match SSL mode None and POP3,
    // which are selected below.
    edtSMTPPort = field(this, QStringLiteral("25"));
    edtPOP3Port = field(this, QStringLiteral("110"));
    cbSSLMode = new QComboBox(this);
    // The index is the stored SSLMode value: 0 None, 1 Dedicated Port, 2 StartTLS. btnOKClick
    // stores currentIndex, and FormShow clamps a loaded value to 0..2.
    cbSSLMode->addItems({tr("None"), tr("Dedicated Port"), tr("Use StartTLS")});
    cbSSLMode->setCurrentIndex(0);
    cbIncoming = new QComboBox(this);
    // Index 0 is POP3 and index 1 is IMAP; typedIncoming and FormShow both rely on that order.
    cbIncoming->addItems(
        {incomingText(MailAccount::Incoming::POP3), incomingText(MailAccount::Incoming::IMAP)});
    cbIncoming->setToolTip(
        tr("POP3 takes the mail from the server; with IMAP the server keeps it and this computer "
           "keeps a copy"));

    // Made in this order, top to bottom of each column.
    const QList<QGroupBox*> left{buildUserGroup(), buildServerGroup(), buildLogonGroup()};
    const QList<QGroupBox*> right{buildTestGroup(), buildDeliveryGroup()};
    // layOut creates btnOK and B2, so it must run before orderTabs and connectControls, which use
    // them.
    layOut(left, right, buildPgpGroup());
    orderTabs();
    connectControls();
    // FormShow sets the combo boxes with their signals blocked. The handlers after it are
    // therefore called directly, so that rows, labels and enabling match the loaded values.
    FormShow();
    cbAuthChange();
    chkLeaveOnServerClick();
    cbIncomingChange();
    refreshPgpKeys();
}

QGroupBox* TfrmAcc::buildUserGroup()
{
    auto* user = new QGroupBox(tr("User Info:"), this);
    auto* userForm = new QFormLayout(user);
    userForm->addRow(tr("Your name:"), edtName);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(edtEmailAddress);
    addressRow->addWidget(hint(tr("e.g. someone@example.com")));
    userForm->addRow(tr("E-mail Address:"), addressRow);
    btnFindSettings = new QPushButton(tr("Find settings"), user);
    btnFindSettings->setToolTip(tr("Looks up the servers for this address: the provider's configuration "
                                   "document, its DNS records, then the usual server names"));
    lblFound = new QLabel(user);
    lblFound->setWordWrap(true);
    lblFound->setTextFormat(Qt::PlainText);
    lblFound->hide();
    btnUsePlain = new QPushButton(tr("Use unencrypted connections anyway"), user);
    btnUsePlain->hide();
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(btnFindSettings);
    findRow->addWidget(btnUsePlain);
    findRow->addStretch(1);
    // A row with an empty label puts the buttons under the field column. lblFound, added without a
    // label, spans both columns.
    userForm->addRow(QString(), findRow);
    userForm->addRow(lblFound);
    return user;
}

QGroupBox* TfrmAcc::buildServerGroup()
{
    auto* servers = new QGroupBox(tr("Server Information:"), this);
    auto* serverForm = new QFormLayout(servers);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(cbIncoming);
    kindRow->addStretch(1);
    serverForm->addRow(tr("Incoming:"), kindRow);
    // These two labels are members because cbIncomingChange renames them after the incoming kind.
    m_lblInMS = new QLabel(tr("Incoming mail server (POP3):"), servers);
    m_lblInPort = new QLabel(tr("POP3 Port:"), servers);
    serverForm->addRow(m_lblInMS, edtInMS);
    serverForm->addRow(tr("Outgoing mail server (SMTP):"), edtOutMS);
    serverForm->addRow(tr("SMTP Port:"), edtSMTPPort);
    // edtPOP3Port holds the incoming port for both POP3 and IMAP, despite its name.
    serverForm->addRow(m_lblInPort, edtPOP3Port);
    serverForm->addRow(tr("SSL Mode:"), cbSSLMode);
    lblPortError = new QLabel(this);
    lblPortError->setWordWrap(true);
    lblPortError->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblPortError->hide();
    serverForm->addRow(lblPortError);
    return servers;
}

QGroupBox* TfrmAcc::buildLogonGroup()
{
    auto* logon = new QGroupBox(tr("Logon Information:"), this);
    auto* logonForm = new QFormLayout(logon);
    auto* userRow = new QHBoxLayout;
    userRow->addWidget(edtUserName);
    userRow->addWidget(hint(tr("e.g. someone@example.com")));
    logonForm->addRow(tr("User Name:"), userRow);
    cbAuth = new QComboBox(logon);
    // Index 1 is OAuth; cbAuthChange, typedOAuth, edtChange and showSignInState all test for it.
    cbAuth->addItems({tr("Password"), tr("OAuth 2.0 (sign in with the provider)")});
    logonForm->addRow(tr("Log on with:"), cbAuth);
    logonForm->addRow(tr("Password:"), edtPassword);
    // One form for all rows, so every field lines up; the OAuth rows show only for OAuth, the endpoint rows
    // only for the custom provider.
    m_logonForm = logonForm;
    addOAuthRows(logon);
    lblKeyring = new QLabel(
        tr("No keyring is available: the password will be kept only until Quorvane closes."), this);
    lblKeyring->setWordWrap(true);
    lblKeyring->setStyleSheet(QStringLiteral("color: #a05a00;"));
    lblKeyring->hide();
    logonForm->addRow(lblKeyring);
    return logon;
}

void TfrmAcc::addOAuthRows(QGroupBox* logon)
{
    cbProvider = new QComboBox(logon);
    for (const OAuthProvider& p : OAuthProvider::presets())
        cbProvider->addItem(p.name, p.id);
    m_logonForm->addRow(tr("Provider:"), cbProvider);
    edtClientId = field(logon);
    edtClientSecret = field(logon);
    edtClientSecret->setPlaceholderText(tr("only if the provider gave one"));
    m_logonForm->addRow(tr("Client id:"), edtClientId);
    m_logonForm->addRow(tr("Client secret:"), edtClientSecret);
    edtAuthUrl = field(logon);
    edtAuthUrl->setPlaceholderText(QStringLiteral("https://"));
    edtTokenUrl = field(logon);
    edtTokenUrl->setPlaceholderText(QStringLiteral("https://"));
    edtScope = field(logon);
    cbMechanism = new QComboBox(logon);
    // Index 0 is XOAUTH2 and index 1 is OAUTHBEARER, matching the choice FormShow makes from the
    // stored mechanism.
    cbMechanism->addItems({QStringLiteral("XOAUTH2"), QStringLiteral("OAUTHBEARER")});
    m_logonForm->addRow(tr("Authorization URL:"), edtAuthUrl);
    m_logonForm->addRow(tr("Token URL:"), edtTokenUrl);
    m_logonForm->addRow(tr("Scopes:"), edtScope);
    m_logonForm->addRow(tr("Mechanism:"), cbMechanism);
    btnSignIn = new QPushButton(tr("Sign in"), logon);
    lblSignIn = new QLabel(logon);
    lblSignIn->setWordWrap(true);
    lblSignIn->setTextFormat(Qt::PlainText);
    // The sign-in button takes the label side of its row, and the status text sits in the field
    // column next to it.
    m_logonForm->addRow(btnSignIn, lblSignIn);
    signIn = new OAuthSignIn(this);
}

QGroupBox* TfrmAcc::buildTestGroup()
{
    auto* test = new QGroupBox(tr("Test account settings"), this);
    auto* testColumn = new QVBoxLayout(test);
    auto* testText =
        new QLabel(tr("After filling out the information on this screen, we recommend you test your "
                      "account by clicking the button below. (Requires network connection)"),
                   test);
    testText->setWordWrap(true);
    // btnSetAsDefault is this group's test button: its click opens the test window through
    // btnSetAsDefaultClick.
    btnSetAsDefault = new QPushButton(tr("Test account settings..."), test);
    testColumn->addWidget(testText);
    testColumn->addWidget(btnSetAsDefault, 0, Qt::AlignLeft);
    btnCertificates = new QPushButton(tr("Check server certificates..."), test);
    lblCertificates = new QLabel(test);
    lblCertificates->setWordWrap(true);
    lblCertificates->setTextFormat(Qt::PlainText);
    lblCertificates->hide();
    testColumn->addSpacing(12);
    testColumn->addWidget(btnCertificates, 0, Qt::AlignLeft);
    testColumn->addWidget(lblCertificates);
    testColumn->addStretch(1);
    return test;
}

QGroupBox* TfrmAcc::buildDeliveryGroup()
{
    auto* delivery = new QGroupBox(tr("Delivery:"), this);
    auto* deliveryColumn = new QVBoxLayout(delivery);
    chkLeaveOnServer = new QCheckBox(tr("Leave a copy of messages on the server"), delivery);
    chkLeaveOnServer->setToolTip(
        tr("Received messages stay on the incoming mail server; each one is still received "
           "only once"));
    chkRemoveAfter = new QCheckBox(tr("Remove from server after"), delivery);
    spnRemoveDays = new QSpinBox(delivery);
    // The day count matters only while Remove from server after is checked; otherwise typedAccount
    // and btnOKClick store 0. FormShow overwrites the default of 14 only with a stored count above
    // 0.
    spnRemoveDays->setRange(1, 3650);
    spnRemoveDays->setValue(14);
    spnRemoveDays->setSuffix(tr(" days"));
    spnRemoveDays->setAccessibleName(tr("Days before a message is removed from the server"));
    chkRemoveWhenDeleted = new QCheckBox(tr("Remove from server when deleted from Trash"), delivery);
    chkRemoveWhenDeleted->setToolTip(
        tr("A message you delete for good here is removed from the server by the next receive"));
    auto* daysRow = new QHBoxLayout;
    // The 20-pixel indent places both removal rows under Leave a copy, which switches them on and
    // off.
    daysRow->setContentsMargins(20, 0, 0, 0);
    daysRow->addWidget(chkRemoveAfter);
    daysRow->addWidget(spnRemoveDays);
    daysRow->addStretch(1);
    auto* deletedRow = new QHBoxLayout;
    deletedRow->setContentsMargins(20, 0, 0, 0);
    deletedRow->addWidget(chkRemoveWhenDeleted);
    // One of the two shows: what POP3 does with the server's copy, or how IMAP fetches.
    m_pop3Delivery = new QWidget(delivery);
    auto* pop3Column = new QVBoxLayout(m_pop3Delivery);
    pop3Column->setContentsMargins(0, 0, 0, 0);
    pop3Column->addWidget(chkLeaveOnServer);
    pop3Column->addLayout(daysRow);
    pop3Column->addLayout(deletedRow);
    m_imapDelivery = new QWidget(delivery);
    auto* imapColumn = new QVBoxLayout(m_imapDelivery);
    imapColumn->setContentsMargins(0, 0, 0, 0);
    auto* keeps = new QLabel(tr("The IMAP server keeps the mail; a message deleted here is deleted "
                                "there."),
                             m_imapDelivery);
    keeps->setWordWrap(true);
    spnWholeUpTo = new QSpinBox(m_imapDelivery);
    // The range is 0 to 1048576 KB in steps of 256. The starting value is the one a default
    // MailAccount holds, so Add starts from that default.
    spnWholeUpTo->setRange(0, 1024 * 1024);
    spnWholeUpTo->setSingleStep(256);
    spnWholeUpTo->setValue(MailAccount().WholeUpToKB);
    spnWholeUpTo->setSuffix(tr(" KB"));
    spnWholeUpTo->setAccessibleName(tr("Fetch messages whole up to, in KB"));
    spnWholeUpTo->setToolTip(tr("Larger messages are fetched header first, the rest when you open them"));
    auto* wholeRow = new QHBoxLayout;
    wholeRow->addWidget(new QLabel(tr("Fetch messages whole up to"), m_imapDelivery));
    wholeRow->addWidget(spnWholeUpTo);
    wholeRow->addStretch(1);
    imapColumn->addWidget(keeps);
    imapColumn->addLayout(wholeRow);
    deliveryColumn->addWidget(m_pop3Delivery);
    deliveryColumn->addWidget(m_imapDelivery);
    return delivery;
}

QGroupBox* TfrmAcc::buildPgpGroup()
{
    auto* box = new QGroupBox(tr("OpenPGP"), this);
    auto* grid = new QGridLayout(box);
    cbPgpKey = new QComboBox(box);
    cbPgpKey->setAccessibleName(tr("OpenPGP key for this address"));
    // A key's entry (its id, user id and date) is long: the window widens to show it whole, as far as the
    // screen lets it; what still does not fit is in the list's tip.
    cbPgpKey->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbPgpKey->setMinimumContentsLength(24);
    // The cap is two thirds of the available width of the screen the window is on at the moment
    // the group is built. widenPgpKeys never goes past it.
    cbPgpKey->setMaximumWidth(screen()->availableGeometry().width() * 2 / 3);
    btnGenerateKey = new QPushButton(tr("Generate key"), box);
    btnGenerateKey->setToolTip(
        tr("Makes a new key for this address in your GnuPG keyring; GnuPG asks for its "
           "passphrase"));
    auto* keyLabel = new QLabel(tr("Key:"), box);
    keyLabel->setBuddy(cbPgpKey);
    grid->addWidget(keyLabel, 0, 0);
    // The combo box spans columns 1 and 2. Column 2 is the one that stretches, so the Generate key
    // button keeps its width.
    grid->addWidget(cbPgpKey, 0, 1, 1, 2);
    grid->addWidget(btnGenerateKey, 0, 3);
    chkPgpSign = new QCheckBox(tr("Sign messages by default"), box);
    chkPgpEncrypt = new QCheckBox(tr("Encrypt when every recipient has a key"), box);
    grid->addWidget(chkPgpSign, 1, 1);
    grid->addWidget(chkPgpEncrypt, 1, 2);
    lblPgp = new QLabel(box);
    lblPgp->setWordWrap(true);
    lblPgp->setTextFormat(Qt::PlainText);
    lblPgp->hide();
    grid->addWidget(lblPgp, 2, 1, 1, 3);
    grid->setColumnStretch(2, 1);
    // The tooltip always carries the current entry's full text, for entries cut off by the width
    // cap.
    connect(cbPgpKey, &QComboBox::currentTextChanged, cbPgpKey, &QComboBox::setToolTip);
    return box;
}

// The groups in two columns (the right one's first group takes the spare height) and one across both, under
// the heading and above the window's buttons.
void TfrmAcc::layOut(const QList<QGroupBox*>& leftGroups, const QList<QGroupBox*>& rightGroups,
                     QGroupBox* across)
{
    btnOK = new QPushButton(tr("OK"), this);
    // OK stays off until edtChange finds valid ports, an outgoing server, a user name and a way to
    // log on.
    btnOK->setEnabled(false);
    btnOK->setDefault(true);
    B2 = new QPushButton(tr("Cancel"), this);

    auto* heading = new QLabel(tr("<b>E-mail Settings</b><br>Each of this settings are required to get your "
                                  "e-mail account working."),
                               this);
    auto* left = new QVBoxLayout;
    for (QGroupBox* g : leftGroups)
        left->addWidget(g);
    auto* right = new QVBoxLayout;
    for (QGroupBox* g : rightGroups)
        right->addWidget(g, g == rightGroups.first() ? 1 : 0);
    auto* columns = new QHBoxLayout;
    // The two columns share spare width in the ratio 3 to 2, left to right.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(B2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(columns);
    layout->addWidget(across);
    layout->addLayout(buttons);
}

void TfrmAcc::orderTabs()
{
    // Tab reads the left column down, then the right one, then the window's buttons (the fields were made
    // before their boxes).
    chainTabs({edtName,
               edtEmailAddress,
               btnFindSettings,
               btnUsePlain,
               cbIncoming,
               edtInMS,
               edtOutMS,
               edtSMTPPort,
               edtPOP3Port,
               cbSSLMode,
               edtUserName,
               cbAuth,
               edtPassword,
               cbProvider,
               edtClientId,
               edtClientSecret,
               edtAuthUrl,
               edtTokenUrl,
               edtScope,
               cbMechanism,
               btnSignIn,
               btnSetAsDefault,
               btnCertificates,
               chkLeaveOnServer,
               chkRemoveAfter,
               spnRemoveDays,
               chkRemoveWhenDeleted,
               spnWholeUpTo,
               cbPgpKey,
               btnGenerateKey,
               chkPgpSign,
               chkPgpEncrypt,
               btnOK,
               B2});
}

void TfrmAcc::connectControls()
{
    // These fields, and edtClientId further down, are the ones whose text edtChange checks to
    // decide OK.
    for (QLineEdit* e : {edtOutMS, edtUserName, edtPassword, edtSMTPPort, edtPOP3Port})
        connect(e, &QLineEdit::textChanged, this, &TfrmAcc::edtChange);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAcc::btnOKClick);
    connect(btnSetAsDefault, &QPushButton::clicked, this, &TfrmAcc::btnSetAsDefaultClick);
    connect(B2, &QPushButton::clicked, this, &QDialog::reject);
    finder = new SettingsFinder(this);
    certificateCheck = new CertificateCheck(this);
    connect(btnFindSettings, &QPushButton::clicked, this, &TfrmAcc::btnFindSettingsClick);
    connect(btnUsePlain, &QPushButton::clicked, this, &TfrmAcc::btnUsePlainClick);
    connect(btnCertificates, &QPushButton::clicked, this, &TfrmAcc::btnCertificatesClick);
    connect(finder, &SettingsFinder::finished, this, &TfrmAcc::settingsFound);
    connect(certificateCheck, &CertificateCheck::finished, this, &TfrmAcc::certificatesChecked);
    // A change of SSL mode may replace a port that was only the usual one for the old mode; see
    // cbSSLModeChange.
    connect(cbSSLMode, &QComboBox::currentIndexChanged, this, &TfrmAcc::cbSSLModeChange);
    connect(cbIncoming, &QComboBox::currentIndexChanged, this, &TfrmAcc::cbIncomingChange);
    connect(cbAuth, &QComboBox::currentIndexChanged, this, &TfrmAcc::cbAuthChange);
    connect(chkLeaveOnServer, &QCheckBox::toggled, this, &TfrmAcc::chkLeaveOnServerClick);
    // chkRemoveAfter runs the same handler, because it alone decides whether the day count is
    // enabled.
    connect(chkRemoveAfter, &QCheckBox::toggled, this, &TfrmAcc::chkLeaveOnServerClick);
    connect(cbProvider, &QComboBox::currentIndexChanged, this, &TfrmAcc::cbAuthChange);
    // Keys are listed again when editing of the address is finished, not on every keystroke.
    // refreshPgpKeys then skips an address it has already listed.
    connect(edtEmailAddress, &QLineEdit::editingFinished, this, &TfrmAcc::refreshPgpKeys);
    connect(cbPgpKey, &QComboBox::currentIndexChanged, this, &TfrmAcc::cbPgpKeyChange);
    connect(btnGenerateKey, &QPushButton::clicked, this, &TfrmAcc::btnGenerateKeyClick);
    connect(chkPgpSign, &QCheckBox::toggled, this, [this](bool on) {
        // A change is recorded only from an enabled box. A change made while no key is chosen
        // therefore leaves m_pgpWanted as it was, and the wish comes back with a key.
        if (chkPgpSign->isEnabled()) m_pgpWanted.sign = on;
    });
    connect(chkPgpEncrypt, &QCheckBox::toggled, this, [this](bool on) {
        if (chkPgpEncrypt->isEnabled()) m_pgpWanted.encrypt = on;
    });
    connect(edtClientId, &QLineEdit::textChanged, this, &TfrmAcc::edtChange);
    connect(btnSignIn, &QPushButton::clicked, this, &TfrmAcc::btnSignInClick);
    connect(signIn, &OAuthSignIn::browserNeeded, this, [this](const QUrl& url) {
        // When browserHook is set, it gets the sign-in URL in place of the desktop's browser.
        if (browserHook)
            browserHook(url);
        else
            QDesktopServices::openUrl(url);
    });
    connect(signIn, &OAuthSignIn::finished, this, &TfrmAcc::signedIn);
    // A sign-in made here for an account that was not kept is not kept either.
    connect(this, &QDialog::rejected, this, [this] {
        signIn->cancel();
        // Only tokens under an "unsaved/" key belong to this window alone. Tokens already under
        // the account's key stay.
        if (m_tokenKey.startsWith(QLatin1String("unsaved/"))) OAuthTokens::forget(m_tokenKey);
        // Nor is a certificate trusted here: what was trusted before stands again.
        for (const PinBefore& p : std::as_const(m_pinsBefore)) {
            // An empty hash records that no pin existed before this window, so the pin is removed
            // rather than put back.
            if (p.sha256.isEmpty())
                CertificatePins::unpin(p.user, p.host, p.port);
            else
                CertificatePins::pin(p.user, p.host, p.port, p.sha256);
        }
        m_pinsBefore.clear();
    });
}

void TfrmAcc::chkLeaveOnServerClick()
{
    // Example: with Leave a copy checked and Remove after unchecked, both checkboxes are enabled
    // and the day count is not. With Leave a copy unchecked, all three are off.
    const bool leave = chkLeaveOnServer->isChecked();
    chkRemoveAfter->setEnabled(leave);
    spnRemoveDays->setEnabled(leave && chkRemoveAfter->isChecked());
    chkRemoveWhenDeleted->setEnabled(leave);
}

void TfrmAcc::FormShow()
{
    // Add mode reads nothing from the dataset, so the defaults set in the constructor stay.
    if (m_mode == Mode::Edit)
        guarded(m_session->view(), [&] {
            Dataset* a = m_session->dm().Account;
            auto load = [a](QLineEdit* e, const char* column) {
                const QVariant v = a->value(QLatin1String(column));
                // A null column leaves the field's default, so an account with no stored POP3Port
                // keeps 110.
                if (!v.isNull()) e->setText(v.toString());
            };
            load(edtName, "YourName");
            load(edtEmailAddress, "EmailAddress");
            load(edtInMS, "POP3");
            load(edtPOP3Port, "POP3Port");
            {
                // The stored port stays as stored, as for the SSL mode below.
                const QSignalBlocker quietKind(cbIncoming);
                cbIncoming->setCurrentIndex(incomingKind(a->value(QStringLiteral("Incoming")).toString()) ==
                                                    MailAccount::Incoming::IMAP
                                                ? 1
                                                : 0);
            }
            const QVariant whole = a->value(QStringLiteral("WholeUpToKB"));
            if (!whole.isNull()) spnWholeUpTo->setValue(whole.toInt());
            const QVariant ssl = a->value(QStringLiteral("SSLMode"));
            // The stored ports stay as stored: no port is proposed for a loaded mode.
            const QSignalBlocker quiet(cbSSLMode);
            // A stored mode outside 0..2 is clamped: 5 gives 2 and -1 gives 0.
            if (!ssl.isNull()) cbSSLMode->setCurrentIndex(qBound(0, ssl.toInt(), 2));
            load(edtOutMS, "SMTP");
            load(edtSMTPPort, "SMTPPort");
            load(edtUserName, "Username");
            if (const auto password = storedPassword(a)) edtPassword->setText(*password);
            // Edit mode takes the account's own key. In Add mode m_tokenKey stays empty until a
            // sign-in or OK gives it one.
            m_tokenKey = accountKey(a);
            chkLeaveOnServer->setChecked(a->value(QStringLiteral("LeaveOnServer")).toInt() != 0);
            const int days = a->value(QStringLiteral("RemoveAfterDays")).toInt();
            // Any day count of 0 or less means the box is off, and the spin box keeps its 14.
            chkRemoveAfter->setChecked(days > 0);
            if (days > 0) spnRemoveDays->setValue(days);
            chkRemoveWhenDeleted->setChecked(a->value(QStringLiteral("RemoveWhenDeleted")).toInt() != 0);
            m_pgpWanted = pgp::readAccountChoice(a);
        });
    // Only a known key has OAuth settings to load. In Add mode the password log-on and the first
    // provider stay selected.
    if (!m_tokenKey.isEmpty()) {
        const OAuthSettings o = OAuthSettings::load(m_tokenKey);
        const QSignalBlocker quietAuth(cbAuth), quietProvider(cbProvider);
        cbAuth->setCurrentIndex(o.enabled ? 1 : 0);
        // A provider id not in the list makes findData return -1, which selects the first
        // provider.
        cbProvider->setCurrentIndex(qMax(0, cbProvider->findData(o.provider)));
        edtClientId->setText(o.clientId);
        edtClientSecret->setText(o.clientSecret);
        edtAuthUrl->setText(o.authorizationUrl);
        edtTokenUrl->setText(o.tokenUrl);
        edtScope->setText(o.scope);
        cbMechanism->setCurrentIndex(o.mechanism == QLatin1String("OAUTHBEARER") ? 1 : 0);
    }
    // The warning shows when no keyring is available while the window is being built. btnOKClick
    // tests whether it is hidden to tell a keyring that refused later from this case.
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
    a.IncomingKind = typedIncoming();
    a.WholeUpToKB = spnWholeUpTo->value();
    a.AuthKey = m_tokenKey;
    a.OAuth = typedOAuth();
    // An OAuth account carries no password, even when one was typed before the mode was switched.
    if (a.OAuth.enabled) a.Password.clear();
    a.LeaveOnServer = chkLeaveOnServer->isChecked();
    // 0 days means no removal by age, the same value btnOKClick stores.
    a.RemoveAfterDays = chkRemoveAfter->isChecked() ? spnRemoveDays->value() : 0;
    a.RemoveWhenDeleted = chkRemoveWhenDeleted->isChecked();
    return a;
}

OAuthSettings TfrmAcc::typedOAuth() const
{
    OAuthSettings o;
    o.enabled = cbAuth->currentIndex() == 1;
    o.provider = cbProvider->currentData().toString();
    o.clientId = edtClientId->text().trimmed();
    o.clientSecret = edtClientSecret->text().trimmed();
    // The endpoints, scope and mechanism are read only for the custom provider. For the others
    // they stay as a default OAuthSettings leaves them.
    if (o.provider == OAuthProvider::customId()) {
        o.authorizationUrl = edtAuthUrl->text().trimmed();
        o.tokenUrl = edtTokenUrl->text().trimmed();
        o.scope = edtScope->text().trimmed();
        o.mechanism = cbMechanism->currentText();
    }
    return o;
}

void TfrmAcc::cbAuthChange()
{
    const bool oauth = cbAuth->currentIndex() == 1;
    // An OAuth account sends no password: none is asked for or kept.
    edtPassword->setEnabled(!oauth);
    const bool custom = cbProvider->currentData().toString() == OAuthProvider::customId();
    // The provider, client and sign-in rows show only for OAuth. The endpoint rows also need the
    // custom provider.
    for (QWidget* w : std::initializer_list<QWidget*>{cbProvider, edtClientId, edtClientSecret, btnSignIn})
        m_logonForm->setRowVisible(w, oauth);
    for (QWidget* w : std::initializer_list<QWidget*>{edtAuthUrl, edtTokenUrl, edtScope, cbMechanism})
        m_logonForm->setRowVisible(w, oauth && custom);
    const QString builtIn = OAuthProvider::byId(cbProvider->currentData().toString()).builtInClientId;
    // A provider with a built-in client id shows that id as the placeholder, so an empty field
    // still counts: edtChange tests effectiveClientId, not the text.
    edtClientId->setPlaceholderText(builtIn.isEmpty() ? tr("the id you registered with the provider")
                                                      : tr("built in: %1").arg(builtIn));
    showSignInState();
    // Switching the log-on mode changes OK's last condition, from a password to a client id.
    edtChange();
    grow(this);
}

void TfrmAcc::showSignInState()
{
    // While a sign-in runs, the button and label belong to it, and signedIn resets them.
    if (signIn->running()) return;
    btnSignIn->setText(tr("Sign in"));
    // For password log-on the status label is left alone; its row is hidden anyway.
    if (cbAuth->currentIndex() != 1) return;
    lblSignIn->setText(OAuthTokens::signedIn(m_tokenKey)
                           ? tr("Signed in. Sign in again to use another account or after a refusal.")
                           : tr("Not signed in."));
}

void TfrmAcc::btnSignInClick()
{
    // The same button cancels a sign-in that is running. signedIn then resets the button text.
    if (signIn->running()) {
        signIn->cancel();
        return;
    }
    // Signed in under a key of its own: the account's tokens stay until this sign-in worked and OK kept it.
    m_signingKey = OAuthTokens::unsavedKey();
    btnSignIn->setText(tr("Cancel sign-in"));
    lblSignIn->setText(tr("Waiting for the sign-in in your web browser ..."));
    // The user name goes with the request as typed, and the status label waits for signedIn.
    signIn->start(m_signingKey, typedOAuth(), edtUserName->text());
}

void TfrmAcc::signedIn(const MailResult& result, const QString& identity)
{
    btnSignIn->setText(tr("Sign in"));
    if (!result.ok()) {
        // A failed or cancelled attempt drops only the tokens of its own key. Whatever m_tokenKey
        // names stays untouched.
        OAuthTokens::forget(m_signingKey);
        lblSignIn->setText(result.kind == MailResult::Kind::Cancelled
                               ? result.text
                               : tr("Not signed in: %1").arg(result.text));
        grow(this);
        return;
    }
    // A key from an earlier sign-in in this window is dropped before the new one replaces it. An
    // account's saved key is never dropped here.
    if (m_tokenKey.startsWith(QLatin1String("unsaved/"))) OAuthTokens::forget(m_tokenKey);
    m_tokenKey = m_signingKey;
    // Only an account the provider named is shown: the typed user name proves nothing about the grant.
    const QString user = edtUserName->text().trimmed();
    if (identity.isEmpty())
        lblSignIn->setText(tr("Signed in. The provider did not say which account; the first "
                              "log-on checks that it is %1.")
                               .arg(user));
    else if (!user.isEmpty() && identity.compare(user, Qt::CaseInsensitive) != 0)
        lblSignIn->setText(tr("Signed in as %1, but this account logs on as %2: sign in again "
                              "with that account, or change the user name.")
                               .arg(identity, user));
    else
        lblSignIn->setText(tr("Signed in as %1.").arg(identity));
    grow(this);
    edtChange();
}

void TfrmAcc::btnSetAsDefaultClick()
{
    // Each step reads the fields as they are at that moment.
    auto* test = new TfrmTestAcc(
        m_session, [this] { return typedAccount(); }, this);
    test->setAttribute(Qt::WA_DeleteOnClose);
    // The flag is shared because it must outlive this call: errorLine sets it, and finished reads
    // it.
    auto failed = std::make_shared<bool>(false);
    connect(test->tester, &AccountTester::errorLine, this, [failed] { *failed = true; });
    // A certificate that does not verify is the one failure the user can settle here: the check shows it
    // and offers to trust it (it asks nothing when the certificates were not the problem).
    connect(test, &QDialog::finished, this, [this, failed] {
        // The certificate check follows only a test that reported an error, and never with SSL
        // mode None, where no certificate is used.
        if (*failed && cbSSLMode->currentIndex() != 0) btnCertificatesClick();
    });
    test->open();
}

QString TfrmAcc::portProblem() const
{
    // Said while typing: a wrong port would otherwise show only as a failed Send/Receive.
    QStringList wrong;
    // portNumber gives 0 for text it does not take as a port, which the test here reads as a
    // problem. The messages name the range 1 to 65535.
    const bool smtp = !portNumber(edtSMTPPort->text());
    const bool incoming = !portNumber(edtPOP3Port->text());
    // The incoming port is named after the selected kind, for example "The IMAP port must be ...".
    const QString kind = incomingText(typedIncoming());
    if (smtp && incoming)
        return tr("The SMTP port and the %1 port must be a number from 1 to 65535, digits only.").arg(kind);
    if (smtp) return tr("The SMTP port must be a number from 1 to 65535, digits only.");
    if (incoming) return tr("The %1 port must be a number from 1 to 65535, digits only.").arg(kind);
    return {};
}

void TfrmAcc::edtChange()
{
    const QString problem = portProblem();
    lblPortError->setText(problem);
    lblPortError->setVisible(!problem.isEmpty());
    const bool oauth = cbAuth->currentIndex() == 1;
    // Example: in OAuth mode with an empty client id and a provider that has no built-in id, OK
    // stays off. The incoming server is not required here.
    const bool logOn = oauth ? !typedOAuth().effectiveClientId().isEmpty() : !edtPassword->text().isEmpty();
    btnOK->setEnabled(problem.isEmpty() && !edtOutMS->text().isEmpty() && !edtUserName->text().isEmpty() &&
                      logOn);
}

namespace {

QString serverText(const FoundServer& s)
{
    // Example shape: "host:port (mode name)", with the mode shown through sslModeName.
    return QStringLiteral("%1:%2 (%3)").arg(s.host).arg(s.port).arg(sslModeName(s.sslMode));
}

QString incomingServerText(const FoundServer& s)
{
    return incomingText(s.kind) + u' ' + serverText(s);
}

// Where a value came from, without a document address's query (the full steps are in the tooltip).
QString sourceText(const FoundServer& s)
{
    // The text before the first '?' is kept; a source with no '?' is kept whole.
    return s.source.section(u'?', 0, 0);
}

} // namespace

void TfrmAcc::cbSSLModeChange(int mode)
{
    // A port is replaced only when it is the usual port of some mode but not of the new one. A
    // typed port that no mode uses, or an invalid one (0), stays.
    auto propose = [mode](QLineEdit* field, int (*usual)(int)) {
        const int port = portNumber(field->text().trimmed());
        for (int other = 0; other <= 2; ++other)
            if (port != 0 && port == usual(other) && port != usual(mode)) {
                field->setText(QString::number(usual(mode)));
                return;
            }
    };
    // The incoming field is checked against the IMAP or POP3 table, whichever kind is selected.
    propose(edtPOP3Port, typedIncoming() == MailAccount::Incoming::IMAP ? &usualImapPort : &usualPop3Port);
    propose(edtSMTPPort, &usualSmtpPort);
}

MailAccount::Incoming TfrmAcc::typedIncoming() const
{
    return cbIncoming->currentIndex() == 1 ? MailAccount::Incoming::IMAP : MailAccount::Incoming::POP3;
}

void TfrmAcc::cbIncomingChange()
{
    using Kind = MailAccount::Incoming;
    const Kind kind = typedIncoming();
    const Kind other = kind == Kind::IMAP ? Kind::POP3 : Kind::IMAP;
    const QString name = incomingText(kind);
    m_lblInMS->setText(tr("Incoming mail server (%1):").arg(name));
    m_lblInPort->setText(tr("%1 Port:").arg(name));
    // Only a port the other kind would have proposed is replaced: a port the user typed stays.
    const int port = portNumber(edtPOP3Port->text().trimmed());
    for (int mode = 0; mode <= 2; ++mode)
        if (port != 0 && port == usualIncomingPort(other, mode)) {
            edtPOP3Port->setText(QString::number(usualIncomingPort(kind, cbSSLMode->currentIndex())));
            break;
        }
    m_pop3Delivery->setVisible(kind == Kind::POP3);
    m_imapDelivery->setVisible(kind == Kind::IMAP);
    // OK's port check names the kind, and the delivery panel changed height, so both are
    // refreshed.
    edtChange();
    grow(this);
}

void TfrmAcc::btnFindSettingsClick()
{
    // A second click while a search runs is ignored. The button stays off until settingsFound.
    if (finder->running()) return;
    btnUsePlain->hide();
    lblFound->setText(tr("Looking for the settings of %1 ...").arg(edtEmailAddress->text().trimmed()));
    lblFound->setToolTip(QString());
    lblFound->show();
    btnFindSettings->setEnabled(false);
    finder->start(edtEmailAddress->text());
}

void TfrmAcc::settingsFound(const FoundSettings& found)
{
    btnFindSettings->setEnabled(true);
    // The result is kept so that btnUsePlain can fill the fields later without another search.
    m_found = found;
    // The tooltip lists each step of the search, one per line, for every outcome.
    lblFound->setToolTip(found.steps.join(u'\n'));
    if (!found.found()) {
        lblFound->setText(tr("No settings were found for this address; please enter them yourself. (Hover "
                             "here to see what was asked.)"));
        grow(this);
        return;
    }
    if (found.plainOnly) {
        // A password sent readable is the user's choice, never ours.
        lblFound->setText(tr("The provider offers only unencrypted connections: incoming %1, outgoing %2 "
                             "(from %3). Your password would travel readable. Nothing was filled in.")
                              .arg(incomingServerText(found.incoming), serverText(found.outgoing),
                                   sourceText(found.incoming)));
        btnUsePlain->show();
        grow(this);
        return;
    }
    // Only results with encryption are filled in straight away.
    fill(found);
}

void TfrmAcc::btnUsePlainClick()
{
    btnUsePlain->hide();
    // A search with no result leaves the fields alone.
    if (m_found.found()) fill(m_found);
}

void TfrmAcc::fill(const FoundSettings& found)
{
    {
        const QSignalBlocker quiet(cbIncoming); // the port was found, not proposed
        cbIncoming->setCurrentIndex(found.incoming.kind == MailAccount::Incoming::IMAP ? 1 : 0);
    }
    // Called directly, with the combo's signal blocked, so the labels and panels follow the kind
    // before the port is written. The found port written next replaces anything it set.
    cbIncomingChange();
    edtInMS->setText(found.incoming.host);
    edtPOP3Port->setText(QString::number(found.incoming.port));
    edtOutMS->setText(found.outgoing.host);
    edtSMTPPort->setText(QString::number(found.outgoing.port));
    {
        const QSignalBlocker quiet(cbSSLMode); // the ports were found, not proposed
        // The one SSL mode of the account comes from the incoming server. The outgoing server's
        // own mode is mentioned only when mixedModes is set.
        cbSSLMode->setCurrentIndex(found.incoming.sslMode);
    }
    edtUserName->setText(found.incoming.username);
    QString text;
    // One source for both servers gives one sentence; different sources name each server's source.
    if (found.incoming.source == found.outgoing.source)
        text = tr("Found: incoming %1, outgoing %2, from %3.")
                   .arg(incomingServerText(found.incoming), serverText(found.outgoing),
                        sourceText(found.incoming));
    else
        text = tr("Found: incoming %1 from %2; outgoing %3 from %4.")
                   .arg(incomingServerText(found.incoming), sourceText(found.incoming),
                        serverText(found.outgoing), sourceText(found.outgoing));
    // Whole sentences, each translated on its own, joined by a space.
    text += u' ' + (found.usernameSource == found.incoming.source
                        ? tr("User name: %1 (from the same).").arg(found.incoming.username)
                        : tr("User name: %1 (from %2).").arg(found.incoming.username, found.usernameSource));
    if (found.mixedModes)
        text += u' ' + tr("The outgoing server wants %1, but an account has one SSL mode for both: check the "
                          "outgoing server's settings.")
                           .arg(sslModeName(found.outgoing.sslMode));
    lblFound->setText(text);
    grow(this);
    edtChange();
}

void TfrmAcc::btnCertificatesClick()
{
    // A click during a running check is ignored. The button comes back on in askNextCertificate
    // once every certificate has been decided.
    if (certificateCheck->running()) return;
    btnCertificates->setEnabled(false);
    m_certificateNotes.clear();
    lblCertificates->setText(tr("Connecting to the servers (no password is sent) ..."));
    lblCertificates->show();
    // The check runs on the settings as they are typed now, not as stored.
    certificateCheck->start(typedAccount());
}

void TfrmAcc::certificatesChecked(const QList<ServerCertificate>& servers)
{
    m_undecided.clear();
    // An empty list stands for SSL mode None.
    if (servers.isEmpty()) m_certificateNotes << tr("With SSL Mode \"None\" no certificate is used.");
    for (const ServerCertificate& s : servers) {
        const QString name = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
        // Each server falls into one of three groups: accepted, waiting for a decision, or not
        // reached with its reason.
        if (s.trusted)
            m_certificateNotes << (s.pinned.isEmpty()
                                       ? tr("%1: certificate accepted.").arg(name)
                                       : tr("%1: certificate accepted (the one you trusted).").arg(name));
        else if (s.needsDecision)
            m_undecided << s;
        else
            m_certificateNotes << tr("%1: not reached (%2).").arg(name, s.reason);
    }
    askNextCertificate();
}

// One certificate window at a time, each opened without waiting in a loop of its own.
void TfrmAcc::askNextCertificate()
{
    // With nothing left to decide, the notes collected for this run are shown together.
    if (m_undecided.isEmpty()) {
        lblCertificates->setText(m_certificateNotes.join(u'\n'));
        btnCertificates->setEnabled(true);
        grow(this);
        return;
    }
    auto* w = new TfrmCert(m_undecided.takeFirst(), this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    connect(w, &QDialog::finished, this,
            [this, w](int result) {
                const ServerCertificate& s = w->server();
                const QString name = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
                // An accepted window with an invalid certificate counts as not trusted.
                if (result == QDialog::Accepted && s.presented.valid()) {
                    const bool seen =
                        std::any_of(m_pinsBefore.cbegin(), m_pinsBefore.cend(), [&s](const auto& p) {
                            return p.user == s.user && p.host == s.host && p.port == s.port;
                        });
                    // Only the first pin of this window for a user, host and port records what was
                    // pinned before, possibly nothing. Cancel then restores the state from before
                    // the window, not an in-between one.
                    if (!seen)
                        m_pinsBefore.append(
                            {s.user, s.host, s.port, CertificatePins::pinned(s.user, s.host, s.port)});
                    CertificatePins::pin(s.user, s.host, s.port, s.presented.sha256);
                    m_certificateNotes
                        << tr("%1: trusted for this account (SHA-256 %2).").arg(name, s.presented.sha256);
                } else {
                    m_certificateNotes << tr("%1: not trusted; connections to it will be refused.").arg(name);
                }
                // Each finished window opens the next one, so the queue empties one certificate at
                // a time.
                askNextCertificate();
            });
    // When certificateHook is set, it sees each certificate window before the window opens.
    if (certificateHook) certificateHook(w);
    w->open();
}

void TfrmAcc::refreshPgpKeys()
{
    const QString address = edtEmailAddress->text().trimmed();
    // An address whose keys are already listed is not listed again. Clearing m_pgpListed forces a
    // new listing.
    if (m_pgpListed && address == m_pgpAddress) return;
    m_pgpAddress = address;
    m_pgpListed = false;
    {
        const QSignalBlocker quiet(cbPgpKey);
        cbPgpKey->clear();
        // Until the listing comes back, only None is offered and all key controls are off.
        cbPgpKey->addItem(tr("None"), QString());
    }
    cbPgpKey->setEnabled(false);
    chkPgpSign->setEnabled(false);
    chkPgpEncrypt->setEnabled(false);
    btnGenerateKey->setEnabled(false);
    // gpg is a process of its own: the window keeps painting while it lists.
    whenDone(this, QtConcurrent::run([address] { return pgp::signingKeys(address); }),
             [this, address](const QList<pgp::KeyInfo>& keys) { pgpKeysRead(address, keys); });
}

void TfrmAcc::widenPgpKeys()
{
    int widest = 0;
    // The widest entry, plus the width of "xx" as a margin, goes through the style to give the
    // needed size of the whole box.
    for (int i = 0; i < cbPgpKey->count(); ++i)
        widest = std::max(widest, cbPgpKey->fontMetrics().horizontalAdvance(cbPgpKey->itemText(i)));
    QStyleOptionComboBox box;
    box.initFrom(cbPgpKey);
    const QSize need = cbPgpKey->style()->sizeFromContents(
        QStyle::CT_ComboBox, &box,
        QSize(widest + cbPgpKey->fontMetrics().horizontalAdvance(QStringLiteral("xx")),
              cbPgpKey->fontMetrics().height()),
        cbPgpKey);
    // The layout passes the growth on to the window.
    cbPgpKey->setMinimumWidth(std::min(need.width(), cbPgpKey->maximumWidth()));
}

void TfrmAcc::pgpKeysRead(const QString& address, const QList<pgp::KeyInfo>& keys)
{
    if (address != m_pgpAddress) return; // the address changed meanwhile; its own list comes
    {
        const QSignalBlocker quiet(cbPgpKey);
        cbPgpKey->clear();
        cbPgpKey->addItem(tr("None"), QString());
        for (const pgp::KeyInfo& k : keys) {
            cbPgpKey->addItem(pgp::keyLabel(k), k.fingerprint);
            cbPgpKey->setItemData(cbPgpKey->count() - 1, k.fingerprint, Qt::ToolTipRole);
        }
        widenPgpKeys();
        // No wanted key selects None. A wanted key that is missing from the list gives -1, which
        // selects None and shows the warning below.
        const int kept = m_pgpWanted.key.isEmpty() ? 0 : cbPgpKey->findData(m_pgpWanted.key);
        cbPgpKey->setCurrentIndex(qMax(0, kept));
        // A key that went is not silently replaced; the user sees that it went.
        if (kept < 0)
            lblPgp->setText(tr("The key this account used (%1) cannot sign for this address any more.")
                                .arg(m_pgpWanted.key));
        else
            lblPgp->clear();
        lblPgp->setVisible(!lblPgp->text().isEmpty());
    }
    m_pgpListed = true;
    // The combo box stays off while a key is being made; btnGenerateKeyClick's answer turns it
    // back on.
    cbPgpKey->setEnabled(!m_pgpGenerating);
    btnGenerateKey->setEnabled(!m_pgpGenerating && !address.isEmpty());
    // Called directly because the choice above was made with signals blocked.
    cbPgpKeyChange();
    grow(this);
}

void TfrmAcc::cbPgpKeyChange()
{
    const bool keyed = m_pgpListed && !cbPgpKey->currentData().toString().isEmpty();
    // Before the keys are listed, only the None placeholder is shown, and it must not overwrite
    // the account's stored key.
    if (m_pgpListed) m_pgpWanted.key = cbPgpKey->currentData().toString();
    chkPgpSign->setEnabled(keyed);
    chkPgpEncrypt->setEnabled(keyed);
    const QSignalBlocker quietSign(chkPgpSign), quietEncrypt(chkPgpEncrypt);
    // Both boxes are set with signals blocked, so unchecking them for a keyless choice leaves the
    // wish in m_pgpWanted untouched.
    chkPgpSign->setChecked(keyed && m_pgpWanted.sign);
    chkPgpEncrypt->setChecked(keyed && m_pgpWanted.encrypt);
}

pgp::AccountChoice TfrmAcc::typedPgp() const
{
    // If OK is pressed before gpg answers, the choice loaded from the account is stored, not the
    // None placeholder.
    if (!m_pgpListed) return pgp::normalized(m_pgpWanted);
    return pgp::normalized(
        {cbPgpKey->currentData().toString(), chkPgpSign->isChecked(), chkPgpEncrypt->isChecked()});
}

void TfrmAcc::btnGenerateKeyClick()
{
    const QString address = edtEmailAddress->text().trimmed();
    // An empty address, or a key already being made, makes the click do nothing.
    if (m_pgpGenerating || address.isEmpty()) return;
    m_pgpGenerating = true;
    btnGenerateKey->setEnabled(false);
    cbPgpKey->setEnabled(false);
    lblPgp->setText(tr("Making a key for %1; GnuPG asks for its passphrase ...").arg(address));
    lblPgp->show();
    grow(this);
    // GnuPG's pinentry asks; the window thread never waits for it.
    const QString name = edtName->text();
    whenDone(this, QtConcurrent::run([address, name] { return pgp::generateKey(address, name); }),
             [this, address](const MailAnswer<pgp::KeyInfo>& made) {
                 m_pgpGenerating = false;
                 if (!made.result.ok()) {
                     lblPgp->setText(made.result.text);
                     lblPgp->show();
                     // After a failure the controls come back only if a key list exists to choose
                     // from.
                     cbPgpKey->setEnabled(m_pgpListed);
                     btnGenerateKey->setEnabled(m_pgpListed);
                     grow(this);
                     return;
                 }
                 m_pgpWanted.key = made.value.fingerprint;
                 // Clearing the listed flag and the address forces refreshPgpKeys to list the keys
                 // again, and pgpKeysRead then selects the new key from m_pgpWanted.
                 m_pgpListed = false;
                 m_pgpAddress.clear();
                 refreshPgpKeys();
             });
}

void TfrmAcc::btnOKClick()
{
    if (!portProblem().isEmpty()) return; // OK is off meanwhile; a click queued before that changes nothing
    QApplication::setOverrideCursor(Qt::BusyCursor);
    Dataset* a = m_session->dm().Account;
    bool notKept = false;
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
            isDefault = a->value(QStringLiteral("Type"))
                            .toString()
                            .startsWith(kDefaultAccountType, Qt::CaseInsensitive);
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
        // The removals are kept as set, and count only while a copy is left.
        a->setValue(QStringLiteral("LeaveOnServer"), chkLeaveOnServer->isChecked() ? 1 : 0);
        a->setValue(QStringLiteral("RemoveAfterDays"),
                    chkRemoveAfter->isChecked() ? spnRemoveDays->value() : 0);
        a->setValue(QStringLiteral("RemoveWhenDeleted"), chkRemoveWhenDeleted->isChecked() ? 1 : 0);
        a->setValue(QStringLiteral("Incoming"), incomingText(typedIncoming()));
        a->setValue(QStringLiteral("WholeUpToKB"), spnWholeUpTo->value());
        pgp::writeAccountChoice(a, typedPgp());
        // The key is read after post, from the row as stored.
        a->post();
        const QString key = accountKey(a);
        const OAuthSettings oauth = typedOAuth();
        OAuthSettings::save(key, oauth);
        // For OAuth, the password is removed from the store, and any tokens signed in under
        // another key, such as an "unsaved/" one, move to the account's key.
        if (oauth.enabled) {
            PasswordStore::remove(key);
            if (m_tokenKey != key) OAuthTokens::move(m_tokenKey, key);
        } else {
            // notKept is set only when the store kept the password in memory alone.
            notKept = PasswordStore::save(key, edtPassword->text()) == PasswordStore::Result::InMemoryOnly;
            OAuthTokens::forget(key);
            if (m_tokenKey != key) OAuthTokens::forget(m_tokenKey);
        }
        // From here on the window refers to the saved key. A second OK does not move or forget
        // tokens again.
        m_tokenKey = key;
    } catch (const StoreError& e) {
        // Nothing half-typed stays in the query.
        try {
            // The cancel is wrapped in its own try, so a second failure cannot hide the first
            // error, which is the one shown.
            if (a->active() && a->state() != Dataset::State::Browse) a->cancel();
        } catch (const StoreError&) {
        }
        QApplication::restoreOverrideCursor();
        m_session->view().showError(e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    // A keyring that answered when the window opened refused now (its prompt cancelled, say): the user is
    // told before the window goes. The account is kept already; OK again changes that same row.
    if (notKept && lblKeyring->isHidden()) {
        // Edit mode makes the next OK change the row just posted rather than insert another.
        m_mode = Mode::Edit;
        lblKeyring->setText(tr("The keyring did not take the password: it will not be kept after "
                               "Quorvane closes. OK tries the keyring once more."));
        lblKeyring->show();
        return;
    }
    accept();
}

} // namespace qv
