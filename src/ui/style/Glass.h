#pragma once

#include "core/moods/Palette.h"

#include <QRectF>

class QPainter;

// The quiet glass of the overlay's small panels (the mood switcher, the
// suggestion bar): a translucent rounded shape, light or dark by the
// appearance, with a fine rim.
namespace Glass {

void paint(QPainter &painter, const QRectF &rect, qreal radius, Appearance appearance);

}
