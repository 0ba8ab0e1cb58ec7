#pragma once

#include <QTextBlockFormat>

// The metrics of one paragraph: indents, spacing and line height. Lengths
// are in the base font's unit; 0 means "not set" for the line height
// multiple and the maximum line height.
struct MarkdownParagraphFormat
{
    qreal lineHeightMultiple = 0;
    qreal firstLineHeadIndent = 0;
    qreal headIndent = 0;
    qreal spacingBefore = 0;
    qreal spacingAfter = 0;
    qreal minimumLineHeight = 0;
    qreal maximumLineHeight = 0;

    // A block format can hold one kind of line height: a fixed height wins
    // over a multiple, a multiple over a minimum.
    QTextBlockFormat blockFormat() const;

    friend bool operator==(const MarkdownParagraphFormat &, const MarkdownParagraphFormat &) = default;
};
