#include "WindowState.h"

#include "store/Settings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QTableView>

namespace qv {

namespace {

QString listKey(size_t i)
{
    return QStringLiteral("Window/list%1").arg(i);
}

} // namespace

WindowState::WindowState(QMainWindow* window, QSplitter* split, const std::array<QTableView*, 6>& lists)
    : QObject(window), m_window(window), m_split(split), m_lists(lists)
{
    restore();
    window->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowState::save);
}

void WindowState::restore()
{
    const auto s = Settings::open();
    // What another screen or version left is only a wish: each part takes what it can.
    if (const QByteArray g = s->value(QStringLiteral("Window/geometry")).toByteArray(); !g.isEmpty())
        m_window->restoreGeometry(g);
    if (const QByteArray sp = s->value(QStringLiteral("Window/split")).toByteArray(); !sp.isEmpty())
        m_split->restoreState(sp);
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (const QByteArray h = s->value(listKey(i)).toByteArray(); m_lists[i] && !h.isEmpty())
            m_lists[i]->horizontalHeader()->restoreState(h);
}

void WindowState::keepSplit(QSplitter* split, const QString& key)
{
    m_splits << qMakePair(split, key);
    if (const QByteArray sp = Settings::open()->value(key).toByteArray(); !sp.isEmpty())
        split->restoreState(sp);
}

void WindowState::save() const
{
    const auto s = Settings::open();
    for (const auto& [split, key] : m_splits)
        s->setValue(key, split->saveState());
    s->setValue(QStringLiteral("Window/geometry"), m_window->saveGeometry());
    s->setValue(QStringLiteral("Window/split"), m_split->saveState());
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i]) s->setValue(listKey(i), m_lists[i]->horizontalHeader()->saveState());
}

bool WindowState::eventFilter(QObject* watched, QEvent* event)
{
    // Hidden to the tray or closed: either may be the last the user sees of it.
    if (watched == m_window && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) save();
    return false;
}

} // namespace qv
