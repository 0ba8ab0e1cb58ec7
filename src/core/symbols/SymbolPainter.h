#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The small pictures the program shows by name: the moods' ("snowflake",
// "cloud.rain", "sun.max"), the formatting commands' ("list.bullet",
// "tablecells", "photo", …) and a granted permission's ("checkmark.circle"). Drawn in one colour, so they take the tint of
// whatever shows them; a name not known here is drawn as a circle.
namespace SymbolPainter {

void draw(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color);

// The names drawn as pictures of their own.
const QStringList &known();

}
