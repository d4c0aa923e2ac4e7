#include "compose/Reply.h"

#include "compose/InlineImages.h"
#include "compose/Recipients.h"
#include "crypto/PgpRead.h"
#include "folders/MessageFiles.h"
#include "html/PrintHeader.h"
#include "mail/MessageIds.h"
#include "store/MessageRow.h"
#include "text/HtmlParse.h"

#include <QCoreApplication>
#include <QUrl>

namespace qv {

namespace {

// An entry as the composer's address fields take it: a name holding a separator is quoted, so it stays one.
QString fieldEntry(const QString& entry)
{
    const qsizetype open = entry.lastIndexOf(u'<');
    if (open <= 0) return entry;
    QString name = entry.left(open).trimmed();
    if (name.startsWith(u'"') || !(name.contains(u',') || name.contains(u';'))) return entry;
    name.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + name + QStringLiteral("\" ") + entry.mid(open);
}

QString fieldText(const QStringList& entries)
{
    QStringList out;
    for (const QString& e : entries)
        out << fieldEntry(e);
    return out.join(QStringLiteral(", "));
}

} // namespace

ComposeStart replyStart(const MessageRow& m, ReplyKind kind, const QString& tempFolder,
                        const QStringList& ownAddresses, const QString& downloadsFolder,
                        const PgpRead::Reading* shown)
{
    auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    ComposeStart r;
    r.kind = kind == ReplyKind::Forward ? ComposeStart::Kind::Forward
             : kind == ReplyKind::Reply ? ComposeStart::Kind::Reply
                                        : ComposeStart::Kind::ReplyToAll;
    auto entries = [&text](const QVariant& v) { return text(v).split(u'\n', Qt::SkipEmptyParts); };
    r.to = kind == ReplyKind::Forward ? QString() : text(m.fromAddress);
    if (kind == ReplyKind::ReplyToAll) {
        // The sender as the message named him: addressed among others, a bare address says little. A name
        // with brackets in it cannot stand before an address as written.
        QString sender = r.to;
        const QString name = text(m.fromName).simplified();
        if (!sender.trimmed().isEmpty() && !name.isEmpty() && name != sender.trimmed() &&
            !name.contains(u'<') && !name.contains(u'>'))
            sender = name + QStringLiteral(" <") + sender.trimmed() + u'>';
        const ReplyAllAddresses all =
            replyAllAddresses(sender, entries(m.msgTo), entries(m.msgCc), ownAddresses);
        r.to = fieldText(all.to);
        r.cc = fieldText(all.cc);
    }
    const bool decrypted = shown && shown->encryption == PgpRead::Encryption::Decrypted;
    if (kind == ReplyKind::Forward && decrypted && !shown->attachments.isEmpty())
        r.note =
            QCoreApplication::translate("Reply", "The attachments of the encrypted message are not "
                                                 "forwarded: save them from the message and attach them.");
    if (kind == ReplyKind::Forward && !decrypted) {
        // A written message names its files itself; a received one's lie in downloads.
        const QString written = text(m.attFiles);
        if (!written.trimmed().isEmpty())
            r.attachments = MessageFiles::attachedFiles(written).kept;
        else if (!downloadsFolder.isEmpty() && m.attCount.toInt() > 0)
            r.attachments =
                MessageFiles::forwardedFiles(downloadsFolder, tempFolder, m.ran, text(m.attNames));
    }
    // Where the row keeps its place in its thread (a received message's own id too): the answer continues it.
    const ThreadHeaders thread = replyThread(text(m.messageId), text(m.references), text(m.inReplyTo));
    r.inReplyTo = thread.inReplyTo;
    r.references = thread.references;
    // What the user read: the protected subject stands for the outer one, which may be "..." alone.
    const QVariant subject = decrypted && !shown->subject.isEmpty() ? QVariant(shown->subject) : m.subject;
    r.subject =
        (kind == ReplyKind::Forward ? QStringLiteral("Fw: ") : QStringLiteral("Re: ")) + text(subject);
    r.caption = QCoreApplication::translate("Reply", "%1 - Message").arg(r.subject);
    // Only the message's own images folder, and of its pictures only what it could have carried.
    // A decrypted message's pictures are in its body; its row's folder holds nothing of it.
    if (!decrypted) r.quotedFolder = MessageFiles::imagesFolder(tempFolder, m.ran);
    if (!m.pictures.isNull() && !decrypted) r.pictures = MessageFiles::pictures(text(m.pictures), tempFolder);
    // Of an encrypted message, only what was shown decrypted: never the row's stand-in for the ciphertext.
    const QVariant body = decrypted ? QVariant(shown->html) : m.body;
    if (!body.isNull()) {
        // The quote goes out under the user's name: nothing of it runs, loads or reads a file but the
        // message's own pictures, which travel with it.
        const LocalImages own{r.pictures, r.quotedFolder};
        const auto ownPicture = [&own](const QString& src) {
            QString s = src.trimmed();
            if (s.startsWith(QLatin1String("about:blank"))) s.remove(0, 11);
            const QUrl url(s);
            return url.isLocalFile() && own.allows(url.toLocalFile());
        };
        // A received message's own recipients, where the row kept them (ToEmailAddress names the account
        // it came to); a written message's are its To and Cc as typed.
        const bool ownRecipients = !m.msgTo.isNull();
        r.bodyHtml =
            QStringLiteral("<br><hr>") +
            quoteHeader(m.fromName, m.fromAddress, m.dateText,
                        ownRecipients ? QVariant(entries(m.msgTo).join(QStringLiteral("; "))) : m.toAddress,
                        subject,
                        ownRecipients ? QVariant(entries(m.msgCc).join(QStringLiteral("; "))) : m.cc) +
            // The quote reads in its own direction, not the reply's: an English mail quoted in an Arabic
            // reply would otherwise end its sentences on the wrong side.
            QStringLiteral("<div dir=\"auto\">") + safeQuote(body.toString(), ownPicture) +
            QStringLiteral("</div>");
    }
    return r;
}

bool replyEncrypts(SqliteDb& db, const MessageRow& row)
{
    if (row.ran.isNull() || !PgpRead::keepsSources(db)) return false;
    return PgpRead::isEncrypted(PgpRead::keptSource(db, row.ran.toLongLong()));
}

} // namespace qv
