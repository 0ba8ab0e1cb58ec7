/*
 * Turns the paragraph metrics into a Qt block format.
 */
#include "MarkdownParagraphFormat.h"

QTextBlockFormat MarkdownParagraphFormat::blockFormat() const
{
    QTextBlockFormat format;
    format.setLeftMargin(headIndent);
    // Qt's text indent is relative to the left margin: a first line at 10 with a head indent of 25
    // gives a margin of 25 and a text indent of -15, a hanging indent.
    format.setTextIndent(firstLineHeadIndent - headIndent);
    format.setTopMargin(spacingBefore);
    format.setBottomMargin(spacingAfter);
    if (maximumLineHeight > 0 && minimumLineHeight == maximumLineHeight)
        format.setLineHeight(maximumLineHeight, QTextBlockFormat::FixedHeight);
    else if (lineHeightMultiple > 0 && lineHeightMultiple != 1)
        format.setLineHeight(lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    else if (minimumLineHeight > 0)
        format.setLineHeight(minimumLineHeight, QTextBlockFormat::MinimumHeight);
    return format;
}
