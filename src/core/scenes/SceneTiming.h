#pragma once

#include <QPointF>

class QPainter;

// The timing rules of the scenes' repeating motions, as pure functions of
// the time t (seconds since the scene started).
namespace SceneTiming {

// The cubic timing curves by their control points: x → y on 0…1.
double cubicBezier(double x1, double y1, double x2, double y2, double x);
inline double easeInOut(double x) { return cubicBezier(0.42, 0, 0.58, 1, x); }
inline double easeIn(double x) { return cubicBezier(0.42, 0, 1, 1, x); }

// How far through its cycle a motion repeating forever is: 0…1 at time t
// for a cycle of `duration` started `offset` seconds into it.
double cycle(double t, double duration, double offset);
// The same for a motion that plays forward, then back (autoreverse):
// 0 → 1 over the first `duration`, 1 → 0 over the second, each half
// through `ease`.
double backAndForth(double t, double duration, double offset, double (*ease)(double));

// The plans think in the scene's coordinates (origin bottom left, y up);
// the views in the widget's (top left, y down). Every plan converts here.
// Images are drawn the same way: upwards() turns a painter on an image
// `height` units high to the scene's orientation.
inline QPointF toView(double x, double yUp, double height) { return {x, height - yUp}; }
void upwards(QPainter &painter, double height);

}
