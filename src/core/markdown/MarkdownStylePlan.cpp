#include "MarkdownStylePlan.h"

MarkdownFormat MarkdownStylePlan::formatAt(qsizetype position) const
{
    for (const MarkdownRun &run : runs) {
        if (position >= run.start && position < run.start + run.length)
            return run.format;
    }
    return {};
}

QList<QTextLayout::FormatRange> MarkdownStylePlan::formatRanges(const QFont &base, const QColor &color) const
{
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(runs.size());
    for (const MarkdownRun &run : runs)
        ranges.append({int(run.start), int(run.length), run.format.charFormat(base, color)});
    return ranges;
}
