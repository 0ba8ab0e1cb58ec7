#pragma once

#include "core/markdown/MarkdownStylePlan.h"

#include <QTextBlock>
#include <QTextBlockUserData>

class MarkdownIndex;

// The decorations of one styled paragraph, kept with its block so that they
// move with it when the text above changes.
class MarkdownBlockData : public QTextBlockUserData
{
public:
    // The code block, table or image the paragraph belongs to; every
    // paragraph of one block holds the same object.
    std::shared_ptr<const MarkdownDecoration> block;
    // Bullets, checkboxes, quote bars and rules on its characters.
    QList<MarkdownDecorationSpan> spans;
    // Whether the neighbours are quotes too, so that the bars join.
    bool quoteBefore = false;
    bool quoteAfter = false;

    static const MarkdownBlockData *of(const QTextBlock &block);
    // Gives `block` the decorations of its plan; none when it has nothing to draw.
    static void keep(QTextBlock block, const MarkdownStylePlan &plan, const MarkdownIndex &index);
};
