#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <optional>

class QPainter;

// The program's glyph: a lowercase "m" followed by a text caret, drawn on an
// 18-unit grid.
namespace BrandMark {

void draw(QPainter &painter, const QRectF &rect, const QColor &color,
          const std::optional<QColor> &caretColor = std::nullopt, qreal weight = 1);

// A square transparent image of `pixels` with the glyph in `color`.
QImage image(int pixels, const QColor &color);

}
