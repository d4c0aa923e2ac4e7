#pragma once

#include "HtmlView.h"

#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

// What a view answers, waited for here: a test reads a value in line. The view answers within its own
// time limit; the state is shared so that a late answer writes nothing that is gone.
inline QVariant evaluated(qv::HtmlView* view, const QString& script)
{
    struct Answer
    {
        QVariant value;
        bool done = false;
        QPointer<QEventLoop> loop;
    };
    const auto answer = std::make_shared<Answer>();
    view->evaluate(script, view, [answer](const QVariant& v) {
        answer->value = v;
        answer->done = true;
        if (answer->loop) answer->loop->quit();
    });
    // A loop that wakes on the answer: the engine's round trip takes many turns, each of which a polling wait
    // would stretch.
    if (!answer->done) {
        QEventLoop loop;
        answer->loop = &loop;
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer->value;
}

inline QString documentHtml(qv::HtmlView* view, bool* ok = nullptr)
{
    const QVariant html =
        evaluated(view, QStringLiteral("document.documentElement ? document.documentElement.outerHTML : ''"));
    if (ok) *ok = html.isValid();
    return html.toString();
}

// The process of the renderer that shows the view's document (0 when none runs).
inline qint64 rendererPid(qv::HtmlView* view)
{
    for (QObject* o : view->findChildren<QObject*>())
        if (o->inherits("QWebEnginePage"))
            if (const qint64 pid = o->property("renderProcessPid").toLongLong(); pid > 0) return pid;
    return 0;
}

// Ends the renderer of the view's document the way a crash does, and waits until the engine saw it end.
inline bool endRenderer(qv::HtmlView* view)
{
    const qint64 pid = rendererPid(view);
    if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0) return false;
    return QTest::qWaitFor([&] { return rendererPid(view) != pid; }, 20000);
}
