#pragma once

#include "mail/MailResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

typedef struct _GMimeObject GMimeObject;

namespace qv {

// A content id for an inline part: ASCII, "<hint>.<random>@quorvane.invalid", hint taken from name.
QString newContentId(const QString& name);

// A message to send: HTML body in UTF-8, local images as inline parts, file attachments.
class OutgoingMessage
{
  public:
    QString BodyText;    // HTML
    QString FromName;    // the display name, any text: it goes out quoted or encoded, never as address syntax
    QString FromAddress; // the account's own address: From and the envelope sender
    QString ToAddr;      // addresses separated by "," or ";"
    QString CcAddr;
    QString Subject;
    QString Charset = QStringLiteral("UTF-8");
    // "<id@domain>": fixed before sending, so a message sent again after a crash keeps its identity; empty
    // makes a new one.
    QString MessageId;
    // The message this one answers or forwards ("<id>") and its thread ("<id> <id> ..."); ids that would not
    // go out as written are left out.
    QString InReplyTo;
    QString References;

    // Adds a file: with a content id it is an inline part the body refers to as "cid:" + id, else an
    // attachment. The part is named after the file (control and direction characters dropped; encoded as
    // header parameters need); a content id that is not a plain ASCII "local@domain" is made one. false when
    // the file cannot be read. The part takes the name of shownName's file when given (the name the user
    // saw), else of path's.
    bool AddAttachment(const QString& path, const QString& contentId = QString(),
                       const QString& shownName = QString());
    void clearAttachments() { m_parts.clear(); }
    int attachmentCount() const { return int(m_parts.size()); }

    // The envelope sender: FromAddress when it is one plain address (no blank, control character, bracket or
    // list), else empty, so nothing else can stand in for the account.
    QString senderAddress() const;
    // The address of every To and Cc recipient, as SMTP needs them.
    QStringList recipientAddresses() const;

    // The whole message, CRLF line ends, ready for SMTP (once frozen: the frozen bytes).
    QByteArray toMime() const;

    // What turns the finished body into the one that goes out (signed, encrypted), and header lines (folded,
    // CRLF after each) put before the others.
    struct Protection
    {
        // A new body (a reference of its own), or nullptr with why.
        std::function<GMimeObject*(GMimeObject* body, QString& why)> wrap;
        QByteArray headers;
    };
    // Builds the message once, through protection, and keeps the bytes: toMime() gives them from now on, so a
    // signature is never made over bytes other than those sent. A failure keeps nothing.
    MailResult freeze(const Protection& protection);
    bool frozen() const { return !m_frozen.isEmpty(); }

  private:
    struct Part
    {
        QString name;
        QString contentId;
        QByteArray mimeType;
        QByteArray data;
    };
    QList<Part> m_parts;
    QByteArray m_frozen;

    QByteArray build(const Protection* protection, QString* why) const;
};

} // namespace qv
