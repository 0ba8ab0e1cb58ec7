/*
 * Paints the winter slope: a ground line rising from left to right, firs standing on it, an
 * optional night haze behind them, an erase by canvas.topMask, then the snow. forest takes every
 * tree's draws up front from one generator seeded with 11. It draws the three fixed back firs
 * first and the slope firs after them. The trees are then handed to canvas.layered together with
 * canvas.picture().
 */
#include "SnowyForest.h"

#include "Canvas.h"
#include "Outline.h"
#include "ParkMiller.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

double ground(double x)
{
    // Smaller y is higher, so the ground starts near 770 + 9·sin 1 at x = 0 and climbs about 250
    // units to x = 1440.
    return 770 - 250 * x / 1440 + 9 * std::sin(x / 160 + 1) + 3 * std::sin(x / 47);
}

// A fir of height H standing `sink` units into the ground at x.
Tree fir(ParkMiller &random, double x, double H, double sink)
{
    // W and tiers are drawn before the spruce's own draws. Reordering these changes every later
    // tree.
    const double W = H * (0.3 + 0.12 * random.next());
    const int tiers = 15 + int(std::floor(6 * random.next()));
    Tree tree;
    tree.outline = Outline::spruce(random, tiers, W, H, 0.04);
    // The origin is the box's top-left, centred on x, with the base `sink` units below the ground.
    tree.origin = QPointF(x - W / 2, ground(x) + sink - H);
    tree.w = W;
    tree.h = H;
    return tree;
}

QList<Tree> forest(ParkMiller &random, bool dark)
{
    struct Back
    {
        double x, H, blur, light, dark;
    };
    static constexpr Back back[] = {{1250, 380, 6, 0.06, 0.25}, {1330, 600, 5, 0.07, 0.3}, {1410, 520, 6, 0.06, 0.25}};
    QList<Tree> trees;
    for (const Back &b : back) {
        Tree tree = fir(random, b.x, b.H, 6);
        tree.alpha = dark ? b.dark : b.light;
        tree.blur = b.blur;
        trees << tree;
    }

    struct Slope
    {
        double x, d, H;
    };
    QList<Slope> slope;
    for (double x = -20; x < 1460;) {
        const double d = random.next();
        // Height grows with x and with depth. At x = 0 with d = 0 it is 48 plus up to 50; at x =
        // 1440 with d = 1 it is 357 plus up to 50.
        const double H = (150 * x / 1440 + 60) * (0.8 + 0.9 * d) + 50 * random.next();
        slope << Slope{x, d, H};
        x += 6 + 8 * random.next();
    }
    // The slope firs are sorted deepest first so that nearer firs are drawn last. They all follow
    // the back firs already in the list.
    std::stable_sort(slope.begin(), slope.end(), [](const Slope &a, const Slope &b) { return a.d > b.d; });
    for (const Slope &s : slope) {
        Tree tree = fir(random, s.x, s.H, 5);
        // Nearer firs, with lower d, are more opaque and sharper. At night the alpha runs from
        // 0.55 down to 0.3; by day it runs from 0.13 down to 0.07.
        tree.alpha = dark ? 0.55 - 0.25 * s.d : 0.13 - 0.06 * s.d;
        tree.blur = 4 * s.d + 2;
        trees << tree;
    }
    return trees;
}

QPainterPath haze()
{
    QPolygonF outline{QPointF(-60, ground(0) + 10)};
    for (double x : Canvas::steps(0, 1500, 30))
        outline << QPointF(x, ground(std::min(x, 1440.0)) - 260 - 60 * x / 1440);
    for (double x : Canvas::steps(1500, -60, -30))
        outline << QPointF(x, ground(std::clamp(x, 0.0, 1440.0)) + 10);
    return Canvas::shape(outline);
}

QPainterPath snowSlope()
{
    QPolygonF outline{QPointF(0, ground(0))};
    for (double x : Canvas::steps(10, 1440, 10))
        outline << QPointF(x, ground(x));
    outline << QPointF(1440, 900) << QPointF(0, 900);
    return Canvas::shape(outline);
}

double highestGround()
{
    double top = ground(0);
    for (double x : Canvas::steps(0, 1440, 10))
        top = std::min(top, ground(x));
    // This finds the smallest y, the highest point of the ground, sampled in 10-unit steps. The
    // snow gradient starts there, so its first stop falls on the slope's top.
    return top;
}

}

namespace SnowyForest {

QImage painted(const QSize &pixels, bool dark)
{
    Canvas canvas(pixels);
    ParkMiller random(11);
    const Rgba ink = dark ? Rgba{0.02f, 0.03f, 0.055f} : Rgba{0.39f, 0.44f, 0.5f};

    const QList<Tree> trees = forest(random, dark);
    if (dark)
        canvas.over(canvas.filled(canvas.design().map(haze()), Rgba{0.2f, 0.235f, 0.31f, 0.55f}.toColor(), 35));
    canvas.layered(trees, ink, canvas.picture());
    canvas.erase(canvas.topMask(0.97, 0.7, 0.3, 0.25, 0.55, 0.75));

    const QList<GradientStop> snow =
        dark ? QList<GradientStop>{{0, {0.165f, 0.19f, 0.25f, 0.96f}},
                                   {0.35, {0.13f, 0.155f, 0.21f, 0.96f}},
                                   {1, {0.105f, 0.13f, 0.185f, 0.96f}}}
             : QList<GradientStop>{{0, {0.98f, 0.985f, 0.99f, 0.94f}}, {1, {0.945f, 0.958f, 0.972f, 0.88f}}};
    canvas.over(canvas.filled(canvas.design().map(snowSlope()), canvas.verticalGradient(snow, highestGround(), 900), 0.6));

    canvas.calmBehindText();
    return canvas.result();
}

}
