/*
 * Stores a paragraph's decorations on its text block and reads them back; `of` yields null when
 * the block has no data or data of another type.
 */
#include "MarkdownBlockData.h"

#include "core/markdown/MarkdownIndex.h"

const MarkdownBlockData *MarkdownBlockData::of(const QTextBlock &block)
{
    return dynamic_cast<const MarkdownBlockData *>(block.userData());
}

void MarkdownBlockData::keep(QTextBlock block, const MarkdownStylePlan &plan, const MarkdownIndex &index)
{
    // With nothing to draw, old data is dropped so stale decorations vanish.
    if (!plan.blockDecoration && plan.decorations.isEmpty()) {
        if (block.userData())
            block.setUserData(nullptr);
        return;
    }
    auto *data = new MarkdownBlockData;
    data->block = plan.blockDecoration;
    data->spans = plan.decorations;
    data->quoteBefore = index.isQuoteBefore(plan.paragraph);
    data->quoteAfter = index.isQuoteAfter(plan.paragraph);
    block.setUserData(data);
}
