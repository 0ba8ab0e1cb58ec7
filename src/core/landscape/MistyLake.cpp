/*
 * Paints the lake back to front onto a Canvas. The order is: night glow, light shafts, two hill
 * bands, then the shore of trees and a bank strip. Next come an erase by canvas.topMask, then the
 * water, the shore's reflection, a veil and mist. Shapes are built in design units and mapped to
 * pixels through canvas.design() or the sx and sy scales. The generator is seeded with 31 and used
 * only by shoreTrees, so the shore's shapes depend only on the order of its draws.
 */
#include "MistyLake.h"

#include "Canvas.h"
#include "Outline.h"
#include "ParkMiller.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// This is the y of the water surface in design units. Shore trees stand on it, the water fill
// starts at it and the reflection is mirrored about it.
constexpr double kWaterline = 650;

double farHills(double x)
{
    // Y grows downwards, so the −34·x/1440 term raises the far ridge by 34 units from the left
    // edge to the right.
    return 478 + 46 * std::sin(x / 260 + 0.6) + 22 * std::sin(x / 97 + 2) - 34 * x / 1440;
}

double nearHills(double x)
{
    return 566 + 28 * std::sin(x / 180 + 2.2) + 10 * std::sin(x / 61);
}

QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// Three soft bands of light slanting down through the air, in one layer.
Layer lightShafts(const Canvas &canvas, const Rgba &ink, bool dark)
{
    struct Shaft
    {
        double x, W;
    };
    static constexpr Shaft shafts[] = {{180, 220}, {760, 300}, {1180, 180}};
    QList<Layer> drawn;
    QRect all;
    for (const Shaft &shaft : shafts) {
        QTransform place;
        // Qt applies these in reverse to points: a point is rotated first, then scaled to pixels,
        // then moved to the shaft's x.
        place.translate(canvas.sx() * shaft.x, 0);
        place.scale(canvas.sx(), canvas.sy());
        place.rotateRadians(0.10471975511965977);
        const QRectF band(-50, -50, shaft.W + 100, 660);
        Layer layer = canvas.layerFor(place.mapRect(band), 0);
        layer.draw(canvas.rect(), [&](QPainter &painter) {
            painter.setTransform(place, true);
            // The clip is given in band units because the transform is already combined, so both
            // gradients stop at the band's 50-unit margins.
            painter.setClipRect(band, Qt::IntersectClip);
            QLinearGradient light(0, -50, 0, 610);
            light.setColorAt(0, ink.withAlpha(0).toColor());
            light.setColorAt(0.6, ink.withAlpha(dark ? 0.25f : 0.07f).toColor());
            light.setColorAt(1, ink.withAlpha(0).toColor());
            painter.fillRect(band, light);
            // Soft left and right edges.
            const double soft = 100 / (shaft.W + 100);
            QLinearGradient edges(band.left(), 0, band.right(), 0);
            edges.setColorAt(0, QColor::fromRgbF(0.5, 0.5, 0.5, 0));
            edges.setColorAt(soft, QColor::fromRgbF(0.5, 0.5, 0.5, 1));
            edges.setColorAt(1 - soft, QColor::fromRgbF(0.5, 0.5, 0.5, 1));
            edges.setColorAt(1, QColor::fromRgbF(0.5, 0.5, 0.5, 0));
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(band, edges);
        });
        all |= layer.area();
        drawn << layer;
    }
    // The three shafts are merged into one layer that covers the union of their areas.
    Layer shared = canvas.layer(all);
    for (const Layer &layer : drawn)
        shared.over(layer);
    return shared;
}

QList<Tree> shoreTrees(ParkMiller &random, bool dark)
{
    struct Found
    {
        double x, d;
        QPolygonF outline;
        double width, height;
    };
    QList<Found> found;
    // Trees are placed every 6 to 15 units from −20 to beyond 1460, overhanging both edges. The
    // `kind` draw picks a broad crown for 58% of trees, a narrow crown for 12% and a spruce for
    // 30%.
    for (double x = -20; x < 1460;) {
        const double kind = random.next();
        const double d = random.next();
        const double a = random.next();
        const double b = random.next();
        Found f{x, d, {}, 0, 0};
        if (kind < 0.58) {
            f.width = 34 + 46 * a;
            f.height = f.width * (0.8 + 0.5 * b);
            f.outline = Outline::crown(random, f.width, f.height);
        } else if (kind < 0.7) {
            f.width = 14 + 10 * a;
            f.height = 70 + 50 * b;
            f.outline = Outline::crown(random, f.width, f.height);
        } else {
            // Only spruces take this fifth draw, so each tree's kind shifts every later draw.
            const double c = random.next();
            f.height = 45 + 70 * a;
            f.width = f.height * (0.32 + 0.1 * b);
            f.outline = Outline::spruce(random, 12 + int(std::floor(5 * c)), f.width, f.height, 0.05);
        }
        // Depth d scales a tree by a factor between 0.8 and 1.25.
        const double size = 0.8 + 0.45 * d;
        f.width *= size;
        f.height *= size;
        found << f;
        x += 6 + 9 * random.next();
    }
    // Trees are sorted deepest first, so nearer trees come later in the list. The stable sort
    // keeps equal depths in placement order. The origin draws below are taken in this sorted
    // order.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.d > b.d; });
    QList<Tree> trees;
    for (const Found &f : found) {
        Tree tree;
        tree.outline = f.outline;
        // The box's bottom lands 3 to 6 units below the waterline.
        tree.origin = QPointF(f.x - f.width / 2, kWaterline - f.height + 3 + 3 * random.next());
        tree.w = f.width;
        tree.h = f.height;
        tree.fit = true;
        // Deeper trees are fainter and blurrier. At d = 1 the alpha is halved and the blur is 5;
        // at d = 0 the alpha is full and the blur is 1.5.
        tree.alpha = (1 - 0.5 * f.d) * (dark ? 0.6 : 0.24);
        tree.blur = 3.5 * f.d + 1.5;
        trees << tree;
    }
    return trees;
}

// The shore mirrored about the waterline, softened and faint.
Layer reflection(const Canvas &canvas, const Layer &shore)
{
    // This maps y to 2·waterline·sy − y, which flips the picture about the waterline in pixels and
    // leaves x unchanged.
    const QTransform mirror(1, 0, 0, -1, 0, 2 * kWaterline * canvas.sy());
    Layer layer = canvas.layerFor(mirror.mapRect(QRectF(shore.area())), 3);
    layer.draw(canvas.rect(), [&](QPainter &painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(mirror, true);
        // Drawing at the shore area's top-left places the image in picture coordinates before the
        // mirror applies.
        painter.drawImage(shore.area().topLeft(), shore.image());
    });
    layer.blur(3 * canvas.sy());
    // Scaling all four channels keeps the premultiplied pixels consistent while fading the
    // reflection to 45%.
    layer.multiply(0.45f);
    return layer;
}

}

namespace MistyLake {

QImage painted(const QSize &pixels, bool dark)
{
    Canvas canvas(pixels);
    ParkMiller random(31);
    const Rgba ink = dark ? Rgba{0.025f, 0.035f, 0.05f} : Rgba{0.33f, 0.38f, 0.44f};
    const QTransform design = canvas.design();

    if (dark)
        canvas.over(canvas.ellipse(QRectF(-180, 380, 1800, 360), Rgba{0.19f, 0.22f, 0.27f, 0.6f}, 45));
    canvas.over(lightShafts(canvas, ink, dark));
    canvas.over(canvas.hillBand(farHills, kWaterline, ink, dark ? 0.3 : 0.1, 6));
    canvas.over(canvas.hillBand(nearHills, kWaterline, ink, dark ? 0.42 : 0.16, 3));

    const float base = dark ? 0.6f : 0.24f;
    const Layer trees = canvas.layered(shoreTrees(random, dark), ink);
    // The bank strip is stacked over the trees in one layer, so the same shore is both composited
    // and mirrored.
    const Layer shore = Layer::stacked(trees, canvas.filled(design.map(rect(-20, 636, 1480, 16)), ink.withAlpha(base).toColor(), 1));
    canvas.over(shore);

    // This erase reaches only what has been painted so far. The water, reflection, veil and mist
    // come afterwards and are not cut.
    canvas.erase(canvas.topMask(0.97, 0.75, 0.3, 0.3, 0.52, 0.7));

    const Rgba waterTop = dark ? Rgba{0.125f, 0.145f, 0.18f, 0.95f} : Rgba{0.875f, 0.895f, 0.92f, 0.95f};
    const Rgba waterBottom = dark ? Rgba{0.085f, 0.1f, 0.13f, 0.9f} : Rgba{0.8f, 0.83f, 0.865f, 0.9f};
    canvas.over(canvas.filled(design.map(rect(0, kWaterline, 1440, 250)),
                              canvas.verticalGradient({{0, waterTop}, {1, waterBottom}}, kWaterline, 900), 0.75));

    canvas.over(reflection(canvas, shore));

    const Rgba veil = Canvas::between(waterTop, waterBottom, 0.6f);
    // The veil fades from transparent at 670 to 0.95 alpha at 810 over the lower water.
    canvas.over(canvas.filled(design.map(rect(0, 670, 1440, 140)),
                              canvas.verticalGradient({{0, veil.withAlpha(0)}, {1, veil.withAlpha(0.95f)}}, 670, 810), 0));

    const Rgba mist = dark ? Rgba{0.17f, 0.19f, 0.23f} : Rgba{0.93f, 0.94f, 0.955f};
    canvas.over(canvas.filled(design.map(rect(-100, 580, 1640, 120)),
                              canvas.verticalGradient({{0, mist.withAlpha(0)}, {0.55, mist.withAlpha(dark ? 0.5f : 0.65f)},
                                                       {1, mist.withAlpha(0)}},
                                                      580, 700),
                              6));

    canvas.calmBehindText();
    return canvas.result();
}

}
