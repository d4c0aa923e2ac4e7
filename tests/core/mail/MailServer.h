#pragma once

#include "accounts/MailAccount.h"
#include "mail/MimeSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <unistd.h>

namespace qv::test {

// The servers scripts/mail-servers started, as its QV_* variables describe them.
struct MailServer
{
    QString host = qEnvironmentVariable("QV_POP3_HOST");
    int pop3 = qEnvironmentVariableIntValue("QV_POP3_PORT");
    int pop3s = qEnvironmentVariableIntValue("QV_POP3S_PORT");
    int smtp = qEnvironmentVariableIntValue("QV_SMTP_PORT");
    int smtps = qEnvironmentVariableIntValue("QV_SMTPS_PORT");
    QString user = qEnvironmentVariable("QV_MAIL_USER");
    QString password = qEnvironmentVariable("QV_MAIL_PASSWORD");
    QString address = qEnvironmentVariable("QV_MAIL_ADDRESS");
    QString caFile = qEnvironmentVariable("QV_CA_FILE");
    QString maildir = qEnvironmentVariable("QV_MAILDIR");
    int uid = qEnvironmentVariableIntValue("QV_MAIL_UID");

    bool available() const { return !host.isEmpty() && pop3 > 0 && QDir(maildir).exists(); }

    // Lets TLS trust the servers' throw-away CA, as a user would with SSL_CERT_FILE.
    void trustItsCertificate() const
    {
        qputenv("SSL_CERT_FILE", QFile::encodeName(caFile));
        initMime();
    }

    // An account for this server; sslMode 1 uses the dedicated TLS port.
    MailAccount account(int sslMode) const
    {
        MailAccount a;
        a.YourName = QStringLiteral("Test User");
        a.EmailAddress = address;
        a.POP3 = host;
        a.SMTP = host;
        a.POP3Port = QString::number(sslMode == 1 ? pop3s : pop3);
        a.SMTPPort = QString::number(sslMode == 1 ? smtps : smtp);
        a.Username = user;
        a.Password = password;
        a.SSLMode = sslMode;
        return a;
    }

    QStringList messageFiles() const
    {
        QStringList files;
        for (const char* sub : {"new", "cur"})
            for (const QString& f : QDir(maildir + u'/' + QLatin1String(sub)).entryList(QDir::Files))
                files << maildir + u'/' + QLatin1String(sub) + u'/' + f;
        return files;
    }
    int waiting() const { return int(messageFiles().size()); }

    // Ends the server's side of every POP3 session of the test user, through this server instance only
    // (never by process name: that would reach other users' sessions).
    void kickSessions() const
    {
        QProcess::execute(QStringLiteral("doveadm"), {QStringLiteral("-c"),
                                                      QString::fromLocal8Bit(qgetenv("QV_MAIL_DIR")) +
                                                          QStringLiteral("/dovecot/dovecot.conf"),
                                                      QStringLiteral("kick"), user});
    }

    // Mail another test sent may still be on its way, and a session another run dropped may still be closing
    // (dovecot finishes a session after its peer is gone, and two sessions on one maildir can leave behind a
    // message the other deleted): both would land in the next test's mailbox. Waits, bounded, until neither
    // is.
    void settle() const
    {
        const QString dir = QString::fromLocal8Bit(qgetenv("QV_MAIL_DIR"));
        auto queued = [&dir] {
            int n = 0;
            for (const char* q : {"maildrop", "incoming", "active", "deferred"}) {
                QDirIterator it(dir + QStringLiteral("/postfix/queue/") + QLatin1String(q), QDir::Files,
                                QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    it.next();
                    ++n;
                }
            }
            return n;
        };
        auto sessions = [&dir, this] {
            QProcess who;
            who.start(QStringLiteral("doveadm"),
                      {QStringLiteral("-c"), dir + QStringLiteral("/dovecot/dovecot.conf"),
                       QStringLiteral("who"), QStringLiteral("-1"), user});
            who.waitForFinished(10000);
            // The first line is the column heads.
            return int(who.readAllStandardOutput().trimmed().count('\n'));
        };
        if (!QTest::qWaitFor([&] { return queued() == 0 && sessions() == 0; }, 30000))
            qWarning("the test mail servers still hold mail in transit or an open session");
    }

    void clear() const
    {
        settle();
        for (const QString& f : messageFiles())
            QFile::remove(f);
    }

    // Puts a message into the mailbox the way a local delivery does.
    void deliver(const QByteArray& raw) const
    {
        static int serial = 0;
        const QString name = QStringLiteral("%1.%2_%3.test")
                                 .arg(QDateTime::currentSecsSinceEpoch())
                                 .arg(::getpid())
                                 .arg(++serial);
        const QString tmp = maildir + QStringLiteral("/tmp/") + name;
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write into the test mailbox %s", qPrintable(tmp));
        f.write(raw);
        f.close();
        if (::chown(QFile::encodeName(tmp).constData(), uid_t(uid), gid_t(uid)) != 0)
            qWarning("chown failed");
        QFile::rename(tmp, maildir + QStringLiteral("/new/") + name);
    }

    static QByteArray simpleMessage(const QString& from, const QString& subject,
                                    const QString& body = QStringLiteral("Hello."))
    {
        return QStringLiteral("From: %1\r\nTo: test@quorvane.test\r\nSubject: %2\r\nDate: Mon, 07 Dec 2026 "
                              "10:00:00 +0000\r\n"
                              "Message-ID: <%2@test>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; "
                              "charset=utf-8\r\n\r\n%3\r\n")
            .arg(from, subject, body)
            .toUtf8();
    }
};

} // namespace qv::test
