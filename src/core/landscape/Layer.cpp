#include "Layer.h"

#include "FloatBlur.h"

#include <QPainter>

namespace {

// Calls `each(target, source, floats)` for every row where both layers overlap.
template<typename Each>
void overlapRows(QImage &target, const QRect &targetArea, const QImage &source, const QRect &sourceArea, Each each)
{
    const QRect shared = targetArea & sourceArea;
    if (shared.isEmpty())
        return;
    const int floats = shared.width() * 4;
    for (int y = shared.top(); y <= shared.bottom(); ++y) {
        auto *t = reinterpret_cast<float *>(target.scanLine(y - targetArea.top())) + (shared.left() - targetArea.left()) * 4;
        auto *s = reinterpret_cast<const float *>(source.constScanLine(y - sourceArea.top()))
                  + (shared.left() - sourceArea.left()) * 4;
        each(t, s, floats);
    }
}

}

Layer::Layer(const QRect &area)
    : m_area(area)
    , m_image(area.size(), QImage::Format_RGBA32FPx4_Premultiplied)
{
    m_image.fill(Qt::transparent);
}

Layer Layer::stacked(const Layer &bottom, const Layer &top)
{
    Layer both(bottom.m_area | top.m_area);
    both.over(bottom);
    both.over(top);
    return both;
}

void Layer::draw(const QRect &clip, const std::function<void(QPainter &)> &draw)
{
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-m_area.topLeft());
    painter.setClipRect(clip);
    draw(painter);
}

void Layer::blur(double sigmaPixels)
{
    FloatBlur::blur(m_image, sigmaPixels);
}

void Layer::over(const Layer &top)
{
    overlapRows(m_image, m_area, top.m_image, top.m_area, [](float *t, const float *s, int floats) {
        for (int k = 0; k < floats; k += 4) {
            const float keep = 1 - s[k + 3];
            for (int c = 0; c < 4; ++c)
                t[k + c] = s[k + c] + t[k + c] * keep;
        }
    });
}

void Layer::erase(const Layer &mask)
{
    overlapRows(m_image, m_area, mask.m_image, mask.m_area, [](float *t, const float *s, int floats) {
        for (int k = 0; k < floats; k += 4) {
            const float keep = 1 - s[k + 3];
            for (int c = 0; c < 4; ++c)
                t[k + c] *= keep;
        }
    });
}

void Layer::multiply(float factor)
{
    for (int y = 0; y < m_image.height(); ++y) {
        auto *line = reinterpret_cast<float *>(m_image.scanLine(y));
        for (int k = 0; k < m_image.width() * 4; ++k)
            line[k] *= factor;
    }
}
