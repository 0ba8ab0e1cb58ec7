#include "Updater.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

Updater::Updater(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

bool Updater::automaticChecks() const
{
    return m_defaults.flag(SettingsKey::updateAutomaticChecks, true);
}

void Updater::setAutomaticChecks(bool enabled)
{
    m_defaults.setValue(SettingsKey::updateAutomaticChecks, enabled);
}

void Updater::start()
{
    if (const std::optional<bool> old = m_defaults.boolean(SettingsKey::updateCheckEnabled)) {
        setAutomaticChecks(*old);
        m_defaults.remove(SettingsKey::updateCheckEnabled);
    }
}
