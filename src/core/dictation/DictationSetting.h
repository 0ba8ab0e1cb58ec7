#pragma once

class UserDefaults;

// Whether dictation is offered at all ("dictationEnabled"; absent or not a
// Boolean reads as true).
namespace DictationSetting {
bool isEnabled(const UserDefaults &defaults);
void setEnabled(UserDefaults &defaults, bool enabled);
}
