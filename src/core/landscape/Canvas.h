#pragma once

#include "Layer.h"
#include "LayerMemory.h"
#include "Tree.h"
#include "core/moods/Palette.h"

#include <QLinearGradient>
#include <QList>
#include <QSize>
#include <QTransform>
#include <functional>

class QBrush;
class QPainterPath;

struct GradientStop
{
    double at;
    Rgba colour;
};

// The drawing surface of a landscape: a design space of 1440 × 900 units
// (y down) mapped onto the picture's pixels, x by sx and y by sy, and the
// operations the recipes are written in. A softness of σ k means a
// Gaussian blur of k × sy pixels. Layers cover only what was drawn into
// them plus room for their blur, since most of a picture's many layers
// are small.
class Canvas
{
public:
    static constexpr double designWidth = 1440;
    static constexpr double designHeight = 900;

    explicit Canvas(const QSize &pixels);

    double sx() const { return m_sx; }
    double sy() const { return m_sy; }
    QRect rect() const { return m_picture.area(); }
    // An empty layer over `area` in pixels.
    Layer layer(const QRect &area) const { return Layer(m_memory, area); }
    QTransform design() const { return QTransform::fromScale(m_sx, m_sy); }

    // from, from + by, … and finally `to` (by is negative to count down).
    static QList<double> steps(double from, double to, double by);
    // The colour `f` of the way from `from` to `to`, opaque.
    static Rgba between(const Rgba &from, const Rgba &to, float f);
    // The polygon as a closed path filled by the nonzero winding rule.
    static QPainterPath shape(const QPolygonF &polygon);

    // An empty layer for drawing within `bounds` (pixels) that a blur of σ `sigma` will follow.
    Layer layerFor(const QRectF &bounds, double sigma) const;
    // `path` (pixels) filled with `brush`, blurred by σ `sigma`.
    Layer filled(const QPainterPath &path, const QBrush &brush, double sigma) const;
    // The ellipse in `box` (design units) filled with `colour`, blurred by σ `sigma`.
    Layer ellipse(const QRectF &box, const Rgba &colour, double sigma) const;
    // A vertical gradient from design y `top` to `bottom`, extended beyond both.
    QLinearGradient verticalGradient(const QList<GradientStop> &stops, double top, double bottom) const;

    // The tree's outline placed in pixels: its centre follows the width
    // factor while its shape is scaled by the height factor only.
    QPainterPath treePath(const Tree &tree) const;
    void paint(QPainter &painter, const Tree &tree, const Rgba &ink) const;
    // Trees grouped by softness, softest group first, each group blurred
    // and composited over the ones before.
    Layer layered(const QList<Tree> &trees, const Rgba &ink) const;
    // The same composited straight onto `onto`: source-over is associative,
    // so this equals compositing the layered trees over it, without
    // another layer the size of the forest.
    void layered(const QList<Tree> &trees, const Rgba &ink, Layer &onto) const;
    // The area under `line` down to `bottom`, as a blurred band.
    Layer hillBand(const std::function<double(double)> &line, double bottom, const Rgba &colour, double alpha,
                   double blur) const;
    // A black gradient fading from alpha a0 at the top to nothing at
    // `fadedAt` (fractions of the height), for erasing the sky.
    Layer topMask(double a0, double a1, double at1, double a2, double at2, double fadedAt) const;

    // The picture so far, and the steps that change it.
    Layer &picture() { return m_picture; }
    void over(const Layer &layer) { m_picture.over(layer); }
    void erase(const Layer &mask) { m_picture.erase(mask); }
    // Every picture's last step: a soft calm area behind the text.
    void calmBehindText();
    // The picture as 8-bit premultiplied ARGB.
    QImage result() const;

private:
    // Declared first so it goes last; pooled pixels are no part of the picture, hence mutable.
    mutable LayerMemory m_memory;
    double m_sx;
    double m_sy;
    Layer m_picture;
};
