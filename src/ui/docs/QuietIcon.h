#pragma once

#include <QColor>
#include <QSize>
#include <QString>

class QPainter;
class QRectF;

// The symbol of the docs window's quiet controls: 14 px in a 28 × 24 frame,
// nearly opaque while its control is active and dimmed otherwise.
namespace QuietIcon {

inline constexpr QSize kFrame{28, 24};
inline constexpr int kSymbolSize = 14;
inline constexpr qreal kActiveOpacity = 0.9;
inline constexpr qreal kIdleOpacity = 0.55;

void paint(QPainter &painter, const QRectF &frame, const QString &symbol, const QColor &text, bool active);

}
