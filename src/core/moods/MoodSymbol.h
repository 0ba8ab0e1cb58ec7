#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// The small pictures that stand for moods ("snowflake", "cloud.rain",
// "sun.max", anything else a circle), drawn in one colour so they take the
// tint of whatever shows them.
namespace MoodSymbol {
void draw(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color);
}
