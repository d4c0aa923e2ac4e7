/*
 * Checks the main window, the composer and the account editor for two things: every visible
 * control a user can operate has an accessible name, and the Tab order never steps against reading
 * order. The names are checked by walking each window's accessibility tree recursively, showing
 * every page of every tab widget in turn so controls on hidden pages are walked too. The order is
 * checked by following the focus chain from the window round to itself and comparing each pair of
 * neighbouring widgets by position. Failures are collected as text lines and printed in the
 * QVERIFY2 message.
 */
#include "HtmlView.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "frmAccUnit.h"
#include "frmAdrsBookUnit.h"
#include "frmComposMsgUnit.h"
#include "frmOptionsUnit.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace qv;
using namespace qv::test;

namespace {

// The roles counted as controls a user operates; nodes of other roles (labels, panes, groups) may
// have no name.
bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::PageTab:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

// Every control a user can reach in the window's accessibility tree, without a name: "role at path".
void unnamed(QAccessibleInterface* node, const QString& path, QStringList* out, int depth = 0)
{
    // The depth limit of 40 ends the walk on a tree that nests without end, and a null child is
    // skipped.
    if (!node || depth > 40) return;
    const QAccessible::State state = node->state();
    // A hidden or offscreen node is skipped together with its whole subtree, since a user cannot
    // reach it.
    if (state.invisible || state.offscreen) return;
    if (interactive(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
        // Each entry gives the role as a number, the path of child indexes from the window, then
        // the class and object name, or "-" and an empty name when the node has no QObject.
        QObject* o = node->object();
        *out << QStringLiteral("%1 %2 (%3 %4)")
                    .arg(int(node->role()))
                    .arg(path, o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("-"),
                         o ? o->objectName() : QString());
    }
    // Inside lists and tables the rows and cells are named by their text; the control itself counts.
    if (node->role() == QAccessible::Table || node->role() == QAccessible::List) return;
    // Each child's path adds its index, so "./2/0" is the first child of the window's third child.
    for (int i = 0; i < node->childCount(); ++i)
        unnamed(node->child(i), path + u'/' + QString::number(i), out, depth + 1);
}

QStringList unnamedIn(QWidget* window)
{
    QStringList out;
    unnamed(QAccessible::queryAccessibleInterface(window), QStringLiteral("."), &out);
    return out;
}

// The tab pages of every tab widget in turn, so controls on hidden pages are walked too.
QStringList unnamedOnEveryPage(QWidget* window)
{
    QStringList out = unnamedIn(window);
    // Each page is made current and events are processed so the tree shows that page's controls;
    // an entry seen on an earlier page is not added twice.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString& u : unnamedIn(window))
                if (!out.contains(u)) out << u;
        }
        // Putting the page back leaves the window as the test found it for the next tab widget and
        // later checks.
        tabs->setCurrentIndex(was);
    }
    return out;
}

// The controls Tab reaches, in the order it reaches them, from the window's first one round to it again.
QList<QWidget*> tabOrder(QWidget* window)
{
    QList<QWidget*> order;
    // The walk ends when the chain comes back to the window or runs out; the cap of 500 ends a
    // chain that loops without reaching the window.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (order.size() > 500) break;
        // Only widgets Tab stops on count: tab focus policy, visible, enabled, in this window, and
        // no focus proxy, because a proxied widget hands its focus on.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && w->window() == window &&
            !w->focusProxy())
            order << w;
    }
    return order;
}

QString described(QWidget* w)
{
    const QRect r(w->mapTo(w->window(), QPoint()), w->size());
    return QStringLiteral("%1 \"%2\" at %3,%4")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
        .arg(r.x())
        .arg(r.y());
}

// Steps of the Tab order that go against reading: back up the window without moving to a column further
// right, or leftwards along one row.
QStringList againstReading(QWidget* window)
{
    QStringList out;
    const QList<QWidget*> order = tabOrder(window);
    // Steps within 6 pixels are tolerated, so controls on slightly uneven lines pass.
    constexpr int slack = 6;
    for (qsizetype i = 1; i < order.size(); ++i) {
        const QRect a(order[i - 1]->mapTo(window, QPoint()), order[i - 1]->size());
        const QRect b(order[i]->mapTo(window, QPoint()), order[i]->size());
        // Rows match when vertical spans overlap. Example: a at (100,50), 80 wide, so right 179; b
        // at (20,10) has top 10 < 44 and left 20 < 173, so it goes up and is reported, while b at
        // (200,10) starts a new column and passes.
        const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
        const bool up = !sameRow && b.top() < a.top() - slack && b.left() < a.right() - slack;
        const bool left = sameRow && b.right() < a.left() - slack;
        if (up || left) out << described(order[i - 1]) + QStringLiteral(" -> ") + described(order[i]);
    }
    return out;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
  private slots:
    void everyControlHasAName();
    void tabFollowsTheLayout();
};

void TestAccessibility::everyControlHasAName()
{
    QAccessible::setActive(true);
    Window win(
        [](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("hi")); });
    const QStringList mainUnnamed = unnamedOnEveryPage(win.w.get());
    QVERIFY2(mainUnnamed.isEmpty(), qPrintable(mainUnnamed.join(u'\n')));

    TfrmComposMsg composer(win.w->session, newMessageStart(), win.w.get());
    composer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&composer));
    const QStringList composerUnnamed = unnamedOnEveryPage(&composer);
    QVERIFY2(composerUnnamed.isEmpty(), qPrintable(composerUnnamed.join(u'\n')));
    composer.MsgModified = false;
    composer.hide();

    TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QStringList editorUnnamed = unnamedOnEveryPage(&editor);
    QVERIFY2(editorUnnamed.isEmpty(), qPrintable(editorUnnamed.join(u'\n')));
}

void TestAccessibility::tabFollowsTheLayout()
{
    Window win(
        [](Tdm& dm) { addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("hi")); });
    const QStringList main = againstReading(win.w.get());
    QVERIFY2(main.isEmpty(), qPrintable(main.join(u'\n')));

    TfrmComposMsg composer(win.w->session, newMessageStart(), win.w.get());
    // The spy is made before the window shows, so a documentComplete sent while it opens is still
    // caught.
    QSignalSpy loaded(composer.wbEdt, &HtmlView::documentComplete);
    composer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&composer));
    // The editor's engine widget joins the chain once its document is in.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
    const QStringList composing = againstReading(&composer);
    QVERIFY2(composing.isEmpty(), qPrintable(composing.join(u'\n')));
    composer.MsgModified = false;
    composer.hide();

    // The editor is made in add mode with no parent, so it is a window of its own and its Tab
    // chain is walked alone.
    TfrmAcc editor(win.w->session, TfrmAcc::Mode::Add);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QStringList editing = againstReading(&editor);
    QVERIFY2(editing.isEmpty(), qPrintable(editing.join(u'\n')));
}

QV_GUI_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
