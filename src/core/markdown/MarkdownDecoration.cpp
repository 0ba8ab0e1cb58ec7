/*
 * Computes where Markdown decorations are drawn, from a view's measured line positions and the
 * base font's size. Most measures are fixed fractions of that size. checkboxAt reuses checkboxRect
 * to hit-test clicks against placed checkboxes.
 */
#include "MarkdownDecoration.h"

#include "MarkdownFont.h"

#include <QFontMetricsF>
#include <cmath>

MarkdownDecoration::MarkdownDecoration(Kind kind, const QColor &color, const QColor &accent, const QFont &font)
    : m_kind(std::move(kind))
    , m_color(color)
    , m_accent(accent)
    , m_font(font)
{
}

qreal MarkdownDecoration::size() const
{
    return MarkdownFont::size(m_font);
}

QRectF MarkdownDecoration::bulletRect(qreal markerX, qreal baseline) const
{
    // The side is 0.24 of the font size (3.84 at size 16). The dot is centred 0.3 of the size
    // right of the marker and half an x-height above the baseline.
    const qreal s = 0.24 * size();
    const qreal xHeight = QFontMetricsF(m_font).xHeight();
    return {markerX + 0.3 * size() - s / 2, baseline - 0.5 * xHeight - s / 2, s, s};
}

QRectF MarkdownDecoration::checkboxRect(qreal markerX, qreal baseline) const
{
    const qreal s = 0.66 * size();
    const QFontMetricsF metrics(m_font);
    // Centres the box halfway up the mean of the x-height and the cap height, 2 units right of the
    // marker.
    return {markerX + 2, baseline - 0.25 * (metrics.xHeight() + metrics.capHeight()) - s / 2, s, s};
}

qreal MarkdownDecoration::checkboxRadius() const
{
    // The same 0.66 factor as the box side, so the corner radius is 24% of the side.
    return 0.24 * 0.66 * size();
}

QPolygonF MarkdownDecoration::tick(const QRectF &box)
{
    const qreal s = box.width();
    // Every offset is a fraction of the box width on both axes, so the tick fits only a square
    // box, as checkboxRect returns.
    return QPolygonF({QPointF(box.left() + 0.24 * s, box.center().y() + 0.02 * s),
                      QPointF(box.left() + 0.42 * s, box.top() + 0.72 * s),
                      QPointF(box.left() + 0.77 * s, box.top() + 0.3 * s)});
}

qreal MarkdownDecoration::tickWidth(const QRectF &box)
{
    // Never thinner than 1.5, so small boxes keep a visible tick.
    return qMax(0.11 * box.width(), 1.5);
}

QRectF MarkdownDecoration::quoteBar(qreal markerX, const QuoteLines &lines) const
{
    const QFontMetricsF metrics(m_font);
    const qreal k = 0.12 * size();
    // A neighbouring quote makes the bar meet that paragraph's line edge. Otherwise it reaches
    // 0.12 of the size past the ascent, and likewise past the descent below.
    const qreal top = lines.quoteBefore ? lines.firstTop : lines.firstBaseline - metrics.ascent() - k;
    const qreal bottom = lines.quoteAfter ? lines.lastBottom : lines.lastBaseline + metrics.descent() + k;
    return {markerX + 2, top, 3, bottom - top};
}

QRectF MarkdownDecoration::ruleRect(const QRectF &line, qreal padding, qreal containerWidth)
{
    // Rounding the centre and subtracting 0.5 places the 1-high line on a single row.
    return {line.left() + padding, std::round(line.center().y()) - 0.5, containerWidth - 2 * padding, 1};
}

QRectF MarkdownDecoration::codePanel(const QRectF &lines, qreal textTop, qreal textBottom, qreal containerWidth) const
{
    const qreal v = 0.6 * size();
    const qreal w = 0.55 * size();
    // Insets the panel 0.6 of the size from the line rectangles, but keeps at least 0.55 of the
    // size clear around the text.
    const qreal top = qMin(lines.top() + v, textTop - w);
    const qreal bottom = qMax(lines.bottom() - v, textBottom + w);
    return {lines.left(), top, containerWidth, bottom - top};
}

QRectF MarkdownDecoration::imageRect(const QRectF &line, qreal padding) const
{
    const Image *image = as<Image>();
    // For a decoration that is not an image, the rectangle is empty.
    if (!image)
        return {};
    return {QPointF(line.left() + padding, line.top() + image->spacing), image->size};
}

std::optional<TextRange> MarkdownDecoration::checkboxAt(const QPointF &point, const QList<Placed> &candidates)
{
    for (const Placed &placed : candidates) {
        if (!placed.decoration || !placed.decoration->as<Checkbox>())
            continue;
        const QRectF box = placed.decoration->checkboxRect(placed.markerX, placed.baseline);
        // The 8-unit margin widens the click target. Candidates are tried in order, and the first
        // hit wins.
        if (box.adjusted(-8, -8, 8, 8).contains(point))
            return placed.range;
    }
    return std::nullopt;
}
