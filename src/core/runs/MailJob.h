#pragma once

#include "runs/RunResult.h"

#include <QByteArray>
#include <QMetaEnum>
#include <QObject>

namespace qv {

// What every run of the queue is: start() once, cancel() at any time, and finished() exactly once per
// start(), never from inside start(). Each job has one Stage enum (Q_ENUM) that is both its progress and the
// points a kill test stops it at.
class MailJob : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void cancel() = 0;
    virtual bool running() const = 0;

    // The name a stage goes by outside the program (the kill points of the crash tests): its enum key.
    template <class Stage> static QByteArray stageName(Stage stage)
    {
        return QByteArray(QMetaEnum::fromType<Stage>().valueToKey(int(stage)));
    }

  signals:
    void finished(const qv::RunResult& result);
};

} // namespace qv
