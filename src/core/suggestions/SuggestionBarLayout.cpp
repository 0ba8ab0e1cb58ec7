/*
 * Computes the bar's geometry from the entry count and the widest name, and the bar's top left in
 * its container from the trigger's rectangle, as pure functions of their arguments.
 */
#include "SuggestionBarLayout.h"

#include <QtMath>

namespace {
constexpr qreal kInset = 5;
constexpr qreal kCellStep = 38;
}

SuggestionBarLayout SuggestionBarLayout::of(int rows, qreal widestName, qreal nameLineHeight)
{
    SuggestionBarLayout layout;
    // 36-wide cells on a 38 step leave 2 between them: three cells start at x 5, 43 and 81.
    for (int i = 0; i < rows; ++i)
        layout.cells << QRectF(kInset + kCellStep * i, kInset, cellSize, cellSize);
    // The separator sits 8 past the last cell's step, or at 13 when there are no cells.
    const qreal separatorX = rows > 0 ? kInset + kCellStep * rows + 8 : 13;
    layout.separator = QRectF(separatorX, 13, 1, 20);
    const qreal nameHeight = std::ceil(nameLineHeight) + 2;
    // The name area grows with the widest name plus 8, up to `widestNameLabel`.
    const qreal nameWidth = rows > 0 ? qMin(std::ceil(widestName) + 8, widestNameLabel) : 8;
    layout.name = QRectF(separatorX + 13, (height - nameHeight) / 2, nameWidth, nameHeight);
    layout.returnKey = QRectF(layout.name.right() + 10, 13, 22, 20);
    // The width ends 36 past the key cap's left edge: its 22 and 14 of padding.
    layout.size = QSizeF(layout.returnKey.x() + 36, height);
    return layout;
}

QPointF SuggestionBarLayout::origin(const QRectF &trigger, const QSizeF &container, const QSizeF &bar)
{
    // The left margin wins in a container too narrow for both: the first
    // cells are what the writer reads.
    const qreal x = qMax(margin, qMin(trigger.center().x() - firstCellCenterX, container.width() - bar.width() - margin));
    const qreal below = trigger.bottom() + gapToLine;
    const qreal above = trigger.top() - bar.height() - gapToLine;
    const bool fitsBelow = below + bar.height() <= container.height();
    // Below wins whenever it fits, and also when above would start past the top, so a container
    // too short for both still gets the bar below.
    return QPointF(x, fitsBelow || above < 0 ? below : above);
}
