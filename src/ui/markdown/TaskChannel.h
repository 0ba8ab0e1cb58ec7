#pragma once

#include <QJsonValue>
#include <QObject>

// The object the page reaches as "task" through the web channel: the page
// script posts a task box's source line to it.
class TaskChannel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public Q_SLOTS:
    // Only a whole line number counts; the page is not trusted with more.
    void postMessage(const QJsonValue &message);

Q_SIGNALS:
    void toggleTask(int line);
};
