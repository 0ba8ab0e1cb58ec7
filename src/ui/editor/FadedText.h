#pragma once

#include <QGradient>
#include <QImage>
#include <QRegion>
#include <functional>

class QPainter;

// The writing view's text with its fade, kept as one picture of the
// viewport. A scene moving beneath the text repaints the view many times a
// second; each time the picture is laid down again instead of laying out
// and drawing the text. Whatever changes the text's look marks its part
// stale, and only stale parts are drawn again.
class FadedText
{
public:
    // Alpha stops over the view's height; none draws the text plainly.
    const QGradientStops &stops() const { return m_stops; }
    void setStops(const QGradientStops &stops);

    void invalidate(const QRect &area) { m_stale += area; }
    void invalidateAll() { m_stale = QRect(QPoint(), m_image.size()); m_all = true; }

    // Lays the text over `area` of the view (`size` points at `ratio`),
    // drawing what is stale through `draw` (viewport coordinates) first.
    void paint(QPainter &target, const QRect &area, const QSize &size, qreal ratio,
               const std::function<void(QPainter &, const QRect &)> &draw);

private:
    void fade(QPainter &painter, const QRect &area, qreal height) const;

    QGradientStops m_stops;
    QImage m_image;
    QRegion m_stale;
    bool m_all = true;
};
