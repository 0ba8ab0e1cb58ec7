/*
 * Paints Markdown decorations with positions supplied by the caller and shapes computed by
 * MarkdownDecoration and MarkdownTable. Each drawing function first checks that the decoration is
 * of its kind, returning quietly otherwise, then paints inside a Saved scope. Colours are the
 * decoration's colour at low alpha, so the marks stay behind the text. Tables are the one case
 * that also draws text: each cell is laid out and painted here.
 */
#include "MarkdownDrawing.h"

#include "core/markdown/MarkdownTable.h"
#include "ui/style/WithAlpha.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

// Antialiased drawing that leaves the painter as it found it.
class Saved
{
public:
    explicit Saved(QPainter &painter)
        : m_painter(painter)
    {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
    }
    ~Saved() { m_painter.restore(); }

private:
    QPainter &m_painter;
};

}

namespace MarkdownDrawing {

void bullet(QPainter &painter, const MarkdownDecoration &decoration, qreal markerX, qreal baseline)
{
    const MarkdownDecoration::Bullet *bullet = decoration.as<MarkdownDecoration::Bullet>();
    if (!bullet)
        return;
    const QRectF r = decoration.bulletRect(markerX, baseline);
    const Saved saved(painter);
    // Folding into 0..2 also covers negative levels: level 4 gives 1 (ring), level -1 gives -1 % 3
    // = -1, then (−1 + 3) % 3 = 2 (square).
    switch (((bullet->level % 3) + 3) % 3) {
    case 0:
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(decoration.color(), 0.55));
        painter.drawEllipse(r);
        break;
    case 1:
        painter.setPen(QPen(withAlpha(decoration.color(), 0.55), 1.2));
        painter.setBrush(Qt::NoBrush);
        // Shrinking by half the 1.2 pen width keeps the ring's stroke inside r.
        painter.drawEllipse(r.adjusted(0.6, 0.6, -0.6, -0.6));
        break;
    default: {
        // An 8% inset makes the square look as large as the circles; a 10-wide rect gives an
        // 8.4-wide square.
        const qreal inset = 0.08 * r.width();
        painter.fillRect(r.adjusted(inset, inset, -inset, -inset), withAlpha(decoration.color(), 0.5));
        break;
    }
    }
}

void checkbox(QPainter &painter, const MarkdownDecoration &decoration, qreal markerX, qreal baseline)
{
    const MarkdownDecoration::Checkbox *checkbox = decoration.as<MarkdownDecoration::Checkbox>();
    if (!checkbox)
        return;
    const QRectF box = decoration.checkboxRect(markerX, baseline);
    const qreal radius = decoration.checkboxRadius();
    const Saved saved(painter);
    if (!checkbox->ticked) {
        painter.setPen(QPen(withAlpha(decoration.color(), 0.42), 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, radius, radius);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(decoration.accent());
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(QPen(Qt::white, MarkdownDecoration::tickWidth(box), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(MarkdownDecoration::tick(box));
}

void quoteBar(QPainter &painter, const MarkdownDecoration &decoration, qreal markerX,
              const MarkdownDecoration::QuoteLines &lines)
{
    const Saved saved(painter);
    painter.fillRect(decoration.quoteBar(markerX, lines), withAlpha(decoration.color(), 0.28));
}

void rule(QPainter &painter, const MarkdownDecoration &decoration, const QRectF &line, qreal padding,
          qreal containerWidth)
{
    const Saved saved(painter);
    painter.fillRect(MarkdownDecoration::ruleRect(line, padding, containerWidth), withAlpha(decoration.color(), 0.22));
}

void codePanel(QPainter &painter, const MarkdownDecoration &decoration, const QRectF &lines, qreal textTop,
               qreal textBottom, qreal containerWidth)
{
    const Saved saved(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(decoration.color(), 0.06));
    const qreal radius = MarkdownDecoration::codePanelRadius;
    painter.drawRoundedRect(decoration.codePanel(lines, textTop, textBottom, containerWidth), radius, radius);
}

void table(QPainter &painter, const MarkdownDecoration &decoration, const QList<QRectF> &lines, qreal padding)
{
    const MarkdownDecoration::Table *kind = decoration.as<MarkdownDecoration::Table>();
    if (!kind || !kind->table)
        return;
    const MarkdownTable &table = *kind->table;
    QList<QRectF> rows;
    // Lines for which rowRect yields nothing are left out of rows.
    for (int k = 0; k < lines.size(); ++k) {
        if (const std::optional<QRectF> row = table.rowRect(k, lines[k], padding))
            rows.append(*row);
    }
    if (rows.isEmpty())
        return;
    const QColor color = decoration.color();
    const QRectF whole(rows.first().topLeft(), QPointF(rows.first().right(), rows.last().bottom()));
    QPainterPath outline;
    // The half-pixel inset lands the 1-pixel border on pixel centres inside `whole`.
    outline.addRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    const Saved saved(painter);
    // The inner save limits the rounded clip to the fills, so the outline stroke below is drawn
    // unclipped.
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    // Only the first row gets a tinted background; each later row gets a separator line at its
    // top.
    painter.fillRect(rows.first(), withAlpha(color, 0.05));
    for (qsizetype r = 1; r < rows.size(); ++r)
        painter.fillRect(QRectF(whole.left(), rows[r].top(), whole.width(), 1), withAlpha(color, 0.12));
    qreal x = whole.left();
    // x accumulates column widths and each line sits one pixel left of a column's right edge, with
    // none after the last column: columns 100, 80, 60 from left 10 give lines at 109 and 189.
    for (qsizetype j = 0; j + 1 < table.columns().size(); ++j) {
        x += table.columns()[j];
        painter.fillRect(QRectF(x - 1, whole.top(), 1, whole.height()), withAlpha(color, 0.07));
    }
    painter.restore();

    painter.setPen(QPen(withAlpha(color, 0.18), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);

    // One QTextLayout is reused for every cell; the loop stops at whichever runs out first, drawn
    // rows or table rows.
    QTextLayout layout;
    for (qsizetype r = 0; r < rows.size() && r < table.rows().size(); ++r) {
        const QList<MarkdownTable::Cell> &cells = table.rows()[r];
        for (qsizetype j = 0; j < cells.size(); ++j) {
            const QRectF cell = table.cellRect(rows[r], int(j));
            // Width is held at least 1 so an empty or collapsed cell can still be laid out.
            cells[j].layOut(layout, qMax(cell.width(), qreal(1)));
            painter.save();
            // Clipping to the cell keeps long cell text from spilling into its neighbours.
            painter.setClipRect(cell, Qt::IntersectClip);
            layout.draw(&painter, cell.topLeft());
            painter.restore();
        }
    }
}

void image(QPainter &painter, const MarkdownDecoration &decoration, const QRectF &line, qreal padding)
{
    const MarkdownDecoration::Image *image = decoration.as<MarkdownDecoration::Image>();
    if (!image || image->image.isNull())
        return;
    const QRectF rect = decoration.imageRect(line, padding);
    QPainterPath clip;
    clip.addRoundedRect(rect, MarkdownDecoration::imageRadius, MarkdownDecoration::imageRadius);
    const Saved saved(painter);
    // The image is scaled into rect, so smooth transforms matter here.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(clip, Qt::IntersectClip);
    // Composition mode and opacity are reset so whatever state the caller left cannot fade or
    // blend the image; Saved restores them afterwards.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.drawImage(rect, image->image);
}

}
