#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

// Speech to text while the user writes: reports the confirmed words and the
// words still being recognised as it listens. The focus session drives it
// and shows its text in the editor.
class DictationEngine : public QObject
{
    Q_OBJECT
public:
    enum class State { Preparing, Listening, Stopped, Failed };
    Q_ENUM(State)

    using QObject::QObject;

    virtual bool isRunning() const = 0;
    virtual QCoro::Task<> start() = 0;
    // Finishes recognition; the last update has arrived when it completes.
    virtual QCoro::Task<> stop() = 0;

Q_SIGNALS:
    void updated(const QString &confirmed, const QString &tentative);
    // `message` says why, with Failed.
    void stateChanged(DictationEngine::State state, const QString &message);
};
