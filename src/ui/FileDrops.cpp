/*
 * Routes dropped local files away from widgets to a callback. watch marks a widget as accepting
 * drops and installs one filter object on it and on every descendant it already has; ChildAdded
 * events then extend the filter to widgets made later. The filter accepts a drag or drop only when
 * every URL is an existing local file, and passes everything else on untouched.
 */
#include "FileDrops.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace qv {

namespace {

// The dragged local files, or nothing when anything else (text, a link, a folder) is among them.
QStringList localFiles(const QMimeData* data)
{
    // An empty list means refusal: a single folder, remote link or missing file among the URLs
    // refuses the whole drag.
    if (!data || !data->hasUrls()) return {};
    QStringList files;
    for (const QUrl& url : data->urls()) {
        const QFileInfo info(url.toLocalFile());
        if (!url.isLocalFile() || !info.isFile()) return {};
        files << info.absoluteFilePath();
    }
    return files;
}

} // namespace

FileDrops::FileDrops(QObject* parent, std::function<void(const QStringList&)> take)
    : QObject(parent), m_take(std::move(take))
{
}

void FileDrops::watch(QWidget* w)
{
    w->setAcceptDrops(true);
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The new child is filtered too, so its own later ChildAdded events reach this filter in
        // turn.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Returning false lets the widget handle text or link drags itself.
        if (localFiles(drag->mimeData()).isEmpty()) return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        // Returning true consumes the event, so the widget underneath never sees a file drag.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = localFiles(drop->mimeData());
        if (files.isEmpty()) return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // take runs only after the drop has been accepted, with absolute paths in the order they
        // were dragged.
        m_take(files);
        return true;
    }
    default:
        break;
    }
    Q_UNUSED(watched);
    return false;
}

} // namespace qv
