#pragma once

#include "core/moods/Mood.h"

#include <QImage>
#include <QLinearGradient>

// What a mood's backdrop shows, decided once when it is built: the
// gradient's colours, the painted landscape over it and whether a moving
// scene lies on top. Kept apart from the widget so that the rules can be
// checked without a window.
struct BackdropLook
{
    // The landscape lies over the gradient at half opacity.
    static constexpr qreal landscapeOpacity = 0.5;

    Rgba top;
    Rgba bottom;
    std::optional<Landscape::Kind> landscape;
    // The landscape is painted for the dark appearance.
    bool dark = false;
    // A moving scene is built on top.
    bool scene = false;

    // `scene` false keeps landscape and moving scene away altogether.
    static BackdropLook of(const Mood &mood, const Palette &palette, bool scene, bool landscapesEnabled);

    // Runs from the top edge of `area` to its bottom edge.
    QLinearGradient gradient(const QRectF &area) const;
    // The still part in one picture of `size`: `beneath` (may be null), the
    // gradient, and `landscape` (may be null) at half opacity, each
    // stretched to fill.
    QImage composed(QSize size, const QImage &beneath, const QImage &landscape) const;

    friend bool operator==(const BackdropLook &, const BackdropLook &) = default;
};
