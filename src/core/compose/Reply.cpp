#include "compose/Reply.h"

#include "compose/InlineImages.h"
#include "folders/MessageFiles.h"
#include "html/HtmlParse.h"
#include "html/PrintHeader.h"
#include "store/Dataset.h"

#include <QUrl>

namespace qv {

ComposeStart replyStart(const Dataset& t, ReplyKind kind, const QString& tempFolder)
{
    auto text = [&t](const char* field) {
        const QVariant v = t.value(QLatin1String(field));
        return v.isNull() ? QString() : v.toString();
    };
    ComposeStart r;
    r.kind = kind == ReplyKind::Forward ? ComposeStart::Kind::Forward
             : kind == ReplyKind::Reply ? ComposeStart::Kind::Reply
                                        : ComposeStart::Kind::ReplyToAll;
    r.to = kind == ReplyKind::Forward ? QString() : text("FromEmailAddress");
    r.subject = (kind == ReplyKind::Forward ? QStringLiteral("Fw: ") : QStringLiteral("Re: ")) + text("Subject");
    r.caption = r.subject + QStringLiteral(" - Message");
    // Only the message's own images folder, and of its pictures only what it could have carried.
    r.quotedFolder = MessageFiles::imagesFolder(tempFolder, t.value(QStringLiteral("Ran")));
    if (t.hasField(QStringLiteral("Pictures")))
        r.pictures = MessageFiles::pictures(text("Pictures"), tempFolder);
    const QVariant msg = t.value(QStringLiteral("Msg"));
    if (!msg.isNull()) {
        // The quote goes out under the user's name: nothing of it runs, loads or reads a file but the
        // message's own pictures, which travel with it.
        const LocalImages own{r.pictures, r.quotedFolder};
        const auto ownPicture = [&own](const QString& src) {
            QString s = src.trimmed();
            if (s.startsWith(QLatin1String("about:blank"))) s.remove(0, 11);
            const QUrl url(s);
            return url.isLocalFile() && own.allows(url.toLocalFile());
        };
        r.bodyHtml =
            QStringLiteral("<br><hr>") +
            quoteHeader(t.value(QStringLiteral("FromName")), t.value(QStringLiteral("FromEmailAddress")),
                        t.value(QStringLiteral("DateTimeStr")), t.value(QStringLiteral("ToEmailAddress")),
                        t.value(QStringLiteral("Subject"))) +
            safeQuote(msg.toString(), ownPicture);
    }
    return r;
}

} // namespace qv
