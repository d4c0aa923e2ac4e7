#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// What a mailto: link (RFC 6068) asks the composer to hold.
struct MailtoLink
{
    QStringList to;
    QStringList cc;
    QString subject;
    QString body;        // plain text, never markup
    bool hadBcc = false; // the composer has no Bcc field: a bcc= is left out, and the user told so
};

// Reads a mailto: URI: percent-escapes decoded as UTF-8, "to" both before "?" and as a field, several
// addresses split at commas, field names in any case; unknown fields (attach=, in-reply-to=, ...) ignored.
// Nothing for text that is not a mailto: link or has a broken percent-escape.
std::optional<MailtoLink> parseMailto(const QString& uri);

// The body as HTML for the composer: every character shown as itself, line breaks kept.
QString plainTextAsHtml(const QString& text);

// One desktop notice for mail a receive run filed in the Inbox: nothing when none arrived there.
struct NewMailNotice
{
    QString title;
    QString text;
};
std::optional<NewMailNotice> newMailNotice(int inboxCount, const QString& sender, const QString& subject);

} // namespace qv
