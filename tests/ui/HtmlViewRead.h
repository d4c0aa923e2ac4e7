#pragma once

#include "HtmlView.h"

#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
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
