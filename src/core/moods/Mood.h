#pragma once

#include "Landscape.h"
#include "Palette.h"
#include "Scene.h"

#include <QList>
#include <QString>
#include <optional>

class UserDefaults;

// One entry of the mood catalogue: its colours by day and night, scene,
// sound and landscape.
struct Mood
{
    QString id;
    QString title;
    Scene scene = Scene::None;
    Palette day;
    Palette night;
    QString sound;
    bool monospaced = false;
    std::optional<Landscape::Kind> landscape;

    static const Mood &winter();
    static const Mood &rain();
    static const Mood &sun();
    static const Mood &matrix();

    // The selectable moods in menu order, and the ones never listed.
    static const QList<Mood> &all();
    static const QList<Mood> &hidden();

    static Mood selected(const UserDefaults &defaults);
    static void setSelected(UserDefaults &defaults, const Mood &mood);
    // Where the hidden-mood code word leads from the current selection.
    static Mood matrixToggle(const UserDefaults &defaults);

    // Looks an id up in all() followed by hidden().
    static std::optional<Mood> withId(const QString &id, bool includeHidden = true);

    const Palette &palette(Appearance appearance) const;
    QString symbol() const;

    // Moods are catalogue entries: the id names one.
    friend bool operator==(const Mood &a, const Mood &b) { return a.id == b.id; }
};
