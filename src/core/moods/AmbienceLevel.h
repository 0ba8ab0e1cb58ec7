#pragma once

#include <QList>
#include <QString>
#include <optional>

class UserDefaults;

// How loud the ambient loop plays.
struct AmbienceLevel
{
    QString id;
    QString title;
    float volume = 0;

    static const QList<AmbienceLevel> &all();
    static std::optional<AmbienceLevel> withId(const QString &id);
    // The stored level; the first one when absent or unknown.
    static AmbienceLevel selected(const UserDefaults &defaults);
    static void setSelected(UserDefaults &defaults, const AmbienceLevel &level);
};
