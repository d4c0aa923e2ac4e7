/*
 * Builds the ComposeStart a composer is opened with: a blank new message, a draft reopened from
 * its Drafts row, or a message filled from a mailto link.
 */
#include "compose/ComposeStart.h"
#include <QCoreApplication>

#include "desktop/Mailto.h"

namespace qv {

ComposeStart newMessageStart()
{
    return {};
}

ComposeStart draftStart(qint64 draftRowId)
{
    ComposeStart s;
    s.kind = ComposeStart::Kind::Draft;
    s.draftRowId = draftRowId;
    return s;
}

ComposeStart mailtoStart(const MailtoLink& link)
{
    ComposeStart s;
    s.kind = ComposeStart::Kind::Mailto;
    s.to = link.to.join(QStringLiteral(", "));
    s.cc = link.cc.join(QStringLiteral(", "));
    s.subject = link.subject;
    // A link without a body leaves bodyHtml empty, so nothing is appended.
    if (!link.body.isEmpty()) s.bodyHtml = plainTextAsHtml(link.body);
    // This window has no Bcc field.
    if (link.hadBcc)
        s.note = QCoreApplication::translate(
            "ComposeStart",
            "The link also named Bcc recipients; they were left out (this window has no Bcc field).");
    return s;
}

} // namespace qv
