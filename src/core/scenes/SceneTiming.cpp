/*
 * Implements the pure timing functions. cubicBezier solves a timing curve numerically, cycle and
 * backAndForth map t to a phase, and upwards flips a painter.
 */
#include "core/scenes/SceneTiming.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace SceneTiming {

double cubicBezier(double x1, double y1, double x2, double y2, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // One coordinate of the Bezier whose end points are 0 and 1.
    auto at = [](double a, double b, double s) { return 3 * a * s * (1 - s) * (1 - s) + 3 * b * s * s * (1 - s) + s * s * s; };
    // x(s) rises monotonically for control x in 0…1: bisect for s, then y(s).
    double lo = 0, hi = 1, s = x;
    // Forty halvings narrow s far below any visible step.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        (at(x1, x2, s) < x ? lo : hi) = s;
    }
    return at(y1, y2, (lo + hi) / 2);
}

double cycle(double t, double duration, double offset)
{
    if (duration <= 0)
        return 0;
    const double local = std::fmod(t + offset, duration);
    // fmod keeps the sign, so a negative time shifts up: t = −1 over 4 s gives 0.75.
    return (local < 0 ? local + duration : local) / duration;
}

double backAndForth(double t, double duration, double offset, double (*ease)(double))
{
    const double phase = cycle(t, 2 * duration, offset) * 2;
    return phase <= 1 ? ease(phase) : ease(2 - phase);
}

void upwards(QPainter &painter, double height)
{
    painter.translate(0, height);
    painter.scale(1, -1);
}

}
