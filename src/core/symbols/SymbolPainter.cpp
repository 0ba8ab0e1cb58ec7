/*
 * Draws small line icons by name with QPainter. `draw` takes a square of the rectangle's shorter
 * side around its centre, sets an antialiased, round-capped pen whose width scales with that side
 * and no brush, then runs the drawing found by name, falling back to a plain circle for unknown
 * names. Each drawing places its points in units of the square through `Square`, so one drawing
 * serves any cell size. `known` lists the names the table holds.
 */
#include "SymbolPainter.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace SymbolPainter {

namespace {

// A square of side `s` around `c`; points are given in units of the side,
// (0, 0) being the centre and y growing downwards.
struct Square
{
    QPointF c;
    qreal s;

    // Example: with c at (18, 18) and s 36, at(0.5, 0) is (36, 18), the square's right edge.
    QPointF at(qreal x, qreal y) const { return c + QPointF(x * s, y * s); }
    QRectF rect(qreal x, qreal y, qreal w, qreal h) const { return QRectF(at(x, y), QSizeF(w * s, h * s)); }
};

using Drawing = void (*)(QPainter &, const Square &);

// Three lines through the centre at 90, 150 and 210 degrees make six arms; y is negated because it
// grows downwards.
void snowflake(QPainter &p, const Square &q)
{
    for (int i = 0; i < 3; ++i) {
        const qreal a = qDegreesToRadians(90.0 + 60.0 * i);
        const QPointF d(std::cos(a) * q.s * 0.45, -std::sin(a) * q.s * 0.45);
        p.drawLine(q.c - d, q.c + d);
        for (int end : {-1, 1}) {
            const QPointF tip = q.c + d * end * 0.62;
            for (int side : {-1, 1}) {
                // The far end adds π so each end's two branches splay outward along its own arm,
                // 40 degrees to either side, from 62% of the arm's length.
                const qreal b = a + (end > 0 ? 0 : M_PI) + side * qDegreesToRadians(40.0);
                p.drawLine(tip, tip + QPointF(std::cos(b), -std::sin(b)) * q.s * 0.16);
            }
        }
    }
}

void cloudRain(QPainter &p, const Square &q)
{
    QPainterPath cloud;
    cloud.addEllipse(q.at(-0.17, -0.08), q.s * 0.17, q.s * 0.15);
    cloud.addEllipse(q.at(0.08, -0.16), q.s * 0.22, q.s * 0.2);
    cloud.addRoundedRect(q.rect(-0.38, -0.1, 0.76, 0.2), q.s * 0.1, q.s * 0.1);
    // Simplifying merges the overlapping puffs and base into one outline, so their inner arcs are
    // not stroked.
    p.drawPath(cloud.simplified());
    // Three slanted strokes under the cloud at x −0.18, 0 and 0.18.
    for (int i = -1; i <= 1; ++i)
        p.drawLine(q.at(i * 0.18, 0.2), q.at(i * 0.18 - 0.06, 0.4));
}

void sunMax(QPainter &p, const Square &q)
{
    // A core of radius 0.18 and eight rays, one every 45 degrees, from 0.3 to 0.44 of the side.
    p.drawEllipse(q.c, q.s * 0.18, q.s * 0.18);
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(45.0 * i);
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(q.c + dir * q.s * 0.3, q.c + dir * q.s * 0.44);
    }
}

// A capital A standing on `baseline` at x, `height` tall (units of the side).
void letterA(QPainter &p, const Square &q, qreal x, qreal baseline, qreal height)
{
    // Each leg spreads 0.38 of the height sideways; the crossbar sits 35% up, 55% as wide as the
    // legs' spread.
    const qreal half = height * 0.38;
    p.drawPolyline(QPolygonF{q.at(x - half, baseline), q.at(x, baseline - height), q.at(x + half, baseline)});
    p.drawLine(q.at(x - half * 0.55, baseline - height * 0.35), q.at(x + half * 0.55, baseline - height * 0.35));
}

void textLarger(QPainter &p, const Square &q)
{
    // A small A then a large one; `textSmaller` reverses them and `textSize` draws two of equal
    // height.
    letterA(p, q, -0.24, 0.34, 0.4);
    letterA(p, q, 0.16, 0.34, 0.72);
}

void textSize(QPainter &p, const Square &q)
{
    letterA(p, q, -0.2, 0.34, 0.52);
    letterA(p, q, 0.24, 0.34, 0.52);
}

void textSmaller(QPainter &p, const Square &q)
{
    letterA(p, q, -0.16, 0.34, 0.72);
    letterA(p, q, 0.24, 0.34, 0.4);
}

// Three rows of a list: a line each, after whatever `mark` draws at its start.
template<typename Mark>
void rows(QPainter &p, const Square &q, Mark mark)
{
    // Rows sit at y −0.3, 0 and 0.3; `mark` gets the row's y and its index counted from 0.
    for (int i = -1; i <= 1; ++i) {
        const qreal y = i * 0.3;
        mark(y, i + 1);
        p.drawLine(q.at(-0.1, y), q.at(0.44, y));
    }
}

void checklist(QPainter &p, const Square &q)
{
    rows(p, q, [&](qreal y, int) {
        p.drawPolyline(QPolygonF{q.at(-0.44, y), q.at(-0.36, y + 0.08), q.at(-0.22, y - 0.1)});
    });
}

void listBullet(QPainter &p, const Square &q)
{
    // The dots are filled in the pen's colour; the brush is set back for the rest of `draw`.
    const QBrush brush = p.brush();
    p.setBrush(p.pen().color());
    rows(p, q, [&](qreal y, int) { p.drawEllipse(q.at(-0.33, y), q.s * 0.06, q.s * 0.06); });
    p.setBrush(brush);
}

void listNumber(QPainter &p, const Square &q)
{
    QFont font;
    // The pixel size stays at least 1 so very small squares still get a valid font.
    font.setPixelSize(qMax(1, qRound(q.s * 0.36)));
    font.setWeight(QFont::DemiBold);
    rows(p, q, [&](qreal y, int n) {
        QPainterPath digit;
        digit.addText(0, 0, font, QString::number(n));
        const QRectF ink = digit.boundingRect();
        // Each digit is centred by its ink, not its font metrics, at the row's mark position, and
        // filled rather than outlined.
        p.fillPath(digit.translated(q.at(-0.3, y) - ink.center()), p.pen().color());
    });
}

void textQuote(QPainter &p, const Square &q)
{
    // A raised pair of commas, then the lines of the quoted text.
    for (qreal x : {-0.38, -0.16}) {
        QPainterPath mark;
        mark.addEllipse(q.at(x, -0.22), q.s * 0.085, q.s * 0.085);
        // Each comma is a filled dot with a tail drawn down from it.
        p.fillPath(mark, p.pen().color());
        p.drawLine(q.at(x + 0.07, -0.2), q.at(x - 0.02, -0.04));
    }
    p.drawLine(q.at(0.04, -0.22), q.at(0.44, -0.22));
    p.drawLine(q.at(-0.44, 0.1), q.at(0.44, 0.1));
    p.drawLine(q.at(-0.44, 0.36), q.at(0.2, 0.36));
}

void codeChevrons(QPainter &p, const Square &q)
{
    p.drawPolyline(QPolygonF{q.at(-0.22, -0.24), q.at(-0.44, 0), q.at(-0.22, 0.24)});
    p.drawPolyline(QPolygonF{q.at(0.22, -0.24), q.at(0.44, 0), q.at(0.22, 0.24)});
    p.drawLine(q.at(0.1, -0.32), q.at(-0.1, 0.32));
}

void minus(QPainter &p, const Square &q)
{
    p.drawLine(q.at(-0.36, 0), q.at(0.36, 0));
}

void tableCells(QPainter &p, const Square &q)
{
    p.drawRoundedRect(q.rect(-0.42, -0.34, 0.84, 0.68), q.s * 0.08, q.s * 0.08);
    p.drawLine(q.at(-0.42, -0.1), q.at(0.42, -0.1));
    p.drawLine(q.at(-0.42, 0.12), q.at(0.42, 0.12));
    // A rounded frame cut by two row lines and one column line.
    p.drawLine(q.at(0, -0.34), q.at(0, 0.34));
}

void photo(QPainter &p, const Square &q)
{
    p.drawRoundedRect(q.rect(-0.42, -0.34, 0.84, 0.68), q.s * 0.08, q.s * 0.08);
    // A small sun dot and a mountain line inside the same frame as the table.
    p.drawEllipse(q.at(0.18, -0.12), q.s * 0.07, q.s * 0.07);
    p.drawPolyline(QPolygonF{q.at(-0.42, 0.26), q.at(-0.14, -0.04), q.at(0.08, 0.18), q.at(0.2, 0.08),
                             q.at(0.42, 0.28)});
}

void circle(QPainter &p, const Square &q)
{
    // Also the fallback for names the table lacks.
    p.drawEllipse(q.c, q.s * 0.35, q.s * 0.35);
}

void checkmarkCircle(QPainter &p, const Square &q)
{
    p.drawEllipse(q.c, q.s * 0.42, q.s * 0.42);
    p.drawPolyline(QPolygonF{q.at(-0.19, 0.01), q.at(-0.05, 0.16), q.at(0.2, -0.15)});
}

const QHash<QString, Drawing> &drawings()
{
    // Built once on first use; keys are the symbol names commands and callers pass.
    static const QHash<QString, Drawing> table{
        {QStringLiteral("snowflake"), snowflake},
        {QStringLiteral("cloud.rain"), cloudRain},
        {QStringLiteral("sun.max"), sunMax},
        {QStringLiteral("textformat.size.larger"), textLarger},
        {QStringLiteral("textformat.size"), textSize},
        {QStringLiteral("textformat.size.smaller"), textSmaller},
        {QStringLiteral("checklist"), checklist},
        {QStringLiteral("list.bullet"), listBullet},
        {QStringLiteral("list.number"), listNumber},
        {QStringLiteral("text.quote"), textQuote},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), codeChevrons},
        {QStringLiteral("minus"), minus},
        {QStringLiteral("tablecells"), tableCells},
        {QStringLiteral("photo"), photo},
        {QStringLiteral("circle"), circle},
        {QStringLiteral("checkmark.circle"), checkmarkCircle},
    };
    return table;
}

}

void draw(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color)
{
    // The shorter side makes the square, so the icon fits and stays centred.
    const Square square{rect.center(), qMin(rect.width(), rect.height())};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is 8.5% of the side, at least 1: a 20-wide square gives 1.7.
    painter.setPen(QPen(color, qMax<qreal>(1, square.s * 0.085), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    drawings().value(symbol, circle)(painter, square);
    // Restoring keeps the pen, brush and render hints from reaching the caller's painter.
    painter.restore();
}

const QStringList &known()
{
    // QHash keys come in no set order, so the names do too.
    static const QStringList names = drawings().keys();
    return names;
}

}
