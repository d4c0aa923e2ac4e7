/*
 * Round-trip tests between the app's OpenPGP mail paths and neomutt, both sides using the single
 * GnuPG home that GpgHome points GNUPGHOME at. initTestCase makes two passphrase-less keys: one
 * for the test server's address, used by our sender, and one for neomutt's user. init clears the
 * server and the files a run leaves. For each run, writeRc writes a fresh rc, and runNeomutt
 * starts neomutt under script(1) with HOME set to the temporary directory. Results come back as
 * files: the pager command writes what neomutt showed to shown.txt, and the sendmail script writes
 * what it sent to sent.eml. The outgoing direction checks shown.txt; the incoming direction
 * delivers sent.eml to the server, receives it and reads the kept source.
 */
#include "GpgHome.h"
#include "TestMain.h"
#include "accounts/DefaultAccount.h"
#include "core/mail/MailServer.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "crypto/PgpRead.h"
#include "runs/ReceiveJob.h"
#include "runs/SendJob.h"
#include "store/SqliteDb.h"

#include <QImage>
#include <QUrl>

using namespace qv;
using namespace qv::test;
using PgpRead::Encryption;
using PgpRead::Signature;

namespace {

// s quoted for sh.
QString shellQuoted(QString s)
{
    // Wraps s in single quotes, inside which sh treats nothing as special, and turns each embedded
    // quote into '\'' (close, escaped quote, reopen). For example, it's becomes 'it'\''s'. s is
    // taken by value, so replace edits only the copy.
    return u'\'' + s.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

void writeFile(const QString& path, const QByteArray& content)
{
    // WriteOnly truncates an existing file, so each run's rc, mailcap and script replace the last
    // ones. The file closes when f goes out of scope.
    QFile f(path);
    // qFatal ends the whole test run, not just the current row, because nothing after this could
    // work without the file.
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a shown.txt or sent.eml that neomutt never
    // wrote fails the content checks that follow.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Round trips with neomutt, a second OpenPGP mail client: what we send it reads, what it sends we read. It
// draws with curses and takes keys from a terminal only, so it runs under script(1); its keys come from
// `push` in hooks (typed keys could come before it reads them), and its pager is a command that keeps what it
// was shown.
class TestNeomutt : public QObject
{
    Q_OBJECT
    MailServer server;
    // Its constructor sets GNUPGHOME for this process. runNeomutt copies the system environment,
    // so neomutt's GPGME and the app's reading code both use this keyring.
    GpgHome home;
    // Holds neomutt's HOME, rc, mailcap, sendmail script, the mbox it opens and the files it
    // leaves behind.
    QTemporaryDir files;
    // Fingerprint from makeKey in initTestCase; richMessage gives it to the sender as its PGP key.
    QString ownKey; // the test server's address
    // Fingerprint from makeKey; neomutt signs with it through pgp_default_key, and
    // neomuttsReadByUs compares the read fingerprint with it.
    QString neoKey; // neomutt's user
    const QString neoAddress = QStringLiteral("neo@example.org");

    QString filePath(const char* name) const { return files.filePath(QLatin1String(name)); }

    // An rc for neomutt: PGP/MIME through GPGME on the test's keyring, HTML shown as its source, mail "sent"
    // into a file; more lines after.
    QString writeRc(const QByteArray& more) const
    {
        // Passing HTML through cat makes neomutt show the HTML source, so the checks can look for
        // the literal paragraph tag; copiousoutput lets auto_view put it in the pager.
        writeFile(filePath("mailcap"), "text/html; cat; copiousoutput\n");
        // The script writes its standard input to sent.eml, replacing what an earlier run left.
        // The path is quoted because the script is run by sh.
        writeFile(filePath("sendmail"),
                  "#!/bin/sh\ncat > " + shellQuoted(filePath("sent.eml")).toUtf8() + "\n");
        // Owner execute permission is needed for neomutt to run the script as its sendmail
        // command.
        QFile::setPermissions(filePath("sendmail"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The pager is a shell command that saves the displayed message rather than drawing it.
        // prompt_after, wait_key and quit keep neomutt from waiting for a key between the pushed
        // commands. editor=true leaves the body file as it is, and abort_unmodified=no lets that
        // unchanged body be sent. record and copy keep no copy of sent mail. more comes last, so
        // its lines can override the settings before it.
        const QByteArray rc =
            "set crypt_use_gpgme=yes\nset crypt_verify_sig=yes\nset charset=utf-8\n"
            "set mailcap_path=\"" +
            filePath("mailcap").toUtf8() +
            "\"\nauto_view text/html\nalternative_order multipart/related text/html\nset pager=\"cat > " +
            filePath("shown.txt").toUtf8() +
            "\"\nset prompt_after=no\nset wait_key=no\nset quit=yes\nset sendmail=\"" +
            filePath("sendmail").toUtf8() +
            "\"\nset use_from=yes\nset record=\"\"\nset copy=no\nset editor=true\n"
            "set abort_unmodified=no\nset fast_reply=yes\nset postponed=\"\"\nset folder=\"" +
            files.path().toUtf8() + "\"\n" + more;
        writeFile(filePath("rc"), rc);
        // Callers pass this path to -F; each call rewrites mailcap, the sendmail script and the
        // rc.
        return filePath("rc");
    }

    // neomutt with args under a terminal; its screen's output when it failed, else empty.
    QString runNeomutt(const QStringList& args) const
    {
        // script -c takes one command line, so every argument is quoted for sh. That keeps paths
        // and the pushed key sequence, with its spaces and angle brackets, as single arguments.
        QString command = QStringLiteral("neomutt");
        for (const QString& a : args)
            command += u' ' + shellQuoted(a);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With HOME in the temporary directory, neomutt finds no configuration or mail of the user
        // running the tests.
        env.insert(QStringLiteral("HOME"), files.path());
        // curses needs a terminal type to draw under the pseudo-terminal that script provides.
        env.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
        // UTF-8 locale, so the umlauts in the bodies and in neomutt's output come through as
        // UTF-8.
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        // Merged channels let readAll in the failure messages return everything the session
        // printed.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Its input stays open: script(1) ends the session at the end of its input.
        p.start(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
        // A run that takes over 60 seconds is killed and waited for, so no process is left, and
        // whatever it printed becomes the failure text.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return QStringLiteral("neomutt did not end: ") + QString::fromUtf8(p.readAll());
        }
        // Because of script's -e flag, the exit code checked here is neomutt's own.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("neomutt failed: ") + QString::fromUtf8(p.readAll());
        // An empty string means success; every caller checks isEmpty.
        return {};
    }

    QByteArray delivered()
    {
        // Waits up to 15 seconds for a message, then requires exactly one, so a time-out and a
        // duplicate send both give an empty result.
        if (!QTest::qWaitFor([this] { return server.waiting() >= 1; }, 15000) || server.waiting() != 1)
            return QByteArray();
        return readFile(server.messageFiles().first());
    }

    // An HTML message to the sender's own address, with a 6×4 picture inserted into its body
    // through a file URL and a text file attached. sign and encrypt come from the test row, and
    // the sender's PgpKey is ownKey.
    ComposedMessage richMessage(bool sign, bool encrypt)
    {
        ComposedMessage m;
        m.sender = server.account(2);
        m.sender.YourName = QStringLiteral("Test Sender");
        m.sender.PgpKey = ownKey;
        m.to = m.sender.EmailAddress;
        m.subject = QStringLiteral("Private");
        const QString picture = filePath("dot.png");
        QImage img(6, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(picture);
        m.insertedPictures << picture;
        m.html = QStringLiteral("<html><body><p>Grüße, secret text</p><img src=\"%1\"></body></html>")
                     .arg(QUrl::fromLocalFile(picture).toString());
        writeFile(filePath("notes.txt"), "the attached notes\n");
        m.attachmentFiles << filePath("notes.txt");
        m.sign = sign;
        m.encrypt = encrypt;
        return m;
    }

  private slots:
    void initTestCase()
    {
        // Without neomutt installed, every test in the class is skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("neomutt")).isEmpty())
            QSKIP("neomutt is not installed (scripts/install-deps --test installs it)");
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        // The test mail server's certificate is trusted so that sending and receiving over its TLS
        // can succeed.
        server.trustItsCertificate();
        QVERIFY(files.isValid());
        // Both keys go into the one keyring; the later checks rely on their fingerprints not being
        // empty.
        ownKey = home.makeKey(QStringLiteral("Test Sender"), server.address);
        neoKey = home.makeKey(QStringLiteral("Neo"), neoAddress);
        QVERIFY(!ownKey.isEmpty() && !neoKey.isEmpty());
    }
    void init()
    {
        // Clearing the server makes delivered count only this row's message. Removing the old
        // outputs keeps a previous row's shown.txt or sent.eml from passing this row's checks.
        server.clear();
        for (const char* f : {"shown.txt", "sent.eml"})
            QFile::remove(filePath(f));
    }
    void cleanupTestCase() { server.clear(); }

    void oursReadByNeomutt_data();
    void oursReadByNeomutt();
    void neomuttsReadByUs_data();
    void neomuttsReadByUs();
};

void TestNeomutt::oursReadByNeomutt_data()
{
    QTest::addColumn<bool>("sign");
    QTest::addColumn<bool>("encrypt");
    // Compared against the bracketed line that neomutt prints before the shown body.
    QTest::addColumn<QString>("said"); // neomutt's words around the shown body
    QTest::newRow("signed") << true << false << QStringLiteral("signed");
    QTest::newRow("encrypted") << false << true << QStringLiteral("PGP/MIME encrypted");
    QTest::newRow("signed and encrypted") << true << true << QStringLiteral("PGP/MIME signed and encrypted");
}

// HTML mail with a picture and an attachment, sent through our sending path, shown by neomutt.
void TestNeomutt::oursReadByNeomutt()
{
    QFETCH(bool, sign);
    QFETCH(bool, encrypt);
    QFETCH(QString, said);
    Store store;
    SendJob job(*store.dm, richMessage(sign, encrypt));
    const RunResult r = runToEnd(job);
    // count is the number of messages sent; the error text explains a count other than one.
    QVERIFY2(r.count == 1, qPrintable(r.error.text));
    QByteArray raw = delivered();
    QVERIFY(!raw.isEmpty());
    // An mbox of the one message for neomutt to open.
    raw.replace("\r\n", "\n").replace("\nFrom ", "\n>From ");
    // An mbox needs LF line ends, and any line starting with "From " must be written as ">From "
    // or it would start a new message. The leading From_ line opens the single message and the
    // trailing newline closes it.
    writeFile(filePath("in.mbox"), "From test@example.org Mon Dec 14 12:00:00 2026\n" + raw + "\n");

    // -n skips the system rc, -F loads ours, -R opens the mbox read-only, and -e queues
    // display-message and quit to run after start-up, so the pager runs once and neomutt exits.
    const QString failed = runNeomutt({QStringLiteral("-n"), QStringLiteral("-F"), writeRc({}),
                                       QStringLiteral("-R"), QStringLiteral("-f"), filePath("in.mbox"),
                                       QStringLiteral("-e"), QStringLiteral("push <display-message><quit>")});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString shown = QString::fromUtf8(readFile(filePath("shown.txt")));
    QVERIFY2(shown.contains(QStringLiteral("[-- The following data is %1 --]").arg(said)), qPrintable(shown));
    // The good-signature line naming the sender's address must appear exactly in the signed rows,
    // so an encrypted-only row fails if it claims a signature.
    QCOMPARE(shown.contains(QStringLiteral("Good signature from: Test Sender <%1>").arg(server.address)),
             sign);
    QVERIFY2(!shown.contains(QStringLiteral("BAD signature")) && !shown.contains(QStringLiteral("Error")),
             qPrintable(shown));
    // The literal tag shows that the HTML part was decrypted and passed through the mailcap's cat.
    QVERIFY2(shown.contains(QStringLiteral("<p>Grüße, secret text</p>")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("the attached notes")), qPrintable(shown));
    // The picture has no text to match, so its part is found by the type line neomutt prints.
    QVERIFY2(shown.contains(QStringLiteral("[-- Type: image/png")), qPrintable(shown));
}

void TestNeomutt::neomuttsReadByUs_data()
{
    QTest::addColumn<bool>("sign");
    QTest::addColumn<bool>("encrypt");
    // Appended to the rc after the settings this test writes.
    QTest::addColumn<QByteArray>("more"); // more rc lines
    QTest::newRow("signed") << true << false << QByteArray();
    QTest::newRow("encrypted") << false << true << QByteArray();
    QTest::newRow("signed and encrypted") << true << true << QByteArray();
    // The subject inside the encrypted part, "..." outside.
    QTest::newRow("signed and encrypted, protected headers")
        << true << true << QByteArray("set crypt_protected_headers_write=yes\n");
}

// Mail neomutt sends (a text with a picture attached), received over POP3 and read as the preview reads it.
void TestNeomutt::neomuttsReadByUs()
{
    QFETCH(bool, sign);
    QFETCH(bool, encrypt);
    QFETCH(QByteArray, more);
    const QByteArray text = "Grüße aus neomutt, the secret words\n";
    writeFile(filePath("body.txt"), text);
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    img.save(filePath("dot.png"));
    // The row's flags decide whether neomutt signs with neoKey and whether it encrypts to
    // server.address, whose key the keyring holds from initTestCase. The hook answers the compose
    // menu's send question.
    const QByteArray rc = "set from=\"" + neoAddress.toUtf8() +
                          "\"\nset realname=\"Neo\"\nset pgp_default_key=" + neoKey.toLatin1() +
                          "\nset crypt_autosign=" + (sign ? "yes" : "no") +
                          "\nset crypt_autoencrypt=" + (encrypt ? "yes" : "no") +
                          // Sends at once from the compose menu.
                          "\nsend2-hook . 'push y'\n" + more;
    // -s sets the subject, -i puts body.txt in the body, -a attaches the picture, and -- ends the
    // attachment list before the recipient.
    const QString failed =
        runNeomutt({QStringLiteral("-n"), QStringLiteral("-F"), writeRc(rc), QStringLiteral("-s"),
                    QStringLiteral("from neomutt"), QStringLiteral("-i"), filePath("body.txt"),
                    QStringLiteral("-a"), filePath("dot.png"), QStringLiteral("--"), server.address});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QByteArray sent = readFile(filePath("sent.eml"));
    // Which outer type neomutt used shows that it applied the rc's crypto settings.
    QVERIFY2(sent.contains(encrypt ? "multipart/encrypted" : "multipart/signed"), sent.constData());
    // The plaintext words appear in what was sent exactly when the message is not encrypted.
    QCOMPARE(sent.contains("secret words"), !encrypt);
    // Hands the sent message to the test server so that the POP3 receive below can fetch it.
    server.deliver(sent);

    Store store;
    // account(2) is the same account richMessage sends from, the one that server.address belongs
    // to.
    ReceiveJob receive(*store.dm, server.account(2));
    const RunResult got = runToEnd(receive);
    QVERIFY2(got.error.text.isEmpty(), qPrintable(got.error.text));
    Dataset* inbox = store.dm->Inbox;
    inbox->requery();
    // Exactly one message came in; first() then moves to that row.
    QCOMPARE(inbox->recordCount(), 1);
    inbox->first();
    // The row's Ran value is the key for the message source kept for reading.
    const QByteArray source =
        PgpRead::keptSource(*inbox->database(), inbox->value(QStringLiteral("Ran")).toLongLong());
    QVERIFY(!source.isEmpty());
    // The From address is passed so the signature can be checked against the sender's address as
    // well as the key.
    const PgpRead::Reading read =
        PgpRead::read(source, inbox->value(QStringLiteral("FromEmailAddress")).toString());
    QCOMPARE(read.signature, sign ? Signature::Good : Signature::None);
    QCOMPARE(read.encryption, encrypt ? Encryption::Decrypted : Encryption::None);
    if (sign) QCOMPARE(read.fingerprint, neoKey);
    if (encrypt) {
        QVERIFY2(read.html.contains(QStringLiteral("Grüße aus neomutt, the secret words")),
                 qPrintable(read.html));
        // The decrypted part's header block must not show up as body text.
        QVERIFY(!read.html.contains(u"Content-Type"));
    } else {
        // Unencrypted mail is read at filing, so its text is in the row's Msg column.
        QVERIFY(inbox->value(QStringLiteral("Msg"))
                    .toString()
                    .contains(QStringLiteral("Grüße aus neomutt, the secret words")));
    }
}

QV_TEST_MAIN(TestNeomutt)
#include "tst_neomutt.moc"
