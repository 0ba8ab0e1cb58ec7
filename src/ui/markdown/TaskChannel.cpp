/*
 * Emits toggleTask only when PreviewNavigation reads a line number from the message.
 */
#include "TaskChannel.h"

#include "core/docs/PreviewNavigation.h"

void TaskChannel::postMessage(const QJsonValue &message)
{
    if (const std::optional<int> line = PreviewNavigation::taskLine(message))
        Q_EMIT toggleTask(*line);
}
