/*
 * Implements Canvas: geometry given in design units is mapped to pixel paths, drawn into layers
 * taken from m_memory, blurred with σ scaled by sy, and composited into m_picture. layerFor()
 * sizes each layer to the drawn bounds clipped to the picture, plus room for the blur. Recipes
 * build layers with ellipse(), hillBand(), layered() or topMask(), apply them with over() or
 * erase(), finish with calmBehindText(), and read result().
 */
#include "Canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <map>

Canvas::Canvas(const QSize &pixels)
    : m_memory(pixels)
    , m_sx(pixels.width() / designWidth)
    , m_sy(pixels.height() / designHeight)
    , m_picture(m_memory, QRect(QPoint(0, 0), pixels))
{
}

QList<double> Canvas::steps(double from, double to, double by)
{
    QList<double> values;
    // With `by` > 0 and `from` ≥ `to`, the list is just {to}. steps(0, 1460, 10) gives 0, 10, …,
    // 1450, 1460.
    for (double x = from; by > 0 ? x < to : x > to; x += by)
        values << x;
    // Appended after the loop, so the last value is exactly `to` whatever the rounding of the
    // sums.
    values << to;
    return values;
}

Rgba Canvas::between(const Rgba &from, const Rgba &to, float f)
{
    // Alpha is always 1, whatever the alphas of the inputs.
    return {from.r + f * (to.r - from.r), from.g + f * (to.g - from.g), from.b + f * (to.b - from.b), 1};
}

QPainterPath Canvas::shape(const QPolygonF &polygon)
{
    QPainterPath path;
    // Winding fill keeps overlapping parts of a self-intersecting outline filled instead of cut
    // out.
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

Layer Canvas::layerFor(const QRectF &bounds, double sigma) const
{
    const QRect drawn = bounds.toAlignedRect() & rect();
    if (drawn.isEmpty())
        return layer(QRect());
    // Three σ, converted to pixels by sy, covers where the Gaussian still matters, and +1 absorbs
    // rounding. σ 10 at sy 2 gives 61 pixels on each side. The room is not clipped to the picture.
    const int room = int(std::ceil(3 * sigma * m_sy)) + 1;
    return layer(drawn.adjusted(-room, -room, room, room));
}

Layer Canvas::filled(const QPainterPath &path, const QBrush &brush, double sigma) const
{
    Layer layer = layerFor(path.boundingRect(), sigma);
    layer.draw(rect(), [&](QPainter &painter) { painter.fillPath(path, brush); });
    layer.blur(sigma * m_sy);
    return layer;
}

Layer Canvas::ellipse(const QRectF &box, const Rgba &colour, double sigma) const
{
    QPainterPath path;
    path.addEllipse(box);
    return filled(design().map(path), colour.toColor(), sigma);
}

QLinearGradient Canvas::verticalGradient(const QList<GradientStop> &stops, double top, double bottom) const
{
    // Only y matters for a vertical gradient, so x stays 0. Each stop's `at` is a fraction between
    // `top` and `bottom`.
    QLinearGradient gradient(0, top * m_sy, 0, bottom * m_sy);
    for (const GradientStop &stop : stops)
        gradient.setColorAt(stop.at, stop.colour.toColor());
    return gradient;
}

QPainterPath Canvas::treePath(const Tree &tree) const
{
    QTransform place;
    if (tree.fit) {
        const QRectF box = tree.outline.boundingRect();
        // A fitted outline has its bounding box moved to the origin and stretched to w × h design
        // units.
        place = QTransform::fromTranslate(-box.x(), -box.y()) * QTransform::fromScale(tree.w / box.width(), tree.h / box.height());
    }
    // Scaling by sy alone keeps the outline undistorted. The x offset puts the centre at
    // sx·(origin.x + w/2): with sx 1.5, sy 1, w 40 and origin.x 100, the translation is 160 and
    // the centre 180 = 1.5·120.
    place *= QTransform::fromScale(m_sy, m_sy)
             * QTransform::fromTranslate(m_sx * tree.origin.x() + (m_sx - m_sy) * tree.w / 2, m_sy * tree.origin.y());
    return place.map(shape(tree.outline));
}

void Canvas::paint(QPainter &painter, const Tree &tree, const Rgba &ink) const
{
    // The gradient runs from faint at the top (0.3 of alpha for fitted trees, 0.25 otherwise) to
    // full alpha at the base.
    const double faint = (tree.fit ? 0.3 : 0.25) * tree.alpha;
    const QLinearGradient gradient =
        verticalGradient({{0, ink.withAlpha(float(faint))}, {0.5, ink.withAlpha(float(0.7 * tree.alpha))},
                          {1, ink.withAlpha(float(tree.alpha))}},
                         tree.origin.y(), tree.origin.y() + tree.h);
    painter.fillPath(treePath(tree), gradient);
}

namespace {

// Trees that share one exact blur value, with the union of their pixel bounds.
struct Group
{
    QList<const Tree *> trees;
    QRectF bounds;
};

// Softest first.
std::map<double, Group, std::greater<>> groupsOf(const Canvas &canvas, const QList<Tree> &trees)
{
    // Descending keys, so iteration gives the highest blur first. The pointers refer into `trees`
    // and stay valid only while that list does.
    std::map<double, Group, std::greater<>> groups;
    for (const Tree &tree : trees) {
        Group &group = groups[tree.blur];
        group.trees << &tree;
        group.bounds |= canvas.treePath(tree).boundingRect();
    }
    return groups;
}

}

Layer Canvas::layered(const QList<Tree> &trees, const Rgba &ink) const
{
    QRect all;
    // A first pass unions every group's padded area, so the result layer covers all of them,
    // including their blur room.
    for (const auto &[blur, group] : groupsOf(*this, trees))
        all |= layerFor(group.bounds, blur * 0.5).area();
    Layer result = layer(all);
    layered(trees, ink, result);
    return result;
}

void Canvas::layered(const QList<Tree> &trees, const Rgba &ink, Layer &onto) const
{
    // Each group is drawn into its own layer and blurred once, then composited in order, so
    // sharper groups end up above softer ones.
    for (const auto &[blur, group] : groupsOf(*this, trees)) {
        Layer layer = layerFor(group.bounds, blur * 0.5);
        layer.draw(rect(), [&](QPainter &painter) {
            for (const Tree *tree : group.trees)
                paint(painter, *tree, ink);
        });
        layer.blur(blur * 0.5 * m_sy);
        onto.over(layer);
    }
}

Layer Canvas::hillBand(const std::function<double(double)> &line, double bottom, const Rgba &colour, double alpha,
                       double blur) const
{
    // The band reaches from x −20 to 1460, beyond the 0–1440 design width. `line` is only
    // evaluated within 0–1440, the points outside repeating its end values.
    QPolygonF band{QPointF(-20, line(0))};
    for (double x : steps(0, 1460, 10))
        band << QPointF(x, line(std::min(x, designWidth)));
    band << QPointF(1460, bottom) << QPointF(-20, bottom);
    return filled(design().map(shape(band)), colour.withAlpha(float(alpha)).toColor(), blur * 0.5);
}

Layer Canvas::topMask(double a0, double a1, double at1, double a2, double at2, double fadedAt) const
{
    // Each stop sets its own alpha on this black. The last stop stays fully transparent.
    const Rgba black{0, 0, 0, 0};
    const QLinearGradient gradient = verticalGradient({{0, black.withAlpha(float(a0))},
                                                       {at1, black.withAlpha(float(a1))},
                                                       {at2, black.withAlpha(float(a2))},
                                                       {fadedAt, black}},
                                                      0, designHeight);
    // Below `fadedAt` the mask is empty and erases nothing.
    const QRect faded(0, 0, rect().width(), int(std::ceil(fadedAt * designHeight * m_sy)) + 1);
    // The mask covers only the rows above where it has faded out.
    Layer mask = layer(faded & rect());
    mask.draw(rect(), [&](QPainter &painter) { painter.fillRect(faded, gradient); });
    return mask;
}

void Canvas::calmBehindText()
{
    // The ellipse is centred at x 720, half the design width, with σ 60 and alpha 0.5.
    erase(ellipse(QRectF(220, 40, 1000, 560), Rgba{0.5f, 0.5f, 0.5f, 0.5f}, 60));
}

QImage Canvas::result() const
{
    return m_picture.argb32();
}
