/*
 * Tests sending OpenPGP signed and encrypted mail end to end through a running test mail server:
 * which keys are offered, how the account's PGP settings are stored, what reaches the server, and
 * what is kept in Sent or Drafts. Each send builds a message with richMessage, runs a SendJob over
 * a fresh Store, takes the single delivered message with delivered(), and checks it with gpg and
 * the Python reader. The tests share the server (cleared before each test), the gpg home holding
 * the sender's key, a temp dir for the picture and attachment, and ownKey. initTestCase must run
 * first: it makes the key that richMessage signs with.
 */
#include "GpgHome.h"
#include "TestMain.h"
#include "accounts/DefaultAccount.h"
#include "core/mail/ImapPeer.h"
#include "core/mail/MailServer.h"
#include "core/mail/PythonReader.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "crypto/Autocrypt.h"
#include "crypto/PgpChoices.h"
#include "crypto/PgpKeys.h"
#include "crypto/PgpRead.h"
#include "crypto/PgpSend.h"
#include "mail/TIMAP.h"
#include "runs/ImapReplay.h"
#include "runs/SendJob.h"
#include "store/SqliteDb.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using namespace qv;
using namespace qv::test;

namespace {

// The parts of a two-part multipart body as raw bytes (CRLF line ends, as a reader canonicalizes them before
// checking a signature): what lies between the boundary lines.
QList<QByteArray> twoParts(const QByteArray& entity)
{
    // Collapsing CRLF to LF first and then widening every LF gives uniform CRLF even from mixed
    // input, without turning an existing CRLF into CR CR LF.
    QByteArray text = entity;
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    // Takes the first boundary parameter in the text, quoted or not, up to a quote, semicolon or
    // line end; the outer Content-Type header comes before any inner one, so its boundary is
    // found.
    const QRegularExpression b(QStringLiteral("boundary=\"?([^\";\\r\\n]+)\"?"));
    const QString boundary = b.match(QString::fromLatin1(text)).captured(1);
    // No boundary gives an empty list, which fails the callers' two-part check.
    if (boundary.isEmpty()) return {};
    // The CRLF before the dashes belongs to the delimiter, so a part's bytes end without it.
    const QByteArray delim = "\r\n--" + boundary.toLatin1();
    QList<QByteArray> parts;
    qsizetype at = text.indexOf(delim);
    while (at >= 0) {
        // Skips the rest of the delimiter line. For example, with
        // "\r\n--B\r\nA\r\n--B\r\nS\r\n--B--", the first pass has at 0 and start 7, so next is 8
        // and "A" is taken; the second pass takes "S".
        const qsizetype start = text.indexOf("\r\n", at + delim.size()) + 2;
        const qsizetype next = text.indexOf(delim, start);
        // Stops at the close delimiter, the one followed by "--", so the epilogue is never a part.
        if (next < 0 || text.mid(at + delim.size(), 2) == "--") break;
        parts << text.mid(start, next - start);
        at = next;
    }
    return parts;
}

// Line ends as a maildir keeps them.
QByteArray unixLines(QByteArray text)
{
    // Both sides of a comparison go through this, so CRLF versus LF never decides a match.
    return text.replace("\r\n", "\n");
}

// The bytes of a closed data file and of any -wal file beside it, lower case.
QByteArray fileBytes(const QString& path)
{
    // A missing file fails to open and adds nothing.
    QByteArray all;
    // Rows not yet checkpointed may live only in the -wal file beside the SQLite file, so both are
    // searched.
    for (const QString& name : {path, path + QStringLiteral("-wal")}) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) all += f.readAll();
    }
    // The caller lowers the marker too, so the search ignores case.
    return all.toLower();
}

// Writes a 6×4 solid red image, in the format Qt picks from the file suffix, and returns the path
// so the call can be used inline.
QString writePicture(const QString& path)
{
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(path);
    return path;
}

} // namespace

// Each slot is one scenario; the server, gpg home and ownKey persist across all of them.
class TestPgpSend : public QObject
{
    Q_OBJECT
    MailServer server;
    // Holds the sender's secret key; peers' keys live in other homes so their keys can't be found
    // by accident.
    GpgHome home;
    QTemporaryDir files;
    // Fingerprint of the key initTestCase makes for server.address.
    QString ownKey;

    // Waits up to 15 s for a message. It returns empty when none arrives or when more than one is
    // waiting, so a stray extra message fails the caller's non-empty check.
    QByteArray delivered()
    {
        if (!QTest::qWaitFor([this] { return server.waiting() >= 1; }, 15000) || server.waiting() != 1)
            return QByteArray();
        QFile f(server.messageFiles().first());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Sends to the sender's own address with ownKey. The HTML has non-ASCII text and trailing
    // blanks, plus an inline picture linked by file URL. The attachment has trailing blanks and a
    // line starting "From", text that must reach the reader unchanged.
    ComposedMessage richMessage(bool sign, bool encrypt)
    {
        ComposedMessage m;
        m.sender = server.account(2);
        m.sender.YourName = QStringLiteral("Test Sender");
        m.sender.PgpKey = ownKey;
        m.to = m.sender.EmailAddress;
        m.subject = QStringLiteral("Private");
        const QString picture = writePicture(files.filePath(QStringLiteral("dot.png")));
        m.insertedPictures << picture;
        m.html = QStringLiteral("<html><body><p>Grüße, secret text   </p><img src=\"%1\"></body></html>")
                     .arg(QUrl::fromLocalFile(picture).toString());
        QFile att(files.filePath(QStringLiteral("notes.txt")));
        att.open(QIODevice::WriteOnly);
        att.write("line with trailing blanks   \nFrom the start of a line\n");
        att.close();
        m.attachmentFiles << att.fileName();
        m.sign = sign;
        m.encrypt = encrypt;
        return m;
    }

  private slots:
    void initTestCase()
    {
        // Skips nothing quietly: without running servers every test would fail in less readable
        // ways.
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
        ownKey = home.makeKey(QStringLiteral("Test Sender"), server.address);
        QVERIFY(!ownKey.isEmpty());
        // Exactly one signing key must exist for the address, so later fingerprint comparisons
        // against ownKey are unambiguous.
        const QList<pgp::KeyInfo> keys = pgp::signingKeys(server.address);
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.first().fingerprint, ownKey);
    }
    // Clearing before each test lets delivered() and server.waiting() see only this test's mail.
    void init() { server.clear(); }
    void cleanupTestCase() { server.clear(); }

    void keys_onlyUsableOnesAreOffered();
    void accountSettings_keptInTheDataFile();
    void roundTrip_readByGpgAndPython_data();
    void roundTrip_readByGpgAndPython();
    void failure_sendsNothing_data();
    void failure_sendsNothing();
    void sent_keptAsItWentOut_data();
    void sent_keptAsItWentOut();
    void sent_notFiledWithoutWhatWentOut();
    void autocryptKey_encryptsWithoutImport_data();
    void autocryptKey_encryptsWithoutImport();
};

void TestPgpSend::keys_onlyUsableOnesAreOffered()
{
    // A user id revoked: its key signs and encrypts for that address no more.
    const QString other = QStringLiteral("gone@example.org");
    // Arguments are user id, algorithm, usage and expiry, as gpg's quick key generation takes
    // them.
    QVERIFY(home.run({QStringLiteral("--quick-gen-key"), QStringLiteral("keep@example.org"),
                      QStringLiteral("future-default"), QStringLiteral("default"), QStringLiteral("never")})
                .ok);
    const QString fpr = pgp::signingKeys(QStringLiteral("keep@example.org")).value(0).fingerprint;
    QVERIFY(!fpr.isEmpty());
    QVERIFY(home.run({QStringLiteral("--quick-add-uid"), fpr, other}).ok);
    QCOMPARE(pgp::signingKey(fpr, other).fingerprint, fpr);
    QVERIFY(home.run({QStringLiteral("--quick-revoke-uid"), fpr, other}).ok);
    QVERIFY(pgp::signingKeys(other).isEmpty());
    QVERIFY(pgp::signingKey(fpr, other).fingerprint.isEmpty());
    QCOMPARE(pgp::signingKey(fpr, QStringLiteral("keep@example.org")).fingerprint, fpr);
    // The address must match whole: a search pattern is not a user id.
    QVERIFY(pgp::signingKeys(QStringLiteral("example.org")).isEmpty());
    // Address matching ignores case.
    QVERIFY(pgp::signingKeys(server.address.toUpper()).size() == 1);
    // Addresses with a usable key give fingerprints; the rest come back as missing in the order
    // given.
    const pgp::RecipientKeys r =
        pgp::encryptionKeys({server.address, other, QStringLiteral("x@nowhere.test")});
    QCOMPARE(r.fingerprints, QStringList{ownKey});
    QCOMPARE(r.missing, (QStringList{other, QStringLiteral("x@nowhere.test")}));
}

// PgpSign set to 1 reads back as PgpSignByDefault, and PgpEncryptWhenAble, never set, reads as
// false.
void TestPgpSend::accountSettings_keptInTheDataFile()
{
    Store store;
    Dataset* a = store.dm->Account;
    a->append();
    a->setValue(QStringLiteral("EmailAddress"), server.address);
    a->setValue(QStringLiteral("PgpKey"), ownKey);
    a->setValue(QStringLiteral("PgpSign"), 1);
    a->post();
    MailAccount read;
    QVERIFY(readAccount(a, a->currentRowId(), read));
    QCOMPARE(read.PgpKey, ownKey);
    QVERIFY(read.PgpSignByDefault);
    QVERIFY(!read.PgpEncryptWhenAble);
}

void TestPgpSend::roundTrip_readByGpgAndPython_data()
{
    QTest::addColumn<bool>("sign");
    QTest::addColumn<bool>("encrypt");
    QTest::newRow("signed") << true << false;
    QTest::newRow("encrypted") << false << true;
    QTest::newRow("signed and encrypted") << true << true;
}

void TestPgpSend::roundTrip_readByGpgAndPython()
{
    QFETCH(bool, sign);
    QFETCH(bool, encrypt);
    Store store;
    SendJob job(*store.dm, richMessage(sign, encrypt));
    // count is the number of messages sent; on failure the error text explains why.
    const RunResult r = runToEnd(job);
    QVERIFY2(r.count == 1, qPrintable(r.error.text));
    const QByteArray raw = delivered();
    QVERIFY(!raw.isEmpty());

    // The Python reader parses strictly, and any defect it reports fails the test.
    const PythonReading outer = readWithPython(raw);
    QVERIFY2(outer.error.isEmpty(), qPrintable(outer.error));
    QCOMPARE(outer.defects, QJsonArray());
    // The Autocrypt header carries the key a peer can encrypt to.
    const QString autocrypt = outer.headers.value(QStringLiteral("autocrypt")).toString();
    QVERIFY2(autocrypt.startsWith(QStringLiteral("addr=") + server.address + u';'), qPrintable(autocrypt));
    // Header folding puts whitespace inside the base64 keydata, so it is removed before decoding.
    const QByteArray keydata = QByteArray::fromBase64(autocrypt.section(QStringLiteral("keydata="), 1)
                                                          .remove(QRegularExpression(QStringLiteral("\\s")))
                                                          .toLatin1());
    // --show-keys lists the key from the data without importing it into the home.
    QVERIFY(home.run({QStringLiteral("--show-keys")}, keydata).out.contains(ownKey.toLatin1()));

    const QByteArray type = outer.headers.value(QStringLiteral("content-type")).toString().toLatin1();
    const QList<QByteArray> parts = twoParts(raw);
    QCOMPARE(parts.size(), 2);
    QByteArray inner;
    if (!encrypt) {
        // The || is grouped under &&: the type, the protocol, and micalg quoted or unquoted.
        QVERIFY2(type.startsWith("multipart/signed") && type.contains("application/pgp-signature") &&
                     type.contains("micalg=\"pgp-sha") | type.contains("micalg=pgp-sha"),
                 type.constData());
        QTemporaryDir d;
        QFile content(d.filePath(QStringLiteral("content"))), sig(d.filePath(QStringLiteral("sig")));
        QVERIFY(content.open(QIODevice::WriteOnly) && sig.open(QIODevice::WriteOnly));
        // Part 0 is written exactly as split, with CRLF line ends, which are the bytes the
        // signature covers.
        content.write(parts[0]);
        content.close();
        const QByteArray sigPart = parts[1];
        // Drops the part's own headers so gpg reads only the armored signature.
        sig.write(sigPart.mid(sigPart.indexOf("-----BEGIN PGP SIGNATURE")));
        sig.close();
        // --status-fd 1 puts machine-readable status lines on stdout, where GOODSIG is looked for.
        const GpgRun verified = home.run({QStringLiteral("--status-fd"), QStringLiteral("1"),
                                          QStringLiteral("--verify"), sig.fileName(), content.fileName()});
        QVERIFY2(verified.ok && verified.out.contains("[GNUPG:] GOODSIG"), verified.err.constData());
        inner = parts[0];
    } else {
        QVERIFY2(type.startsWith("multipart/encrypted") && type.contains("application/pgp-encrypted"),
                 type.constData());
        // The first part is the version control part and the second the ciphertext; neither the
        // body text nor the attachment name may appear in clear anywhere in the message.
        QVERIFY(parts[0].contains("Version: 1"));
        QVERIFY(parts[1].contains("application/octet-stream"));
        QVERIFY(!raw.contains("secret text") && !raw.contains("notes.txt"));
        // Status goes to stderr so stdout holds only the decrypted entity; GOODSIG is expected
        // exactly when the row signs.
        const GpgRun decrypted =
            home.run({QStringLiteral("--status-fd"), QStringLiteral("2"), QStringLiteral("--decrypt")},
                     parts[1].mid(parts[1].indexOf("-----BEGIN PGP MESSAGE")));
        QVERIFY2(decrypted.ok, decrypted.err.constData());
        QCOMPARE(decrypted.err.contains("[GNUPG:] GOODSIG"), sign);
        inner = decrypted.out;
    }
    // The whole body is inside: HTML, its picture, the attachment, read strictly.
    const PythonReading body = readWithPython(inner);
    QVERIFY2(body.error.isEmpty(), qPrintable(body.error));
    QCOMPARE(body.defects, QJsonArray());
    bool html = false;
    for (const QJsonValue& t : body.textParts)
        html = html || (t[QStringLiteral("type")] == QStringLiteral("text/html") &&
                        t[QStringLiteral("text")].toString().contains(QStringLiteral("Grüße, secret text")));
    QVERIFY(html);
    QStringList others;
    for (const QJsonValue& o : body.otherParts)
        others << o[QStringLiteral("type")].toString();
    QVERIFY2(others.contains(QStringLiteral("image/png")), qPrintable(others.join(u',')));
    bool attached = false;
    // The blanks before the newline must survive, so the attachment was not altered on the way.
    for (const QJsonValue& t : body.textParts)
        attached =
            attached || t[QStringLiteral("text")].toString().contains(QStringLiteral("trailing blanks   \n"));
    QVERIFY(attached);
}

void TestPgpSend::failure_sendsNothing_data()
{
    // An empty account or to column keeps richMessage's value for that field.
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<QString>("said");
    // No secret key for the sender's address: nothing to sign with.
    QTest::newRow("no secret key") << QStringLiteral("nobody@nowhere.test") << QString() << false
                                   << QStringLiteral("no usable OpenPGP secret key");
    // A recipient without a key: not sent in the clear instead.
    QTest::newRow("recipient without a key")
        << QString() << QStringLiteral("x@nowhere.test") << true << QStringLiteral("x@nowhere.test");
}

void TestPgpSend::failure_sendsNothing()
{
    QFETCH(QString, account);
    QFETCH(QString, to);
    QFETCH(bool, encrypt);
    QFETCH(QString, said);
    Store store;
    ComposedMessage m = richMessage(true, encrypt);
    // Clearing PgpKey makes the job look up a key for the new address, and there is none.
    if (!account.isEmpty()) {
        m.sender.EmailAddress = account;
        m.sender.PgpKey.clear();
    }
    // Adds a keyless recipient next to the sender's own address, which has a key.
    if (!to.isEmpty()) m.to += u',' + to;
    SendJob job(*store.dm, m);
    const RunResult r = runToEnd(job);
    // Nothing may go out, not even in the clear.
    QCOMPARE(r.count, 0);
    QVERIFY2(r.error.text.contains(said), qPrintable(r.error.text));
    QVERIFY(mailWorkDelivered(&job));
    QCOMPARE(server.waiting(), 0);
    // Kept as a draft, in Sent nothing.
    QCOMPARE(store.dm->Sent->recordCount(), 0);
    QCOMPARE(store.dm->Drafts->recordCount(), 1);
}

void TestPgpSend::sent_keptAsItWentOut_data()
{
    QTest::addColumn<bool>("sign");
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<bool>("imap"); // the account's Sent on the server gets its copy
    QTest::newRow("signed, IMAP") << true << false << true;
    QTest::newRow("encrypted, IMAP") << false << true << true;
    QTest::newRow("signed and encrypted, POP3") << true << true << false;
}

// The Sent row of a signed or encrypted message keeps the bytes that went out; an encrypted one keeps no
// text of its own (the data file read back holds none of it), and reads as received mail does: decrypted
// with the sender's own key. An IMAP account's server Sent gets those very bytes.
void TestPgpSend::sent_keptAsItWentOut()
{
    QFETCH(bool, sign);
    QFETCH(bool, encrypt);
    QFETCH(bool, imap);
    // A word found nowhere else, so its presence in data file bytes can only come from this
    // message.
    const QString marker = QStringLiteral("Quokkamarker");
    Store store;
    const QString path = store.dm->mainFilePath();
    auto db = store.dm->Sent->database();
    ComposedMessage m = richMessage(sign, encrypt);
    m.html.replace(QStringLiteral("secret text"), marker);
    if (imap) {
        // Starts the IMAP Sent folder empty so exactly one uid is expected later.
        imapPeerLines({QStringLiteral("clear")});
        // An IMAP account with a mailbox whose role is Sent gives the job somewhere on the server
        // to file its copy.
        Statement add =
            db->prepare(QStringLiteral("INSERT INTO Accounts (EmailAddress, Incoming) VALUES (?1, 'IMAP')"));
        add.bind(1, server.address).run();
        m.sender.AccountId = db->lastInsertRowId();
        m.sender.IncomingKind = MailAccount::Incoming::IMAP;
        Statement box = db->prepare(
            QStringLiteral("INSERT INTO ImapMailboxes (AccountId, Name, Role) VALUES (?1, 'Sent', 'Sent')"));
        box.bind(1, m.sender.AccountId).run();
    }
    SendJob job(*store.dm, m);
    const RunResult r = runToEnd(job);
    QVERIFY2(r.count == 1 && r.error.ok(), qPrintable(r.error.text));
    const QByteArray raw = delivered();
    QVERIFY(!raw.isEmpty());

    Dataset* sent = store.dm->Sent;
    QCOMPARE(sent->recordCount(), 1);
    sent->first();
    // The stored text columns hold the marker only when the message went out unencrypted.
    for (const char* column : {"Msg", "PureMsg"})
        QCOMPARE(sent->value(QLatin1String(column)).toString().contains(marker), !encrypt);
    // Ran links the Sent row to the bytes kept for it.
    const QByteArray kept = PgpRead::keptSource(*db, sent->value(QStringLiteral("Ran")).toLongLong());
    QVERIFY(!kept.isEmpty());
    // What went out: the delivered message is these bytes after the server's own header lines.
    QVERIFY(unixLines(raw).endsWith(unixLines(kept)));
    // Opened in Sent, as the preview reads it.
    const PgpRead::Reading reading = PgpRead::read(kept, server.address);
    QCOMPARE(reading.encryption, encrypt ? PgpRead::Encryption::Decrypted : PgpRead::Encryption::None);
    QCOMPARE(reading.signature, sign ? PgpRead::Signature::Good : PgpRead::Signature::None);
    if (encrypt) QVERIFY(reading.html.contains(marker));

    if (imap) {
        TIMAP c;
        c.setTls(TlsMode::StartTls);
        // IMAP calls run on the mail worker thread, on the port the test environment gives.
        QVERIFY(onMailWorker([&] {
                    return c.Connect(server.host, qEnvironmentVariableIntValue("QV_IMAP_PORT"), server.user,
                                     server.password);
                }).ok());
        // Replay uses its own connection to the same data file; dropped lists entries not carried
        // out and must be empty.
        const ImapReplay::Outcome out = onMailWorker([&] {
            auto worker = SqliteDb::openWorker(path);
            return ImapReplay::run(c, *worker, m.sender.AccountId);
        });
        c.Logout();
        QVERIFY2(out.result.ok() && out.dropped.isEmpty(),
                 qPrintable(out.result.text + out.dropped.join(u' ')));
        const QStringList uids = imapPeerLines({QStringLiteral("uids"), QStringLiteral("Sent")});
        QCOMPARE(uids.size(), 1);
        // The server's Sent copy is the kept bytes, not a fresh rendering.
        QCOMPARE(unixLines(imapPeer({QStringLiteral("fetch"), QStringLiteral("Sent"), uids.first()})),
                 unixLines(kept));
    }
    // Releasing every handle closes the database, so the file and its -wal show everything
    // written.
    db.reset();
    store.dm.reset();
    QCOMPARE(fileBytes(path).contains(marker.toLower().toLatin1()), !encrypt);
}

// Filing the Sent row and keeping what went out is one write: a failure of either leaves neither, and the
// message in Drafts (never a Sent row that cannot be read).
void TestPgpSend::sent_notFiledWithoutWhatWentOut()
{
    // Any insert into PgpSources aborts with a disk-full error, so keeping what went out fails
    // after delivery has succeeded.
    Store store;
    store.dm->Sent->database()->exec(
        QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON PgpSources BEGIN SELECT RAISE(ABORT, 'database "
                       "or disk is full'); END"));
    SendJob job(*store.dm, richMessage(false, true));
    const RunResult r = runToEnd(job);
    // The message did go out, so count is 1, yet the error is still reported.
    QCOMPARE(r.count, 1);
    QVERIFY2(r.error.text.contains(QLatin1String("disk is full")), qPrintable(r.error.text));
    QVERIFY(!delivered().isEmpty());
    QCOMPARE(store.dm->Sent->recordCount(), 0);
    QCOMPARE(store.dm->Drafts->recordCount(), 1);
}

void TestPgpSend::autocryptKey_encryptsWithoutImport_data()
{
    // A faked creation time with a one-day expiry makes a key already expired now.
    QTest::addColumn<QString>("fakedTime"); // when the peer's key was made; empty: now
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<bool>("usable");
    QTest::newRow("peer's key") << QString() << QStringLiteral("never") << true;
    // Expired since: no key at all, so nothing goes out.
    QTest::newRow("expired key") << QStringLiteral("20200101T000000") << QStringLiteral("1d") << false;
}

void TestPgpSend::autocryptKey_encryptsWithoutImport()
{
    QFETCH(QString, fakedTime);
    QFETCH(QString, expiry);
    QFETCH(bool, usable);
    // The peer's keyring is not the user's: only the Autocrypt header joins the two.
    GpgHome peerHome;
    // Makes the user's home the one in use again after peerHome is created.
    home.use();
    const QString peer = qEnvironmentVariable("QV_MAIL_ADDRESS2"); // the same mailbox, another address
    QStringList inPeerHome;
    if (!fakedTime.isEmpty()) inPeerHome << QStringLiteral("--faked-system-time") << fakedTime;
    QVERIFY(peerHome
                .run(inPeerHome + QStringList{QStringLiteral("--quick-gen-key"), peer,
                                              QStringLiteral("future-default"), QStringLiteral("default"),
                                              expiry})
                .ok);
    const QByteArray keydata = peerHome.run({QStringLiteral("--export"), peer}).out;
    QVERIFY(!keydata.isEmpty());

    Store store;
    SqliteDb& db = *store.dm->Account->database();
    // Stores the peer's key as if an Autocrypt header from them arrived a day ago.
    Autocrypt::update(
        db, peer, QDateTime::currentDateTimeUtc().addDays(-1),
        {QStringLiteral("addr=%1; keydata=%2").arg(peer, QString::fromLatin1(keydata.toBase64()))});
    QVERIFY(Autocrypt::autocryptKeyFor(db, peer));

    // The composer's check and the send job find the same key, and name it as Autocrypt's.
    const pgp::RecipientKeys keys = pgp::recipientKeys(peer, QString(), Autocrypt::keysFor(db, {peer}));
    QCOMPARE(keys.missing.isEmpty(), usable);
    QCOMPARE(pgp::autocryptNote(keys).contains(peer), usable);

    ComposedMessage m = richMessage(true, true);
    m.to = peer;
    SendJob job(*store.dm, m);
    const RunResult r = runToEnd(job);
    // Never imported: the user's keyring knows nothing of the peer afterwards.
    QVERIFY(!home.run({QStringLiteral("--list-keys"), peer}).ok);
    if (!usable) {
        QCOMPARE(r.count, 0);
        QVERIFY2(r.error.text.contains(peer), qPrintable(r.error.text));
        QCOMPARE(server.waiting(), 0);
        return;
    }
    QVERIFY2(r.count == 1, qPrintable(r.error.text));
    const QByteArray raw = delivered();
    const PythonReading outer = readWithPython(raw);
    QVERIFY2(outer.error.isEmpty(), qPrintable(outer.error));
    QCOMPARE(outer.defects, QJsonArray());
    QVERIFY(outer.headers.value(QStringLiteral("content-type"))
                .toString()
                .startsWith(QStringLiteral("multipart/encrypted")));
    const QList<QByteArray> parts = twoParts(raw);
    QCOMPARE(parts.size(), 2);
    QVERIFY(parts[0].contains("Version: 1"));
    const QByteArray cipher = parts[1].mid(parts[1].indexOf("-----BEGIN PGP MESSAGE"));
    // The peer reads it with their own key (and knows the sender's); the sender reads the Sent copy with
    // theirs. The signature is good for both.
    QVERIFY(
        peerHome.run({QStringLiteral("--import")}, home.run({QStringLiteral("--export"), ownKey}).out).ok);
    const GpgRun byPeer = peerHome.run(
        {QStringLiteral("--status-fd"), QStringLiteral("2"), QStringLiteral("--decrypt")}, cipher);
    QVERIFY2(byPeer.ok && byPeer.err.contains("[GNUPG:] GOODSIG"), byPeer.err.constData());
    const GpgRun bySender =
        home.run({QStringLiteral("--status-fd"), QStringLiteral("2"), QStringLiteral("--decrypt")}, cipher);
    QVERIFY2(bySender.ok && bySender.err.contains("[GNUPG:] GOODSIG"), bySender.err.constData());
    // Both decrypt the same plaintext: one ciphertext is readable by both keys.
    QCOMPARE(bySender.out, byPeer.out);
    const PythonReading body = readWithPython(byPeer.out);
    QVERIFY2(body.error.isEmpty(), qPrintable(body.error));
    QCOMPARE(body.defects, QJsonArray());
    bool html = false;
    for (const QJsonValue& t : body.textParts)
        html = html || t[QStringLiteral("text")].toString().contains(QStringLiteral("Grüße, secret text"));
    QVERIFY(html);
}

QV_TEST_MAIN(TestPgpSend)
#include "tst_pgpsend.moc"
