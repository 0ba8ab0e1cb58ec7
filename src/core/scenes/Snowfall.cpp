/*
 * Builds the snow plan. The constructor fills the flakes of both levels from the view's area, with
 * none under reduce motion, and centre() turns a flake's stored fall into a position at t.
 * flakeImage draws the soft spot once for the views to scale.
 */
#include "core/scenes/Snowfall.h"

#include "core/scenes/RandomSource.h"
#include "core/scenes/SceneTiming.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

Snowfall::Snowfall(const QSizeF &size, bool reduceMotion, RandomSource &random)
    : m_size(size)
{
    if (reduceMotion)
        return;
    const double w = size.width(), h = size.height();
    // At 1000 × 800, base is about 14.5, giving 9 and 5 flakes.
    const double base = w * h / 55000;
    for (int level = 0; level < int(std::size(levels)); ++level) {
        const Level &l = levels[level];
        const long n = std::lround(base * l.density);
        for (long i = 0; i < n; ++i) {
            Flake flake;
            flake.level = level;
            // In points: at level 0 that is about 16.8 before jitter.
            flake.size = l.size * imagePixels * random.uniform(0.7, 1.3);
            flake.opacity = float(l.opacity * random.uniform(0.8, 1.0));
            const double angle = random.uniform(-std::numbers::pi / 16, std::numbers::pi / 16);
            const double fall = h + 2 * flake.size;
            flake.drift = std::tan(angle) * fall;
            // The range is shifted against the drift so flakes can enter from beyond the edge: a
            // positive drift d gives −d … w.
            flake.startX = random.uniform(std::min(0.0, -flake.drift), std::max(w, w - flake.drift));
            // At h = 800, a 16.8-point flake at 16 points per second falls in about 52 s.
            flake.duration = fall / (l.speed * random.uniform(0.75, 1.25));
            flake.offset = random.uniform(0, flake.duration);
            m_flakes.push_back(flake);
        }
    }
}

QPointF Snowfall::centre(const Flake &flake, double t) const
{
    // From just above the top (h + o) to just below the bottom (−o).
    const double f = SceneTiming::cycle(t, flake.duration, flake.offset);
    const double h = m_size.height();
    const double yUp = (h + flake.size) + f * (-flake.size - (h + flake.size));
    return SceneTiming::toView(flake.startX + f * flake.drift, yUp, h);
}

QImage Snowfall::flakeImage(const Rgba &color, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing happens in a 48-unit space; the spot fills the middle half and leaves the edges
    // clear.
    painter.scale(pixels / double(imagePixels), pixels / double(imagePixels));
    QRadialGradient glow(24, 24, 12);
    glow.setColorAt(0, color.toColor());
    glow.setColorAt(0.4, color.withAlpha(color.a * 0.6f).toColor());
    glow.setColorAt(1, color.withAlpha(0).toColor());
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(24, 24), 12, 12);
    return image;
}
