#pragma once

#include "core/moods/Palette.h"
#include "core/moods/Scene.h"

#include <QWidget>

// A mood's moving scene (snow, rain, sunbeams, glyph rain), drawn over
// whatever lies beneath it with a transparent background. It repaints only
// what moved, runs its own frame clock at the screen's rate while it is
// visible and stops whenever it is hidden.
class SceneView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The scene for `palette`'s effect colour at `size`; none when there is
    // nothing to draw (no scene, no effect colour, snow under reduce motion).
    static SceneView *make(Scene scene, const QSize &size, const Palette &palette, bool reduceMotion,
                           QWidget *parent = nullptr);

    // The whole scene at this opacity, for cross-fades: an opacity effect
    // would re-render everything beneath on every frame.
    virtual void setOpacity(qreal opacity) = 0;
};
