#pragma once

#include "core/moods/Palette.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <vector>

class RandomSource;

// The rain: streaks falling in three depths and drops of water on the
// glass that appear, may run down and dry. The drops are a simulation over
// time: advance() adds one drop every 16/n seconds and removes those whose
// life ended, so the glass keeps about n = area / 25000 drops. Under
// reduce motion only the seeded drops stand, still and opaque.
//
// The plan keeps `random` for the drops still to come.
class Rain
{
public:
    static constexpr double pointsSquaredPerDrop = 25000;
    static constexpr int dropSizes[] = {4, 6, 8, 10, 12, 14};
    static constexpr double dropLife[] = {8, 24};
    static constexpr double runningShare = 0.15;
    static constexpr double runDistance[] = {120, 420};
    static constexpr double runDuration[] = {2.5, 5};

    struct Level
    {
        double density;
        double size;
        double speed;
        double opacity;
    };
    static constexpr Level levels[] = {{0.55, 0.45, 450, 0.18}, {0.3, 0.75, 650, 0.25}, {0.15, 1.15, 900, 0.33}};
    // The streak as drawn: 8 × 50 points, a 48-point line leaning 7°.
    static constexpr QSizeF streakBounds{8, 50};

    struct Streak
    {
        int level;
        double scale;  // of the streak's bounds
        float opacity;
        double x;      // centre at the start of a fall
        double duration;
        double offset;
    };

    struct Drop
    {
        int id;        // increasing in the order the drops came
        int image;     // index into dropSizes
        double x, yUp; // centre where it settled
        double born;   // start of its life (before 0 for the seeded ones)
        double life;
        bool running = false;
        double runBy = 0, runTime = 0, runBegin = 0;
    };

    Rain(const QSizeF &size, const Rgba &streakColor, bool reduceMotion, RandomSource &random);

    bool animated() const { return m_animated; }
    const std::vector<Streak> &streaks() const { return m_streaks; }
    const std::vector<Drop> &drops() const { return m_drops; }
    // n, the drops seeded at the start.
    int seeded() const { return m_seeded; }
    // Seconds between two new drops.
    double interval() const { return 16.0 / std::max(m_seeded, 1); }
    // Adds the drops due until t and removes those dried by then (t only grows).
    void advance(double t);

    QPointF streakCentre(const Streak &streak, double t) const;
    QPointF dropCentre(const Drop &drop, double t) const;
    float dropOpacity(const Drop &drop, double t) const;
    // The chance that a drop of this size index runs down the glass.
    static double runOdds(int image, int count);

    // A bead of water `diameter` points wide, at `scale` pixels per point.
    static QImage dropImage(int diameter, const Rgba &color, qreal scale);
    // The streak in `color` at `scale` × its bounds, `pixelRatio` pixels per point.
    static QImage streakImage(const Rgba &color, double scale, qreal pixelRatio);

private:
    void addDrop(double now, double age);

    QSizeF m_size;
    bool m_animated;
    RandomSource &m_random;
    std::vector<Streak> m_streaks;
    std::vector<Drop> m_drops;
    int m_seeded = 0;
    int m_nextId = 0;
    double m_nextDrop = 0;
};
