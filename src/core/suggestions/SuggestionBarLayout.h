#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the parts of the suggestion bar go, in pixels of the bar: a row of
// round cells, a thin separator, the selected entry's name and a Return
// key cap, on a capsule 46 high. And where the bar goes in its container:
// under the trigger character, its first cell centred below it, never
// closer than 20 to the container's sides.
struct SuggestionBarLayout
{
    QList<QRectF> cells;
    QRectF separator;
    QRectF name;
    QRectF returnKey;
    QSizeF size;

    bool operator==(const SuggestionBarLayout &) const = default;

    // For `rows` entries whose widest name measures `widestName`, in a
    // font whose ascent and descent add up to `nameLineHeight`.
    static SuggestionBarLayout of(int rows, qreal widestName, qreal nameLineHeight);

    // The bar's top left in a container of `container` size for a trigger
    // character at `trigger` (container coordinates): below its line, or
    // above it where below would leave the container.
    static QPointF origin(const QRectF &trigger, const QSizeF &container, const QSizeF &bar);

    static constexpr qreal height = 46;
    static constexpr qreal cornerRadius = 23;
    static constexpr qreal firstCellCenterX = 23;
    static constexpr qreal margin = 20;
    static constexpr qreal gapToLine = 10;
    static constexpr qreal cellSize = 36;
    static constexpr qreal widestNameLabel = 240;
};
