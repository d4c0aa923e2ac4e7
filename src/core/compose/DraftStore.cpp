#include "compose/DraftStore.h"

#include "store/MessageRows.h"
#include "store/dmUnit.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>

namespace qv {

namespace {

// Blanks and control characters at both ends do not count as text.
QString trimmedText(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (from < to && blank(text.at(from))) ++from;
    while (to > from && blank(text.at(to - 1))) --to;
    return text.mid(from, to - from);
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
        {QStringLiteral("Subject"), trimmedText(m.subject).isEmpty() ? QStringLiteral("[No Subject]") : m.subject},
        {QStringLiteral("Att"), m.attachmentLines.join(u'\n')},
        {QStringLiteral("DateTimeStr"), writtenDateText(now)},
        {QStringLiteral("CDate"), now.date()},
        {QStringLiteral("CTime"), now.time()},
        {QStringLiteral("Select"), false},
        {QStringLiteral("FromEmailAddress"), m.sender.EmailAddress},
        {QStringLiteral("Pictures"), storedPictures(m)},
        {QStringLiteral("AttFiles"), m.attachmentFiles.join(u'\n')},
    };
    // For a new row the count is taken before it is added; an updated row counts itself.
    row.insert(QStringLiteral("Number"), drafts.recordCount() + 1);
    if (existing) {
        MessageRows::update(drafts, m.draftRowId, row);
        return m.draftRowId;
    }
    int ran = 0;
    do {
        ran = int(QRandomGenerator::global()->bounded(9999999));
    } while (dm.ranInUse(ran));
    row.insert(QStringLiteral("Ran"), ran);
    return MessageRows::insert(drafts, row);
}

} // namespace qv
