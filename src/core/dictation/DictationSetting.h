#pragma once

// Whether dictation is offered at all ("dictationEnabled"; absent or not a
// Boolean reads as true).
namespace DictationSetting {
bool isEnabled();
void setEnabled(bool enabled);
}
