/*
 * Draws a mood's symbol as antialiased strokes in a single colour, scaled to the shorter side of
 * the given rect and centred in it. The painter's state is saved before drawing and restored
 * after, so the caller's pen, brush and render hints are left as they were.
 */
#include "MoodSymbol.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace MoodSymbol {

void draw(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color)
{
    // Every size below is a fraction of s, so a 40×20 rect gives a symbol 20 units across,
    // centred.
    const qreal s = qMin(rect.width(), rect.height());
    const QPointF c = rect.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is 8.5 % of s but at least one unit: s = 20 gives 1.7, s = 10 gives 1.
    QPen pen(color, qMax<qreal>(1, s * 0.085), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    if (symbol == QLatin1String("snowflake")) {
        // Three lines through the centre at 90, 150 and 210 degrees make six arms; y is negated
        // because screen y grows downwards.
        for (int i = 0; i < 3; ++i) {
            const qreal a = qDegreesToRadians(90.0 + 60.0 * i);
            const QPointF d(std::cos(a) * s * 0.45, -std::sin(a) * s * 0.45);
            painter.drawLine(c - d, c + d);
            for (int end : {-1, 1}) {
                // Each arm gets a branch pair 62 % of the way out from the centre. At the far end
                // the angle is turned by pi, so on both ends the branches point outwards, 40
                // degrees to either side of the arm.
                const QPointF tip = c + d * end * 0.62;
                for (int side : {-1, 1}) {
                    const qreal b = a + (end > 0 ? 0 : M_PI) + side * qDegreesToRadians(40.0);
                    painter.drawLine(tip, tip + QPointF(std::cos(b), -std::sin(b)) * s * 0.16);
                }
            }
        }
    } else if (symbol == QLatin1String("cloud.rain")) {
        QPainterPath cloud;
        cloud.addEllipse(QPointF(c.x() - s * 0.17, c.y() - s * 0.08), s * 0.17, s * 0.15);
        cloud.addEllipse(QPointF(c.x() + s * 0.08, c.y() - s * 0.16), s * 0.22, s * 0.2);
        cloud.addRoundedRect(QRectF(c.x() - s * 0.38, c.y() - s * 0.1, s * 0.76, s * 0.2), s * 0.1, s * 0.1);
        // simplified() merges the two ellipses and the rounded bar into one outline, so their
        // overlaps are not stroked.
        painter.drawPath(cloud.simplified());
        for (int i = -1; i <= 1; ++i) {
            const QPointF top(c.x() + i * s * 0.18, c.y() + s * 0.2);
            // Three drops below the cloud, each 0.2 s long and leaning 0.06 s to the left.
            painter.drawLine(top, top + QPointF(-s * 0.06, s * 0.2));
        }
    } else if (symbol == QLatin1String("sun.max")) {
        painter.drawEllipse(c, s * 0.18, s * 0.18);
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(45.0 * i);
            const QPointF dir(std::cos(a), std::sin(a));
            // Eight rays at 45-degree steps run from 0.3 s to 0.44 s out, leaving a gap past the
            // disc of radius 0.18 s.
            painter.drawLine(c + dir * s * 0.3, c + dir * s * 0.44);
        }
    } else {
        painter.drawEllipse(c, s * 0.35, s * 0.35);
    }
    painter.restore();
}

}
