/*
 * Tests the account editor's OpenPGP key choice against a real gpg keyring. initTestCase points
 * GNUPGHOME at a short temporary directory and makes a key for the server's address. The test then
 * makes a second address's key, builds a window on a one-row Account table, and opens the editor
 * to check that only the address's key is offered. It saves, reopens and saves again to see the
 * key and the sign and encrypt choices kept in the row. cleanupTestCase stops the gpg-agent of
 * both homes.
 */
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "core/mail/MailServer.h"
#include "crypto/PgpKeys.h"

#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

namespace {

bool gpg(const QStringList& args)
{
    QProcess p;
    // Batch mode with loopback pinentry and an empty passphrase makes gpg ask no prompt; the
    // caller's arguments follow these.
    p.start(QStringLiteral("gpg"),
            QStringList{QStringLiteral("--batch"), QStringLiteral("--yes"), QStringLiteral("--pinentry-mode"),
                        QStringLiteral("loopback"), QStringLiteral("--passphrase"), QString()} +
                args);
    // Waits with no timeout; true only when gpg ended normally with exit code 0.
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A key with signing and encryption parts for address, in the test's own keyring; its fingerprint.
QString makeKey(const QString& address)
{
    // The primary key only signs; an encryption subkey is added after, on the fingerprint found
    // below.
    if (!gpg({QStringLiteral("--quick-gen-key"), QStringLiteral("Test <%1>").arg(address),
              QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("never")}))
        return {};
    // value(0) gives an empty fingerprint when no signing key is listed for address, so the
    // function returns empty.
    const QString fpr = pgp::signingKeys(address).value(0).fingerprint;
    if (fpr.isEmpty() || !gpg({QStringLiteral("--quick-add-key"), fpr, QStringLiteral("cv25519"),
                               QStringLiteral("encr"), QStringLiteral("never")}))
        return {};
    return fpr;
}

QString rowText(Dataset* a, const char* column)
{
    // Requery first, so values that the editor posted since the last read are seen; the account is
    // the table's one row.
    a->requery();
    a->first();
    return a->value(QLatin1String(column)).toString();
}

} // namespace

class TestPgpWindows : public QObject
{
    Q_OBJECT
    MailServer server;
    QTemporaryDir home{QStringLiteral("/tmp/qvgpg-XXXXXX")};      // short: gpg-agent's socket lives in it
    QTemporaryDir emptyHome{QStringLiteral("/tmp/qvgpg-XXXXXX")}; // a keyring that knows no one
    QString ownKey;

    // The test server's account as the one row, with the OpenPGP columns given.
    std::function<void(Tdm&)> account(const QString& key, bool sign, bool encrypt)
    {
        return [this, key, sign, encrypt](Tdm& dm) {
            addAccount(dm.Account, server.address, kDefaultAccountType, server.password);
            dm.Account->first();
            dm.Account->edit();
            dm.Account->setValue(QStringLiteral("Username"), server.user);
            dm.Account->setValue(QStringLiteral("SMTP"), QStringLiteral("127.0.0.1"));
            dm.Account->setValue(QStringLiteral("SMTPPort"), QString::number(server.smtp));
            dm.Account->setValue(QStringLiteral("SSLMode"), 2);
            // No key is stored as null, which rowText reads back as an empty string.
            dm.Account->setValue(QStringLiteral("PgpKey"), key.isEmpty() ? QVariant() : QVariant(key));
            dm.Account->setValue(QStringLiteral("PgpSign"), sign ? 1 : 0);
            dm.Account->setValue(QStringLiteral("PgpEncrypt"), encrypt ? 1 : 0);
            dm.Account->post();
        };
    }

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
        QVERIFY(home.isValid());
        // Set before makeKey so its gpg runs write into this keyring.
        qputenv("GNUPGHOME", QFile::encodeName(home.path()));
        ownKey = makeKey(server.address);
        QVERIFY(!ownKey.isEmpty());
    }
    // Each test starts with no mail on the server.
    void init() { server.clear(); }
    void cleanupTestCase()
    {
        server.clear();
        // Each home's agent is stopped.
        for (const QTemporaryDir* d : {&home, &emptyHome})
            QProcess::execute(QStringLiteral("gpgconf"),
                              {QStringLiteral("--homedir"), d->path(), QStringLiteral("--kill"),
                               QStringLiteral("gpg-agent")});
    }

    void accountEditor_listsTheAddressKeyAndKeepsTheChoices();
};

void TestPgpWindows::accountEditor_listsTheAddressKeyAndKeepsTheChoices()
{
    // Another address's key is not offered.
    QVERIFY(!makeKey(QStringLiteral("someone-else@example.org")).isEmpty());
    Window win(account(QString(), false, false));
    Dataset* a = win.store.dm->Account;
    auto open = [&] {
        a->first();
        // WA_DeleteOnClose nulls the QPointer once OK closes the editor; the waits on !e rely on
        // it.
        auto* e = new TfrmAcc(win.w->session, TfrmAcc::Mode::Edit, win.w.get());
        e->setAttribute(Qt::WA_DeleteOnClose);
        e->show();
        return QPointer<TfrmAcc>(e);
    };
    QPointer<TfrmAcc> e = open();
    QTRY_VERIFY_WITH_TIMEOUT(e->pgpKeysListed(), 20000);
    // "None" plus the server address's key: the other address's key is left out.
    QCOMPARE(e->cbPgpKey->count(), 2);
    QCOMPARE(e->cbPgpKey->currentIndex(), 0); // "None"
    // The item names the key by the last 16 hex digits of its fingerprint.
    QVERIFY(e->cbPgpKey->itemText(1).contains(ownKey.right(16)));
    QVERIFY(e->cbPgpKey->itemText(1).contains(server.address));
    // Without a key the defaults can be neither chosen nor on.
    QVERIFY(!e->chkPgpSign->isEnabled() && !e->chkPgpEncrypt->isEnabled());
    QVERIFY(!e->chkPgpSign->isChecked() && !e->chkPgpEncrypt->isChecked());

    e->cbPgpKey->setCurrentIndex(1);
    QVERIFY(e->chkPgpSign->isEnabled() && e->chkPgpEncrypt->isEnabled());
    e->chkPgpSign->setChecked(true);
    e->btnOK->click();
    QTRY_VERIFY_WITH_TIMEOUT(!e, 20000);
    QCOMPARE(rowText(a, "PgpKey"), ownKey);
    // The checkboxes are kept as 1 and 0.
    QCOMPARE(rowText(a, "PgpSign"), QStringLiteral("1"));
    QCOMPARE(rowText(a, "PgpEncrypt"), QStringLiteral("0"));

    // Shown again as kept; "None" takes the defaults with it.
    e = open();
    QTRY_VERIFY_WITH_TIMEOUT(e->pgpKeysListed(), 20000);
    QCOMPARE(e->cbPgpKey->currentData().toString(), ownKey);
    QVERIFY(e->chkPgpSign->isChecked() && !e->chkPgpEncrypt->isChecked());
    // Going back to "None" clears the sign box that was kept on.
    e->cbPgpKey->setCurrentIndex(0);
    QVERIFY(!e->chkPgpSign->isChecked());
    e->btnOK->click();
    QTRY_VERIFY_WITH_TIMEOUT(!e, 20000);
    QVERIFY(rowText(a, "PgpKey").isEmpty());
    QCOMPARE(rowText(a, "PgpSign"), QStringLiteral("0"));
}

QV_GUI_TEST_MAIN(TestPgpWindows)
#include "tst_pgpwindows.moc"
