/*
 * Holds small rules of the composer: how attachment paths and inline counts are shown, which font
 * and size lists it offers, and which editing commands the style toggles run. It also turns a
 * signature into HTML and decides when a message counts as empty. hasNoText builds on
 * signatureHtml, so the signature is compared in the very form the composer inserted it.
 */
#include "compose/ComposeRules.h"

#include "text/HtmlParse.h"

#include <QCoreApplication>

namespace qv {

QString attachmentDisplayLine(const QString& path)
{
    // A 38-character path stays whole; a 39-character one becomes "..." plus its last 35
    // characters, 38 characters again.
    return path.size() < 39 ? path : QStringLiteral("...") + path.right(35);
}

QString inlineCountLine(int count)
{
    // One has a line of its own, so English reads right without a catalogue too.
    return count == 1
               ? QCoreApplication::translate("ComposeRules", "<1 inline attachment>")
               : QCoreApplication::translate("ComposeRules", "<%n inline attachments>", nullptr, count);
}

int fontSizeOfListIndex(int index)
{
    return index + 2;
}

QStringList toggleCommands(bool boldDown, bool italicDown, bool underlineDown, ToggleFlags& flags)
{
    struct Toggle
    {
        bool down;
        bool& on;
        const char* onCommand;
        const char* offCommand;
    };
    // on is a reference into flags, so setting t.on updates the caller's ToggleFlags.
    Toggle toggles[] = {{boldDown, flags.BoldOn, "bold", "bold"},
                        {italicDown, flags.ItalicOn, "italic", "Italic"},
                        {underlineDown, flags.UnderlineOn, "underline", "Underline"}};
    QStringList commands;
    // Every switch-on comes before any switch-off. For example, bold down with BoldOn clear and
    // italic up with ItalicOn set gives ["bold", "Italic"], leaving BoldOn set and ItalicOn clear;
    // a button whose flag already agrees adds nothing.
    for (Toggle& t : toggles) {
        if (t.down && !t.on) {
            commands << QLatin1String(t.onCommand);
            t.on = true;
        }
    }
    for (Toggle& t : toggles) {
        if (!t.down && t.on) {
            commands << QLatin1String(t.offCommand);
            t.on = false;
        }
    }
    return commands;
}

const QStringList& officePalette()
{
    // The list is built once, on the first call, and every caller gets a reference to that same
    // list.
    static const QStringList colors{
        QStringLiteral("#000000"), QStringLiteral("#993300"), QStringLiteral("#333300"),
        QStringLiteral("#003300"), QStringLiteral("#003366"), QStringLiteral("#000080"),
        QStringLiteral("#333399"), QStringLiteral("#333333"), QStringLiteral("#800000"),
        QStringLiteral("#FF6600"), QStringLiteral("#808000"), QStringLiteral("#008000"),
        QStringLiteral("#008080"), QStringLiteral("#0000FF"), QStringLiteral("#666699"),
        QStringLiteral("#808080"), QStringLiteral("#FF0000"), QStringLiteral("#FF9900"),
        QStringLiteral("#99CC00"), QStringLiteral("#339966"), QStringLiteral("#33CCCC"),
        QStringLiteral("#3366FF"), QStringLiteral("#800080"), QStringLiteral("#969696"),
        QStringLiteral("#FF00FF"), QStringLiteral("#FFCC00"), QStringLiteral("#FFFF00"),
        QStringLiteral("#00FF00"), QStringLiteral("#00FFFF"), QStringLiteral("#00CCFF"),
        QStringLiteral("#993366"), QStringLiteral("#C0C0C0"), QStringLiteral("#FF99CC"),
        QStringLiteral("#FFCC99"), QStringLiteral("#FFFF99"), QStringLiteral("#CCFFCC"),
        QStringLiteral("#CCFFFF"), QStringLiteral("#99CCFF"), QStringLiteral("#CC99FF"),
        QStringLiteral("#FFFFFF")};
    return colors;
}

const QStringList& composerFonts()
{
    static const QStringList fonts{QStringLiteral("Arial"),    QStringLiteral("Tahoma"),
                                   QStringLiteral("Modern"),   QStringLiteral("Classic"),
                                   QStringLiteral("Garamond"), QStringLiteral("Times New Roman")};
    return fonts;
}

QStringList composerSizes()
{
    // Only the position is used, so the names can be the reader's.
    return {QCoreApplication::translate("ComposeRules", "Small"),
            QCoreApplication::translate("ComposeRules", "Medium"),
            QCoreApplication::translate("ComposeRules", "Large"),
            QCoreApplication::translate("ComposeRules", "X-Large")};
}

QString signatureHtml(const QString& text)
{
    const QString head = QStringLiteral("<p><br></p><div class=\"qv-signature\">");
    // A signature written in HTML goes in as HTML, held to what a quote may carry: it goes out under the
    // user's name.
    if (holdsMarkup(text)) return head + safeQuote(text, nullptr) + QStringLiteral("</div>");
    // Line ends are made \n first, then trailing ones are dropped: "a\r\nb\n\n" becomes "a\nb" and
    // then "a<br>b", with no empty line at the end.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    while (lines.endsWith(u'\n'))
        lines.chop(1);
    QStringList escaped;
    for (const QString& line : lines.split(u'\n'))
        escaped << line.toHtmlEscaped();
    return head + escaped.join(QStringLiteral("<br>")) + QStringLiteral("</div>");
}

bool hasNoText(const QString& html, const QString& signature)
{
    // Any image source in the message makes it non-empty at once.
    if (!ListImageSources(html).isEmpty()) return false;
    QString text = htmlToPlainText(html).simplified();
    const QString own =
        signature.trimmed().isEmpty() ? QString() : htmlToPlainText(signatureHtml(signature)).simplified();
    // Only a signature at the very end is taken off; any text after it keeps the message
    // non-empty.
    if (!own.isEmpty() && text.endsWith(own)) text.chop(own.size());
    return text.trimmed().isEmpty();
}

} // namespace qv
