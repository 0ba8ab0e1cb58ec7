/*
 * Lists the key-click sounds on offer and stores the chosen id as given, without checking it
 * against the list.
 */
#include "KeySound.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

const QList<KeySound> &KeySound::all()
{
    static const QList<KeySound> list{{QStringLiteral("klick"), QStringLiteral("Klick")},
                                      {QStringLiteral("soft"), QStringLiteral("Weich")}};
    return list;
}

QString KeySound::selected(const UserDefaults &defaults)
{
    // Absent reads as "klick", the first entry of all(); "off" and unknown ids pass through
    // unchanged.
    return defaults.string(SettingsKey::keySound).value_or(QStringLiteral("klick"));
}

void KeySound::setSelected(UserDefaults &defaults, const QString &id)
{
    defaults.setValue(SettingsKey::keySound, id);
}
