/*
 * Float layers over a window of the picture. Each layer takes a transparent buffer from
 * LayerMemory and is painted through QPainter in picture coordinates. Layers then combine by
 * premultiplied source-over or erase over the intersection of their areas, and argb32 finally
 * rounds the result to 8 bits. Layers with different areas line up by picture pixel, because each
 * image index is the picture coordinate minus that layer's area top-left.
 */
#include "Layer.h"

#include "FloatBlur.h"
#include "FloatPixel.h"
#include "LayerMemory.h"

#include <QPainter>

namespace {

// Calls `each(target, source)` for every pixel where both layers overlap.
template<typename Each>
void overlap(QImage &target, const QRect &targetArea, const QImage &source, const QRect &sourceArea, Each each)
{
    const QRect shared = targetArea & sourceArea;
    if (shared.isEmpty())
        return;
    for (int y = shared.top(); y <= shared.bottom(); ++y) {
        // Picture row y is image row y − area.top(), and columns work the same way. For example, a
        // target whose area starts at (10, 20) holds picture pixel (15, 25) at column 5 of row 5.
        auto *t = reinterpret_cast<FloatPixel *>(target.scanLine(y - targetArea.top())) + (shared.left() - targetArea.left());
        auto *s = reinterpret_cast<const FloatPixel *>(source.constScanLine(y - sourceArea.top()))
                  + (shared.left() - sourceArea.left());
        for (int x = 0; x < shared.width(); ++x)
            each(t[x], s[x]);
    }
}

}

Layer::Layer(LayerMemory &memory, const QRect &area)
    : m_memory(&memory)
    , m_area(area)
    , m_image(memory.image(area.size()))
{
}

Layer Layer::stacked(const Layer &bottom, const Layer &top)
{
    // The union starts transparent, so compositing bottom and then top gives top over bottom.
    // Source-over is not symmetric, so swapping these two calls changes the result.
    Layer both(*bottom.m_memory, bottom.m_area | top.m_area);
    both.over(bottom);
    both.over(top);
    return both;
}

void Layer::draw(const QRect &clip, const std::function<void(QPainter &)> &draw)
{
    // An empty area gives a null image, and drawing then does nothing.
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The translation lets callers draw in picture pixels. The clip is set after it, so `clip` is
    // also in picture pixels.
    painter.translate(-m_area.topLeft());
    painter.setClipRect(clip);
    draw(painter);
}

void Layer::blur(double sigmaPixels)
{
    // The scratch room of 2 × strip × height pixels is kept in LayerMemory and reused by every
    // blur of the picture.
    if (!m_image.isNull() && sigmaPixels > 0)
        FloatBlur::blur(m_image, sigmaPixels, m_memory->scratch(FloatBlur::scratchPixels(m_image.height())));
}

void Layer::over(const Layer &top)
{
    // This is premultiplied source-over: t = s + t·(1 − αs). For example, s = (0.5, 0, 0, 0.5)
    // over t = (0, 0, 1, 1) gives (0.5, 0, 0.5, 1).
    overlap(m_image, m_area, top.m_image, top.m_area, [](FloatPixel &t, const FloatPixel &s) { t = s + t * (1 - s[3]); });
}

void Layer::erase(const Layer &mask)
{
    // Every channel is scaled by the mask's transparency. Where the mask is opaque the layer drops
    // to zero, and outside the mask's area it is untouched.
    overlap(m_image, m_area, mask.m_image, mask.m_area, [](FloatPixel &t, const FloatPixel &s) { t *= 1 - s[3]; });
}

void Layer::multiply(float factor)
{
    for (int y = 0; y < m_image.height(); ++y) {
        auto *line = reinterpret_cast<FloatPixel *>(m_image.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x)
            line[x] *= factor;
    }
}

QImage Layer::argb32() const
{
    typedef int Channels __attribute__((vector_size(16)));
    QImage result(m_image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < m_image.height(); ++y) {
        const auto *in = reinterpret_cast<const FloatPixel *>(m_image.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x) {
            // Blurs leave tiny negative values and rounding can lift a colour above its alpha.
            const FloatPixel p = in[x];
            const float a = p[3] < 0 ? 0 : p[3] > 1 ? 1 : p[3];
            const FloatPixel alpha = {a, a, a, a};
            // Alpha is clamped to 0…1 first. Each channel is then capped at that alpha, which
            // keeps colour ≤ alpha as premultiplied ARGB requires, and finally anything negative
            // is raised to zero.
            FloatPixel clamped = p > alpha ? alpha : p;
            clamped = clamped < 0 ? FloatPixel{0, 0, 0, 0} : clamped;
            // Adding 0.5 before the truncating conversion rounds to nearest, so 0.5 becomes 0.5 ×
            // 255 + 0.5 = 128.
            const Channels c = __builtin_convertvector(clamped * 255.0f + 0.5f, Channels);
            out[x] = qRgba(c[0], c[1], c[2], c[3]);
        }
    }
    return result;
}
