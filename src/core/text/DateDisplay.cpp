#include "text/DateDisplay.h"

#include <QCache>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace qv {

namespace {

QDateTime parsedDate(const QString& text)
{
    const QString t = text.simplified();
    if (t.isEmpty()) return {};
    // Received rows: the reader's C-locale form; Spam keeps the header as written.
    const QLocale c = QLocale::c();
    for (const QString& format :
         {QStringLiteral("ddd, d MMM yyyy HH:mm"), QStringLiteral("d MMM yyyy HH:mm")}) {
        const QDateTime when = c.toDateTime(t, format);
        if (when.isValid()) return when;
    }
    // Qt reads numeric zones only; the names of UTC are common in old mail.
    static const QRegularExpression utcName(QStringLiteral("\\s(GMT|UTC?|Z)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString rfc = t;
    rfc.replace(utcName, QStringLiteral(" +0000"));
    QDateTime when = QDateTime::fromString(rfc, Qt::RFC2822Date);
    if (when.isValid()) return when.toLocalTime();
    // Drafts and sent rows: this machine's short date, " at ", short time.
    const QLocale local;
    const int at = t.indexOf(QLatin1String(" at "));
    if (at > 0) {
        const QDate date = local.toDate(t.left(at), QLocale::ShortFormat);
        const QTime time = local.toTime(t.mid(at + 4), QLocale::ShortFormat);
        if (date.isValid() && time.isValid()) return QDateTime(date, time);
    }
    when = QDateTime::fromString(t, Qt::ISODate);
    if (when.isValid()) return when.toLocalTime();
    return {};
}

} // namespace

QDateTime storedDateTime(const QString& stored)
{
    if (const QDate date = QDate::fromString(stored.trimmed(), Qt::ISODate); date.isValid())
        return date.startOfDay();
    return parsedDate(stored);
}

QString listDateText(const QVariant& stored)
{
    const QLocale local;
    if (stored.typeId() == QMetaType::QDate) return local.toString(stored.toDate(), QLocale::ShortFormat);
    if (stored.typeId() == QMetaType::QDateTime)
        return local.toString(stored.toDateTime().toLocalTime(), QLocale::ShortFormat);
    const QString text = stored.toString();
    // Reading a date asks the C library for the time zone, which looks at the zone file each time: a list
    // repaints the same few screens of dates over and over.
    thread_local QCache<QString, QString> shown(2048);
    const QString key = local.name() + u'|' + text;
    if (const QString* known = shown.object(key)) return *known;
    QString result = text;
    // A bare date as the store keeps it (YYYY-MM-DD).
    if (const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate); date.isValid())
        result = local.toString(date, QLocale::ShortFormat);
    else if (const QDateTime when = parsedDate(text); when.isValid())
        result = local.toString(when, QLocale::ShortFormat);
    shown.insert(key, new QString(result));
    return result;
}

QString headerDateText(const QVariant& stored)
{
    const QString text = stored.toString();
    const QLocale local;
    if (local.language() == QLocale::English || local.language() == QLocale::C) return text;
    const QDateTime when = storedDateTime(text);
    if (!when.isValid()) return text;
    return local.toString(when, local.dateFormat(QLocale::LongFormat) + u' ' +
                                    local.timeFormat(QLocale::ShortFormat));
}

} // namespace qv
