/*
 * Reads and writes the one Boolean that decides whether dictation is offered; it defaults to on
 * when the defaults hold no flag.
 */
#include "DictationSetting.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

namespace DictationSetting {

bool isEnabled(const UserDefaults &defaults)
{
    return defaults.flag(SettingsKey::dictationEnabled, true);
}

void setEnabled(UserDefaults &defaults, bool enabled)
{
    defaults.setValue(SettingsKey::dictationEnabled, enabled);
}

}
