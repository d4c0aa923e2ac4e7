#include "compose/DraftStore.h"

#include "folders/MessageFiles.h"
#include "store/MessageRows.h"
#include "store/Schema.h"
#include "store/ServerJournal.h"
#include "store/dmUnit.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

namespace qv {

namespace {

// Blanks and control characters at both ends do not count as text.
QString trimmedText(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

// "<random@domain>", the domain the sender's address names when it is plain.
QString newMessageId(const QString& address)
{
    QString domain = address.contains(u'@') ? address.section(u'@', -1).trimmed() : QString();
    // Only what a Message-ID may hold; anything else names no domain of ours.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9.-]{1,200}$"));
    if (!plain.match(domain).hasMatch()) domain = QStringLiteral("localhost");
    return u'<' + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@' + domain + u'>';
}

} // namespace

QString writtenDateText(const QDateTime& when)
{
    const QLocale locale;
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" at ") +
           locale.toString(when.time(), QLocale::ShortFormat);
}

QString draftFieldText(const QString& stored)
{
    return stored == QLatin1String("[Empty]") || stored == QLatin1String("[No Subject]") ? QString() : stored;
}

qint64 saveDraft(Tdm& dm, const ComposedMessage& m)
{
    Dataset& drafts = *dm.Drafts;
    const bool existing = m.draftRowId && drafts.indexOfRowId(m.draftRowId) >= 0;
    const QDateTime now = QDateTime::currentDateTime();
    QVariantHash row{
        {QStringLiteral("Msg"), m.html},
        {QStringLiteral("ToEmailAddress"), trimmedText(m.to).isEmpty() ? QStringLiteral("[Empty]") : m.to},
        {QStringLiteral("Cc"), m.cc},
        {QStringLiteral("Subject"),
         trimmedText(m.subject).isEmpty() ? QStringLiteral("[No Subject]") : m.subject},
        {QStringLiteral("Att"), m.attachmentLines.join(u'\n')},
        {QStringLiteral("DateTimeStr"), writtenDateText(now)},
        {messageDateColumn(), now.toSecsSinceEpoch()},
        {QStringLiteral("CDate"), now.date()},
        {QStringLiteral("CTime"), now.time()},
        {QStringLiteral("Select"), false},
        {QStringLiteral("FromEmailAddress"), m.sender.EmailAddress},
        {QStringLiteral("Pictures"), storedPictures(m)},
        {QStringLiteral("AttFiles"), m.attachmentFiles.join(u'\n')},
        // Only a message handed to the send run carries one; a saved draft is no longer being sent.
        {QStringLiteral("MessageId"), m.messageId.isEmpty() ? QVariant() : QVariant(m.messageId)},
        // A draft of a reply stays one when reopened.
        {QStringLiteral("InReplyTo"), m.inReplyTo},
        {QStringLiteral("MsgRefs"), m.references},
        // The toggles come back when it is opened again.
        {QStringLiteral("PgpSign"), m.sign},
        {QStringLiteral("PgpEncrypt"), m.encrypt},
    };
    // Saved again, a draft goes to the top as a new one does.
    row.insert(QStringLiteral("Number"), MessageRows::nextNumber(drafts));
    // A draft of an IMAP account goes to its server's Drafts too, each version under an id of its own. Not
    // the draft of a message to be encrypted: the server would keep its text in the clear, so it stays here,
    // and a copy an earlier version left there goes.
    const bool imap = m.sender.IncomingKind == MailAccount::Incoming::IMAP;
    const qint64 account = imap && !m.encrypt ? m.sender.AccountId : 0;
    const QString version = account ? newMessageId(m.sender.EmailAddress) : QString();
    auto upload = [&](qint64 id) {
        if (account)
            ServerJournal::recordAppend(*drafts.database(), drafts.tableName(), id, account,
                                        QStringLiteral("Drafts"), version);
        else if (imap)
            ServerJournal::recordWithdrawal(*drafts.database(), drafts.tableName(), id, m.sender.AccountId);
    };
    if (existing) {
        MessageRows::update(drafts, m.draftRowId, row, [&] { upload(m.draftRowId); });
        return m.draftRowId;
    }
    row.insert(QStringLiteral("Ran"), MessageFiles::freeRan(dm));
    return MessageRows::insert(drafts, row, upload);
}

void holdForSending(Tdm& dm, ComposedMessage& m)
{
    Dataset& drafts = *dm.Drafts;
    if (!m.messageId.isEmpty() && m.draftRowId && drafts.indexOfRowId(m.draftRowId) >= 0) {
        // Sent again (Retry): the row holds the message already; only the mark comes back.
        MessageRows::update(drafts, m.draftRowId, {{QStringLiteral("MessageId"), m.messageId}});
        return;
    }
    if (m.messageId.isEmpty()) m.messageId = newMessageId(m.sender.EmailAddress);
    m.draftRowId = saveDraft(dm, m);
}

void releaseHold(Tdm& dm, qint64 draftRowId)
{
    Dataset& drafts = *dm.Drafts;
    if (!draftRowId || !drafts.active() || drafts.indexOfRowId(draftRowId) < 0) return;
    MessageRows::update(drafts, draftRowId, {{QStringLiteral("MessageId"), QVariant()}});
}

QStringList takeInterruptedSends(Tdm& dm)
{
    Dataset& drafts = *dm.Drafts;
    if (!drafts.active()) return {};
    QList<QPair<qint64, QString>> found;
    {
        auto db = drafts.database();
        Statement read = db->prepare(
            QStringLiteral("SELECT rowid, Subject FROM %1 WHERE MessageId IS NOT NULL AND MessageId <> ''")
                .arg(quoteIdentifier(drafts.tableName())));
        while (read.step())
            found.append({read.columnInt64(0), read.column(1).toString()});
    }
    QStringList subjects;
    for (const auto& [row, subject] : found) {
        MessageRows::update(drafts, row, {{QStringLiteral("MessageId"), QVariant()}});
        subjects << subject;
    }
    return subjects;
}

} // namespace qv
