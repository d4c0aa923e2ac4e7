#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace qv::test {

// What a gpg run gave: its output, and its words when it failed.
struct GpgRun
{
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

// A throw-away GnuPG home for one test run, made with the gpg command line and set as GNUPGHOME (which GPGME
// reads); its keys have no passphrase. Its agent is stopped when it goes.
class GpgHome
{
  public:
    // Under /tmp: the agent's socket path has a length limit.
    GpgHome() : m_dir(QStringLiteral("/tmp/qv-gpg-XXXXXX")) { use(); }
    ~GpgHome()
    {
        QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), m_dir.path(),
                                                      QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
    }
    QString path() const { return m_dir.path(); }
    // Makes this the keyring GPGME reads (again, when a test has switched to another).
    void use() const { qputenv("GNUPGHOME", QFile::encodeName(m_dir.path())); }

    // gpg with args over input, in this home; an empty passphrase where one is asked for.
    GpgRun run(const QStringList& args, const QByteArray& input = {}) const
    {
        QProcess p;
        p.start(QStringLiteral("gpg"),
                QStringList{QStringLiteral("--homedir"), m_dir.path(), QStringLiteral("--batch"),
                            QStringLiteral("--yes"), QStringLiteral("--pinentry-mode"),
                            QStringLiteral("loopback"), QStringLiteral("--passphrase"), QString()} +
                    args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(-1);
        return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
    // gpg with args over input; its output, or a null array when it failed.
    QByteArray gpg(const QStringList& args, const QByteArray& input = {}) const
    {
        const GpgRun r = run(args, input);
        return r.ok ? r.out : QByteArray();
    }
    // An ed25519/cv25519 key for email without a passphrase; its fingerprint.
    QString makeKey(const QString& name, const QString& email) const
    {
        const QByteArray params = "%no-protection\nKey-Type: eddsa\nKey-Curve: ed25519\nSubkey-Type: ecdh\n"
                                  "Subkey-Curve: cv25519\nName-Real: " +
                                  name.toUtf8() + "\nName-Email: " + email.toUtf8() +
                                  "\nExpire-Date: 0\n%commit\n";
        gpg({QStringLiteral("--gen-key")}, params);
        const QByteArray listing =
            gpg({QStringLiteral("--with-colons"), QStringLiteral("--list-keys"), email});
        for (const QByteArray& line : listing.split('\n'))
            if (line.startsWith("fpr:")) return QString::fromLatin1(line.split(':').value(9));
        return {};
    }

  private:
    QTemporaryDir m_dir;
};

// A MIME entity in canonical form (CRLF).
inline QByteArray crlf(QByteArray text)
{
    return text.replace("\r\n", "\n").replace("\n", "\r\n");
}

// A message around body, a whole MIME entity (its Content-Type header first).
inline QByteArray message(const QString& from, const QByteArray& entity, const QByteArray& extraHeaders = {},
                          const QByteArray& subject = "test")
{
    return crlf("From: " + from.toUtf8() + "\nTo: bob@example.org\nSubject: " + subject +
                "\nDate: Mon, 14 Dec 2026 12:00:00 +0000\nMessage-ID: <" + subject +
                "@example.org>\nMIME-Version: 1.0\n" + extraHeaders) +
           entity;
}

// content signed by key as multipart/signed (RFC 3156); null when gpg failed.
inline QByteArray signedEntity(const GpgHome& home, const QString& key, const QByteArray& content)
{
    const QByteArray sig = home.gpg(
        {QStringLiteral("--armor"), QStringLiteral("--local-user"), key, QStringLiteral("--detach-sign")},
        crlf(content));
    if (sig.isEmpty()) return {};
    return crlf("Content-Type: multipart/signed; boundary=\"sig-b\"; micalg=pgp-sha256;\n"
                " protocol=\"application/pgp-signature\"\n\n--sig-b\n") +
           crlf(content) +
           crlf("\n--sig-b\nContent-Type: application/pgp-signature; name=\"signature.asc\"\n\n") +
           crlf(sig) + crlf("\n--sig-b--\n");
}

// entity encrypted to recipient as multipart/encrypted; signed inside by signer when given. extraArgs: more
// gpg options (--rfc2440 for no integrity protection).
inline QByteArray encryptedEntity(const GpgHome& home, const QString& recipient, const QByteArray& entity,
                                  const QString& signer = {}, const QStringList& extraArgs = {})
{
    QStringList args{QStringLiteral("--armor"), QStringLiteral("--trust-model"), QStringLiteral("always"),
                     QStringLiteral("--recipient"), recipient};
    if (!signer.isEmpty()) args << QStringLiteral("--local-user") << signer << QStringLiteral("--sign");
    args << extraArgs << QStringLiteral("--encrypt");
    const QByteArray cipher = home.gpg(args, entity);
    if (cipher.isEmpty()) return {};
    return crlf("Content-Type: multipart/encrypted; boundary=\"enc-b\";\n "
                "protocol=\"application/pgp-encrypted\"\n\n"
                "--enc-b\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n\n--enc-b\n"
                "Content-Type: application/octet-stream; name=\"encrypted.asc\"\n\n") +
           crlf(cipher) + crlf("\n--enc-b--\n");
}

} // namespace qv::test
