#include "Updater.h"

#include "core/settings/UserDefaults.h"

namespace {
// The update controller's own flag, apart from the program's settings keys.
const QString kAutomaticChecks = QStringLiteral("UpdateAutomaticChecks");
const QString kOldCheckEnabled = QStringLiteral("UpdateCheckEnabled");
}

Updater::Updater(QObject *parent)
    : QObject(parent)
{
}

bool Updater::automaticChecks() const
{
    return UserDefaults::standard().flag(kAutomaticChecks, true);
}

void Updater::setAutomaticChecks(bool enabled)
{
    UserDefaults::standard().setValue(kAutomaticChecks, enabled);
}

void Updater::start()
{
    UserDefaults &defaults = UserDefaults::standard();
    if (const std::optional<bool> old = defaults.boolean(kOldCheckEnabled)) {
        setAutomaticChecks(*old);
        defaults.remove(kOldCheckEnabled);
    }
}
