/*
 * Builds the sun plan. The constructor lays out six beams side by side in the S × S container.
 * Only when animated does it give them breathing and wandering cycles and fill both floater
 * populations. The remaining methods are pure functions of t over those parameters, with turn()
 * and the beam methods falling back to the still layout under reduce motion. The two image
 * functions draw one beam and one glow.
 */
#include "core/scenes/Sunbeams.h"

#include "core/scenes/RandomSource.h"
#include "core/scenes/SceneTiming.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

Sunbeams::Sunbeams(const QSizeF &size, const Rgba &effect, bool reduceMotion, RandomSource &random)
    : m_size(size)
    , m_animated(!reduceMotion)
    , m_side(1.4 * std::hypot(size.width(), size.height()))
{
    // Beams start at 0.275 of the side. Each step is the width times 0.6–1.4 plus a 10–90 point
    // gap, so neighbours can overlap.
    double x = 0.275 * m_side;
    for (int i = 0; i < 6; ++i) {
        Beam beam{};
        beam.x = x;
        beam.width = random.uniform(40, 220);
        beam.opacity = float(random.uniform(0.35, 1.0));
        if (m_animated) {
            beam.breathe = random.uniform(7, 15);
            beam.breatheOffset = random.uniform(0, beam.breathe);
            const double by = random.uniform(15, 40);
            // Wanders left or right equally often.
            beam.wanderBy = random.chance(0.5) ? by : -by;
            beam.wander = random.uniform(18, 35);
            beam.wanderOffset = random.uniform(0, beam.wander);
        }
        m_beams.push_back(beam);
        x += beam.width * random.uniform(0.6, 1.4) + random.uniform(10, 90);
    }
    if (!m_animated)
        return;
    const double w = size.width(), h = size.height();
    for (int p = 0; p < int(std::size(populations)); ++p) {
        const Floaters &f = populations[p];
        // At least one per population: 1000 × 800 gives 2 large floaters and 20 small ones.
        const int n = std::max(int(w * h / f.areaPerFloater), 1);
        for (int i = 0; i < n; ++i) {
            Floater floater;
            floater.population = p;
            floater.size = random.uniform(f.size[0], f.size[1]);
            floater.x = random.uniform(0, w);
            floater.yUp = random.uniform(0, h);
            floater.half = random.uniform(f.period[0], f.period[1]) * 0.5;
            floater.driftX = random.uniform(-f.drift, f.drift);
            floater.driftY = random.uniform(-f.drift, f.drift);
            // Scaled by the effect's alpha and capped at 1: an alpha of 0.5 with a draw of 1.6
            // gives 0.8.
            floater.peak = std::min(float(effect.a * random.uniform(f.opacity[0], f.opacity[1])), 1.0f);
            // A random start within the full cycle of twice `half`.
            floater.offset = random.uniform(0, 2 * floater.half);
            m_floaters.push_back(floater);
        }
    }
}

QPointF Sunbeams::centre() const
{
    return SceneTiming::toView(0.55 * m_size.width(), 0.5 * m_size.height(), m_size.height());
}

double Sunbeams::turn(double t) const
{
    // Counter-clockwise radians with y up are clockwise degrees with y down.
    if (!m_animated)
        return -stillAngle;
    // The sway cycle lasts 60 s, out and back. The 15 s offset starts it at phase 0.5, so at t = 0
    // the angle lies halfway between swayFrom and swayTo before it is negated and turned into
    // degrees.
    const double f = SceneTiming::backAndForth(t, swayDuration, 15, SceneTiming::easeInOut);
    return -(swayFrom + f * (swayTo - swayFrom)) * 180 / std::numbers::pi;
}

double Sunbeams::beamLeft(const Beam &beam, double t) const
{
    if (!m_animated)
        return beam.x;
    // Moves out by wanderBy and back over two wander periods, easing each way.
    return beam.x + beam.wanderBy * SceneTiming::backAndForth(t, beam.wander, beam.wanderOffset, SceneTiming::easeInOut);
}

float Sunbeams::beamOpacity(const Beam &beam, double t) const
{
    if (!m_animated)
        return beam.opacity;
    const double f = SceneTiming::backAndForth(t, beam.breathe, beam.breatheOffset, SceneTiming::easeInOut);
    // Breathing dims the beam to 45% at the turn: a beam at 0.8 drops to 0.36.
    return float(beam.opacity * (1 - 0.55 * f));
}

QPointF Sunbeams::floaterCentre(const Floater &floater, double t) const
{
    // The group's ease runs over the whole cycle; inside it the wander goes
    // out and back, linearly.
    const double period = 2 * floater.half;
    // The eased phase is doubled to 0…2 and folded, so at the cycle's middle the floater stands at
    // its full drift.
    const double local = SceneTiming::easeInOut(SceneTiming::cycle(t, period, floater.offset)) * 2;
    const double f = local <= 1 ? local : 2 - local;
    return SceneTiming::toView(floater.x + f * floater.driftX, floater.yUp + f * floater.driftY, m_size.height());
}

float Sunbeams::floaterOpacity(const Floater &floater, double t) const
{
    // Key frames 0, K, 0.6K, K, 0 at 0, 0.35, 0.5, 0.65, 1, twice per cycle.
    const double local = SceneTiming::easeInOut(SceneTiming::cycle(t, 2 * floater.half, floater.offset)) * 2;
    // Folding by subtraction replays the key frames in each half of the cycle.
    const double f = local < 1 ? local : local - 1;
    static constexpr double times[] = {0, 0.35, 0.5, 0.65, 1};
    static constexpr double values[] = {0, 1, 0.6, 1, 0};
    for (int i = 0; i < 4; ++i) {
        if (f <= times[i + 1]) {
            // Linear between key frames: at f = 0.425, between 0.35 and 0.5, s is 0.5 and the
            // value is 0.8 of the peak.
            const double s = (f - times[i]) / (times[i + 1] - times[i]);
            return float(floater.peak * (values[i] + s * (values[i + 1] - values[i])));
        }
    }
    return 0;
}

QImage Sunbeams::beamImage(const Rgba &color, double width, double side, qreal pixelRatio)
{
    // Sized in pixels, and the painter draws in pixels with no scaling.
    QImage image(std::max(1, int(std::ceil(width * pixelRatio))), std::max(1, int(std::ceil(side * pixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRectF all(0, 0, image.width(), image.height());
    QLinearGradient across(all.topLeft(), all.topRight());
    across.setColorAt(0, color.withAlpha(0).toColor());
    across.setColorAt(0.5, color.toColor());
    across.setColorAt(1, color.withAlpha(0).toColor());
    painter.fillRect(all, across);
    // The mask, top to bottom.
    QLinearGradient along(all.topLeft(), all.bottomLeft());
    along.setColorAt(0.2, Qt::white);
    along.setColorAt(0.55, QColor(255, 255, 255, 128));
    along.setColorAt(0.85, Qt::transparent);
    // DestinationIn keeps the horizontal gradient only as far as the mask's alpha: full above 20%
    // of the height, half at 55%, none from 85% down.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(all, along);
    return image;
}

QImage Sunbeams::glowImage(const Rgba &color, double core, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = pixels / 2.0;
    // The colour's own alpha is replaced by 1.
    const Rgba solid = color.withAlpha(1);
    QRadialGradient glow(QPointF(r, r), r);
    glow.setColorAt(0, solid.toColor());
    // At the fraction `core` of the radius the glow is down to 0.35: 0.55 for large floaters and
    // 0.25 for small ones.
    glow.setColorAt(core, solid.withAlpha(0.35f).toColor());
    glow.setColorAt(1, solid.withAlpha(0).toColor());
    // Past the radius the gradient pads to clear, so the corners stay transparent.
    painter.fillRect(image.rect(), glow);
    return image;
}
