#pragma once

#include "core/moods/Palette.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <vector>

class RandomSource;

// The snow: two depths of flakes falling forever with a slight drift, each
// from a random point of its fall. Under reduce motion there is no snow.
class Snowfall
{
public:
    struct Level
    {
        double density;
        double size;
        double speed;  // points per second
        double opacity;
    };
    static constexpr Level levels[] = {{0.65, 0.35, 16, 0.9}, {0.35, 0.65, 28, 0.75}};
    static constexpr int imagePixels = 48;

    struct Flake
    {
        int level;
        double size;     // points, square
        float opacity;
        double startX;   // centre at the start of a fall
        double drift;    // sideways travel over one fall
        double duration; // of one fall
        double offset;   // into the first fall
    };

    Snowfall(const QSizeF &size, bool reduceMotion, RandomSource &random);

    const std::vector<Flake> &flakes() const { return m_flakes; }
    // The flake's centre at time t, in view coordinates.
    QPointF centre(const Flake &flake, double t) const;

    // The flake: a soft round spot, 48 pixels wide in the colour, drawn at
    // `pixels` × `pixels` for the flake's size on screen.
    static QImage flakeImage(const Rgba &color, int pixels);

private:
    QSizeF m_size;
    std::vector<Flake> m_flakes;
};
