/*
 * Draws the glyph as stroked paths and a filled caret, scaled from an 18-unit grid to the
 * rectangle's width, and renders it into a transparent square image.
 */
#include "BrandMark.h"

#include <QPainter>
#include <QPainterPath>

namespace BrandMark {

void draw(QPainter &painter, const QRectF &rect, const QColor &color,
          const std::optional<QColor> &caretColor, qreal weight)
{
    // One grid unit comes from the width alone, so the height is not consulted; for example, width
    // 36 gives u = 2.
    const qreal u = rect.width() / 18.0;
    // Grid y grows upwards from the rectangle's bottom edge.
    auto at = [&](qreal x, qreal y) { return QPointF(rect.left() + x * u, rect.bottom() - y * u); };

    QPainterPath path;
    path.moveTo(at(2, 3.6));
    path.lineTo(at(2, 11.55));
    path.moveTo(at(2, 9.3));
    path.cubicTo(at(2, 11), at(3.001, 11.9), at(4.275, 11.9));
    path.cubicTo(at(5.549, 11.9), at(6.55, 11), at(6.55, 9.3));
    path.lineTo(at(6.55, 3.6));
    path.moveTo(at(6.55, 9.3));
    path.cubicTo(at(6.55, 11), at(7.551, 11.9), at(8.825, 11.9));
    path.cubicTo(at(10.099, 11.9), at(11.1, 11), at(11.1, 9.3));
    path.lineTo(at(11.1, 3.6));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke scales with the unit, so weight 1 at u = 2 gives a 3-pixel pen; round caps end
    // the open strokes of the letter.
    QPen pen(color, weight * 1.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    // The caret's top edge lies at grid y 15.5, so the 13.8-unit bar reaches down to y 1.7; its
    // corner radius is half its 1.5-unit width, which rounds both ends fully.
    const QPointF caretTopLeft = at(14.75, 1.7 + 13.8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(caretColor.value_or(color));
    painter.drawRoundedRect(QRectF(caretTopLeft, QSizeF(1.5 * u, 13.8 * u)), 0.75 * u, 0.75 * u);
    painter.restore();
}

QImage image(int pixels, const QColor &color)
{
    QImage result(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // The image is filled with transparent first, so only the glyph's pixels are painted.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    draw(painter, QRectF(0, 0, pixels, pixels), color);
    return result;
}

}
