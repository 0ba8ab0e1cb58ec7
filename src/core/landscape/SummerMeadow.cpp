/*
 * Paints the summer meadow back to front: an optional evening glow, two hill bands, groves along
 * the near hills, a horizon haze, an erase by canvas.topMask, the ground, a lone tree drawn twice,
 * and grass. The horizon colour is mixed from the top and bottom of the sun mood's sky. The haze
 * and the tree's base fill both use that colour. groves and grass share one generator seeded with
 * 41. loneTree seeds its own generator, so its shape does not depend on the scene's draws.
 */
#include "SummerMeadow.h"

#include "Canvas.h"
#include "Outline.h"
#include "ParkMiller.h"
#include "core/moods/Mood.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kLoneTreeX = 1150;

double farHills(double x)
{
    return 556 + 30 * std::sin(x / 300 + 1.2) + 14 * std::sin(x / 110) - 20 * x / 1440;
}

double nearHills(double x)
{
    return 640 + 26 * std::sin(x / 230 + 0.3) + 8 * std::sin(x / 70 + 1);
}

double meadowGround(double x)
{
    return 792 - 62 * x / 1440 + 12 * std::sin(x / 180);
}

QList<Tree> groves(ParkMiller &random, bool dark)
{
    struct Grove
    {
        double x, d;
        QPolygonF outline;
        double width, height;
    };
    QList<Grove> found;
    for (double x = -20; x < 1460;) {
        // Groves grow only left of 560 and between 860 and 1010, which leaves the rest open around
        // the lone tree at 1150. The step draw at the end of the loop happens on every pass, even
        // where no grove is placed.
        if (x < 560 || (860 < x && x < 1010)) {
            const double d = random.next();
            const bool broad = random.next() < 0.8;
            const double a = random.next();
            const double b = random.next();
            // About 80% of groves are broad crowns 24 to 54 wide. The narrow ones are 12 to 20
            // wide and 50 to 90 tall.
            const double width = broad ? 24 + 30 * a : 12 + 8 * a;
            // The broad case reuses the unscaled width, so broad crowns stand 0.8 to 1.3 times as
            // tall as they are wide.
            const double height = broad ? (24 + 30 * a) * (0.8 + 0.5 * b) : 50 + 40 * b;
            const QPolygonF outline = Outline::crown(random, width, height);
            const double size = 0.8 + 0.4 * d;
            found << Grove{x, d, outline, width * size, height * size};
        }
        x += 7 + 10 * random.next();
    }
    std::stable_sort(found.begin(), found.end(), [](const Grove &a, const Grove &b) { return a.d > b.d; });
    QList<Tree> trees;
    for (const Grove &g : found) {
        Tree tree;
        tree.outline = g.outline;
        // Each grove's base sits 4 to 7 units below the near hill line at its x. These draws are
        // taken in the sorted order.
        tree.origin = QPointF(g.x - g.width / 2, nearHills(g.x) + 4 - g.height + 3 * random.next());
        tree.w = g.width;
        tree.h = g.height;
        tree.fit = true;
        tree.alpha = (1 - 0.5 * g.d) * (dark ? 0.6 : 0.24);
        // At d = 1 the alpha is halved and the blur is 4.5; at d = 0 the alpha is full and the
        // blur is 1.5.
        tree.blur = 3 * g.d + 1.5;
        trees << tree;
    }
    return trees;
}

// Trunk, two boughs and 34 leaf clusters, x relative to the tree's place.
QPainterPath loneTree()
{
    QPainterPath path;
    // Winding fill, unlike QPainterPath's default odd-even fill, does not punch holes where
    // subpaths wound the same way overlap.
    path.setFillRule(Qt::WindingFill);
    // The trunk outline runs from its base at y 747.75 up to a fork, out and back along two
    // boughs, and down the other side.
    path.moveTo(-9, 747.75);
    path.cubicTo(-7, 707.75, -8, 682.75, -5, 652.75);
    for (const QPointF &p : {QPointF(-40, 587.75), QPointF(-36, 583.75), QPointF(-1, 644.75), QPointF(2, 557.75),
                             QPointF(7, 559.75), QPointF(5, 648.75), QPointF(38, 581.75), QPointF(41, 586.75),
                             QPointF(5, 654.75)})
        path.lineTo(p);
    path.cubicTo(7, 682.75, 8, 707.75, 9, 747.75);
    path.closeSubpath();

    ParkMiller random(53);
    for (int cluster = 0; cluster < 34; ++cluster) {
        const double theta = 2 * std::numbers::pi * random.next();
        // Taking the square root of a uniform draw spreads cluster centres evenly over the area
        // instead of bunching them at the middle. Clusters at the rim (q = 1) are half the size of
        // central ones.
        const double q = std::sqrt(random.next());
        const double size = (1 - 0.5 * q) * (26 + 26 * random.next());
        const double r1 = 6.3 * random.next();
        const double r2 = 6.3 * random.next();
        // The centres fill an ellipse with radii 92.4 and 60 around y 592.75, and inner clusters
        // are lifted by up to 10 units.
        const QPointF centre(220 * 0.42 * q * std::cos(theta), 592.75 + 150 * 0.4 * q * std::sin(theta) - 10 * (1 - q));
        QPolygonF leaves;
        for (int j = 0; j < 18; ++j) {
            const double b = 2 * std::numbers::pi * j / 18;
            const double s = size * (1 + 0.18 * std::sin(r1 + 3 * b) + 0.1 * std::sin(r2 + 5 * b) + (random.next() - 0.5) * 0.2);
            // Each cluster is an 18-point ring with a wobbly radius, squashed to 82% of its
            // height.
            leaves << centre + QPointF(std::cos(b) * s, 0.82 * std::sin(b) * s);
        }
        path.addPolygon(leaves);
        path.closeSubpath();
    }
    return path;
}

QPainterPath grass(ParkMiller &random)
{
    Outline::crown(random, 170, 190);   // drawn but never painted; its draws stay in the sequence
    QPainterPath blades;
    blades.setFillRule(Qt::WindingFill);
    for (double x = -10; x < 1450;) {
        const double u1 = random.next();
        const double u2 = random.next();
        const double u3 = random.next();
        // n is 0 at x = 720 and 1 at either edge. Blades are therefore 7.2 to 15.6 units tall in
        // the middle and 49.2 to 106.6 at the sides.
        const double n = std::pow(std::abs(x - 720) / 720, 1.6);
        const double height = (0.6 + 0.7 * u1) * (70 * n + 12);
        const double lean = (u2 - 0.5) * 18;
        const double half = (2 + 2.5 * u3) / 2;
        // Each blade is a closed sliver based on y = 900. It rises along one quadratic to a tip
        // shifted by `lean` and comes back down along the other.
        blades.moveTo(x - half, 900);
        blades.quadTo(x + 0.3 * lean, 900 - 0.6 * height, x + lean, 900 - height);
        blades.quadTo(x + 0.3 * lean + 1, 900 - 0.6 * height, x + half, 900);
        blades.closeSubpath();
        x += 3 + 5 * random.next();
    }
    return blades;
}

}

namespace SummerMeadow {

QImage painted(const QSize &pixels, bool dark)
{
    Canvas canvas(pixels);
    ParkMiller random(41);
    const Rgba ink = dark ? Rgba{0.08f, 0.05f, 0.03f} : Rgba{0.52f, 0.42f, 0.29f};
    const Palette::Sky sky = *Mood::sun().palette(dark ? Appearance::DarkAqua : Appearance::Aqua).sky;
    const Rgba horizon = Canvas::between(sky.top, sky.bottom, 0.7f);

    if (dark)
        canvas.over(canvas.ellipse(QRectF(500, 380, 1300, 420), Rgba{0.85f, 0.52f, 0.24f, 0.45f}, 55));
    canvas.over(canvas.hillBand(farHills, 760, ink, dark ? 0.3 : 0.1, 6));
    canvas.over(canvas.hillBand(nearHills, 800, ink, dark ? 0.45 : 0.15, 3));
    canvas.layered(groves(random, dark), ink, canvas.picture());

    QPainterPath haze;
    haze.addRect(0, 600, 1440, 150);
    const QLinearGradient hazeGradient = canvas.verticalGradient(
        {{0, horizon.withAlpha(0)}, {0.6, horizon.withAlpha(dark ? 0.35f : 0.5f)}, {1, horizon.withAlpha(0)}}, 600, 750);
    canvas.over(canvas.filled(canvas.design().map(haze), hazeGradient, 8));

    canvas.erase(canvas.topMask(0.97, 0.7, 0.35, 0.25, 0.58, 0.72));

    // The ground polygon overshoots to x −20 and 1460 and down to y 920, so its edges lie outside
    // the design area.
    QPolygonF ground{QPointF(-20, 792)};
    double groundTop = meadowGround(0);
    for (double x : Canvas::steps(0, 1460, 10)) {
        ground << QPointF(x, meadowGround(std::min(x, 1440.0)));
        // groundTop keeps the highest ground inside 0…1440, and the earth gradient starts there.
        if (x <= 1440)
            groundTop = std::min(groundTop, meadowGround(x));
    }
    ground << QPointF(1460, 920) << QPointF(-20, 920);
    const QList<GradientStop> earth =
        dark ? QList<GradientStop>{{0, {0.2f, 0.13f, 0.085f, 0.92f}}, {1, {0.15f, 0.1f, 0.07f, 0.92f}}}
             : QList<GradientStop>{{0, {0.95f, 0.87f, 0.7f, 0.92f}}, {1, {0.93f, 0.84f, 0.66f, 0.92f}}};
    canvas.over(canvas.filled(canvas.design().map(Canvas::shape(ground)), canvas.verticalGradient(earth, groundTop, 920),
                              0.75));

    // Offsets from the trunk keep the tree's proportions (height factor) while its place follows the width.
    const QPainterPath tree =
        QTransform(canvas.sy(), 0, 0, canvas.sy(), canvas.sx() * kLoneTreeX, 0).map(loneTree());
    // The tree is filled twice: first solid in the horizon colour, then with the ink shade over
    // it.
    canvas.over(canvas.filled(tree, horizon.toColor(), 0.75));
    const double v = dark ? 0.7 : 0.3;
    // The shade spans the scaled tree's bounds. It reaches full v at the trunk's base, which is
    // 0.7 at night and 0.3 by day.
    const QRectF crown = tree.boundingRect();
    QLinearGradient shade(0, crown.top(), 0, crown.bottom());
    shade.setColorAt(0, ink.withAlpha(float(0.45 * v)).toColor());
    shade.setColorAt(0.55, ink.withAlpha(float(0.8 * v)).toColor());
    shade.setColorAt(1, ink.withAlpha(float(v)).toColor());
    canvas.over(canvas.filled(tree, shade, 0.75));

    // The grass comes last, over the tree. Its draws follow the groves' draws in the shared
    // sequence.
    canvas.over(canvas.filled(canvas.design().map(grass(random)), ink.withAlpha(dark ? 0.55f : 0.22f).toColor(), 1.5));

    canvas.calmBehindText();
    return canvas.result();
}

}
