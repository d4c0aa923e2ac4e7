/*
 * Gives controls accessible names taken from what their surroundings show. nameControls walks a
 * window and every widget inside it. For each control (isControl) that still has no accessible
 * name, it asks nameOf, which tries the control's own caption or hint, then a buddy or grid-row
 * label, a placeholder, the tooltip, the tab the control sits on, and finally the title of an
 * enclosing group box. plain turns each of these texts into a bare name. Names already set are
 * left as they are. Namer, installed once on the application object, runs nameControls whenever a
 * window receives its Show event.
 */
#include "AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace qv {

namespace {

QString plain(QString text)
{
    // "&Send" reads "Send"; a hint's first line is its name.
    text = text.section(u'\n', 0, 0);
    // An & followed by another & stays, so "A&&B" becomes "A&B"; every other single & (a mnemonic
    // mark) is removed.
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // Only one trailing ":" or "..." goes, after trimming: "To...:" keeps "To...", and "&Name:"
    // becomes "Name".
    return text.trimmed().remove(QRegularExpression(QStringLiteral("(:|\\.\\.\\.)$")));
}

// The label that stands for w: its buddy label, or the label left of it in the same grid row or form row.
QString labelFor(QWidget* w)
{
    // Buddies are searched across the whole window, because the label may sit anywhere in it; the
    // first buddy label with text wins.
    QWidget* window = w->window();
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == w && !l->text().isEmpty()) return plain(l->text());
    QWidget* parent = w->parentWidget();
    if (!parent) return {};
    // Without a buddy, only a grid layout on the direct parent is looked into; any other layout,
    // or a widget not in that grid, gives no name.
    if (auto* grid = qobject_cast<QGridLayout*>(parent->layout())) {
        const int at = grid->indexOf(w);
        if (at >= 0) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
            // Walks leftward from the nearest column, so the closest label or captioned button in
            // the widget's top row wins; empty cells and other widgets are skipped.
            for (int c = column - 1; c >= 0; --c) {
                QLayoutItem* item = grid->itemAtPosition(row, c);
                QWidget* left = item ? item->widget() : nullptr;
                if (auto* l = qobject_cast<QLabel*>(left); l && !l->text().isEmpty()) return plain(l->text());
                // "To..." before the To field.
                if (auto* b = qobject_cast<QAbstractButton*>(left); b && !b->text().isEmpty())
                    return plain(b->text());
            }
        }
    }
    return {};
}

// Only these widget kinds are named; labels, frames and plain containers are never touched.
bool isControl(QWidget* w)
{
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QTabWidget*>(w);
}

QString nameOf(QWidget* w)
{
    // A button is named only from itself: its caption, then its tooltip, then its default action's
    // tooltip or text, then the title of a group box that is its direct parent. It never takes a
    // neighbouring label.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (!plain(b->text()).isEmpty()) return plain(b->text());
        if (!b->toolTip().isEmpty()) return plain(b->toolTip());
        // A field's own buttons (clear, find) stand for their actions.
        if (auto* t = qobject_cast<QToolButton*>(w); t && t->defaultAction()) {
            const QAction* a = t->defaultAction();
            return plain(a->toolTip().isEmpty() ? a->text() : a->toolTip());
        }
        if (auto* box = qobject_cast<QGroupBox*>(w->parentWidget())) return plain(box->title());
        return {};
    }
    QString name = labelFor(w);
    if (name.isEmpty()) {
        // A line edit's placeholder, or the placeholder of an editable combo box's line edit,
        // stands in for a missing label.
        if (auto* e = qobject_cast<QLineEdit*>(w)) name = plain(e->placeholderText());
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            name = plain(c->lineEdit()->placeholderText());
    }
    if (name.isEmpty() && !w->toolTip().isEmpty()) name = plain(w->toolTip());
    // A list that is a tab's page is named by its tab.
    for (QWidget* up = w; name.isEmpty() && up && up != w->window(); up = up->parentWidget()) {
        auto* stack = up->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(up) >= 0) name = plain(tabs->tabText(tabs->indexOf(up)));
    }
    if (name.isEmpty())
        if (auto* box = qobject_cast<QGroupBox*>(w->parentWidget())) name = plain(box->title());
    return name;
}

// Filters the application object, so it sees the events of every object; it never consumes one,
// because eventFilter always returns false.
class Namer : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow()) nameControls(w);
        }
        return false;
    }
};

} // namespace

void nameControls(QWidget* window)
{
    // findChildren returns every descendant, not only direct children; the window itself is put
    // first so it is checked as well.
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        if (!isControl(w)) continue;
        if (w->accessibleName().isEmpty()) {
            const QString name = nameOf(w);
            if (!name.isEmpty()) w->setAccessibleName(name);
        }
        // The description is set independently of the name, so a control named by hand still gets
        // its tooltip as a description when it has none.
        if (w->accessibleDescription().isEmpty() && !w->toolTip().isEmpty())
            w->setAccessibleDescription(w->toolTip());
    }
}

void nameControlsOfEveryWindow(QObject* application)
{
    // A static flag: any later call, even with another application object, installs nothing.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The filter is parented to the application object, which owns it and deletes it with itself.
    application->installEventFilter(new Namer(application));
}

} // namespace qv
