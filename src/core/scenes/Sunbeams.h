#pragma once

#include "core/moods/Palette.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <vector>

class RandomSource;

// The sun: six slanted beams in a container turned by −35° that sways a
// little, each beam breathing and wandering sideways, and two populations
// of floating glow spots. Under reduce motion the beams stand still and
// nothing floats.
class Sunbeams
{
public:
    struct Floaters
    {
        double areaPerFloater;
        double size[2];
        double opacity[2];
        double drift;
        double period[2];
        double core;  // of the glow image
    };
    static constexpr Floaters populations[] = {{350000, {30, 80}, {0.15, 0.35}, 60, {40, 70}, 0.55},
                                               {40000, {2, 6}, {1.2, 2.2}, 35, {14, 26}, 0.25}};
    static constexpr double swayFrom = -0.6370451769779303;
    static constexpr double swayTo = -0.5846852994181003;
    static constexpr double swayDuration = 30;
    static constexpr double stillAngle = -35;  // degrees

    struct Beam
    {
        double x;       // left edge in the container
        double width;
        float opacity;  // G
        double breathe, breatheOffset;
        double wanderBy, wander, wanderOffset;
    };

    struct Floater
    {
        int population;
        double size;
        double x, yUp;
        double driftX, driftY;
        double half;    // half of one cycle
        float peak;     // K
        double offset;
    };

    Sunbeams(const QSizeF &size, const Rgba &effect, bool reduceMotion, RandomSource &random);

    bool animated() const { return m_animated; }
    // The container: S × S points, centred at centre() in view coordinates.
    double side() const { return m_side; }
    QPointF centre() const;
    // Its turn at time t, clockwise on screen in degrees (35 standing still).
    double turn(double t) const;
    const std::vector<Beam> &beams() const { return m_beams; }
    double beamLeft(const Beam &beam, double t) const;
    float beamOpacity(const Beam &beam, double t) const;

    const std::vector<Floater> &floaters() const { return m_floaters; }
    QPointF floaterCentre(const Floater &floater, double t) const;
    float floaterOpacity(const Floater &floater, double t) const;

    // One beam, unturned, `width` × S points at `pixelRatio`: across, clear –
    // colour – clear; along, brightest at the top, gone towards the bottom.
    static QImage beamImage(const Rgba &color, double width, double side, qreal pixelRatio);
    // A round glow in the colour at full alpha, `pixels` wide.
    static QImage glowImage(const Rgba &color, double core, int pixels);

private:
    QSizeF m_size;
    bool m_animated;
    double m_side;
    std::vector<Beam> m_beams;
    std::vector<Floater> m_floaters;
};
