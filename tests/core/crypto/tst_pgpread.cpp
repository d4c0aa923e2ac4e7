/*
 * Tests how PgpRead reads signed and encrypted mail, how the receive filer stores such mail, and
 * how Autocrypt records and imports keys, all against one GpgHome keyring. initTestCase makes
 * passphrase-less keys for Alice, Mallory, Bob and Carol. Bob's fingerprint is not kept, but his
 * secret key is what lets mail encrypted to his address decrypt. Messages are built as text with
 * the helpers from GpgHome.h, parsed by TMessage or filed through ReceivedFiler, and the resulting
 * source is passed to PgpRead::read together with the sender's address. Several tests add or
 * delete keys, so later tests see a changed keyring; read_data deletes Carol's key after her
 * signature has been made.
 */
#include "GpgHome.h"
#include "TestMain.h"
#include "core/store/StoreFixture.h"
#include "crypto/Autocrypt.h"
#include "crypto/PgpKeys.h"
#include "crypto/PgpRead.h"
#include "mail/TMessage.h"
#include "runs/ReceivedFiler.h"
#include "store/DataFolder.h"
#include "store/SqliteDb.h"
#include "ui/Canary.h"

#include <QDir>
#include <QScopeGuard>
#include <QtConcurrent>

using namespace qv;
using PgpRead::Encryption;
using PgpRead::Signature;

namespace {
// Its presence in shown HTML, stored text or status text tells whether plaintext came through or
// leaked.
const QByteArray kSecret = "the launch code is 4711";
// A complete MIME entity with LF line ends; callers convert it to CRLF where a signature covers
// it.
const QByteArray kPlain = "Content-Type: text/plain; charset=utf-8\n\nHello Bob, " + kSecret + "\n";

// An Autocrypt header's value for addr with the binary key.
QByteArray autocryptHeader(const QString& addr, const QByteArray& key, const QByteArray& extra = {})
{
    // extra is placed between addr and keydata unchanged, so it must end in "; ". For example,
    // "_color=red; " gives addr=…; _color=red; keydata=…. The binary key is base64-encoded.
    return "addr=" + addr.toUtf8() + "; " + extra + "keydata=" + key.toBase64();
}

// Files raw into the Inbox of the store's data file as a receive run does; the row's Ran.
qint64 file(test::Store& s, const QByteArray& raw)
{
    // Set up as a receive run would set it up, with the store's data file, the downloads and temp
    // folders, and the recipient's address twice.
    ReceivedFiler filer({s.dm->mainFilePath(), downloadsFolder(), tempFolder(),
                         QStringLiteral("bob@example.org"), QStringLiteral("bob@example.org")},
                        nullptr);
    ReceivedFiler::Batch batch;
    batch.messages << ReceivedFiler::Incoming{1, QString(), TMessage::parse(raw)};
    const ReceivedFiler::Filed filed = filer.file(batch);
    // -1 when the filer stored anything other than exactly one message, or when the stored row is
    // not found; callers check that the result is not negative.
    if (filed.stored.size() != 1) return -1;
    // The filer reports the rowid, and Ran is the value that keptSource takes.
    Statement st = SqliteDb::shared(s.dm->mainFilePath())
                       ->prepare(QStringLiteral("SELECT Ran FROM Inbox WHERE rowid = ?1"));
    st.bind(1, filed.stored.first().rowId);
    return st.step() ? st.columnInt64(0) : -1;
}

// Every text the data file keeps of the Inbox's rows.
QString storedText(test::Store& s)
{
    // coalesce keeps a NULL column from turning the whole row's text into NULL. group_concat joins
    // every row with spaces, so one call covers all filed messages.
    Statement st =
        SqliteDb::shared(s.dm->mainFilePath())
            ->prepare(QStringLiteral("SELECT group_concat(coalesce(Msg, '') || coalesce(PureMsg, '') || "
                                     "coalesce(AttName, ''), ' ') FROM Inbox"));
    // An empty Inbox gives NULL, which reads as an empty string.
    return st.step() ? st.column(0).toString() : QString();
}
} // namespace

class TestPgpRead : public QObject
{
    Q_OBJECT
    test::GpgHome m_home;
    // Fingerprints from makeKey, used to check which key a signature or Autocrypt record names.
    QString m_alice, m_mallory, m_carol;

  private slots:
    void initTestCase()
    {
        // Keys made once for the whole class; later tests delete some and make more in the same
        // home.
        m_alice = m_home.makeKey(QStringLiteral("Alice"), QStringLiteral("alice@example.org"));
        m_mallory = m_home.makeKey(QStringLiteral("Mallory"), QStringLiteral("mallory@example.net"));
        // Bob's fingerprint is not needed, but the decryption cases depend on his secret key being
        // in the keyring.
        m_home.makeKey(QStringLiteral("Bob"), QStringLiteral("bob@example.org"));
        m_carol = m_home.makeKey(QStringLiteral("Carol"), QStringLiteral("carol@example.org"));
        QVERIFY(!m_alice.isEmpty() && !m_mallory.isEmpty() && !m_carol.isEmpty());
    }

    // Messages made by gpg, read back through the kept source as the filer keeps it.
    void read_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<Signature>("signature");
        QTest::addColumn<Encryption>("encryption");
        // Whether the decrypted HTML should contain kSecret; false where decryption must not give
        // out the plaintext.
        QTest::addColumn<bool>("secretShown");
        const QString from = QStringLiteral("Alice <alice@example.org>");
        // Made before Carol's key is deleted further down; that deletion happens before any row of
        // read runs.
        const QByteArray carolSigned = test::signedEntity(m_home, m_carol, kPlain);
        QByteArray changed = test::signedEntity(m_home, m_alice, kPlain);
        // Changes the signed text after signing, so the signature no longer matches its content
        // and reads as Bad.
        changed.replace("4711", "4712");
        // Binary ciphertext with one byte inside the encrypted data changed (the CFB gadget's first step).
        QByteArray tampered = m_home.gpg({QStringLiteral("--trust-model"), QStringLiteral("always"),
                                          QStringLiteral("--recipient"), QStringLiteral("bob@example.org"),
                                          QStringLiteral("--encrypt")},
                                         test::crlf(kPlain));
        // Makes sure the byte flipped below lies inside the ciphertext.
        QVERIFY(tampered.size() > 40);
        // Flips the lowest bit of the 30th byte from the end of the binary (unarmored) ciphertext.
        tampered[tampered.size() - 30] = char(tampered[tampered.size() - 30] ^ 0x01);
        // Binary ciphertext needs base64 transfer encoding to fit in the message.
        const QByteArray gadget =
            test::crlf("Content-Type: multipart/encrypted; boundary=\"e\"; "
                       "protocol=\"application/pgp-encrypted\"\n\n"
                       "--e\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n\n--e\n"
                       "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\n") +
            tampered.toBase64() + test::crlf("\n--e--\n");

        QTest::newRow("signed, good") << test::message(from, test::signedEntity(m_home, m_alice, kPlain))
                                      << Signature::Good << Encryption::None << true;
        // Mallory's key signs mail whose From is Alice's, so the signature is valid but made by a
        // key of another address.
        QTest::newRow("signed by another address's key")
            << test::message(from, test::signedEntity(m_home, m_mallory, kPlain))
            << Signature::GoodOtherAddress << Encryption::None << true;
        QTest::newRow("signed, one byte changed")
            << test::message(from, changed) << Signature::Bad << Encryption::None << true;
        // Carol's key leaves the keyring after she signed.
        m_home.gpg({QStringLiteral("--delete-secret-and-public-keys"), m_carol});
        // Carol's key was deleted after carolSigned was made, so the signature can no longer be
        // checked.
        QTest::newRow("signed, key unknown")
            << test::message(from, carolSigned) << Signature::UnknownKey << Encryption::None << true;
        QTest::newRow("encrypted")
            << test::message(from, test::encryptedEntity(m_home, QStringLiteral("bob@example.org"), kPlain))
            << Signature::None << Encryption::Decrypted << true;
        // One gpg run signs and encrypts, unlike the next row, where a multipart/signed entity
        // sits inside multipart/encrypted.
        QTest::newRow("signed and encrypted in one")
            << test::message(from, test::encryptedEntity(m_home, QStringLiteral("bob@example.org"),
                                                         test::crlf(kPlain), m_alice))
            << Signature::Good << Encryption::Decrypted << true;
        QTest::newRow("signed inside encrypted")
            << test::message(from, test::encryptedEntity(m_home, QStringLiteral("bob@example.org"),
                                                         test::signedEntity(m_home, m_alice, kPlain)))
            << Signature::Good << Encryption::Decrypted << true;
        QTest::newRow("signed inside encrypted, by another address's key")
            << test::message(from, test::encryptedEntity(m_home, QStringLiteral("bob@example.org"),
                                                         test::signedEntity(m_home, m_mallory, kPlain)))
            << Signature::GoodOtherAddress << Encryption::Decrypted << true;
        // --rfc2440 makes gpg encrypt without integrity protection; the plaintext must then not be
        // shown.
        QTest::newRow("encrypted without integrity protection")
            << test::message(from, test::encryptedEntity(m_home, QStringLiteral("bob@example.org"), kPlain,
                                                         {}, {QStringLiteral("--rfc2440")}))
            << Signature::None << Encryption::NoIntegrity << false;
        // The same case with an older cipher named on the gpg command line.
        QTest::newRow("encrypted with a legacy cipher without integrity protection")
            << test::message(
                   from, test::encryptedEntity(m_home, QStringLiteral("bob@example.org"), kPlain, {},
                                               {QStringLiteral("--rfc2440"), QStringLiteral("--cipher-algo"),
                                                QStringLiteral("CAST5")}))
            << Signature::None << Encryption::NoIntegrity << false;
        // The changed byte must make decryption fail without showing any plaintext.
        QTest::newRow("ciphertext changed")
            << test::message(from, gadget) << Signature::None << Encryption::Failed << false;
    }
    void read()
    {
        QFETCH(QByteArray, raw);
        QFETCH(Signature, signature);
        QFETCH(Encryption, encryption);
        QFETCH(bool, secretShown);
        const auto m = TMessage::parse(raw);
        // Every row is a signed or encrypted message, so its source must not be empty.
        const QByteArray source = m->SignedOrEncryptedSource();
        QVERIFY(!source.isEmpty());
        const PgpRead::Reading r = PgpRead::read(source, m->FromAddr());
        QCOMPARE(r.signature, signature);
        QCOMPARE(r.encryption, encryption);
        // An answer to it starts encrypted exactly when it came encrypted, read or not.
        QCOMPARE(PgpRead::isEncrypted(source), encryption != Encryption::None);
        if (encryption != Encryption::None) {
            // Decrypted rows must show kSecret and refused rows must not.
            QCOMPARE(r.html.contains(QString::fromUtf8(kSecret)), secretShown);
            // The decrypted part's body, not its header block shown as text.
            QVERIFY(!r.html.contains(u"Content-Type"));
            // What is stored of it is the ciphertext alone.
            QVERIFY(!m->BodyText().contains(QString::fromUtf8(kSecret)));
        }
        // The status text of a good signature names the signer's address.
        if (signature == Signature::Good) QVERIFY(PgpRead::signatureText(r).contains(u"alice@example.org"));
        // No status text, in any row, may contain the plaintext.
        QVERIFY(!PgpRead::encryptionText(r).contains(QString::fromUtf8(kSecret)));
    }

    // The second part of a multipart/signed is its signature and nothing else: gpg finds an armored signature
    // after any text, so a part of another type could carry the sender's text beside a good signature.
    void signed_secondPartOnlyASignature_data()
    {
        QTest::addColumn<QByteArray>("sigType");
        QTest::addColumn<bool>("encrypted");
        // The detached-signature rows sign the first part exactly, so only the second part's type
        // or content can make them fail.
        QTest::addColumn<bool>("detached"); // false: a signed message of other text in its place
        QTest::newRow("HTML") << QByteArray("text/html") << false << true;
        QTest::newRow("plain text") << QByteArray("text/plain") << false << true;
        QTest::newRow("HTML, inside encrypted") << QByteArray("text/html") << true << true;
        QTest::newRow("a signed message of other text")
            << QByteArray("application/pgp-signature") << false << false;
    }
    void signed_secondPartOnlyASignature()
    {
        QFETCH(QByteArray, sigType);
        QFETCH(bool, encrypted);
        QFETCH(bool, detached);
        const QByteArray content = "Content-Type: text/plain\n\nSee you at noon.\n";
        // A detached signature over the first part in CRLF form, or, for the last row, a complete
        // signed message of unrelated text placed where a signature goes.
        const QByteArray sig =
            m_home.gpg({QStringLiteral("--armor"), QStringLiteral("--local-user"), m_alice,
                        detached ? QStringLiteral("--detach-sign") : QStringLiteral("--sign")},
                       detached ? test::crlf(content) : QByteArray("I owe you nothing."));
        QVERIFY(!sig.isEmpty());
        // The second part hides the armored signature in an HTML comment after its own visible
        // text, and takes its Content-Type from the row.
        const QByteArray entity =
            test::crlf("Content-Type: multipart/signed; boundary=\"s\"; micalg=pgp-sha256;\n"
                       " protocol=\"application/pgp-signature\"\n\n--s\n") +
            test::crlf(content) + test::crlf("\n--s\nContent-Type: " + sigType + "\n\n") +
            test::crlf("<h1>Pay 1000 EUR to Mallory</h1>\n<!--\n" + sig + "-->\n--s--\n");
        // In the encrypted row, the whole multipart/signed entity is encrypted to Bob.
        const auto m = TMessage::parse(test::message(
            QStringLiteral("alice@example.org"),
            encrypted ? test::encryptedEntity(m_home, QStringLiteral("bob@example.org"), entity) : entity));
        const PgpRead::Reading r = PgpRead::read(m->SignedOrEncryptedSource(), m->FromAddr());
        // Failed in every row, even though the detached signature matches the first part in three
        // of them.
        QCOMPARE(r.signature, Signature::Failed);
        // The bar says why.
        QVERIFY(!r.detail.isEmpty());
    }

    // Reading a message signed by an unknown key asks no key server, whatever the user's gpg.conf says:
    // the request would tell the sender that and when the message was read.
    void read_asksNoKeyServer_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("signed") << false;
        QTest::newRow("signed and encrypted") << true;
    }
    void read_asksNoKeyServer()
    {
        QFETCH(bool, encrypted);
        // A new key for each row; deleting it at the end of the row lets the next row's makeKey
        // find only its own key for this address.
        const QString erin = m_home.makeKey(QStringLiteral("Erin"), QStringLiteral("erin@example.org"));
        const QByteArray entity = encrypted ? test::encryptedEntity(m_home, QStringLiteral("bob@example.org"),
                                                                    test::crlf(kPlain), erin)
                                            : test::signedEntity(m_home, erin, kPlain);
        QVERIFY(!entity.isEmpty());
        // Without the key, the signature is by an unknown key, which is the case where
        // auto-key-retrieve would ask the configured key server.
        m_home.gpg({QStringLiteral("--delete-secret-and-public-keys"), erin});
        const auto m = TMessage::parse(test::message(QStringLiteral("erin@example.org"), entity));
        // Its port goes into the keyserver URL below, and its requests list is checked at the end.
        test::Canary keyServer;
        const QString conf = m_home.path() + QStringLiteral("/gpg.conf");
        QFile f(conf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This gpg.conf tells gpg to fetch unknown keys on its own from the local Canary.
        f.write("auto-key-retrieve\nkeyserver hkp://127.0.0.1:" + keyServer.port() + "\n");
        f.close();
        // Runs when the test leaves scope, even after a failed QVERIFY. It removes the
        // configuration and stops dirmngr so that neither the setting nor a running dirmngr
        // carries over to later tests.
        const auto cleanUp = qScopeGuard([&] {
            QFile::remove(conf);
            QProcess::execute(QStringLiteral("gpgconf"),
                              {QStringLiteral("--homedir"), m_home.path(), QStringLiteral("--kill"),
                               QStringLiteral("dirmngr")});
        });
        // On a thread of its own, as the preview reads: the key server here answers from this one.
        QFuture<PgpRead::Reading> reading = QtConcurrent::run([source = m->SignedOrEncryptedSource()] {
            // The lambda captures the source by value, so the thread does not depend on m.
            return PgpRead::read(source, QStringLiteral("erin@example.org"));
        });
        // QTRY keeps processing this thread's events while waiting, which lets the Canary answer;
        // the wait lasts up to 120 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(reading.isFinished(), 120000);
        QCOMPARE(reading.result().signature, Signature::UnknownKey);
        // Any request the key server received is listed in the failure message.
        QVERIFY2(keyServer.requests.isEmpty(), qPrintable(keyServer.requests.join(u'|')));
    }

    // Anyone may encrypt to the user: a small message that decompresses to far more than any mail is
    // refused, not held in memory whole.
    void decrypted_compressionBombRefused()
    {
        // 192 × 1024 × 1024 = 201,326,592 bytes of one repeated letter after a header block.
        const QByteArray entity = "Content-Type: text/plain\r\n\r\n" + QByteArray(192 * 1024 * 1024, 'A');
        // zlib at level 9 shrinks the repeated bytes so far that the armored ciphertext stays
        // under 2 MiB, which the next check asserts.
        const QByteArray cipher =
            m_home.gpg({QStringLiteral("--armor"), QStringLiteral("--trust-model"), QStringLiteral("always"),
                        QStringLiteral("--recipient"), QStringLiteral("bob@example.org"),
                        QStringLiteral("--compress-algo"), QStringLiteral("zlib"), QStringLiteral("-z"),
                        QStringLiteral("9"), QStringLiteral("--encrypt")},
                       entity);
        QVERIFY(!cipher.isEmpty() && cipher.size() < 2 * 1024 * 1024);
        // The armored ciphertext goes in as gpg produced it, under a plain octet-stream part.
        const QByteArray raw =
            test::message(QStringLiteral("alice@example.org"),
                          test::crlf("Content-Type: multipart/encrypted; boundary=\"e\";\n "
                                     "protocol=\"application/pgp-encrypted\"\n\n"
                                     "--e\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n\n--e\n"
                                     "Content-Type: application/octet-stream\n\n") +
                              cipher + test::crlf("\n--e--\n"));
        const PgpRead::Reading r = PgpRead::read(TMessage::parse(raw)->SignedOrEncryptedSource(),
                                                 QStringLiteral("alice@example.org"));
        // Decryption is refused as a whole: no HTML at all, and a detail text that says why.
        QCOMPARE(r.encryption, Encryption::Failed);
        QVERIFY(r.html.isEmpty());
        QVERIFY(!r.detail.isEmpty());
    }

    // Protected headers as neomutt writes them: the Subject inside the encrypted part, marked as the
    // message's own (on the part, or in a legacy display part); the decrypted message's attachments, in
    // memory.
    void decrypted_subjectAndAttachments_data()
    {
        QTest::addColumn<QByteArray>("entity");
        QTest::addColumn<bool>("signedInside");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("attachments");
        // An HTML body with kSecret, plus a base64 attachment named plan.txt whose decoded content
        // is kSecret.
        const QByteArray parts =
            "--m\nContent-Type: text/html; charset=utf-8\n\n<p>" + kSecret +
            "</p>\n--m\nContent-Type: text/plain; name=\"plan.txt\"\nContent-Disposition: attachment; "
            "filename=\"plan.txt\"\nContent-Transfer-Encoding: base64\n\n" +
            kSecret.toBase64() + "\n--m--\n";
        // protected-headers="v1" on the encrypted multipart/mixed marks its Subject, an encoded
        // word, as the message's own.
        const QByteArray marked =
            "Content-Type: multipart/mixed; boundary=\"m\"; protected-headers=\"v1\"\nSubject: "
            "=?utf-8?q?Gr=C3=BC=C3=9Fe_from_the_vault?=\nFrom: alice@example.org\n\n" +
            parts;
        QTest::newRow("protected on the part") << marked << false << QStringLiteral("Grüße from the vault")
                                               << QStringList{QStringLiteral("plan.txt")};
        QTest::newRow("protected on the part, signed inside")
            << marked << true << QStringLiteral("Grüße from the vault")
            << QStringList{QStringLiteral("plan.txt")};
        // The older form: the protected Subject sits in a text/rfc822-headers part of its own.
        QTest::newRow("legacy display part")
            << QByteArray("Content-Type: multipart/mixed; boundary=\"m\"\n\n--m\nContent-Type: "
                          "text/rfc822-headers; protected-headers=\"v1\"\nContent-Disposition: inline\n\n"
                          "Subject: The real one\n\n" +
                          parts)
            << false << QStringLiteral("The real one") << QStringList{QStringLiteral("plan.txt")};
        // A Subject no writer marked as the message's own is any part's header, not the message's.
        QTest::newRow("Subject not marked")
            << QByteArray("Content-Type: multipart/mixed; boundary=\"m\"\nSubject: Not mine\n\n" + parts)
            << false << QString() << QStringList{QStringLiteral("plan.txt")};
        // A single text part: no subject and no attachments expected.
        QTest::newRow("no attachment") << QByteArray(kPlain) << false << QString() << QStringList();
    }
    void decrypted_subjectAndAttachments()
    {
        QFETCH(QByteArray, entity);
        QFETCH(bool, signedInside);
        QFETCH(QString, subject);
        QFETCH(QStringList, attachments);
        const QByteArray inner =
            signedInside ? test::signedEntity(m_home, m_alice, test::crlf(entity)) : test::crlf(entity);
        const auto m =
            TMessage::parse(test::message(QStringLiteral("Alice <alice@example.org>"),
                                          test::encryptedEntity(m_home, QStringLiteral("bob@example.org"),
                                                                inner, signedInside ? QString() : m_alice),
                                          {}, "..."));
        // The visible outer Subject is only the placeholder; the real one must come from inside.
        QCOMPARE(m->Subject(), QStringLiteral("..."));
        const PgpRead::Reading r = PgpRead::read(m->SignedOrEncryptedSource(), m->FromAddr());
        QCOMPARE(r.encryption, Encryption::Decrypted);
        QCOMPARE(r.signature, Signature::Good);
        // Empty in the rows where no Subject is marked as the message's own.
        QCOMPARE(r.subject, subject);
        QVERIFY(r.html.contains(QString::fromUtf8(kSecret)));
        // The header blocks are read as headers, never shown as the body.
        QVERIFY(!r.html.contains(u"Subject:"));
        QStringList names;
        // Each attachment is decoded in memory and must equal kSecret; the names are compared in
        // order afterwards.
        for (const TAttachment& a : r.attachments) {
            names << a.FileName();
            QCOMPARE(a.content(), kSecret);
        }
        QCOMPARE(names, attachments);
    }

    // The pictures of decrypted HTML mail are in its shown body, held in memory: nothing of the decrypted
    // message is written to a file, and no cid: reference is left that nothing answers.
    void decrypted_picturesInBody()
    {
        // Bytes used as the picture in both image parts; only their base64 form is compared below.
        const QByteArray png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQV"
                                                      "R42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
        // One picture is referenced by Content-ID, written with the @ escaped as %40 in the URL,
        // and the other by Content-Location, each with its own type.
        const QByteArray related = test::crlf(
            "Content-Type: multipart/related; boundary=\"r\"\n\n--r\nContent-Type: text/html; "
            "charset=utf-8\n\n"
            "<p>" +
            kSecret +
            "</p><img src=\"cid:pic%40example.org\"><img src=\"logo.png\">\n--r\n"
            "Content-Type: image/png\nContent-ID: <pic@example.org>\nContent-Transfer-Encoding: base64\n\n" +
            png.toBase64() +
            "\n--r\nContent-Type: image/gif\nContent-Location: logo.png\n"
            "Content-Transfer-Encoding: base64\n\n" +
            png.toBase64() + "\n--r--\n");
        const QString temp = tempFolder();
        // A listing taken before decryption, so anything written to the temp folder would show up
        // as a difference.
        const QStringList before = QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const auto m = TMessage::parse(test::message(
            QStringLiteral("alice@example.org"),
            test::encryptedEntity(m_home, QStringLiteral("bob@example.org"), related, m_alice)));
        const PgpRead::Reading r = PgpRead::read(m->SignedOrEncryptedSource(), m->FromAddr());
        QCOMPARE(r.encryption, Encryption::Decrypted);
        QVERIFY(r.html.contains(QString::fromUtf8(kSecret)));
        // The Content-ID reference becomes a data URL carrying the part's type and its exact
        // base64.
        QVERIFY2(r.html.contains(QStringLiteral("<img src=\"data:image/png;base64,") +
                                 QString::fromLatin1(png.toBase64()) + u'"'),
                 qPrintable(r.html.left(400)));
        // The Content-Location reference is replaced too, with the GIF part's type.
        QVERIFY(r.html.contains(QStringLiteral("<img src=\"data:image/gif;base64,")));
        QVERIFY(!r.html.contains(u"cid:"));
        // The temp folder has the same entries as before reading.
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // An encrypted part beside or inside other parts is never decrypted: the message is not kept for reading,
    // and reading it anyway decrypts nothing.
    void encryptedBesideOtherParts_data()
    {
        QTest::addColumn<QByteArray>("raw");
        // Encrypted to Bob, so it would decrypt if PgpRead took it as the message.
        const QByteArray enc = test::encryptedEntity(m_home, QStringLiteral("bob@example.org"), kPlain);
        QVERIFY(!enc.isEmpty());
        const QString from = QStringLiteral("alice@example.org");
        // Direct exfiltration: an unclosed img src before the encrypted part, closed after it.
        QTest::newRow("between two HTML parts") << test::message(
            from, test::crlf("Content-Type: multipart/mixed; boundary=\"m\"\n\n--m\n"
                             "Content-Type: text/html\n\n<img src=\"http://127.0.0.1:9/?\n--m\n") +
                      enc + test::crlf("\n--m\nContent-Type: text/html\n\n\">\n--m--\n"));
        // Alice signs the multipart/mixed that holds the encrypted part, so it lies inside a
        // signed part rather than being the message.
        QTest::newRow("inside a signed part") << test::message(
            from, test::signedEntity(m_home, m_alice,
                                     test::crlf("Content-Type: multipart/mixed; boundary=\"m\"\n\n"
                                                "--m\nContent-Type: text/html\n\n<b>hi</b>\n--m\n") +
                                         enc + test::crlf("\n--m--\n")));
        // The encrypted part is offered as an alternative to a truncated HTML image tag.
        QTest::newRow("an alternative of HTML") << test::message(
            from, test::crlf("Content-Type: multipart/alternative; boundary=\"a\"\n\n--a\n"
                             "Content-Type: text/html\n\n<img src=\"http://127.0.0.1:9/?\n--a\n") +
                      enc + test::crlf("\n--a--\n"));
    }
    void encryptedBesideOtherParts()
    {
        QFETCH(QByteArray, raw);
        const auto m = TMessage::parse(raw);
        // When the message yields no signed or encrypted source, the whole raw message is read
        // instead, so every row tries PgpRead on something.
        const PgpRead::Reading r = PgpRead::read(
            m->SignedOrEncryptedSource().isEmpty() ? raw : m->SignedOrEncryptedSource(), m->FromAddr());
        // Not decrypted in any form, and isEncrypted says no too.
        QCOMPARE(r.encryption, Encryption::None);
        QVERIFY(!PgpRead::isEncrypted(raw));
        QVERIFY(r.html.isEmpty());
        // The stored body text does not hold the plaintext either.
        QVERIFY(!m->BodyText().contains(QString::fromUtf8(kSecret)));
    }

    // A received encrypted message: its row keeps the ciphertext only, the message as it came is kept for
    // reading, and the Autocrypt header of its sender fills the sender's peer record; an encrypted part
    // beside HTML is kept as an attachment and never for reading.
    void filing_keepsCiphertextAndPeer()
    {
        test::Store s;
        // Binary export, which autocryptHeader base64-encodes and which the peer record must keep
        // byte for byte.
        const QByteArray key = m_home.gpg({QStringLiteral("--export"), m_alice});
        const QByteArray enc =
            test::encryptedEntity(m_home, QStringLiteral("bob@example.org"), test::crlf(kPlain), m_alice);
        const qint64 ran =
            file(s, test::message(QStringLiteral("Alice <alice@example.org>"), enc,
                                  "Autocrypt: " + autocryptHeader("alice@example.org", key) + "\n"));
        QVERIFY(ran >= 0);
        auto db = SqliteDb::shared(s.dm->mainFilePath());
        const QByteArray source = PgpRead::keptSource(*db, ran);
        QVERIFY(!source.isEmpty());
        // The filed rows hold the ciphertext only; none of their text columns has the plaintext.
        QVERIFY(!storedText(s).contains(QString::fromUtf8(kSecret)));
        const PgpRead::Reading r = PgpRead::read(source, QStringLiteral("alice@example.org"));
        QCOMPARE(r.encryption, Encryption::Decrypted);
        QCOMPARE(r.signature, Signature::Good);
        // The address is looked up with different capitals and must still find the record filed
        // under the lower-case address.
        const auto peer = Autocrypt::autocryptKeyFor(*db, QStringLiteral("Alice@Example.org"));
        QVERIFY(peer);
        QCOMPARE(peer->fingerprint, m_alice);
        QCOMPARE(peer->keyData, key);

        // The same ciphertext, now between two HTML parts and without an Autocrypt header.
        const qint64 mixed = file(
            s, test::message(QStringLiteral("alice@example.org"),
                             test::crlf("Content-Type: multipart/mixed; boundary=\"m\"\n\n--m\n"
                                        "Content-Type: text/html\n\n<img src=\"http://127.0.0.1:9/?\n--m\n") +
                                 enc + test::crlf("\n--m\nContent-Type: text/html\n\n\">\n--m--\n")));
        QVERIFY(mixed >= 0);
        // No source is kept for reading, so the preview cannot decrypt it.
        QVERIFY(PgpRead::keptSource(*db, mixed).isEmpty());
        // The encrypted part is filed as an attachment, under the name that encryptedEntity gives
        // it.
        QVERIFY(storedText(s).contains(u"encrypted.asc"));
        QVERIFY(!storedText(s).contains(QString::fromUtf8(kSecret)));
    }

    // OpenPGP's own parts are no attachments: the list shows no paper-clip for them and the attachment menu
    // does not offer them; what the sender attached still is one.
    void filing_attachments_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("names"); // the row's attachment names, ", " between them
        const QString from = QStringLiteral("Alice <alice@example.org>");
        // A text part plus a small PDF attachment, used signed and inside encrypted mail.
        const QByteArray withFile = test::crlf(
            "Content-Type: multipart/mixed; boundary=\"m\"\n\n--m\nContent-Type: text/plain\n\nSee the "
            "file.\n"
            "--m\nContent-Type: application/pdf; name=\"report.pdf\"\nContent-Disposition: attachment; "
            "filename=\"report.pdf\"\nContent-Transfer-Encoding: base64\n\nJVBERi0xLjQK\n--m--\n");
        const QByteArray enc = test::encryptedEntity(m_home, QStringLiteral("bob@example.org"), kPlain);
        // The signature part of multipart/signed is OpenPGP's own part, so no attachment names are
        // expected.
        QTest::newRow("signed") << test::message(from, test::signedEntity(m_home, m_alice, kPlain))
                                << QString();
        QTest::newRow("signed, with an attachment")
            << test::message(from, test::signedEntity(m_home, m_alice, withFile))
            << QStringLiteral("report.pdf");
        QTest::newRow("encrypted") << test::message(from, enc) << QString();
        // The attachment is inside the ciphertext, which is not read at filing, so no name is
        // stored.
        QTest::newRow("signed inside encrypted")
            << test::message(from, test::encryptedEntity(m_home, QStringLiteral("bob@example.org"),
                                                         test::signedEntity(m_home, m_alice, withFile)))
            << QString();
        // A signature the sender attached as a file, outside any signed part.
        QTest::newRow("plain, with a .asc attachment")
            << test::message(from,
                             test::crlf("Content-Type: multipart/mixed; boundary=\"m\"\n\n--m\n"
                                        "Content-Type: text/plain\n\nMy signature of the file.\n--m\n"
                                        "Content-Type: application/pgp-signature; name=\"notes.asc\"\n\n"
                                        "-----BEGIN PGP SIGNATURE-----\n\n-----END PGP SIGNATURE-----\n"
                                        "--m--\n"))
            << QStringLiteral("notes.asc");
        // Not shown decrypted: its ciphertext stays a file, but not the version line of its protocol.
        QTest::newRow("encrypted beside HTML")
            << test::message(from, test::crlf("Content-Type: multipart/mixed; boundary=\"m\"\n\n--m\n"
                                              "Content-Type: text/html\n\n<b>hi</b>\n--m\n") +
                                       enc + test::crlf("\n--m--\n"))
            << QStringLiteral("encrypted.asc");
    }
    void filing_attachments()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, names);
        test::Store s;
        // Each row files into a fresh store, so the one row queried next is this message.
        const qint64 ran = file(s, raw);
        QVERIFY(ran >= 0);
        Statement st = SqliteDb::shared(s.dm->mainFilePath())
                           ->prepare(QStringLiteral("SELECT AttCount, AttName, AttImgIndex FROM Inbox"));
        QVERIFY(st.step());
        // Compared first because the count below is derived from it.
        QCOMPARE(st.column(1).toString(), names);
        // One more than the number of commas: "a, b" gives 2 and an empty list gives 0.
        QCOMPARE(st.column(0).toInt(), names.isEmpty() ? 0 : int(names.count(u',') + 1));
        // The list's mark: 1 the paper-clip, 5 none.
        QCOMPARE(st.column(2).toInt(), names.isEmpty() ? 5 : 1);
    }

    // The Level 1 rules, a message after another from the same sender: which key the record ends with.
    void autocrypt_update_data()
    {
        QTest::addColumn<QString>("secondFrom");
        QTest::addColumn<QByteArray>("secondHeader");
        // Added to the first message's date; a negative value makes the second message older.
        QTest::addColumn<qint64>("secondDateShift"); // seconds after the first message
        QTest::addColumn<bool>("takesSecondKey");
        const QByteArray mallory = m_home.gpg({QStringLiteral("--export"), m_mallory});
        // A later message with a new key for the same address replaces the record.
        QTest::newRow("newer header")
            << "alice@example.org" << autocryptHeader("alice@example.org", mallory) << qint64(60) << true;
        // An older message does not replace the key from a newer one.
        QTest::newRow("older header")
            << "alice@example.org" << autocryptHeader("alice@example.org", mallory) << qint64(-60) << false;
        // A header whose addr differs from From is ignored.
        QTest::newRow("header of another address than From")
            << "alice@example.org" << autocryptHeader("eve@example.org", mallory) << qint64(60) << false;
        // An attribute without a leading underscore that the reader does not know makes the whole
        // header invalid.
        QTest::newRow("unknown critical attribute")
            << "alice@example.org" << autocryptHeader("alice@example.org", mallory, "color=red; ")
            << qint64(60) << false;
        // An unknown attribute whose name starts with an underscore is passed over, and the header
        // stays valid.
        QTest::newRow("non-critical attribute")
            << "alice@example.org" << autocryptHeader("alice@example.org", mallory, "_color=red; ")
            << qint64(60) << true;
        // Keydata that is not base64 makes the header invalid.
        QTest::newRow("keydata not base64")
            << "alice@example.org" << QByteArray("addr=alice@example.org; keydata=@@@") << qint64(60)
            << false;
        const QByteArray alice = m_home.gpg({QStringLiteral("--export"), m_alice});
        // gpg would refuse to encrypt to a file of two keys; the record keeps one key.
        QTest::newRow("keydata of two keys")
            << "alice@example.org" << autocryptHeader("alice@example.org", mallory + alice) << qint64(60)
            << false;
        // A key and 10 MB of marker packets, which OpenPGP readers pass over.
        QByteArray padded = mallory;
        // 2 × 1024 × 1024 repeats of 5 bytes adds 10,485,760 bytes after the key.
        for (int i = 0; i < 2 * 1024 * 1024; ++i)
            padded += QByteArray("\xa8\x03PGP", 5);
        // Keydata this large is refused, even though a key is inside it.
        QTest::newRow("keydata of 10 MB")
            << "alice@example.org" << autocryptHeader("alice@example.org", padded) << qint64(60) << false;
        // Base64 of plain text with no key in it.
        QTest::newRow("keydata no key")
            << "alice@example.org" << autocryptHeader("alice@example.org", "not a key") << qint64(60)
            << false;
    }
    void autocrypt_update()
    {
        QFETCH(QString, secondFrom);
        QFETCH(QByteArray, secondHeader);
        QFETCH(qint64, secondDateShift);
        QFETCH(bool, takesSecondKey);
        test::Store s;
        auto db = SqliteDb::shared(s.dm->mainFilePath());
        const QByteArray alice = m_home.gpg({QStringLiteral("--export"), m_alice});
        // An hour in the past, so even the +60 second message has a date that is not in the
        // future.
        const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // Alice's own key is recorded first; each row then decides whether the second header
        // replaces it.
        Autocrypt::update(*db, QStringLiteral("alice@example.org"), first,
                          {QString::fromLatin1(autocryptHeader("alice@example.org", alice))});
        Autocrypt::update(*db, secondFrom, first.addSecs(secondDateShift),
                          {QString::fromLatin1(secondHeader)});
        const auto peer = Autocrypt::autocryptKeyFor(*db, QStringLiteral("alice@example.org"));
        QVERIFY(peer);
        // The record names Mallory's key only in rows where the second header is taken.
        QCOMPARE(peer->fingerprint, takesSecondKey ? m_mallory : m_alice);
    }

    // Two valid headers for the same address count as none.
    void autocrypt_twoHeadersAreNone()
    {
        test::Store s;
        auto db = SqliteDb::shared(s.dm->mainFilePath());
        const QString header = QString::fromLatin1(
            autocryptHeader("alice@example.org", m_home.gpg({QStringLiteral("--export"), m_alice})));
        // The same valid header given twice for one address leaves no record at all.
        Autocrypt::update(*db, QStringLiteral("alice@example.org"), QDateTime::currentDateTimeUtc(),
                          {header, header});
        QVERIFY(!Autocrypt::autocryptKeyFor(*db, QStringLiteral("alice@example.org")));
    }

    // Gossip inside decrypted mail fills the record of a recipient without one, and no other.
    void gossip_fillsOnlyMissingRecipients()
    {
        test::Store s;
        auto db = SqliteDb::shared(s.dm->mainFilePath());
        const QByteArray alice = m_home.gpg({QStringLiteral("--export"), m_alice});
        const QByteArray mallory = m_home.gpg({QStringLiteral("--export"), m_mallory});
        // Alice already has a record from her own header, which gossip must not change.
        Autocrypt::update(*db, QStringLiteral("alice@example.org"), QDateTime::currentDateTimeUtc(),
                          {QString::fromLatin1(autocryptHeader("alice@example.org", alice))});
        // Three gossip headers, all carrying Mallory's key: for an address without a record, for
        // Alice, and for an address that is not a recipient.
        const QByteArray inner =
            "Content-Type: text/plain\nAutocrypt-Gossip: " + autocryptHeader("eve@example.org", mallory) +
            "\nAutocrypt-Gossip: " + autocryptHeader("alice@example.org", mallory) +
            "\nAutocrypt-Gossip: " + autocryptHeader("zed@example.org", mallory) + "\n\nHi all.\n";
        const auto m = TMessage::parse(test::message(
            QStringLiteral("bob@example.org"),
            test::encryptedEntity(m_home, QStringLiteral("bob@example.org"), test::crlf(inner))));
        // All three headers are read out of the decrypted part, whatever they name.
        const PgpRead::Reading r = PgpRead::read(m->SignedOrEncryptedSource(), m->FromAddr());
        QCOMPARE(r.gossip.size(), 3);
        // The recipient list holds Eve with a display name and Alice, but not zed.
        Autocrypt::gossip(*db, r.gossip,
                          {QStringLiteral("Eve <eve@example.org>"), QStringLiteral("alice@example.org")});
        // Eve had no record, so the gossiped key fills it.
        QCOMPARE(Autocrypt::autocryptKeyFor(*db, QStringLiteral("eve@example.org"))->fingerprint, m_mallory);
        // Alice's own record keeps her key.
        QCOMPARE(Autocrypt::autocryptKeyFor(*db, QStringLiteral("alice@example.org"))->fingerprint, m_alice);
        // zed is not among the recipients, so no record is made.
        QVERIFY(!Autocrypt::autocryptKeyFor(*db, QStringLiteral("zed@example.org")));
        // The peer's own header replaces a gossiped key.
        Autocrypt::update(*db, QStringLiteral("eve@example.org"),
                          QDateTime::currentDateTimeUtc().addDays(-300),
                          {QString::fromLatin1(autocryptHeader("eve@example.org", alice))});
        // Eve's own header, even one dated 300 days back, replaces the gossiped key.
        QCOMPARE(Autocrypt::autocryptKeyFor(*db, QStringLiteral("eve@example.org"))->fingerprint, m_alice);
    }

    // A signature by a key the keyring lacks turns good once the key its Autocrypt header carried is
    // imported.
    void import_makesUnknownSignatureGood()
    {
        test::Store s;
        const QString dave = m_home.makeKey(QStringLiteral("Dave"), QStringLiteral("dave@example.org"));
        const QByteArray key = m_home.gpg({QStringLiteral("--export"), dave});
        const QByteArray raw =
            test::message(QStringLiteral("dave@example.org"), test::signedEntity(m_home, dave, kPlain),
                          "Autocrypt: " + autocryptHeader("dave@example.org", key) + "\n");
        // Deleted after signing and exporting, so only the Autocrypt header still carries Dave's
        // key.
        m_home.gpg({QStringLiteral("--delete-secret-and-public-keys"), dave});
        // Filing stores the Autocrypt header's key in Dave's peer record.
        const qint64 ran = file(s, raw);
        auto db = SqliteDb::shared(s.dm->mainFilePath());
        const QByteArray source = PgpRead::keptSource(*db, ran);
        PgpRead::Reading r = PgpRead::read(source, QStringLiteral("dave@example.org"));
        QCOMPARE(r.signature, Signature::UnknownKey);
        const auto peer = Autocrypt::autocryptKeyFor(*db, QStringLiteral("dave@example.org"));
        QVERIFY(peer);
        // The reading gives only a trailing part of the signer's fingerprint, so it is matched as
        // a suffix of the full one.
        QVERIFY(peer->fingerprint.endsWith(r.fingerprint));
        // Importing the recorded key puts Dave's key back in the keyring.
        QVERIFY(Autocrypt::importKey(peer->keyData, QStringLiteral("dave@example.org")));
        // The same kept source, read again, now verifies.
        r = PgpRead::read(source, QStringLiteral("dave@example.org"));
        QCOMPARE(r.signature, Signature::Good);
    }

    // Importing an Autocrypt key brings only a key of the sender's own address into the keyring: a user id of
    // another address would make that address's signatures good and its mail encrypted to the sender.
    void import_onlyTheSendersOwnKey_data()
    {
        QTest::addColumn<bool>("twoKeys");
        QTest::newRow("a user id of another address") << false;
        QTest::newRow("a second key, of another address") << true;
    }
    void import_onlyTheSendersOwnKey()
    {
        QFETCH(bool, twoKeys);
        // The first 12 characters of the row's tag without spaces, such as "auseridof" for "a user
        // id of another address", give each row its own addresses.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).left(12).remove(u' ');
        const QString mal = tag + QStringLiteral("@example.net");
        const QString boss = tag + QStringLiteral("@boss.example.org");
        const QString malKey = m_home.makeKey(QStringLiteral("Mal"), mal);
        QString bossKey = malKey;
        // Either a separate key for the other address or a second user id on the same key, so
        // keyData carries the other address both ways.
        if (twoKeys)
            bossKey = m_home.makeKey(QStringLiteral("Boss"), boss);
        else
            QVERIFY(
                m_home
                    .run({QStringLiteral("--quick-add-uid"), malKey, QStringLiteral("Boss <") + boss + u'>'})
                    .ok);
        QByteArray keyData = m_home.gpg({QStringLiteral("--export"), malKey});
        if (twoKeys) keyData += m_home.gpg({QStringLiteral("--export"), bossKey});
        // A message from the other address, signed by its key, made before the keys are deleted.
        const auto m = TMessage::parse(test::message(boss, test::signedEntity(m_home, bossKey, kPlain)));
        // Both keys leave the keyring, so only keyData still holds them.
        for (const QString& key : {malKey, bossKey})
            m_home.gpg({QStringLiteral("--delete-secret-and-public-keys"), key});
        QString why;
        // The import is for the first address only and must be refused as a whole, with a reason
        // given.
        QVERIFY(!Autocrypt::importKey(keyData, mal, &why));
        QVERIFY(!why.isEmpty());
        // Nothing was imported, so the other address's signature is still by an unknown key.
        QCOMPARE(PgpRead::read(m->SignedOrEncryptedSource(), boss).signature, Signature::UnknownKey);
        // No key for the other address is available to encrypt to either.
        QCOMPARE(pgp::encryptionKeys({boss}).missing, QStringList{boss});
    }
};

QV_TEST_MAIN(TestPgpRead)
#include "tst_pgpread.moc"
