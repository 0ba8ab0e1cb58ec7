#include "MarkdownStylePlan.h"

#include <algorithm>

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
    // A paragraph repeats a few formats (text, hidden syntax, emphasis):
    // each is made once and then shared, which also makes comparing the
    // ranges with the ones in place cheap.
    std::vector<std::pair<MarkdownFormat, QTextCharFormat>> made;
    for (const MarkdownRun &run : runs) {
        auto it = std::find_if(made.begin(), made.end(), [&](const auto &m) { return m.first == run.format; });
        if (it == made.end()) {
            made.emplace_back(run.format, run.format.charFormat(base, color));
            it = made.end() - 1;
        }
        ranges.append({int(run.start), int(run.length), it->second});
    }
    return ranges;
}
