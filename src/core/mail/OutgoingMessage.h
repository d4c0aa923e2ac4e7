#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// A message to send: HTML body in UTF-8, local images as inline parts, file attachments.
class OutgoingMessage
{
public:
    QString BodyText;     // HTML
    QString FromAddr;     // name + " <" + address + ">"
    QString ToAddr;       // addresses separated by "," or ";"
    QString CcAddr;
    QString Subject;
    QString Charset = QStringLiteral("UTF-8");
    // "<id@domain>": fixed before sending, so a message sent again after a crash keeps its identity; empty
    // makes a new one.
    QString MessageId;

    // Adds a file: with a content id it is an inline part the body refers to as "cid:" + id, else an attachment.
    // false when the file cannot be read.
    bool AddAttachment(const QString& path, const QString& contentId = QString());
    void clearAttachments() { m_parts.clear(); }
    int attachmentCount() const { return int(m_parts.size()); }

    // The address of the sender and of every To and Cc recipient, as SMTP needs them.
    QString senderAddress() const;
    QStringList recipientAddresses() const;

    // The whole message, CRLF line ends, ready for SMTP.
    QByteArray toMime() const;

private:
    struct Part
    {
        QString name;
        QString contentId;
        QByteArray mimeType;
        QByteArray data;
    };
    QList<Part> m_parts;
};

} // namespace qv
