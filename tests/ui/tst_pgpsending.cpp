#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "core/crypto/GpgHome.h"
#include "core/mail/MailServer.h"
#include "core/mail/PythonReader.h"
#include "crypto/Autocrypt.h"
#include "crypto/PgpKeys.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"

#include <QDirIterator>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStyleOption>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

namespace {

// The files under folder whose bytes hold text.
QStringList filesHolding(const QString& folder, const QByteArray& text)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) out << f.fileName();
    }
    return out;
}

QString rowText(Dataset* a, const char* column)
{
    a->requery();
    a->first();
    return a->value(QLatin1String(column)).toString();
}

} // namespace

class TestPgpWindows : public QObject
{
    Q_OBJECT
    MailServer server;
    GpgHome emptyHome; // a keyring that knows no one
    GpgHome home;      // made last: the keyring the tests read
    QString ownKey;

    // The test server's account as the one row, with the OpenPGP columns given; address: another address of
    // the same mailbox.
    std::function<void(Tdm&)> account(const QString& key, bool sign, bool encrypt, QString address = {})
    {
        if (address.isEmpty()) address = server.address;
        return [this, key, sign, encrypt, address](Tdm& dm) {
            addAccount(dm.Account, address, kDefaultAccountType, server.password);
            dm.Account->first();
            dm.Account->edit();
            dm.Account->setValue(QStringLiteral("Username"), server.user);
            dm.Account->setValue(QStringLiteral("SMTP"), QStringLiteral("127.0.0.1"));
            dm.Account->setValue(QStringLiteral("SMTPPort"), QString::number(server.smtp));
            dm.Account->setValue(QStringLiteral("SSLMode"), 2);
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
        ownKey = home.makeKey(QStringLiteral("Test"), server.address);
        QVERIFY(!ownKey.isEmpty());
    }
    void init() { server.clear(); }
    void cleanupTestCase() { server.clear(); }

    void accountEditor_listsTheAddressKeyAndKeepsTheChoices();
    void composer_togglesFollowTheSendingAccount();
    void draft_keepsItsToggles_data();
    void draft_keepsItsToggles();
    void send_encrypted_data();
    void send_encrypted();
    void exchange_throughAutocrypt();
    void decryptedMail_quotedSavedAndPrintedAsShown();

  private:
    // A composer opened by Reply (kind 0), Reply to All (1) or Forward (2) on win's Inbox row, loaded.
    TfrmComposMsg* replyTo(Window& win, int row, int kind)
    {
        win.click(Tdm::pgInbox, row);
        win.w->replyToRow(kind, win.store.dm->Inbox);
        TfrmComposMsg* c = win.w->composers->frmComposMsg;
        if (!c || !QTest::qWaitFor([c] { return c->isVisible(); }, 10000)) return nullptr;
        if (!QTest::qWaitFor(
                [c] {
                    return evaluated(c->wbEdt, QStringLiteral("document.designMode")).toString() ==
                           QLatin1String("on");
                },
                10000))
            return nullptr;
        return c;
    }
};

void TestPgpWindows::accountEditor_listsTheAddressKeyAndKeepsTheChoices()
{
    // Another address's key is not offered.
    QVERIFY(!home.makeKey(QStringLiteral("Test"), QStringLiteral("someone-else@example.org")).isEmpty());
    Window win(account(QString(), false, false));
    Dataset* a = win.store.dm->Account;
    auto open = [&] {
        a->first();
        auto* e = new TfrmAcc(win.w->session, TfrmAcc::Mode::Edit, win.w.get());
        e->setAttribute(Qt::WA_DeleteOnClose);
        e->show();
        return QPointer<TfrmAcc>(e);
    };
    QPointer<TfrmAcc> e = open();
    QTRY_VERIFY_WITH_TIMEOUT(e->pgpKeysListed(), 20000);
    QCOMPARE(e->cbPgpKey->count(), 2);
    QCOMPARE(e->cbPgpKey->currentIndex(), 0); // "None"
    QVERIFY(e->cbPgpKey->itemText(1).contains(ownKey.right(16)));
    QVERIFY(e->cbPgpKey->itemText(1).contains(server.address));
    // Without a key the defaults can be neither chosen nor on.
    QVERIFY(!e->chkPgpSign->isEnabled() && !e->chkPgpEncrypt->isEnabled());
    QVERIFY(!e->chkPgpSign->isChecked() && !e->chkPgpEncrypt->isChecked());

    e->cbPgpKey->setCurrentIndex(1);
    QVERIFY(e->chkPgpSign->isEnabled() && e->chkPgpEncrypt->isEnabled());
    // The key's entry shows whole, not cut off (once the window has taken its new size).
    const auto fieldWidth = [&] {
        QStyleOptionComboBox box;
        box.initFrom(e->cbPgpKey);
        return e->cbPgpKey->style()
            ->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, e->cbPgpKey)
            .width();
    };
    const int needed = e->cbPgpKey->fontMetrics().horizontalAdvance(e->cbPgpKey->itemText(1));
    QTRY_VERIFY2(fieldWidth() >= needed,
                 qPrintable(QStringLiteral("%1 px for %2 px").arg(fieldWidth()).arg(needed)));
    e->chkPgpSign->setChecked(true);
    e->btnOK->click();
    QTRY_VERIFY_WITH_TIMEOUT(!e, 20000);
    QCOMPARE(rowText(a, "PgpKey"), ownKey);
    QCOMPARE(rowText(a, "PgpSign"), QStringLiteral("1"));
    QCOMPARE(rowText(a, "PgpEncrypt"), QStringLiteral("0"));

    // Shown again as kept; "None" takes the defaults with it.
    e = open();
    QTRY_VERIFY_WITH_TIMEOUT(e->pgpKeysListed(), 20000);
    QCOMPARE(e->cbPgpKey->currentData().toString(), ownKey);
    QVERIFY(e->chkPgpSign->isChecked() && !e->chkPgpEncrypt->isChecked());
    e->cbPgpKey->setCurrentIndex(0);
    QVERIFY(!e->chkPgpSign->isChecked());
    e->btnOK->click();
    QTRY_VERIFY_WITH_TIMEOUT(!e, 20000);
    QVERIFY(rowText(a, "PgpKey").isEmpty());
    QCOMPARE(rowText(a, "PgpSign"), QStringLiteral("0"));
}

void TestPgpWindows::composer_togglesFollowTheSendingAccount()
{
    Window win([this](Tdm& dm) {
        account(ownKey, true, true)(dm);
        addAccount(dm.Account, QStringLiteral("plain@example.org"), kAccountType, QVariant());
    });
    TfrmComposMsg c(win.w->session, newMessageStart(), win.w.get());
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QCOMPARE(c.cbSender->currentText(), server.address);
    QVERIFY(c.btnSign->isChecked() && c.btnEncrypt->isChecked());
    c.cbSender->setCurrentIndex(1);
    c.cbSenderSelect(1);
    QVERIFY(!c.btnSign->isChecked() && !c.btnEncrypt->isChecked());
    // The keys toggle them, and what Send reads says so.
    c.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&c));
    QTest::keyClick(c.edtSubject, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(c.btnSign->isChecked() && !c.btnEncrypt->isChecked());
    QTest::keyClick(c.edtSubject, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(c.btnEncrypt->isChecked());
    c.cbSender->setCurrentIndex(0);
    c.cbSenderSelect(0);
    c.btnSign->setChecked(false);
    bool read = false;
    c.readMessage([&](std::optional<ComposedMessage> m) {
        QVERIFY(m);
        QVERIFY(!m->sign && m->encrypt);
        read = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(read, 10000);
    c.CloseAllowed = true;
}

void TestPgpWindows::draft_keepsItsToggles_data()
{
    QTest::addColumn<bool>("sign");
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<bool>("kept"); // false: a draft saved before drafts kept them
    // The account signs and does not encrypt by default.
    QTest::newRow("encrypted, not signed") << false << true << true;
    QTest::newRow("neither") << false << false << true;
    QTest::newRow("saved without them: the account's defaults") << false << true << false;
}

// Save Draft keeps the Sign and Encrypt toggles with the draft; reopened, it has them again, whatever the
// account's defaults.
void TestPgpWindows::draft_keepsItsToggles()
{
    QFETCH(bool, sign);
    QFETCH(bool, encrypt);
    QFETCH(bool, kept);
    Window win(account(ownKey, true, false));
    win.watch.answer = [](QDialog* d) {
        QTimer::singleShot(0, d, [d] { d->done(TmsgSveDrafts::SaveDraft); });
    };
    auto* c = new TfrmComposMsg(win.w->session, newMessageStart(), win.w.get());
    c->setAttribute(Qt::WA_DeleteOnClose);
    c->show();
    QVERIFY(QTest::qWaitForWindowExposed(c));
    c->edtSubject->setText(QStringLiteral("unfinished"));
    c->btnSign->setChecked(sign);
    c->btnEncrypt->setChecked(encrypt);
    c->close();
    Dataset* drafts = win.store.dm->Drafts;
    QTRY_COMPARE_WITH_TIMEOUT(drafts->recordCount(), 1, 10000);
    drafts->first();
    const qint64 row = drafts->currentRowId();
    if (!kept)
        MessageRows::update(
            *drafts, row,
            {{QStringLiteral("PgpSign"), QVariant()}, {QStringLiteral("PgpEncrypt"), QVariant()}});
    TfrmComposMsg again(win.w->session, draftStart(row), win.w.get());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.btnSign->isChecked(), kept ? sign : true);
    QCOMPARE(again.btnEncrypt->isChecked(), kept ? encrypt : false);
    again.CloseAllowed = true;
}

void TestPgpWindows::send_encrypted_data()
{
    // The recipient is the test server's one mailbox; without a key when the keyring knows no one.
    QTest::addColumn<bool>("keyKnown");
    QTest::addColumn<QString>("answer"); // the button pressed in the question, if one comes
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("arrives"); // "encrypted", "clear" or "nothing"
    QTest::newRow("keys for all") << true << QString() << false << QStringLiteral("encrypted");
    QTest::newRow("no key, send unencrypted")
        << false << QStringLiteral("Send unencrypted") << true << QStringLiteral("clear");
    QTest::newRow("no key, cancel") << false << QStringLiteral("Cancel") << true << QStringLiteral("nothing");
    // Closing the question is no answer to send in the clear.
    QTest::newRow("no key, question closed") << false << QString() << true << QStringLiteral("nothing");
}

void TestPgpWindows::send_encrypted()
{
    QFETCH(bool, keyKnown);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(QString, arrives);
    if (!keyKnown) emptyHome.use();
    const auto ownKeyring = qScopeGuard([this] { home.use(); });
    Window win(account(ownKey, false, true));
    win.w->session->setAccount(server.account(2));
    win.w->session->check().setCountdownInterval(AutomaticCheck::Countdown::Send, 50);
    QStringList questions;
    win.watch.answer = [&](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        if (!box) return void(QTimer::singleShot(0, d, &QDialog::reject));
        questions << box->text();
        QTimer::singleShot(0, box, [box, answer] {
            for (QAbstractButton* b : box->buttons())
                if (!answer.isEmpty() && b->text() == answer) return b->click();
            box->reject();
        });
    };
    QPointer<TfrmComposMsg> c = new TfrmComposMsg(win.w->session, newMessageStart(), win.w.get());
    c->setAttribute(Qt::WA_DeleteOnClose);
    c->show();
    QTRY_COMPARE_WITH_TIMEOUT(evaluated(c->wbEdt, QStringLiteral("document.designMode")).toString(),
                              QStringLiteral("on"), 10000);
    QVERIFY(c->btnEncrypt->isChecked());
    c->edtTo->setText(server.address);
    c->edtSubject->setText(QStringLiteral("private"));
    c->wbEdt->AppendHtml(QStringLiteral("<p>the secret words</p>"));
    QTRY_VERIFY(evaluated(c->wbEdt, QStringLiteral("document.body.innerHTML"))
                    .toString()
                    .contains(QStringLiteral("secret words")));
    c->AdvGlassButton5->click();
    if (asked) {
        QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 1, 20000);
        QVERIFY2(questions.first().contains(server.address), qPrintable(questions.first()));
    }
    if (arrives == QLatin1String("nothing")) {
        // Gone back to the message: nothing is on its way.
        QTRY_VERIFY(c && c->isVisible() && c->AdvGlassButton5->isEnabled());
        QCoreApplication::processEvents();
        QVERIFY(!win.w->session->runs().sending() && !win.w->session->runDue());
        server.settle();
        QCOMPARE(server.waiting(), 0);
        QCOMPARE(win.store.dm->Sent->recordCount(), 0);
        c->CloseAllowed = true;
        c->close();
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 1, 30000);
    QTRY_VERIFY(!win.w->session->runs().sending());
    QCOMPARE(questions.size(), asked ? 1 : 0);
    QFile f(server.messageFiles().first());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Quoted-printable's soft line breaks joined again.
    const QByteArray raw = f.readAll().replace("=\r\n", "").replace("=\n", "");
    const bool encrypted = arrives == QLatin1String("encrypted");
    QCOMPARE(raw.contains("Content-Type: multipart/encrypted"), encrypted);
    QCOMPARE(raw.contains("the secret words"), !encrypted);
}

// Two accounts that never imported each other's key: A's signed mail carries its Autocrypt header, B's reply
// is encrypted to that key, A reads it decrypted, and A's reply to it starts encrypted.
void TestPgpWindows::exchange_throughAutocrypt()
{
    const QString addressA = qEnvironmentVariable("QV_MAIL_ADDRESS2");
    QVERIFY(!addressA.isEmpty());
    GpgHome homeA; // A's own keyring, which B never reads
    const auto backHome = qScopeGuard([&] { home.use(); });
    const QString keyA = homeA.makeKey(QStringLiteral("A"), addressA);
    QVERIFY(!keyA.isEmpty());
    MailAccount serverA = server.account(2);
    serverA.EmailAddress = addressA;
    QStringList questions;
    const auto noQuestions = [&questions](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d)) questions << box->text();
        QTimer::singleShot(0, d, &QDialog::reject);
    };
    // The composer closes itself once sent, and may be gone by the time it is looked at.
    const auto sendFrom = [](Window& win, QPointer<TfrmComposMsg> c, const QString& text) {
        c->wbEdt->AppendHtml(QStringLiteral("<p>%1</p>").arg(text));
        QTRY_VERIFY(evaluated(c->wbEdt, QStringLiteral("document.body.innerHTML")).toString().contains(text));
        c->AdvGlassButton5->click();
        QTRY_VERIFY_WITH_TIMEOUT(!win.w->session->runs().sending() && (!c || !c->isVisible()), 30000);
    };
    {
        // A writes to B, signed.
        Window a(account(keyA, true, false, addressA));
        a.w->session->setAccount(serverA);
        a.watch.answer = noQuestions;
        QPointer<TfrmComposMsg> c = new TfrmComposMsg(a.w->session, newMessageStart(), a.w.get());
        c->setAttribute(Qt::WA_DeleteOnClose);
        c->show();
        QTRY_COMPARE_WITH_TIMEOUT(evaluated(c->wbEdt, QStringLiteral("document.designMode")).toString(),
                                  QStringLiteral("on"), 10000);
        QVERIFY(c->btnSign->isChecked() && !c->btnEncrypt->isChecked());
        c->edtTo->setText(server.address);
        c->edtSubject->setText(QStringLiteral("hello B"));
        sendFrom(a, c, QStringLiteral("signed words from A"));
        QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 1, 30000);
    }
    home.use();
    QVERIFY(pgp::encryptionKeys({addressA}).fingerprints.isEmpty()); // B's keyring never knew A
    {
        Window b(account(ownKey, false, false));
        b.w->session->setAccount(server.account(2));
        b.watch.answer = noQuestions;
        QVERIFY(receiveNow(b.w->session));
        server.clear();
        QCOMPARE(b.store.dm->Inbox->recordCount(), 1);
        const auto peer = Autocrypt::autocryptKeyFor(*b.store.dm->Inbox->database(), addressA);
        QVERIFY(peer && peer->fingerprint == keyA);
        // Signed, not encrypted: the reply starts as the account says (plain).
        TfrmComposMsg* c = replyTo(b, 0, 0);
        QVERIFY(c);
        QVERIFY(!c->btnEncrypt->isChecked());
        c->btnEncrypt->click();
        // The key is found, and named as Autocrypt's.
        QTRY_VERIFY_WITH_TIMEOUT(c->btnEncrypt->toolTip().contains(QStringLiteral("Autocrypt")), 20000);
        QVERIFY2(c->btnEncrypt->toolTip().contains(addressA), qPrintable(c->btnEncrypt->toolTip()));
        QVERIFY(c->sbCompose->currentMessage().contains(addressA));
        const QString shots = qEnvironmentVariable("QV_SHOT_DIR");
        if (!shots.isEmpty()) c->grab().save(shots + QStringLiteral("/pgp-autocrypt-reply.png"));
        sendFrom(b, c, QStringLiteral("encrypted answer from B"));
        QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 1, 30000);
        QVERIFY2(questions.isEmpty(), qPrintable(questions.join(u'|')));
    }
    // What went out: strict MIME, encrypted, and A's key opens it.
    QFile f(server.messageFiles().first());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    const PythonReading outer = readWithPython(raw);
    QVERIFY2(outer.error.isEmpty(), qPrintable(outer.error));
    QCOMPARE(outer.defects, QJsonArray());
    QVERIFY(outer.headers.value(QStringLiteral("content-type"))
                .toString()
                .startsWith(QStringLiteral("multipart/encrypted")));
    QVERIFY(!raw.contains("encrypted answer"));
    {
        GpgRun decrypt =
            homeA.run({QStringLiteral("--status-fd"), QStringLiteral("2"), QStringLiteral("--decrypt")},
                      raw.mid(raw.indexOf("-----BEGIN PGP MESSAGE")));
        QVERIFY2(decrypt.err.contains("[GNUPG:] DECRYPTION_OKAY"), decrypt.err.constData());
        QVERIFY(decrypt.out.replace("=\r\n", "").contains("encrypted answer from B"));
    }
    homeA.use();
    {
        // A reads it decrypted, and each answer to it starts encrypted.
        Window a(account(keyA, true, false, addressA));
        a.w->session->setAccount(serverA);
        a.watch.answer = noQuestions;
        QVERIFY(receiveNow(a.w->session));
        QCOMPARE(a.store.dm->Inbox->recordCount(), 1);
        QSignalSpy loaded(a.w->preview->wbMain, &HtmlView::documentComplete);
        a.click(Tdm::pgInbox, 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            documentHtml(a.w->preview->wbMain).contains(QStringLiteral("encrypted answer from B")), 20000);
        QVERIFY(a.w->preview->lblPgpEncryption->isVisible());
        for (int kind = 0; kind < 3; ++kind) {
            TfrmComposMsg* c = replyTo(a, 0, kind);
            QVERIFY(c);
            QVERIFY2(c->btnEncrypt->isChecked(), qPrintable(QString::number(kind)));
            QVERIFY(c->btnSign->isChecked());
            c->CloseAllowed = true;
            c->close();
            QTRY_VERIFY(!c->isVisible());
        }
    }
}

// A message read decrypted, its Subject protected (the outer one "..."), with a picture and an attachment
// inside the encryption: the preview shows the real subject and offers the decrypted attachment (written only
// where the user saves it); Reply, Reply to All and Forward quote what was shown, picture and all, and the
// reply goes out encrypted with it; Print prints it. No decrypted byte is left in temp or downloads.
void TestPgpWindows::decryptedMail_quotedSavedAndPrintedAsShown()
{
    const QByteArray secret = "the vault opens at dawn";
    const QByteArray png =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
    const QString subject = QStringLiteral("Grüße from the vault");
    const QByteArray entity = crlf("Content-Type: multipart/mixed; boundary=\"m\"; protected-headers=\"v1\"\n"
                                   "Subject: =?utf-8?q?Gr=C3=BC=C3=9Fe_from_the_vault?=\n\n"
                                   "--m\nContent-Type: multipart/related; "
                                   "boundary=\"r\"\n\n--r\nContent-Type: text/html; charset=utf-8\n\n"
                                   "<p>" +
                                   secret +
                                   "</p><img src=\"cid:pic@example.org\">\n--r\nContent-Type: image/png\n"
                                   "Content-ID: <pic@example.org>\nContent-Transfer-Encoding: base64\n\n" +
                                   png +
                                   "\n--r--\n"
                                   "--m\nContent-Type: text/plain; name=\"plan.txt\"\nContent-Disposition: "
                                   "attachment; filename=\"plan.txt\"\n"
                                   "Content-Transfer-Encoding: base64\n\n" +
                                   secret.toBase64() + "\n--m--\n");
    server.deliver(message(QStringLiteral("Alice <alice@example.org>"),
                           encryptedEntity(home, server.address, entity, ownKey), {}, "..."));
    Window b(account(ownKey, false, false));
    b.w->session->setAccount(server.account(2));
    b.watch.answer = [](QDialog* d) { QTimer::singleShot(0, d, &QDialog::reject); };
    QVERIFY(receiveNow(b.w->session));
    server.clear();
    PreviewPane* pane = b.w->preview;
    b.click(Tdm::pgInbox, 0);
    QTRY_VERIFY_WITH_TIMEOUT(documentHtml(pane->wbMain).contains(QString::fromUtf8(secret)), 20000);

    // The list keeps the outer subject; the header shows the protected one.
    QCOMPARE(b.w->models[Tdm::pgInbox]->rowValue(0, QStringLiteral("Subject")).toString(),
             QStringLiteral("..."));
    QCOMPARE(pane->lblSubject->text(), subject);
    // The decrypted message's attachment, never the ciphertext.
    QVERIFY(pane->pnMsg->isVisible());
    QStringList offered;
    for (QAction* a : pane->mnuAtt->actions())
        offered << a->text();
    QCOMPARE(offered, QStringList{QStringLiteral("plan.txt")});
    QCOMPARE(filesHolding(tempFolder(), secret), QStringList());
    QCOMPARE(filesHolding(downloadsFolder(), secret), QStringList());
    QTemporaryDir chosen;
    pane->saveAttachment(pane->mnuAtt->actions().first(), chosen.path());
    QFile saved(chosen.filePath(QStringLiteral("plan.txt")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), secret);

    // Print: what was shown, under the real subject.
    b.w->printRow(nullptr, 2);
    QVERIFY(pane->printedHtml().contains(QString::fromUtf8(secret)));
    QVERIFY(pane->printedHtml().contains(subject.toHtmlEscaped()));

    const QString shots = qEnvironmentVariable("QV_SHOT_DIR");
    if (!shots.isEmpty()) b.w->grab().save(shots + QStringLiteral("/pgp-decrypted-attachments.png"));
    for (int kind : {2, 1, 0}) {
        TfrmComposMsg* c = replyTo(b, 0, kind);
        QVERIFY(c);
        QVERIFY(c->btnEncrypt->isChecked());
        QCOMPARE(c->edtSubject->text(),
                 (kind == 2 ? QStringLiteral("Fw: ") : QStringLiteral("Re: ")) + subject);
        QTRY_VERIFY_WITH_TIMEOUT(evaluated(c->wbEdt, QStringLiteral("document.body.innerHTML"))
                                     .toString()
                                     .contains(QString::fromUtf8(secret)),
                                 10000);
        // The picture travels in the quote, shown as in the message.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluated(c->wbEdt,
                      QStringLiteral("Array.from(document.images).filter(i => "
                                     "i.src.startsWith('data:image/png') && i.naturalWidth == 1).length"))
                .toInt(),
            1, 10000);
        // Neither the ciphertext nor a decrypted copy is attached to a forward.
        QCOMPARE(c->lbAttachments->count(), 0);
        if (kind != 0) {
            c->CloseAllowed = true;
            c->close();
            QTRY_VERIFY(!c->isVisible());
            continue;
        }
        if (!shots.isEmpty()) c->grab().save(shots + QStringLiteral("/pgp-decrypted-reply.png"));
        c->edtTo->setText(server.address);
        c->AdvGlassButton5->click();
        QTRY_VERIFY_WITH_TIMEOUT(!b.w->session->runs().sending() && !c->isVisible(), 30000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 1, 30000);
    QFile f(server.messageFiles().first());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    QVERIFY(raw.contains("Content-Type: multipart/encrypted"));
    QVERIFY(!raw.contains(secret));
    GpgRun decrypt = home.run({QStringLiteral("--decrypt")}, raw.mid(raw.indexOf("-----BEGIN PGP MESSAGE")));
    const QByteArray inner = decrypt.out.replace("=\r\n", "").replace("=3D", "=");
    QVERIFY2(inner.contains(secret), inner.left(2000).constData());
    QVERIFY(inner.contains("data:image/png;base64," + png.left(40)));
    // Nothing decrypted was left behind once the composers closed.
    QCOMPARE(filesHolding(tempFolder(), secret), QStringList());
    QCOMPARE(filesHolding(downloadsFolder(), secret), QStringList());
}

QV_GUI_TEST_MAIN(TestPgpWindows)
#include "tst_pgpsending.moc"
