#include "Landscape.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

// Reads and writes the landscape switch in the user defaults, on unless set otherwise.
bool Landscape::isEnabled(const UserDefaults &defaults)
{
    return defaults.flag(SettingsKey::landscapes, true);
}

void Landscape::setEnabled(UserDefaults &defaults, bool enabled)
{
    defaults.setValue(SettingsKey::landscapes, enabled);
}
