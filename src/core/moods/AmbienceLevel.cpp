/*
 * Keeps the fixed list of ambience levels and maps the stored setting onto one of them. selected()
 * looks the stored id up through withId() and falls back to the first entry. setSelected() writes
 * back only the id.
 */
#include "AmbienceLevel.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

const QList<AmbienceLevel> &AmbienceLevel::all()
{
    // Built once on first use. Order matters because selected() falls back to the first entry,
    // "normal" at 0.25.
    static const QList<AmbienceLevel> list{{QStringLiteral("normal"), QStringLiteral("Normal"), 0.25f},
                                           {QStringLiteral("quiet"), QStringLiteral("Leise"), 0.12f},
                                           {QStringLiteral("off"), QStringLiteral("Aus"), 0.0f}};
    return list;
}

std::optional<AmbienceLevel> AmbienceLevel::withId(const QString &id)
{
    for (const AmbienceLevel &level : all()) {
        if (level.id == id)
            return level;
    }
    return std::nullopt;
}

AmbienceLevel AmbienceLevel::selected(const UserDefaults &defaults)
{
    // An absent setting is looked up as an empty QString, which no listed id equals, so absent and
    // unknown ids both end at all().first().
    return withId(defaults.string(SettingsKey::ambienceLevel).value_or(QString())).value_or(all().first());
}

void AmbienceLevel::setSelected(UserDefaults &defaults, const AmbienceLevel &level)
{
    defaults.setValue(SettingsKey::ambienceLevel, level.id);
}
