/*
 * Keeps an offscreen picture of the viewport's text with the fade applied, together with the
 * region that is stale. paint rebuilds the picture when its size or pixel ratio changes. It then
 * redraws only the stale parts inside the requested area, through the caller's draw callback, and
 * fades them. Finally it copies the area onto the target. Stale parts outside the area stay stale
 * until a later paint shows them.
 */
#include "ui/editor/FadedText.h"

#include <QLinearGradient>
#include <QPainter>

void FadedText::setStops(const QGradientStops &stops)
{
    m_stops = stops;
    invalidateAll();
}

void FadedText::paint(QPainter &target, const QRect &area, const QSize &size, qreal ratio,
                      const std::function<void(QPainter &, const QRect &)> &draw)
{
    const QSize pixels = size * ratio;
    // A new size or pixel ratio leaves no usable pixels, so everything becomes stale.
    if (m_image.size() != pixels || m_image.devicePixelRatio() != ratio) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(ratio);
        m_all = true;
    }
    // Stale parts are kept within the viewport, so regions beyond it never accumulate.
    const QRegion stale = m_all ? QRegion(QRect(QPoint(), size)) : m_stale.intersected(QRect(QPoint(), size));
    // Only what is stale and about to be shown is drawn now.
    const QRegion now = stale.intersected(area);
    // For example, with the stale region at y 0..100 and the area at 50..200, only 50..100 is
    // drawn now, and 0..50 stays stale.
    if (!now.isEmpty()) {
        QPainter painter(&m_image);
        for (const QRect &rect : now) {
            painter.setClipRect(rect);
            // Cleared to transparent first; otherwise the new text would be drawn over the old
            // pixels.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(rect, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            draw(painter, rect);
            // Faded after drawing, because the fade scales what is already in the picture.
            fade(painter, rect, size.height());
        }
    }
    m_stale = stale.subtracted(now);
    m_all = false;
    // The source rectangle is in device pixels; the target area is in viewport points.
    target.drawImage(area, m_image, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

void FadedText::fade(QPainter &painter, const QRect &area, qreal height) const
{
    painter.save();
    // DestinationIn keeps the existing pixels scaled by the gradient's alpha.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient fade(0, 0, 0, height);
    fade.setStops(m_stops);
    // Between two opaque stops (and beyond an opaque end) the fade changes
    // nothing: only the bands that fade are filled.
    QGradientStops stops = m_stops;
    // Padded with the end stops at 0 and 1, so the bands cover the whole height. m_stops must not
    // be empty; the view paints through this class only when it has stops.
    stops.prepend({0, m_stops.first().second});
    stops.append({1, m_stops.last().second});
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        if (stops[i].second.alpha() == 255 && stops[i + 1].second.alpha() == 255)
            continue;
        // With stops (0, transparent), (0.2, opaque) and a height of 500, the band 0..100 is
        // filled, and 100..500 is skipped because both of its ends are opaque.
        const QRectF band(area.left(), stops[i].first * height, area.width(), (stops[i + 1].first - stops[i].first) * height);
        painter.fillRect(band.intersected(QRectF(area)), fade);
    }
    painter.restore();
}
