#pragma once

#include <QFont>

// The fonts of Markdown styling, all derived from the host's base font.
// Sizes are given in the unit the base font was set in (points, or pixels
// for a pixel-sized font), so every length derived from them agrees.
namespace MarkdownFont {

// The base font's size in its own unit.
qreal size(const QFont &font);

// `font` at `size`, in the unit `font` was set in.
QFont resized(QFont font, qreal size);

// The base font's face with the given weight at `size`.
QFont font(const QFont &base, qreal size, QFont::Weight weight);

// The system's proportional and monospaced fonts at `size`, regular weight,
// in the base font's unit, with the writing fonts' fill-ins.
QFont system(const QFont &base, qreal size);
QFont monospaced(const QFont &base, qreal size);

// The font of hidden syntax: so small that its glyphs take no room.
QFont hidden();

// The default height of a line set in `font`.
qreal lineHeight(const QFont &font);

}
