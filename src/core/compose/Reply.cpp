#include "compose/Reply.h"

#include "folders/MessageFiles.h"
#include "html/PrintHeader.h"
#include "store/Dataset.h"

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
    const QVariant msg = t.value(QStringLiteral("Msg"));
    if (!msg.isNull())
        r.bodyHtml = QStringLiteral("<br><hr>") +
                        quoteHeader(t.value(QStringLiteral("FromName")), t.value(QStringLiteral("FromEmailAddress")),
                                    t.value(QStringLiteral("DateTimeStr")), t.value(QStringLiteral("ToEmailAddress")),
                                    t.value(QStringLiteral("Subject"))) +
                        msg.toString();
    // Only the message's own images folder, and of its pictures only what it could have carried.
    r.quotedFolder = MessageFiles::imagesFolder(tempFolder, t.value(QStringLiteral("Ran")));
    if (t.hasField(QStringLiteral("Pictures"))) r.pictures = MessageFiles::pictures(text("Pictures"), tempFolder);
    return r;
}

} // namespace qv
