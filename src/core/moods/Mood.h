#pragma once

#include "Palette.h"

#include <QList>
#include <QString>
#include <optional>

enum class Scene { None, Snow, Sunbeams, Rain, CodeRain };

class Landscape
{
public:
    enum Kind { SnowyForest, MistyLake, SummerMeadow };

    // "landscapes"; absent or not a Boolean reads as enabled.
    static bool isEnabled();
    static void setEnabled(bool enabled);
};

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

    static Mood selected();
    static void setSelected(const Mood &mood);
    // Where the hidden-mood code word leads from the current selection.
    static Mood matrixToggle();

    // Looks an id up in all() followed by hidden().
    static std::optional<Mood> withId(const QString &id, bool includeHidden = true);

    const Palette &palette(Appearance appearance) const;
    QString symbol() const;

    // Moods are catalogue entries: the id names one.
    friend bool operator==(const Mood &a, const Mood &b) { return a.id == b.id; }
};

struct KeySound
{
    QString id;
    QString title;

    static const QList<KeySound> &all();
    static QString off() { return QStringLiteral("off"); }
    // The stored id as it is (also "off" or an unknown id); "klick" when absent.
    static QString selected();
    static void setSelected(const QString &id);
};

struct AmbienceLevel
{
    QString id;
    QString title;
    float volume = 0;

    static const QList<AmbienceLevel> &all();
    static AmbienceLevel selected();
    static void setSelected(const AmbienceLevel &level);
};
