/*
 * Scales the text colour's alpha by the active or idle opacity (an opaque colour idles at 0.55)
 * and draws the symbol at 14 px in the frame.
 */
#include "QuietIcon.h"

#include "ui/docs/DocsSymbols.h"

#include <QPainter>

namespace QuietIcon {

void paint(QPainter &painter, const QRectF &frame, const QString &symbol, const QColor &text, bool active)
{
    QColor color = text;
    color.setAlphaF(text.alphaF() * (active ? kActiveOpacity : kIdleOpacity));
    DocsSymbols::paint(painter, frame, symbol, color, kSymbolSize);
}

}
