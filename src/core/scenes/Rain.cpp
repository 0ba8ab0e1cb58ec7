/*
 * Builds the rain plan and draws its two images. The constructor scatters streaks over the three
 * levels, but only when animated. It also seeds the first drops part way through their lives.
 * advance() then adds a drop at each due time and erases the dried ones, while the centre and
 * opacity methods read each element's stored parameters as pure functions of t. The RandomSource
 * is kept by reference and drawn from for every later drop, so it must outlive the plan.
 */
#include "core/scenes/Rain.h"

#include "core/scenes/RandomSource.h"
#include "core/scenes/SceneTiming.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kLeanTan = 0.1227845609029046; // tan 7°
constexpr int kImages = int(std::size(Rain::dropSizes));
}

Rain::Rain(const QSizeF &size, const Rgba &streakColor, bool reduceMotion, RandomSource &random)
    : m_size(size)
    , m_animated(!reduceMotion)
    , m_random(random)
{
    // A fall runs from 60 points above the top to 60 below. The start band is widened by the lean
    // over a fall so leaning streaks still reach the right edge. At 1000 × 800: fall 920, band
    // about 1113, base 40.
    const double w = size.width(), h = size.height();
    if (m_animated) {
        const double fall = h + 120;
        const double band = w + fall * kLeanTan;
        const double base = w * h / 20000;
        for (int level = 0; level < int(std::size(levels)); ++level) {
            const Level &l = levels[level];
            // Rounded to nearest: base 40 gives 22, 12 and 6 streaks for the three levels.
            const long n = std::lround(base * l.density);
            for (long i = 0; i < n; ++i) {
                Streak streak;
                streak.level = level;
                streak.scale = l.size * random.uniform(0.85, 1.15);
                streak.opacity = float(l.opacity * streakColor.a * random.uniform(0.8, 1.0));
                streak.x = random.uniform(0, band);
                // At level 0, 450 points per second crosses a 920-point fall in about 2 s before
                // jitter.
                streak.duration = fall / (l.speed * random.uniform(0.85, 1.15));
                streak.offset = random.uniform(0, streak.duration);
                m_streaks.push_back(streak);
            }
        }
    }
    // Truncated: 1000 × 800 seeds 32 drops. An area under 25000 square points seeds none, and
    // interval() then counts it as one.
    m_seeded = int(w * h / pointsSquaredPerDrop);
    for (int i = 0; i < m_seeded; ++i)
        addDrop(0, random.next());
    m_nextDrop = interval();
}

void Rain::addDrop(double now, double age)
{
    Drop drop;
    drop.id = m_nextId++;
    drop.image = m_random.integer(0, kImages - 1);
    drop.x = m_random.uniform(0, m_size.width());
    drop.yUp = m_random.uniform(0, m_size.height());
    if (m_animated) {
        drop.life = m_random.uniform(dropLife[0], dropLife[1]);
        drop.born = now - age * drop.life;
        // With six sizes, index 0 runs with odds 0.05 and index 5 with 0.3, so larger drops run
        // more often.
        if (m_random.chance(runOdds(drop.image, kImages))) {
            drop.running = true;
            drop.runBy = m_random.uniform(runDistance[0], runDistance[1]);
            drop.runTime = m_random.uniform(runDuration[0], runDuration[1]);
            drop.runBegin = drop.life * m_random.uniform(0.2, 0.6);
        }
    }
    m_drops.push_back(drop);
}

void Rain::advance(double t)
{
    if (!m_animated)
        return;
    // Catches up every due time passed since the last call, each drop born at its own due time
    // rather than at t.
    for (; m_nextDrop <= t; m_nextDrop += interval())
        addDrop(m_nextDrop, 0);
    // A drop goes once its opacity has reached 0; erasing keeps the rest in id order.
    std::erase_if(m_drops, [t](const Drop &drop) { return drop.born + drop.life <= t; });
}

QPointF Rain::streakCentre(const Streak &streak, double t) const
{
    // From above the top (h + 60) to below the bottom (−60), leaning 7°.
    const double h = m_size.height();
    // At h = 800 the lean is about 113 points, so halfway down a streak sits about 56 points left
    // of its start, at y up 370.
    const double lean = (h + 120) * kLeanTan;
    const double f = SceneTiming::cycle(t, streak.duration, streak.offset);
    return SceneTiming::toView(streak.x - f * lean, (h + 60) + f * (-60 - (h + 60)), h);
}

QPointF Rain::dropCentre(const Drop &drop, double t) const
{
    double yUp = drop.yUp;
    if (drop.running) {
        const double local = t - drop.born;
        // Before runBegin f stays 0 and after the run it stays 1, so a running drop rests where
        // its run ended.
        const double f = std::clamp((local - drop.runBegin) / drop.runTime, 0.0, 1.0);
        yUp -= drop.runBy * SceneTiming::easeIn(f);
    }
    return SceneTiming::toView(drop.x, yUp, m_size.height());
}

float Rain::dropOpacity(const Drop &drop, double t) const
{
    if (!m_animated)
        return 1;
    // Key frames 0, 1, 1, 0 at 0, 0.04, 0.85, 1 of its life.
    const double f = (t - drop.born) / drop.life;
    if (f <= 0 || f >= 1)
        return 0;
    if (f < 0.04)
        return float(f / 0.04);
    if (f <= 0.85)
        return 1;
    // At f = 0.9 this gives about 0.67; at f = 0.02 the fade-in gives 0.5.
    return float((1 - f) / 0.15);
}

double Rain::runOdds(int image, int count)
{
    return runningShare * 2 * (image + 1) / count;
}

QImage Rain::dropImage(int diameter, const Rgba &color, qreal scale)
{
    const double d = diameter;
    // The pixel size rounds up; the device pixel ratio lets the painter work in points.
    QImage image(int(std::ceil(scale * d)), int(std::ceil(scale * 1.1 * d)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // After the flip, r.bottom() is the bead's visual top.
    SceneTiming::upwards(painter, image.height() / scale);
    const QRectF r = QRectF(0, 0, d, 1.1 * d).adjusted(0.5, 0.5, -0.5, -0.5);
    const float a = color.a;
    const Rgba shade{0.05f, 0.08f, 0.12f, 1};

    QPainterPath bead;
    bead.addEllipse(r);
    // The clip keeps the tint and body gradient inside the ellipse. It is lifted before the rims
    // so their strokes are not cut at the edge.
    painter.setClipPath(bead);
    painter.fillRect(r, color.withAlpha(a * 0.06f).toColor());
    // Top middle to bottom middle (y up: the top is maxY).
    QLinearGradient body(r.center().x(), r.bottom(), r.center().x(), r.top());
    body.setColorAt(0, shade.withAlpha(a * 0.22f).toColor());
    body.setColorAt(0.4, shade.withAlpha(0).toColor());
    body.setColorAt(0.55, color.withAlpha(a * 0.05f).toColor());
    body.setColorAt(1, color.withAlpha(a * 0.45f).toColor());
    painter.fillRect(r, body);
    painter.setClipping(false);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(shade.withAlpha(a * 0.12f).toColor(), 0.5));
    painter.drawEllipse(r);
    painter.setPen(QPen(color.withAlpha(a * 0.22f).toColor(), 0.5));
    painter.drawEllipse(r.adjusted(0.4, 0.4, -0.4, -0.4));

    const QPointF spot(r.left() + 0.32 * d, r.bottom() - 0.28 * d);
    // Never below 1.2 points: a 4-point bead gets 1.2, a 10-point bead 1.6.
    const double radius = std::max(0.16 * d, 1.2);
    QRadialGradient highlight(spot, radius);
    highlight.setColorAt(0, Rgba{1, 1, 1, a * 0.75f}.toColor());
    highlight.setColorAt(1, Rgba{1, 1, 1, 0}.toColor());
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlight);
    painter.drawEllipse(spot, radius, radius);
    return image;
}

QImage Rain::streakImage(const Rgba &color, double scale, qreal pixelRatio)
{
    const QSizeF points = streakBounds * scale;
    // Rounded, at least one pixel each way: scale 0.45 at pixel ratio 2 gives 7 × 45.
    QImage image(std::max(1, int(std::lround(points.width() * pixelRatio))),
                 std::max(1, int(std::lround(points.height() * pixelRatio))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 8 × 50 bounds onto the whole image, so the line is drawn in bounds units at any
    // scale.
    painter.scale(image.width() / streakBounds.width(), image.height() / streakBounds.height());
    SceneTiming::upwards(painter, streakBounds.height());
    // The stroke is the mask over the colour at full alpha; the streak's own
    // opacity carries the colour's alpha.
    const QPointF bottom(1, 1), top(6.849728483447079, 48.64221527878345);
    // Clear at the top end and solid at the bottom, so the streak fades upwards.
    QLinearGradient fade(top, bottom);
    fade.setColorAt(0, color.withAlpha(0).toColor());
    fade.setColorAt(1, color.withAlpha(1).toColor());
    painter.setPen(QPen(QBrush(fade), 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(bottom, top);
    return image;
}
