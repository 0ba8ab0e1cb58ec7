#pragma once

#include <QImage>
#include <QRect>
#include <functional>

class LayerMemory;
class QPainter;

// A float bitmap (premultiplied RGBA32FPx4) covering only `area` of a
// picture, in the picture's pixels. QPainter fills half-float images no
// faster than single-float ones (about 30 ms for two hundred trees at
// 1440 × 900 either way), and blurs and composites read floats directly. The area may reach past the picture's
// edges: drawing is clipped to the picture, but a blur needs room to spread
// into, or it would fold light back from the rim. Its pixels come from the
// picture's LayerMemory, which must outlive it.
class Layer
{
public:
    Layer(LayerMemory &memory, const QRect &area);

    // A layer covering both, with `top` composited over `bottom`.
    static Layer stacked(const Layer &bottom, const Layer &top);

    const QRect &area() const { return m_area; }
    const QImage &image() const { return m_image; }

    // Runs `draw` with a painter in picture pixels, antialiased, clipped to `clip`.
    void draw(const QRect &clip, const std::function<void(QPainter &)> &draw);
    void blur(double sigmaPixels);
    // Source-over: `top` is composited onto this where the two overlap.
    void over(const Layer &top);
    // Keeps this only where `mask` is transparent.
    void erase(const Layer &mask);
    void multiply(float factor);
    // The layer as 8-bit premultiplied ARGB.
    QImage argb32() const;

private:
    LayerMemory *m_memory = nullptr;
    QRect m_area;
    QImage m_image;
};
