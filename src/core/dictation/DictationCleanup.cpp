#include "DictationCleanup.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

namespace DictationCleanup {

bool isEnabled(const UserDefaults &defaults)
{
    return defaults.flag(SettingsKey::dictationCleanup, true);
}

void setEnabled(UserDefaults &defaults, bool enabled)
{
    defaults.setValue(SettingsKey::dictationCleanup, enabled);
}

QString glossaryText(const UserDefaults &defaults)
{
    return defaults.string(SettingsKey::dictationGlossary).value_or(QStringLiteral("Quillmere"));
}

void setGlossaryText(UserDefaults &defaults, const QString &text)
{
    defaults.setValue(SettingsKey::dictationGlossary, text);
}

std::optional<QString> unavailableReason()
{
    return QStringLiteral("Kein lokales Sprachmodell eingerichtet.");
}

}
