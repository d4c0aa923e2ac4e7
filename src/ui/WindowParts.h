#pragma once

#include "folders/ActionButtons.h"
#include "runs/SessionView.h"

#include <QByteArray>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <optional>

namespace qv {

// An icon of the desktop's theme, or the style's own picture where the theme has none.
QIcon themed(const char* name, QStyle::StandardPixmap fallback);

// The ten message buttons of a window (the main window's, the message window's), set from the one rule.
struct ActionButtonRow
{
    QToolButton* reply;
    QToolButton* replyAll;
    QToolButton* forward;
    QToolButton* del;
    QToolButton* spam;
    QToolButton* notSpam;
    QToolButton* spamAddress;
    QToolButton* trustedAddress;
    QToolButton* print;
    QToolButton* printPreview;
    void apply(const ActionButtons& b) const;
};

// A read-only header line of a message ("-" until filled), drawn without a frame.
QLineEdit* headerField(QWidget* parent);

// Writes a chosen file whole or not at all; a failure is told in one line. False on failure.
bool writeChosenFile(SessionView& view, const QString& path, const QByteArray& bytes);
// Reads a chosen file, at most limit bytes (more than any file of ours holds); a failure is told.
std::optional<QByteArray> readChosenFile(SessionView& view, const QString& path, qint64 limit);

} // namespace qv
