#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

// The docs window's own symbols ("folder", "doc.text", "ellipsis", …),
// drawn from the SVGs compiled into the program: a bare desktop has no
// icon theme to ask. Each is drawn in one colour, so it takes the tint of
// whatever shows it; pixmaps are kept per name, colour, size and pixel
// ratio, so a list of a thousand rows renders each symbol once.
namespace DocsSymbols {

// `size` is the side in device-independent pixels; an unknown name gives
// an empty pixmap.
QPixmap pixmap(const QString &symbol, const QColor &color, int size, qreal devicePixelRatio);

// The symbol centred in `rect` at `size`, for the painter's device.
void paint(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color, int size);

}
