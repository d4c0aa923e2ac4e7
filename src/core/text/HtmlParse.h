#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

// The readable text of an HTML document: no scripts or styles, a line break per block.
QString htmlToPlainText(const QString& html);

// The src of every IMG element in document order ("about:blank" taken off the front); an IMG without src
// gives an empty text.
QStringList ListImageSources(const QString& html);

// Rewrites the src of IMG elements where they stand in the text: rewrite gets each decoded value in document
// order and returns the new value, or nothing to leave that one as it is.
QString rewriteImageSources(const QString& html,
                            const std::function<std::optional<QString>(const QString&)>& rewrite);

// HTML to send with every reference to a local file taken out: a file: URL in any attribute (lists such as
// srcset included), an absolute path in an attribute that holds addresses, the same in the CSS of style
// attributes and <style> blocks (url(), @import, image-set), and comments naming a file: URL. The rest of the
// text stays as written.
QString removeLocalReferences(const QString& html);

// A received message's HTML reduced to what a quote in a reply or forward may carry: text, formatting, lists
// and tables with their presentational attributes and plain inline styles, links as <a href> to http, https
// and mailto, and the pictures keepImage accepts (it gets each src as written; inline data: pictures stay
// too). No script, event handler, frame, form, embedded object, style sheet, file: reference or remote load
// is left; the text of elements that are taken out stays where it is readable. Built anew from the parsed
// document, so nothing the parser read differently from a browser survives.
QString safeQuote(const QString& html, const std::function<bool(const QString&)>& keepImage);

// Whether text holds HTML: an element of a known name, or a comment. Angle brackets around an address are
// text.
bool holdsMarkup(const QString& text);

// "#RRGGBB" in upper-case hexadecimal.
QString ColorToHtml(int red, int green, int blue);

} // namespace qv
