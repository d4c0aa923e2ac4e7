#include "html/PrintHeader.h"

#include "text/DateDisplay.h"

#include <QCoreApplication>

namespace qv {

namespace {
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().toHtmlEscaped();
}
} // namespace

QString printHeader(const QVariant& fromName, const QVariant& fromAddress, const QVariant& date,
                    const QVariant& to, const QVariant& subject)
{
    // Printed for the reader, so in the reader's language; the quote header below goes out in the mail.
    const auto label = [](const char* text) {
        return QCoreApplication::translate("PrintHeader", text).toHtmlEscaped();
    };
    const QString style = QStringLiteral("font-size: 10.0pt; font-family: Tahoma,sans-serif");
    return QStringLiteral("<b><span style=\"%1\"><b>%2</b> </span></b><span style=\"%1\">")
               .arg(style, label(QT_TRANSLATE_NOOP("PrintHeader", "From:"))) +
           text(fromName) + QStringLiteral(" [") + text(fromAddress) + QStringLiteral("] <br>") +
           QStringLiteral("<b>%1</b> ").arg(label(QT_TRANSLATE_NOOP("PrintHeader", "Sent:"))) +
           text(headerDateText(date)) + QStringLiteral("<br>") +
           QStringLiteral("<b>%1</b> ").arg(label(QT_TRANSLATE_NOOP("PrintHeader", "To:"))) + text(to) +
           QStringLiteral("<br>") +
           QStringLiteral("<b>%1</b> ").arg(label(QT_TRANSLATE_NOOP("PrintHeader", "Subject:"))) +
           text(subject) + QStringLiteral("</span><p><br>");
}

QString quoteHeader(const QVariant& fromName, const QVariant& fromAddress, const QVariant& date,
                    const QVariant& to, const QVariant& subject, const QVariant& cc)
{
    const QString ccLine = text(cc).trimmed().isEmpty()
                               ? QString()
                               : QStringLiteral("<b>Cc:</b> ") + text(cc) + QStringLiteral("<br>");
    const QString style = QStringLiteral("font-size: 10.0pt; font-family: Tahoma,sans-serif");
    return QStringLiteral("<span style=\"%1\"><b>From:</b> </span></b><span style=\"%1\">").arg(style) +
           text(fromName) + QStringLiteral(" [mailto:") + text(fromAddress) + QStringLiteral("] <br>") +
           QStringLiteral("<b>Sent:</b> ") + text(headerDateText(date)) + QStringLiteral("<br>") +
           QStringLiteral("<b>To:</b> ") + text(to) + QStringLiteral("<br>") + ccLine +
           QStringLiteral("<b>Subject:</b> ") + text(subject) + QStringLiteral("</span></p><br>");
}

} // namespace qv
