#pragma once

#include "folders/ActionButtons.h"
#include "runs/MailView.h"

#include <QAbstractButton>
#include <QAction>
#include <QByteArray>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QFileDialog;
class QMainWindow;
class QSplitter;
class QStatusBar;

namespace qv {

// An icon of the desktop's theme, or the style's own picture where the theme has none.
QIcon themed(const char* name, QStyle::StandardPixmap fallback);

// Outside a desktop that names an icon theme, the freely licensed Breeze icons the install brings.
void useBundledIconTheme();

// A large toolbar button, its text under its icon.
QToolButton* toolButton(QWidget* parent, const QString& caption, const char* icon,
                        QStyle::StandardPixmap fallback, const QString& hint = QString());
// One page of a ribbon: titled groups of buttons side by side.
QWidget* ribbonPage(std::initializer_list<std::pair<QString, std::initializer_list<QToolButton*>>> groups);

// The search field of a list: a find picture before, a hidden clear action (*clear) after the text.
QLineEdit* searchField(QWidget* parent, QAction** clear);

// A key of window that works while it is active, without a visible item.
QAction* hiddenAction(QWidget* window, const QString& name, const QKeySequence& key,
                      std::function<void()> act);

// Keys of window that click button while it is enabled.
void clickOnKeys(QWidget* window, QAbstractButton* button, const QList<QKeySequence>& keys);
// The button's hint gains a line naming keys (the hint it had stays its first line).
void nameKeys(QAbstractButton* button, const QList<QKeySequence>& keys);
// Both.
void addKeys(QWidget* window, QAbstractButton* button, const QList<QKeySequence>& keys);

// Tab goes from each widget to the next, in the order given (the order they are read in).
void chainTabs(const QList<QWidget*>& widgets);

// Tab reaches the controls inside first (a panel) just before those inside then, each keeping its own order.
void tabBefore(QWidget* first, QWidget* then);

// The main window's body: the toolbar on top, and left and right side by side under it (the split returned).
QSplitter* layOutMainWindow(QMainWindow* window, QWidget* toolbar, QWidget* left, QWidget* right);

// The main window's six status panels: labels, a progress bar (3) and a busy marker (4); the last stretches.
std::array<QWidget*, 6> addStatusPanels(QStatusBar* bar);

// The file dialog of owner named name, set up by setUp when first made and kept for the next time, its
// selection cleared. A file dialog writes Qt's settings file and syncs it to disk as it goes, which holds up
// the window thread while the disk is busy (an import writing): kept, it does so once, when owner goes.
QFileDialog* keptFileDialog(QWidget* owner, const QString& name,
                            const std::function<void(QFileDialog&)>& setUp);

// text as a label of width shows it: whole, or cut after a whole word with an ellipsis.
QString elidedAtWord(const QFontMetrics& metrics, const QString& text, int width);

// Asks the whole question ("Delete this message permanently?": one sentence, so a translation can order its
// words) before something is gone for good; No is the default (and Escape). No
// loop of its own (a hand-over or a timer meanwhile is answered as usual): yes runs later, if the user says
// Yes, and never once parent is gone.
void askPermanentDelete(QWidget* parent, const QString& question, std::function<void()> yes);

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
    QToolButton* restore; // none in a window without it
    void apply(const ActionButtons& b) const;
};

// A read-only header line of a message ("-" until filled), drawn without a frame.
QLineEdit* headerField(QWidget* parent);

// Writes a chosen file whole or not at all; a failure is told in one line. False on failure.
bool writeChosenFile(MailView& view, const QString& path, const QByteArray& bytes);
// Reads a chosen file, at most limit bytes (more than any file of ours holds); a failure is told.
std::optional<QByteArray> readChosenFile(MailView& view, const QString& path, qint64 limit);

} // namespace qv
