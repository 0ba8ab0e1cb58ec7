#pragma once

#include <QColor>
#include <optional>

// sRGB colour with single-precision components in 0…1, kept exactly as
// catalogued (QColor would round them to 16 bits).
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 1;

    QColor toColor() const { return QColor::fromRgbF(r, g, b, a); }
    Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend bool operator==(const Rgba &, const Rgba &) = default;
};

// The light and the dark system appearance.
enum class Appearance { Aqua, DarkAqua };

struct Palette
{
    struct Sky
    {
        Rgba top;
        Rgba bottom;
        friend bool operator==(const Sky &, const Sky &) = default;
    };

    Appearance appearance = Appearance::Aqua;
    Rgba tintTop;
    Rgba tintBottom;
    Rgba text;
    Rgba caret;
    std::optional<Rgba> effect;   // no effect colour: no scene is drawn
    std::optional<Rgba> streaks;  // rain falls back to `effect`
    std::optional<Sky> sky;       // replaces the tint while a landscape shows

    friend bool operator==(const Palette &, const Palette &) = default;
};
