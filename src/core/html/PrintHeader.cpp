/*
 * Builds the HTML blocks put above a printed message and above a quoted one. Labels are translated
 * in the PrintHeader context and escaped. Field values are escaped, and the date first goes
 * through headerDateText.
 */
#include "html/PrintHeader.h"

#include "text/DateDisplay.h"

#include <QCoreApplication>

namespace qv {

namespace {
// A null field gives empty text; other values are escaped so their text cannot act as markup.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().toHtmlEscaped();
}
} // namespace

QString printHeader(const QVariant& fromName, const QVariant& fromAddress, const QVariant& date,
                    const QVariant& to, const QVariant& subject)
{
    // Printed for the reader, so in the reader's language.
    const auto label = [](const char* text) {
        // QT_TRANSLATE_NOOP only marks each label for extraction and passes it through, so
        // translation happens here at run time.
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
    // Written by the user, so in the user's language, as its date is.
    const auto label = [](const char* text) {
        return QStringLiteral("<b>") + QCoreApplication::translate("PrintHeader", text).toHtmlEscaped() +
               QStringLiteral("</b> ");
    };
    // The Cc line appears only when the escaped cc holds more than white space.
    const QString ccLine = text(cc).trimmed().isEmpty() ? QString()
                                                        : label(QT_TRANSLATE_NOOP("PrintHeader", "Cc:")) +
                                                              text(cc) + QStringLiteral("<br>");
    const QString style = QStringLiteral("font-size: 10.0pt; font-family: Tahoma,sans-serif");
    return QStringLiteral("<span style=\"%1\">").arg(style) +
           label(QT_TRANSLATE_NOOP("PrintHeader", "From:")) +
           QStringLiteral("</span></b><span style=\"%1\">").arg(style) + text(fromName) +
           QStringLiteral(" [mailto:") + text(fromAddress) + QStringLiteral("] <br>") +
           label(QT_TRANSLATE_NOOP("PrintHeader", "Sent:")) + text(headerDateText(date)) +
           QStringLiteral("<br>") + label(QT_TRANSLATE_NOOP("PrintHeader", "To:")) + text(to) +
           QStringLiteral("<br>") + ccLine + label(QT_TRANSLATE_NOOP("PrintHeader", "Subject:")) +
           text(subject) + QStringLiteral("</span></p><br>");
}

} // namespace qv
