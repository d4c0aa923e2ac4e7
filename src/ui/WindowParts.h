#pragma once

#include "runs/SessionView.h"

#include <QByteArray>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>
#include <optional>

namespace qv {

// An icon of the desktop's theme, or the style's own picture where the theme has none.
QIcon themed(const char* name, QStyle::StandardPixmap fallback);

// A read-only header line of a message ("-" until filled), drawn without a frame.
QLineEdit* headerField(QWidget* parent);

// Writes a chosen file whole or not at all; a failure is told in one line. False on failure.
bool writeChosenFile(SessionView& view, const QString& path, const QByteArray& bytes);
// Reads a chosen file, at most limit bytes (more than any file of ours holds); a failure is told.
std::optional<QByteArray> readChosenFile(SessionView& view, const QString& path, qint64 limit);

} // namespace qv
