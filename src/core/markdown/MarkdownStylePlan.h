#pragma once

#include "MarkdownDecoration.h"
#include "MarkdownFormat.h"
#include "MarkdownParagraphFormat.h"
#include "core/text/TextRange.h"

#include <QList>
#include <QTextLayout>
#include <memory>

// Characters of a paragraph that share one format.
struct MarkdownRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    MarkdownFormat format;

    friend bool operator==(const MarkdownRun &, const MarkdownRun &) = default;
};

// A decoration on characters of a paragraph (bullet, checkbox, quote, rule).
struct MarkdownDecorationSpan
{
    TextRange range;
    std::shared_ptr<const MarkdownDecoration> decoration;
};

// How one paragraph is shown: the style plan a view applies as display
// formatting (the characters stay as they are) and draws behind. Positions
// are relative to the paragraph's start and never include its line break.
struct MarkdownStylePlan
{
    int paragraph = 0;
    // Where the paragraph starts in the text, and its length without line break.
    qsizetype start = 0;
    qsizetype length = 0;
    // Consecutive runs covering the paragraph; none when it is empty.
    QList<MarkdownRun> runs;
    MarkdownParagraphFormat paragraphFormat;
    // The code block, table or image the whole paragraph belongs to. Every
    // paragraph of one block shares the same object.
    std::shared_ptr<const MarkdownDecoration> blockDecoration;
    QList<MarkdownDecorationSpan> decorations;
    // Inline code, where no other inline rule reaches.
    QList<TextRange> protectedRanges;

    // The run at a position of the paragraph; the base format outside.
    MarkdownFormat formatAt(qsizetype position) const;
    // The runs as formats for the paragraph's text layout.
    QList<QTextLayout::FormatRange> formatRanges(const QFont &base, const QColor &color) const;
};
