#pragma once

#include <QString>
#include <Qt>

namespace qv {

// The composer's source page shows a whole document; the editor holds a body. These two keep a round trip
// between them from piling up head blocks and from turning the source into one endless line.

// What goes back into the editor from source text: the content of its body when the text is a whole
// document (head, doctype and the html/body tags left out), else the text as it is.
QString editableBody(const QString& source);

// The source laid out for reading: a line break before each block-level tag and after each <br>, nothing
// changed inside pre, textarea, script or style, and nothing else touched, so the document means the same.
QString readableSource(const QString& html);

// The direction a message declares on its own html or body tag ("ltr", "rtl" or "auto"; the body's wins),
// empty when it declares none.
QString declaredDirection(const QString& html);

// The direction of the page a message is shown on: what the message declares, else the program's own (an
// Arabic program shows undeclared mail right to left). The page is ours; the message's markup is left as it
// is.
QString pageDirection(const QString& html, Qt::LayoutDirection program);

} // namespace qv
