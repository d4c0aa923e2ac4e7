/*
 * Checks that, when PasswordStore finds no keyring, the account editor shows a one-line keyring
 * notice, and a password added through the account list reaches the session's account but is
 * written neither to the Account table nor to the data file's write-ahead log.
 */
#include "AccountsFixture.h"
#include "TestMain.h"
#include "accounts/PasswordStore.h"

using namespace qv;
using namespace qv::test;

// Runs with no session bus at all: no keyring answers.
class TestNoKeyring : public QObject
{
    Q_OBJECT
  private slots:
    void password_livesForTheRunAndTheUserIsTold();
};

void TestNoKeyring::password_livesForTheRunAndTheUserIsTold()
{
    QVERIFY(!PasswordStore::keyringAvailable());
    Window win;
    {
        TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
        QVERIFY(!editor.lblKeyring->isHidden());
        QVERIFY(!editor.lblKeyring->text().contains(u'\n'));
    }
    TfrmAccSettings list(win.w->session);
    addThroughList(list, {QStringLiteral("a@x"), QStringLiteral("typed-now")});
    list.accept();
    QCOMPARE(win.w->session->account().Password, QStringLiteral("typed-now"));
    win.store.dm->Account->first();
    // A null value, not merely an empty one, shows no password was stored.
    QVERIFY(win.store.dm->Account->value(QStringLiteral("Password")).isNull());
    QVERIFY(!fileBytes(win.store.dm->mainFilePath() + QStringLiteral("-wal")).contains("typed-now"));
}

QV_GUI_TEST_MAIN(TestNoKeyring)
#include "tst_nokeyring.moc"
