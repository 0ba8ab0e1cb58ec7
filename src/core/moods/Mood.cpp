/*
 * Defines the mood catalogue as function-local statics and keeps track of which mood the user has
 * selected. make() builds the three listed moods and the hidden matrix mood once. all() and
 * hidden() gather them into lists, and withId() searches those lists. setSelected() stores the
 * chosen id and, when the move is from a listed mood into a hidden one, remembers the mood being
 * left. matrixToggle() uses that memory to find the way back.
 */
#include "Mood.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"

namespace {

Mood make(QString id, QString title, Scene scene, Palette day, Palette night, bool monospaced,
          std::optional<Landscape::Kind> landscape)
{
    Mood m;
    // The sound id equals the mood id; it is copied before id is moved from, which is why this
    // line comes first.
    m.sound = id;
    m.id = std::move(id);
    m.title = std::move(title);
    m.scene = scene;
    m.day = day;
    m.night = night;
    m.monospaced = monospaced;
    m.landscape = landscape;
    return m;
}

// Compares by id only, like Mood's operator==.
bool isListed(const QString &id, const QList<Mood> &list)
{
    return std::any_of(list.begin(), list.end(), [&](const Mood &m) { return m.id == id; });
}

}

const Mood &Mood::winter()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const Mood mood = make(
        QStringLiteral("winter"), QStringLiteral("Winter"), Scene::Snow,
        Palette{Appearance::Aqua, {0.98f, 0.99f, 1.0f, 0.8f}, {0.88f, 0.92f, 0.96f, 0.2f},
                {0.17f, 0.22f, 0.30f, 1.0f}, {0.45f, 0.62f, 0.80f, 1.0f},
                Rgba{1.0f, 1.0f, 1.0f, 0.95f}, std::nullopt, std::nullopt},
        Palette{Appearance::DarkAqua, {0.06f, 0.08f, 0.14f, 0.8f}, {0.10f, 0.13f, 0.20f, 0.2f},
                {0.90f, 0.93f, 0.97f, 1.0f}, {0.62f, 0.76f, 0.92f, 1.0f},
                Rgba{1.0f, 1.0f, 1.0f, 0.1077912f}, std::nullopt, std::nullopt},
        false, Landscape::SnowyForest);
    return mood;
}

const Mood &Mood::rain()
{
    // Rain is the only mood here with streak colours, and in both palettes they differ from the
    // effect colour.
    static const Mood mood = make(
        QStringLiteral("rain"), QStringLiteral("Regen"), Scene::Rain,
        Palette{Appearance::Aqua, {0.78f, 0.82f, 0.87f, 0.8f}, {0.86f, 0.89f, 0.92f, 0.25f},
                {0.16f, 0.20f, 0.25f, 1.0f}, {0.40f, 0.55f, 0.70f, 1.0f},
                Rgba{0.95f, 0.97f, 1.0f, 1.0f}, Rgba{0.36f, 0.42f, 0.50f, 0.55f}, std::nullopt},
        Palette{Appearance::DarkAqua, {0.07f, 0.09f, 0.12f, 0.8f}, {0.10f, 0.12f, 0.16f, 0.2f},
                {0.88f, 0.91f, 0.95f, 1.0f}, {0.55f, 0.68f, 0.82f, 1.0f},
                Rgba{0.80f, 0.88f, 1.0f, 0.5f}, Rgba{0.75f, 0.83f, 0.95f, 0.6f}, std::nullopt},
        false, Landscape::MistyLake);
    return mood;
}

const Mood &Mood::sun()
{
    // Sun alone has a sky, so while its landscape shows, the backdrop uses these opaque sky
    // colours instead of the translucent tint.
    static const Mood mood = make(
        QStringLiteral("sun"), QStringLiteral("Sonne"), Scene::Sunbeams,
        Palette{Appearance::Aqua, {0.99f, 0.90f, 0.72f, 0.75f}, {0.97f, 0.92f, 0.84f, 0.25f},
                {0.30f, 0.22f, 0.14f, 1.0f}, {0.90f, 0.62f, 0.25f, 1.0f},
                Rgba{1.0f, 0.98f, 0.92f, 0.55f}, std::nullopt,
                Palette::Sky{{0.984f, 0.898f, 0.733f, 1.0f}, {0.969f, 0.925f, 0.859f, 1.0f}}},
        Palette{Appearance::DarkAqua, {0.55f, 0.34f, 0.16f, 0.75f}, {0.30f, 0.20f, 0.14f, 0.5f},
                {0.98f, 0.93f, 0.85f, 1.0f}, {1.0f, 0.76f, 0.42f, 1.0f},
                Rgba{1.0f, 0.80f, 0.52f, 0.3f}, std::nullopt,
                Palette::Sky{{0.294f, 0.188f, 0.102f, 1.0f}, {0.169f, 0.118f, 0.086f, 1.0f}}},
        false, Landscape::SummerMeadow);
    return mood;
}

const Mood &Mood::matrix()
{
    // One dark palette serves as both day and night, so the matrix mood looks the same in either
    // appearance; it is also the only monospaced mood and has no landscape.
    static const Palette dark{Appearance::DarkAqua, {0.0f, 0.03f, 0.015f, 0.94f},
                              {0.0f, 0.06f, 0.03f, 0.88f}, {0.45f, 0.98f, 0.58f, 1.0f},
                              {0.70f, 1.0f, 0.76f, 1.0f}, Rgba{0.20f, 0.85f, 0.40f, 0.55f},
                              std::nullopt, std::nullopt};
    static const Mood mood = make(QStringLiteral("matrix"), QStringLiteral("Matrix"),
                                  Scene::CodeRain, dark, dark, true, std::nullopt);
    return mood;
}

const QList<Mood> &Mood::all()
{
    // Menu order. The first entry, winter, is the fallback for selected() and matrixToggle().
    static const QList<Mood> list{winter(), rain(), sun()};
    return list;
}

const QList<Mood> &Mood::hidden()
{
    static const QList<Mood> list{matrix()};
    return list;
}

std::optional<Mood> Mood::withId(const QString &id, bool includeHidden)
{
    // Listed moods are searched before hidden ones, so a listed id wins if both lists share it.
    for (const Mood &m : all()) {
        if (m.id == id)
            return m;
    }
    if (includeHidden) {
        for (const Mood &m : hidden()) {
            if (m.id == id)
                return m;
        }
    }
    return std::nullopt;
}

Mood Mood::selected(const UserDefaults &defaults)
{
    // Hidden ids match here too, since withId() includes hidden moods by default; only absent or
    // unknown ids fall back to winter.
    const std::optional<QString> id = defaults.string(SettingsKey::mood);
    if (id) {
        if (const std::optional<Mood> mood = withId(*id))
            return *mood;
    }
    return all().first();
}

void Mood::setSelected(UserDefaults &defaults, const Mood &mood)
{
    // Read before the new id is written, since the remembered mood must be the one being left.
    const Mood old = selected(defaults);
    // Remembers the old mood only on a move from a listed mood into a hidden one; moves between
    // hidden moods keep the earlier memory. Example: with sun selected and matrix chosen,
    // moodBeforeHidden becomes "sun".
    if (isListed(mood.id, hidden()) && isListed(old.id, all()))
        defaults.setValue(SettingsKey::moodBeforeHidden, old.id);
    defaults.setValue(SettingsKey::mood, mood.id);
}

Mood Mood::matrixToggle(const UserDefaults &defaults)
{
    // From any mood other than matrix, the toggle leads into matrix.
    if (selected(defaults).id != matrix().id)
        return matrix();
    if (const std::optional<QString> before = defaults.string(SettingsKey::moodBeforeHidden)) {
        // Only listed moods are accepted as the way back; a remembered hidden or unknown id falls
        // through to winter.
        if (const std::optional<Mood> mood = withId(*before, false))
            return *mood;
    }
    return all().first();
}

const Palette &Mood::palette(Appearance appearance) const
{
    // Only DarkAqua picks the night palette; any other appearance gets the day one.
    return appearance == Appearance::DarkAqua ? night : day;
}

QString Mood::symbol() const
{
    // These names match the ones MoodSymbol::draw knows; matrix and any other id get "circle".
    if (id == QLatin1String("winter"))
        return QStringLiteral("snowflake");
    if (id == QLatin1String("rain"))
        return QStringLiteral("cloud.rain");
    if (id == QLatin1String("sun"))
        return QStringLiteral("sun.max");
    return QStringLiteral("circle");
}
