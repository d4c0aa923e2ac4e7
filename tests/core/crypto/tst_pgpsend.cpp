#include "TestMain.h"
#include "accounts/DefaultAccount.h"
#include "core/mail/MailServer.h"
#include "core/mail/PythonReader.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "crypto/Autocrypt.h"
#include "crypto/PgpChoices.h"
#include "crypto/PgpKeys.h"
#include "crypto/PgpSend.h"
#include "runs/SendJob.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using namespace qv;
using namespace qv::test;

namespace {

// gpg on the test's own keyring; stdout, or a failure with gpg's words.
struct GpgRun
{
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

GpgRun gpg(const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral("gpg"),
            QStringList{QStringLiteral("--batch"), QStringLiteral("--yes"), QStringLiteral("--pinentry-mode"),
                        QStringLiteral("loopback"), QStringLiteral("--passphrase"), QString()} +
                args);
    p.waitForStarted();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The parts of a two-part multipart body as raw bytes (CRLF line ends, as a reader canonicalizes them before
// checking a signature): what lies between the boundary lines.
QList<QByteArray> twoParts(const QByteArray& entity)
{
    QByteArray text = entity;
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    const QRegularExpression b(QStringLiteral("boundary=\"?([^\";\\r\\n]+)\"?"));
    const QString boundary = b.match(QString::fromLatin1(text)).captured(1);
    if (boundary.isEmpty()) return {};
    const QByteArray delim = "\r\n--" + boundary.toLatin1();
    QList<QByteArray> parts;
    qsizetype at = text.indexOf(delim);
    while (at >= 0) {
        const qsizetype start = text.indexOf("\r\n", at + delim.size()) + 2;
        const qsizetype next = text.indexOf(delim, start);
        if (next < 0 || text.mid(at + delim.size(), 2) == "--") break;
        parts << text.mid(start, next - start);
        at = next;
    }
    return parts;
}

QString writePicture(const QString& path)
{
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(path);
    return path;
}

} // namespace

class TestPgpSend : public QObject
{
    Q_OBJECT
    MailServer server;
    QTemporaryDir home{QStringLiteral("/tmp/qvgpg-XXXXXX")}; // short: gpg-agent's socket lives in it
    QTemporaryDir files;
    QString ownKey;

    QByteArray delivered()
    {
        if (!QTest::qWaitFor([this] { return server.waiting() >= 1; }, 15000) || server.waiting() != 1)
            return QByteArray();
        QFile f(server.messageFiles().first());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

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
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        server.trustItsCertificate();
        QVERIFY(home.isValid());
        qputenv("GNUPGHOME", QFile::encodeName(home.path()));
        const QString uid = QStringLiteral("Test Sender <%1>").arg(server.address);
        const GpgRun made = gpg({QStringLiteral("--quick-gen-key"), uid, QStringLiteral("ed25519"),
                                 QStringLiteral("sign"), QStringLiteral("never")});
        QVERIFY2(made.ok, made.err.constData());
        const QList<pgp::KeyInfo> keys = pgp::signingKeys(server.address);
        QCOMPARE(keys.size(), 1);
        ownKey = keys.first().fingerprint;
        QVERIFY2(gpg({QStringLiteral("--quick-add-key"), ownKey, QStringLiteral("cv25519"),
                      QStringLiteral("encr"), QStringLiteral("never")})
                     .ok,
                 "no encryption subkey");
    }
    void init() { server.clear(); }
    void cleanupTestCase()
    {
        server.clear();
        QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
    }

    void keys_onlyUsableOnesAreOffered();
    void accountSettings_keptInTheDataFile();
    void roundTrip_readByGpgAndPython_data();
    void roundTrip_readByGpgAndPython();
    void failure_sendsNothing_data();
    void failure_sendsNothing();
    void autocryptKey_encryptsWithoutImport_data();
    void autocryptKey_encryptsWithoutImport();
};

void TestPgpSend::keys_onlyUsableOnesAreOffered()
{
    // A user id revoked: its key signs and encrypts for that address no more.
    const QString other = QStringLiteral("gone@example.org");
    QVERIFY(gpg({QStringLiteral("--quick-gen-key"), QStringLiteral("keep@example.org"),
                 QStringLiteral("future-default"), QStringLiteral("default"), QStringLiteral("never")})
                .ok);
    const QString fpr = pgp::signingKeys(QStringLiteral("keep@example.org")).value(0).fingerprint;
    QVERIFY(!fpr.isEmpty());
    QVERIFY(gpg({QStringLiteral("--quick-add-uid"), fpr, other}).ok);
    QCOMPARE(pgp::signingKey(fpr, other).fingerprint, fpr);
    QVERIFY(gpg({QStringLiteral("--quick-revoke-uid"), fpr, other}).ok);
    QVERIFY(pgp::signingKeys(other).isEmpty());
    QVERIFY(pgp::signingKey(fpr, other).fingerprint.isEmpty());
    QCOMPARE(pgp::signingKey(fpr, QStringLiteral("keep@example.org")).fingerprint, fpr);
    // The address must match whole: a search pattern is not a user id.
    QVERIFY(pgp::signingKeys(QStringLiteral("example.org")).isEmpty());
    QVERIFY(pgp::signingKeys(server.address.toUpper()).size() == 1);
    const pgp::RecipientKeys r =
        pgp::encryptionKeys({server.address, other, QStringLiteral("x@nowhere.test")});
    QCOMPARE(r.fingerprints, QStringList{ownKey});
    QCOMPARE(r.missing, (QStringList{other, QStringLiteral("x@nowhere.test")}));
}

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
    const RunResult r = runToEnd(job);
    QVERIFY2(r.count == 1, qPrintable(r.error.text));
    const QByteArray raw = delivered();
    QVERIFY(!raw.isEmpty());

    const PythonReading outer = readWithPython(raw);
    QVERIFY2(outer.error.isEmpty(), qPrintable(outer.error));
    QCOMPARE(outer.defects, QJsonArray());
    // The Autocrypt header carries the key a peer can encrypt to.
    const QString autocrypt = outer.headers.value(QStringLiteral("autocrypt")).toString();
    QVERIFY2(autocrypt.startsWith(QStringLiteral("addr=") + server.address + u';'), qPrintable(autocrypt));
    const QByteArray keydata = QByteArray::fromBase64(autocrypt.section(QStringLiteral("keydata="), 1)
                                                          .remove(QRegularExpression(QStringLiteral("\\s")))
                                                          .toLatin1());
    QVERIFY(gpg({QStringLiteral("--show-keys")}, keydata).out.contains(ownKey.toLatin1()));

    const QByteArray type = outer.headers.value(QStringLiteral("content-type")).toString().toLatin1();
    const QList<QByteArray> parts = twoParts(raw);
    QCOMPARE(parts.size(), 2);
    QByteArray inner;
    if (!encrypt) {
        QVERIFY2(type.startsWith("multipart/signed") && type.contains("application/pgp-signature") &&
                     type.contains("micalg=\"pgp-sha") | type.contains("micalg=pgp-sha"),
                 type.constData());
        QTemporaryDir d;
        QFile content(d.filePath(QStringLiteral("content"))), sig(d.filePath(QStringLiteral("sig")));
        QVERIFY(content.open(QIODevice::WriteOnly) && sig.open(QIODevice::WriteOnly));
        content.write(parts[0]);
        content.close();
        const QByteArray sigPart = parts[1];
        sig.write(sigPart.mid(sigPart.indexOf("-----BEGIN PGP SIGNATURE")));
        sig.close();
        const GpgRun verified = gpg({QStringLiteral("--status-fd"), QStringLiteral("1"),
                                     QStringLiteral("--verify"), sig.fileName(), content.fileName()});
        QVERIFY2(verified.ok && verified.out.contains("[GNUPG:] GOODSIG"), verified.err.constData());
        inner = parts[0];
    } else {
        QVERIFY2(type.startsWith("multipart/encrypted") && type.contains("application/pgp-encrypted"),
                 type.constData());
        QVERIFY(parts[0].contains("Version: 1"));
        QVERIFY(parts[1].contains("application/octet-stream"));
        QVERIFY(!raw.contains("secret text") && !raw.contains("notes.txt"));
        const GpgRun decrypted =
            gpg({QStringLiteral("--status-fd"), QStringLiteral("2"), QStringLiteral("--decrypt")},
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
    for (const QJsonValue& t : body.textParts)
        attached =
            attached || t[QStringLiteral("text")].toString().contains(QStringLiteral("trailing blanks   \n"));
    QVERIFY(attached);
}

void TestPgpSend::failure_sendsNothing_data()
{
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
    if (!account.isEmpty()) {
        m.sender.EmailAddress = account;
        m.sender.PgpKey.clear();
    }
    if (!to.isEmpty()) m.to += u',' + to;
    SendJob job(*store.dm, m);
    const RunResult r = runToEnd(job);
    QCOMPARE(r.count, 0);
    QVERIFY2(r.error.text.contains(said), qPrintable(r.error.text));
    QVERIFY(mailWorkDelivered(&job));
    QCOMPARE(server.waiting(), 0);
    // Kept as a draft, in Sent nothing.
    QCOMPARE(store.dm->Sent->recordCount(), 0);
    QCOMPARE(store.dm->Drafts->recordCount(), 1);
}

void TestPgpSend::autocryptKey_encryptsWithoutImport_data()
{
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
    QTemporaryDir peerHome(QStringLiteral("/tmp/qvpeer-XXXXXX"));
    const QString peer = qEnvironmentVariable("QV_MAIL_ADDRESS2"); // the same mailbox, another address
    QStringList inPeerHome{QStringLiteral("--homedir"), peerHome.path()};
    if (!fakedTime.isEmpty()) inPeerHome << QStringLiteral("--faked-system-time") << fakedTime;
    QVERIFY(gpg(inPeerHome + QStringList{QStringLiteral("--quick-gen-key"), peer,
                                         QStringLiteral("future-default"), QStringLiteral("default"), expiry})
                .ok);
    const QByteArray keydata =
        gpg({QStringLiteral("--homedir"), peerHome.path(), QStringLiteral("--export"), peer}).out;
    QVERIFY(!keydata.isEmpty());

    Store store;
    SqliteDb& db = *store.dm->Account->database();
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
    gpg({QStringLiteral("--homedir"), peerHome.path(), QStringLiteral("--list-keys")}); // the agent's socket
    const auto stopPeerAgent = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), peerHome.path(),
                                                      QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
    });
    // Never imported: the user's keyring knows nothing of the peer afterwards.
    QVERIFY(!gpg({QStringLiteral("--list-keys"), peer}).ok);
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
    QVERIFY(gpg({QStringLiteral("--homedir"), peerHome.path(), QStringLiteral("--import")},
                gpg({QStringLiteral("--export"), ownKey}).out)
                .ok);
    const GpgRun byPeer = gpg({QStringLiteral("--homedir"), peerHome.path(), QStringLiteral("--status-fd"),
                               QStringLiteral("2"), QStringLiteral("--decrypt")},
                              cipher);
    QVERIFY2(byPeer.ok && byPeer.err.contains("[GNUPG:] GOODSIG"), byPeer.err.constData());
    const GpgRun bySender =
        gpg({QStringLiteral("--status-fd"), QStringLiteral("2"), QStringLiteral("--decrypt")}, cipher);
    QVERIFY2(bySender.ok && bySender.err.contains("[GNUPG:] GOODSIG"), bySender.err.constData());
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
