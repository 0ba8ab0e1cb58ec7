#include "MarkdownFont.h"

#include "core/text/WritingFonts.h"

#include <QFontMetricsF>

namespace MarkdownFont {

qreal size(const QFont &font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : qreal(font.pixelSize());
}

QFont resized(QFont font, qreal size)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(qMax(size, 0.1));
    else
        font.setPixelSize(qMax(1, qRound(size)));
    return font;
}

QFont font(const QFont &base, qreal size, QFont::Weight weight)
{
    QFont result = resized(base, size);
    result.setWeight(weight);
    return result;
}

namespace {

QFont inUnitOf(const QFont &base, QFont font, qreal size)
{
    // The system font comes in points; follow the base when it uses pixels.
    if (base.pointSizeF() <= 0)
        font.setPixelSize(qMax(1, qRound(size)));
    else
        font.setPointSizeF(qMax(size, 0.1));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

}

QFont system(const QFont &base, qreal size)
{
    return inUnitOf(base, WritingFonts::system(), size);
}

QFont monospaced(const QFont &base, qreal size)
{
    return inUnitOf(base, WritingFonts::systemFixed(), size);
}

QFont hidden()
{
    // No face loads at a size below a pixel. Without a family Qt settles on
    // empty boxes at once; with one it first tries every installed face.
    QFont font{QString()};
    font.setPointSizeF(0.1);
    return font;
}

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).lineSpacing();
}

}
