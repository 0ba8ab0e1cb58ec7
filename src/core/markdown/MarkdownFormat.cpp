/*
 * Turns a MarkdownFormat's roles into concrete Qt values against the host's base font and colour.
 * colorOf derives a colour from the base colour, and resolvedFont picks a face and size, then adds
 * weight, italic and letter spacing. charFormat combines both into a QTextCharFormat, with
 * underline, strike and the link property.
 */
#include "MarkdownFormat.h"

#include "MarkdownFont.h"

QColor MarkdownFormat::colorOf(Color role, const QColor &base)
{
    QColor result = base;
    switch (role) {
    case Color::Base:
        break;
    case Color::Dim:
        // setAlphaF replaces any alpha the base colour had and keeps its RGB channels: opaque
        // black becomes black at alpha 0.32.
        result.setAlphaF(0.32f);
        break;
    case Color::Soft:
        result.setAlphaF(0.6f);
        break;
    case Color::Clear:
        result = Qt::transparent;
        break;
    }
    return result;
}

QFont MarkdownFormat::resolvedFont(const QFont &base) const
{
    QFont result;
    switch (font) {
    case Font::Hidden:
        result = MarkdownFont::hidden();
        break;
    case Font::Monospace:
        // `size` is a factor, not a size: with a 12 pt base and size 0.82, the monospaced font is
        // 9.84 in the base font's unit.
        result = MarkdownFont::monospaced(base, size * MarkdownFont::size(base));
        break;
    case Font::Base:
        result = MarkdownFont::resized(base, size * MarkdownFont::size(base));
        break;
    }
    // Hidden text keeps the font from MarkdownFont::hidden() unchanged by weight or italic, but
    // kern below still applies to it.
    if (font != Font::Hidden) {
        if (weight == Weight::Semibold)
            result.setWeight(QFont::DemiBold);
        else if (weight == Weight::Bold)
            result.setWeight(QFont::Bold);
        if (italic)
            result.setItalic(true);
    }
    // Zero kern leaves the font's own spacing alone; any other value is set as absolute spacing
    // per character.
    if (kern != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return result;
}

QTextCharFormat MarkdownFormat::charFormat(const QFont &base, const QColor &baseColor) const
{
    QTextCharFormat format;
    format.setFont(resolvedFont(base));
    format.setForeground(colorOf(color, baseColor));
    if (underline) {
        format.setFontUnderline(true);
        // Without an underline role, no underline colour is set, so the underline takes the text's
        // colour.
        if (underlineColor)
            format.setUnderlineColor(colorOf(*underlineColor, baseColor));
    }
    // Text formats know no colour of their own for the line through a
    // word: it takes the text's colour.
    if (strike)
        format.setFontStrikeOut(true);
    // An empty link adds no property, so formats without a link carry no markdownLink entry.
    if (!link.isEmpty())
        format.setProperty(markdownLink, link);
    return format;
}
