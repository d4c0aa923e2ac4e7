#pragma once

#include <QString>
#include <QVariant>

namespace qv {

// The block above a printed message (and, for replies, above the quoted one). Every value is inserted as
// escaped text; a null value counts as empty.
QString printHeader(const QVariant& fromName, const QVariant& fromAddress, const QVariant& date,
                    const QVariant& to, const QVariant& subject);

// The quote header above a quoted message in a reply or forward; values escaped, null counts as empty. A Cc
// line only when cc holds text.
QString quoteHeader(const QVariant& fromName, const QVariant& fromAddress, const QVariant& date,
                    const QVariant& to, const QVariant& subject, const QVariant& cc = QVariant());

} // namespace qv
