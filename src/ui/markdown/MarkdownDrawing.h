#pragma once

#include "core/markdown/MarkdownDecoration.h"

#include <QList>
#include <QRectF>

class QPainter;

// Draws Markdown decorations behind the text. Every position is in the
// painter's coordinates, as the view measured its laid-out lines; where a
// decoration goes is decided by MarkdownDecoration and MarkdownTable.
namespace MarkdownDrawing {

// Filled circle, ring or square, by nesting level.
void bullet(QPainter &painter, const MarkdownDecoration &decoration, qreal markerX, qreal baseline);
// An outlined box, or a box in the accent colour with a white tick.
void checkbox(QPainter &painter, const MarkdownDecoration &decoration, qreal markerX, qreal baseline);
void quoteBar(QPainter &painter, const MarkdownDecoration &decoration, qreal markerX,
              const MarkdownDecoration::QuoteLines &lines);
void rule(QPainter &painter, const MarkdownDecoration &decoration, const QRectF &line, qreal padding,
          qreal containerWidth);
// `lines` is the union of the block's line rectangles, `textTop` and
// `textBottom` the extent of its text.
void codePanel(QPainter &painter, const MarkdownDecoration &decoration, const QRectF &lines, qreal textTop,
               qreal textBottom, qreal containerWidth);
// `lines` holds the rectangle of the first line of every table line, in order.
void table(QPainter &painter, const MarkdownDecoration &decoration, const QList<QRectF> &lines, qreal padding);
void image(QPainter &painter, const MarkdownDecoration &decoration, const QRectF &line, qreal padding);

}
