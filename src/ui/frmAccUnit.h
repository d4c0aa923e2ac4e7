#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "accounts/CertificateCheck.h"
#include "accounts/FoundSettings.h"
#include "accounts/MailAccount.h"
#include "accounts/OAuthSettings.h"
#include "crypto/PgpChoices.h"
#include "mail/MailResult.h"

namespace qv {

class Session;
class SettingsFinder;
class TfrmCert;
class OAuthSignIn;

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
    // The incoming server's kind, "POP3" or "IMAP": edtInMS and edtPOP3Port name that server.
    QComboBox* cbIncoming;
    // IMAP: messages up to this size (KB) are fetched whole, larger ones header first.
    QSpinBox* spnWholeUpTo;
    QPushButton* btnOK;
    QPushButton* B2;
    QPushButton* btnSetAsDefault; // "Test account settings..."
    // Says, once, that a typed password cannot be kept beyond this run.
    QLabel* lblKeyring;
    // Says which port is not one (1-65535, digits only); OK stays off meanwhile.
    QLabel* lblPortError;
    // Received mail stays on the server; it can be removed there after some days and once deleted for good.
    // The two removals apply only while a copy is left.
    QCheckBox* chkLeaveOnServer;
    QCheckBox* chkRemoveAfter;
    QSpinBox* spnRemoveDays;
    QCheckBox* chkRemoveWhenDeleted;
    // "Find settings": looks the servers up from the address; lblFound says what was found and where.
    QPushButton* btnFindSettings;
    QLabel* lblFound;
    // Offered only when the provider knows nothing but unencrypted log-ons.
    QPushButton* btnUsePlain;
    // Checks the servers' certificates and offers to trust one that does not verify.
    QPushButton* btnCertificates;
    QLabel* lblCertificates;
    // How the account logs on: "Password" or "OAuth 2.0"; the OAuth fields show only for the latter.
    QComboBox* cbAuth;
    QComboBox* cbProvider; // its data: the provider's id
    QLineEdit* edtClientId;
    QLineEdit* edtClientSecret;
    // The custom provider's endpoints, scopes and SASL mechanism.
    QLineEdit* edtAuthUrl;
    QLineEdit* edtTokenUrl;
    QLineEdit* edtScope;
    QComboBox* cbMechanism;
    // "Sign in": the provider's sign-in in the browser; lblSignIn tells how it went.
    QPushButton* btnSignIn;
    QLabel* lblSignIn;
    OAuthSignIn* signIn;
    // Opens the browser (QDesktopServices); tests take the address instead.
    std::function<void(const QUrl&)> browserHook;
    SettingsFinder* finder;
    CertificateCheck* certificateCheck;
    // Runs with each certificate window before it is shown (tests drive it).
    std::function<void(TfrmCert*)> certificateHook;

    void FormShow();
    void btnOKClick();
    // "Test account settings...": tests the values typed here, saved or not, in a window modal to this one.
    void btnSetAsDefaultClick();
    // The values as typed now.
    MailAccount typedAccount() const;
    void edtChange();
    void btnFindSettingsClick();
    void btnUsePlainClick();
    void btnCertificatesClick();
    // A new SSL mode proposes its usual ports where the fields still hold another mode's.
    void cbSSLModeChange(int mode);
    // IMAP: the incoming labels say so, the usual IMAP port is proposed where the POP3 one stands, and the
    // leave-on-server settings give way to the whole-fetch size (the server keeps the mail).
    void cbIncomingChange();
    void cbAuthChange();
    void chkLeaveOnServerClick();
    void btnSignInClick();
    // The OAuth settings as typed now (enabled when "OAuth 2.0" is chosen).
    OAuthSettings typedOAuth() const;

    // OpenPGP: the secret key that signs for the typed address ("None" first; the list is read from the
    // keyring off the window thread), a new key on request, and the composer's defaults, which need a key.
    QComboBox* cbPgpKey;
    QPushButton* btnGenerateKey;
    QCheckBox* chkPgpSign;
    QCheckBox* chkPgpEncrypt;
    QLabel* lblPgp;
    // Lists the keys of the address as typed now.
    void refreshPgpKeys();
    void btnGenerateKeyClick();
    void cbPgpKeyChange();
    // What OK keeps: the stored choice until the keyring has answered, then what the group shows.
    pgp::AccountChoice typedPgp() const;
    // The keyring's list is in for the address as typed (tests wait for it).
    bool pgpKeysListed() const { return m_pgpListed; }

  private:
    // The window in named parts: each group makes its controls and rows.
    QGroupBox* buildUserGroup();
    QGroupBox* buildServerGroup();
    QGroupBox* buildLogonGroup();
    void addOAuthRows(QGroupBox* logon);
    QGroupBox* buildTestGroup();
    QGroupBox* buildDeliveryGroup();
    QGroupBox* buildPgpGroup();
    void pgpKeysRead(const QString& address, const QList<pgp::KeyInfo>& keys);
    // The key list as wide as its longest entry, within the screen.
    void widenPgpKeys();
    // The choice as loaded or last made; the checkboxes keep the user's ticks while no key is chosen.
    pgp::AccountChoice m_pgpWanted;
    QString m_pgpAddress; // the address whose keys the list shows or is being read for
    bool m_pgpListed = false;
    bool m_pgpGenerating = false;
    void layOut(const QList<QGroupBox*>& leftGroups, const QList<QGroupBox*>& rightGroups, QGroupBox* across);
    void orderTabs();
    void connectControls();
    QString portProblem() const;
    void settingsFound(const FoundSettings& found);
    void fill(const FoundSettings& found);
    void certificatesChecked(const QList<ServerCertificate>& servers);
    void askNextCertificate();
    FoundSettings m_found;
    QList<ServerCertificate> m_undecided;
    QStringList m_certificateNotes;
    // The certificates trusted here, each with what was trusted for its log-on before (put back on Cancel).
    struct PinBefore
    {
        QString user;
        QString host;
        int port = 0;
        QString sha256;
    };
    QList<PinBefore> m_pinsBefore;
    void signedIn(const MailResult& result, const QString& identity);
    void showSignInState();
    Session* m_session;
    Mode m_mode;
    // Where the tokens of this account are: the row's key, or an unsaved one after a sign-in here (handed to
    // the row on OK, dropped on Cancel).
    QString m_tokenKey;
    QString m_signingKey;
    QFormLayout* m_logonForm = nullptr;
    QLabel* m_lblInMS = nullptr;
    QLabel* m_lblInPort = nullptr;
    QWidget* m_pop3Delivery = nullptr;
    QWidget* m_imapDelivery = nullptr;
    MailAccount::Incoming typedIncoming() const;
};

} // namespace qv
