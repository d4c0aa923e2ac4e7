#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// GMime stays out of headers: its GLib headers clash with Qt's keywords in moc'ed files.
typedef struct _GMimeObject GMimeObject;
typedef struct _GMimePart GMimePart;
typedef struct _GMimeMessage GMimeMessage;
typedef struct _GMimeStream GMimeStream;

namespace qv {

class TMessage;
struct MessageUnref
{
    void operator()(GMimeMessage* m) const;
};

// One attachment of a received message.
class TAttachment
{
  public:
    // The name the sender gave it, decoded (RFC 2047/2231); hostile, so only ever used through
    // safeFileName().
    QString FileName() const { return m_name; }
    QByteArray content() const;
    // Stores the attachment in folder as prefix + its safe name, never replacing a file.
    // Returns the name of the file created (without the folder), or an empty string when it could not be
    // written. errorNumber gets the errno of a failed write.
    QString SaveFile(const QString& folder, const QString& prefix, QString* error = nullptr,
                     int* errorNumber = nullptr) const;

  private:
    friend class TMessage;
    friend struct MessageWalker;
    // The part lives inside the message; holding the message keeps it alive as long as this attachment.
    std::shared_ptr<GMimeMessage> m_owner;
    GMimeObject* m_part = nullptr;
    QByteArray m_raw; // the content when there is no part (an unreadable message kept whole)
    QString m_name;
};

// A received message, parsed with GMime. Texts come out as UTF-8 whatever the charset of the mail.
class TMessage
{
  public:
    ~TMessage();
    TMessage(const TMessage&) = delete;
    TMessage& operator=(const TMessage&) = delete;

    // Parses raw RFC 5322 bytes. Bytes that are no message (no header block, random data) still give one, so
    // they can be filed and shown: the raw text as its plain body and the raw bytes as the attachment
    // "message.eml".
    static std::unique_ptr<TMessage> parse(const QByteArray& raw);
    // The same from a file open for reading (the descriptor stays the caller's; the message keeps its own):
    // the parts are read from the file when wanted. Null when the file cannot be read.
    static std::unique_ptr<TMessage> parseFile(int fd);
    bool Unreadable() const { return m_unreadable; }

    QString FromAddr() const { return m_fromAddr; }
    QString FromFriendlyName() const { return m_fromName; }
    QString Subject() const { return m_subject; }
    // The date in local time as display text ("Sat, 12 Dec 2026 14:22").
    QString DateText() const { return m_dateText; }
    // The same date as a point in time, which a list sorts by.
    QDateTime Date() const { return m_date; }
    // The Date header as the sender wrote it.
    QString RawDateText() const { return m_rawDate; }
    QString MessageID() const { return m_messageId; }
    // SHA-256 of the message as it came (line ends aside): the same message gives the same digest in every
    // session; two that only share a header block do not.
    QByteArray HeaderDigest() const { return m_headerDigest; }
    // The message's place in its thread: the ids of In-Reply-To and References, "<id> <id> ...".
    QString InReplyTo() const { return m_inReplyTo; }
    QString References() const { return m_references; }
    // The message's own recipients, one "Name <address>" (or bare address) per entry, groups opened.
    QStringList ToList() const { return m_to; }
    QStringList CcList() const { return m_cc; }
    // 1 when the main body is HTML (the plain text is then the alternative body), else 0.
    int BodyFormat() const { return m_html.isNull() ? 0 : 1; }
    QString BodyText() const { return m_html.isNull() ? m_plain : m_html; }
    QString AltBodyText() const;
    // The body as HTML with its embedded parts (inline images) written into folder and references pointing
    // there. Created files are added to written. When a part cannot be written the result is a null string,
    // error says why (errorNumber gets the errno) and the files written so far are still listed in written.
    QString GetBodyWithEmbeddedObjects(const QString& folder, QStringList* written = nullptr,
                                       QString* error = nullptr, int* errorNumber = nullptr) const;
    // The body as HTML with its embedded parts in it as data: URLs, written nowhere (decrypted mail).
    QString GetBodyWithInlineObjects() const;
    const QList<TAttachment>& Attachments() const { return m_attachments; }
    // The message as bytes when its whole body is one multipart/signed or multipart/encrypted part (RFC
    // 3156), else empty: such a message is kept as it came, its signature checked and its body decrypted when
    // shown.
    QByteArray SignedOrEncryptedSource() const;
    // The values of every header of the message's own header block named name, unfolded, in order.
    QStringList HeaderValues(const char* name) const;

  private:
    TMessage() = default;
    static std::unique_ptr<TMessage> build(GMimeStream* stream, bool persist,
                                           const std::function<QByteArray()>& rawBytes);
    friend struct MessageWalker;
    struct Embedded
    {
        GMimePart* part;
        QString contentId;
        QString location;
        QString name;
    };
    std::shared_ptr<GMimeMessage> m_message;
    QString m_fromAddr, m_fromName, m_subject, m_dateText, m_rawDate, m_messageId, m_inReplyTo, m_references;
    QDateTime m_date;
    QStringList m_to, m_cc;
    QString m_html;  // null when there is no HTML body
    QString m_plain; // null when there is no plain body
    QList<Embedded> m_embedded;
    QList<TAttachment> m_attachments;
    bool m_unreadable = false;
    QByteArray m_headerDigest;
};

} // namespace qv
