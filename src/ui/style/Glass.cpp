/*
 * Paints a translucent rounded panel: a dark or light tint depending on whether the appearance is
 * DarkAqua, with a 1 px outline. save and restore leave the caller's painter settings unchanged.
 */
#include "Glass.h"

#include <QPainter>
#include <QPainterPath>

namespace Glass {

void paint(QPainter &painter, const QRectF &rect, qreal radius, Appearance appearance)
{
    const bool dark = appearance == Appearance::DarkAqua;
    QPainterPath glass;
    glass.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(glass, dark ? QColor(20, 24, 32, 110) : QColor(255, 255, 255, 120));
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 28), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(glass);
    painter.restore();
}

}
