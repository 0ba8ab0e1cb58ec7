#include "Outline.h"

#include "ParkMiller.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace Outline {

QPolygonF spruce(ParkMiller &random, int tiers, double W, double H, double trunk)
{
    const double cx = W / 2;
    QList<QPointF> left;
    QList<QPointF> right;
    for (int f = 1; f <= tiers; ++f) {
        const double step = double(f) / tiers;
        const double y = H * (0.93 * step + 0.03);
        const double half = cx * std::pow(step, 0.8);
        for (int t : {-1, 1}) {
            const double u1 = random.next();
            const double u2 = random.next();
            const double u3 = random.next();
            const double u4 = random.next();
            const double reach = half * (0.7 + 0.5 * u1);
            QList<QPointF> &side = t < 0 ? left : right;
            side << QPointF(cx + t * reach * (0.45 + 0.2 * u2), y - 0.03 * H)
                 << QPointF(cx + t * reach * (0.8 + 0.1 * u3), y - 0.004 * H)
                 << QPointF(cx + t * reach, y + 0.012 * H * (u4 + 0.5));
        }
    }
    QPolygonF polygon;
    polygon << QPointF(cx, 0) << right << QPointF(cx + W * trunk, H) << QPointF(cx - W * trunk, H);
    std::reverse(left.begin(), left.end());
    polygon << left;
    return polygon;
}

QPolygonF crown(ParkMiller &random, double W, double H)
{
    const double p1 = 6.3 * random.next();
    const double p2 = 6.3 * random.next();
    const double p3 = 6.3 * random.next();
    const double lean = (random.next() - 0.5) * 0.15;
    const double rx = W / 2;
    const double ry = 0.42 * H;
    const double floor = 0.8 * H;

    QPolygonF polygon;
    for (int i = 0; i < 44; ++i) {
        const double a = 2 * std::numbers::pi * i / 44;
        const double r = 1 + 0.13 * std::sin(p1 + 3 * a) + 0.08 * std::sin(p2 + 5 * a)
                         + 0.05 * std::sin(p3 + 9 * a) + (random.next() - 0.5) * 0.14;
        const double y = ry + ry * std::sin(a) * r;
        polygon << QPointF(rx + rx * std::cos(a) * r + lean * (ry - y), std::min(floor, y));
    }
    // max_element returns the first of equal greatest points.
    const qsizetype lowest = std::max_element(polygon.begin(), polygon.end(),
                                              [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); })
                             - polygon.begin();
    const QPolygonF trunk{QPointF(rx + 0.05 * W, floor), QPointF(rx + 0.05 * W, H), QPointF(rx - 0.05 * W, H),
                          QPointF(rx - 0.05 * W, floor)};
    for (qsizetype i = 0; i < trunk.size(); ++i)
        polygon.insert(lowest + i, trunk.at(i));
    return polygon;
}

}
