#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The attachment list's line for a file: the whole path when shorter than 39 characters, else "..." and its
// last 35 characters.
QString attachmentDisplayLine(const QString& path);

// "<1 inline attachment>", "<3 inline attachments>".
QString inlineCountLine(int count);

// The editor's font size for a position of the size list ("Small" 2 .. "X-Large" 5).
int fontSizeOfListIndex(int index);

// What the bold, italic and underline toggles last switched on.
struct ToggleFlags
{
    bool BoldOn = false;
    bool ItalicOn = false;
    bool UnderlineOn = false;
};

// The editing commands one click on any of the three toggles runs, in order, given which buttons are down;
// flags follow. A style is switched on for a button down whose flag is clear and off again (the same
// command, "Italic"/"Underline" spelled so) for a button up whose flag is set.
QStringList toggleCommands(bool boldDown, bool italicDown, bool underlineDown, ToggleFlags& flags);

// The signature as the composer inserts it, after one empty line for the caret: a signature holding markup
// as HTML, kept to what a quote may carry (no script, handler, frame or file); any other as typed text, each
// line on its own line.
QString signatureHtml(const QString& text);

// Whether a written message holds nothing of its own: no text but the signature (stored text, as the composer
// puts it in) where it ends the message, and no picture. Sending such a message is asked about first.
bool hasNoText(const QString& html, const QString& signature);

// The office palette of the colour selector: five rows of eight, black first and white last.
const QStringList& officePalette();

// The fonts of the font list; the first is chosen at start.
const QStringList& composerFonts();

// The sizes of the size list; "Medium" is chosen at start.
QStringList composerSizes();

} // namespace qv
