#include "MediaPause.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

bool MediaPause::isEnabled(const UserDefaults &defaults)
{
    return defaults.flag(SettingsKey::pauseMedia, true);
}

void MediaPause::setEnabled(UserDefaults &defaults, bool enabled)
{
    defaults.setValue(SettingsKey::pauseMedia, enabled);
}
