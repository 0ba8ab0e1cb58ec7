#include "MediaPause.h"

#include "core/settings/UserDefaults.h"

bool MediaPause::isEnabled()
{
    return UserDefaults::standard().flag(QStringLiteral("pauseMedia"), true);
}

void MediaPause::setEnabled(bool enabled)
{
    UserDefaults::standard().setValue(QStringLiteral("pauseMedia"), enabled);
}
