/*
 * Keeps a text as a vector of paragraphs, each holding its own characters, flags and list
 * indentation, plus the ascending indices of fence paragraphs and a count of list items per
 * indentation width. setText scans everything; replace rescans only the paragraphs an edit
 * touches, splices the fresh ones in and updates the fence and indentation records. Starts of
 * paragraphs after an edit are not rewritten at once: a pending shift is added on read by startOf
 * and written into the stored starts by settle. Every position query goes through startOf.
 */
#include "MarkdownIndex.h"

#include "core/text/Regex.h"

#include <algorithm>

namespace {

// "\r\n" is paired into one break by scan; here each character is judged alone.
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

}

MarkdownIndex::MarkdownIndex(const QString &text)
{
    setText(text);
}

void MarkdownIndex::setText(const QString &text)
{
    // A whole-text scan is at the end, so the last paragraph is always added, even when empty: an
    // empty text gives one empty paragraph.
    m_paragraphs = scan(text, 0, true);
    m_size = text.size();
    // With the shift start at the paragraph count, no paragraph carries a pending shift.
    m_shiftFrom = count();
    m_shift = 0;
    m_fences.clear();
    m_indents.clear();
    // Paragraphs are visited in order, so m_fences comes out ascending.
    for (size_t i = 0; i < m_paragraphs.size(); ++i) {
        if (m_paragraphs[i].flags & Fence)
            m_fences.push_back(int(i));
        count(m_paragraphs[i], 1);
    }
}

void MarkdownIndex::describe(Paragraph &p)
{
    // Flags are judged on the line without its break, after leading whitespace.
    const QStringView line = QStringView(p.text).left(p.length());
    qsizetype first = 0;
    while (first < line.size() && line.at(first).isSpace())
        ++first;
    const QStringView trimmed = line.mid(first);
    if (trimmed.startsWith(QLatin1String("```")))
        p.flags |= Fence;
    if (trimmed.startsWith(QLatin1Char('>')))
        p.flags |= Quote;
    if (trimmed.startsWith(QLatin1Char('|'))) {
        p.flags |= Pipe;
        // The separator pattern runs on the untrimmed line and only for lines starting with "|":
        // "| --- | :-: |" sets Separator, "| a | b |" does not.
        static const QRegularExpression &separator =
            Regex::cached(QStringLiteral("^\\s*\\|?\\s*:?-+:?\\s*(\\|\\s*:?-+:?\\s*)*\\|?\\s*$"));
        if (separator.match(line).hasMatch())
            p.flags |= Separator;
    }
    // An empty line has `first` 0, so line.at(0) is only read when the line has characters;
    // leading whitespace other than a blank or tab gives no indentation.
    if (first > 0 && (line.at(0) == QLatin1Char(' ') || line.at(0) == QLatin1Char('\t'))) {
        // The item's blank may be the line break itself, so it is matched too.
        static const QRegularExpression &item =
            Regex::cached(QStringLiteral("(?m)^([ \\t]+)(?:[-*+]|\\d+[.)])\\s"));
        // indentWidth keeps the smallest width over all matches, 0 meaning none: "  - a" gives 2,
        // "\t- a" gives 4.
        auto matches = item.globalMatch(QStringView(p.text));
        while (matches.hasNext()) {
            const int width = whitespaceWidth(matches.next().capturedView(1));
            p.indentWidth = p.indentWidth == 0 ? width : qMin(p.indentWidth, width);
        }
    }
}

std::vector<MarkdownIndex::Paragraph> MarkdownIndex::scan(const QString &text, qsizetype from, bool atEnd) const
{
    std::vector<Paragraph> result;
    // Each paragraph's text includes its line break, and its start is made absolute by adding
    // `from`.
    auto add = [&](qsizetype start, qsizetype length, quint8 lineBreak) {
        Paragraph p;
        p.text = text.mid(start, length + lineBreak);
        p.start = from + start;
        p.lineBreak = lineBreak;
        describe(p);
        result.push_back(std::move(p));
    };
    const qsizetype to = text.size();
    qsizetype start = 0;
    for (;;) {
        qsizetype i = start;
        while (i < to && !isLineBreak(text.at(i)))
            ++i;
        if (i == to) {
            // Only the end of the text ends a paragraph without a line break.
            if (atEnd)
                add(start, i - start, 0);
            break;
        }
        // "\r\n" is one break of length 2; a lone "\r" or "\n" is length 1. For "a\r\nb": the
        // first paragraph is "a\r\n" and the next starts at 3.
        const quint8 lineBreak = text.at(i) == QLatin1Char('\r') && i + 1 < to && text.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
        add(start, i - start, lineBreak);
        start = i + lineBreak;
        // A text ending in a break gets its empty last paragraph here, and only when it ends the
        // whole text.
        if (start == to) {
            if (atEnd)
                add(start, 0, 0);
            break;
        }
    }
    return result;
}

void MarkdownIndex::count(const Paragraph &paragraph, int delta)
{
    // Paragraphs with no list item are not counted.
    if (paragraph.indentWidth == 0)
        return;
    int &n = m_indents[paragraph.indentWidth];
    n += delta;
    // Widths whose count drops to zero are erased, so the map's first key is always a width still
    // in use.
    if (n == 0)
        m_indents.erase(paragraph.indentWidth);
}

qsizetype MarkdownIndex::startOf(int paragraph) const
{
    // Example: with m_shiftFrom 5 and m_shift 3, paragraph 7 stored at 100 starts at 103, while
    // paragraph 4 stays where stored.
    return m_paragraphs[size_t(paragraph)].start + (paragraph >= m_shiftFrom ? m_shift : 0);
}

void MarkdownIndex::settle()
{
    // Only paragraphs from m_shiftFrom on carry the shift; earlier ones are already exact.
    for (size_t i = size_t(m_shiftFrom); i < m_paragraphs.size(); ++i)
        m_paragraphs[i].start += m_shift;
    m_shiftFrom = count();
    m_shift = 0;
}

MarkdownIndex::Change MarkdownIndex::replace(qsizetype position, qsizetype removed, const QString &inserted)
{
    // Out-of-range input is clamped: size 10, position 12, removed 5 become position 10, removed
    // 0.
    position = qBound(qsizetype(0), position, m_size);
    removed = qBound(qsizetype(0), removed, m_size - position);

    // Rescan from the paragraph before when the edit starts a paragraph:
    // a "\n" typed after a "\r" joins that paragraph's line break.
    int first = paragraphAt(position);
    if (first > 0 && position == startOf(first))
        --first;
    int last = paragraphAt(position + removed);
    // The empty paragraph after a final line break is rescanned with it.
    if (last + 1 < count() && enclosing(last).end() == m_size)
        ++last;
    // `from` already includes the pending shift, so position - from is the edit's offset within
    // the joined region.
    const qsizetype from = startOf(first);
    QString region;
    for (int i = first; i <= last; ++i)
        region += m_paragraphs[size_t(i)].text;
    region.replace(position - from, removed, inserted);
    // Only a region reaching the last paragraph is scanned as the end of the text.
    std::vector<Paragraph> fresh = scan(region, from, last == count() - 1);
    const qsizetype delta = inserted.size() - removed;
    m_size += delta;

    Change change;
    change.first = first;
    change.removed = last - first + 1;
    change.added = int(fresh.size());
    // The old paragraphs' fences, quotes and indentations are counted out before they are
    // overwritten, and the fresh ones counted in.
    for (int i = first; i <= last; ++i) {
        const Paragraph &p = m_paragraphs[size_t(i)];
        change.fencesRemoved += (p.flags & Fence) ? 1 : 0;
        change.quotesRemoved += (p.flags & Quote) ? 1 : 0;
        count(p, -1);
    }
    for (const Paragraph &p : fresh) {
        change.fencesAdded += (p.flags & Fence) ? 1 : 0;
        change.quotesAdded += (p.flags & Quote) ? 1 : 0;
        count(p, 1);
    }

    // Typing on in the same paragraph only adds to the pending shift.
    if (change.added != change.removed || m_shiftFrom != last + 1)
        settle();
    const size_t kept = size_t(qMin(change.removed, change.added));
    // The first `kept` fresh paragraphs overwrite old slots; the rest are erased or inserted after
    // them.
    std::move(fresh.begin(), fresh.begin() + qsizetype(kept), m_paragraphs.begin() + first);
    auto tail = m_paragraphs.begin() + first + qsizetype(kept);
    if (change.removed > change.added)
        m_paragraphs.erase(tail, tail + (change.removed - change.added));
    else
        m_paragraphs.insert(tail, std::make_move_iterator(fresh.begin() + qsizetype(kept)),
                            std::make_move_iterator(fresh.end()));
    // Fresh paragraphs were scanned with their true starts, so the shift begins after them and
    // accumulates the edit's delta.
    m_shiftFrom = first + change.added;
    m_shift += delta;

    const int shift = change.added - change.removed;
    // Fences in the old run are dropped, later ones move by the change in paragraph count, and the
    // fresh run's fences fill the gap, keeping m_fences ascending.
    auto fenceFrom = std::lower_bound(m_fences.begin(), m_fences.end(), first);
    auto fenceTo = std::upper_bound(fenceFrom, m_fences.end(), last);
    fenceTo = m_fences.erase(fenceFrom, fenceTo);
    if (shift != 0) {
        for (auto f = fenceTo; f != m_fences.end(); ++f)
            *f += shift;
    }
    std::vector<int> newFences;
    for (int i = 0; i < change.added; ++i) {
        if (m_paragraphs[size_t(first + i)].flags & Fence)
            newFences.push_back(first + i);
    }
    m_fences.insert(fenceTo, newFences.begin(), newFences.end());
    return change;
}

QString MarkdownIndex::text() const
{
    // m_size is the joined length, so one allocation suffices.
    QString text;
    text.reserve(m_size);
    for (const Paragraph &p : m_paragraphs)
        text += p.text;
    return text;
}

QString MarkdownIndex::slice(TextRange range) const
{
    QString result;
    // Empty and negative ranges give an empty string without a search.
    if (range.length <= 0)
        return result;
    for (int p = paragraphAt(range.start); p < count() && startOf(p) < range.end(); ++p) {
        const qsizetype start = startOf(p);
        // Each paragraph gives only its part inside the range, and mid clips at the paragraph's
        // end: for range {5, 10} and a 6-character paragraph at 3, it gives characters 2 to 5.
        const qsizetype from = qMax(range.start, start) - start;
        result += QStringView(m_paragraphs[size_t(p)].text).mid(from, range.end() - start - from);
    }
    return result;
}

TextRange MarkdownIndex::content(int paragraph) const
{
    return {startOf(paragraph), m_paragraphs[size_t(paragraph)].length()};
}

TextRange MarkdownIndex::enclosing(int paragraph) const
{
    return {startOf(paragraph), m_paragraphs[size_t(paragraph)].text.size()};
}

QStringView MarkdownIndex::line(int paragraph) const
{
    const Paragraph &p = m_paragraphs[size_t(paragraph)];
    return QStringView(p.text).left(p.length());
}

TextRange MarkdownIndex::range(ParagraphSpan span) const
{
    if (span.isEmpty())
        return {};
    const qsizetype start = startOf(span.first);
    return {start, enclosing(span.last).end() - start};
}

// Binary search for the last paragraph whose start is at or before `position`; positions before 0
// give 0. A text ending in a break puts its end in the empty last paragraph.
int MarkdownIndex::paragraphAt(qsizetype position) const
{
    int low = 0;
    int high = count();
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (startOf(middle) <= position)
            low = middle;
        else
            high = middle;
    }
    return low;
}

ParagraphSpan MarkdownIndex::paragraphs(TextRange range) const
{
    const int first = paragraphAt(range.start);
    // The range's last character, not its end, picks the last paragraph, so a range ending exactly
    // at a paragraph's start does not touch it.
    return {first, range.length > 0 ? paragraphAt(range.end() - 1) : first};
}

bool MarkdownIndex::isFence(int paragraph) const
{
    return has(paragraph, Fence);
}

bool MarkdownIndex::isQuote(int paragraph) const
{
    return has(paragraph, Quote);
}

bool MarkdownIndex::isQuoteBefore(int paragraph) const
{
    return paragraph >= 1 && isQuote(paragraph - 1);
}

bool MarkdownIndex::isQuoteAfter(int paragraph) const
{
    // A paragraph ending at the text's end has no quote after it, even when the empty last
    // paragraph follows.
    return enclosing(paragraph).end() < m_size && isQuote(paragraph + 1);
}

QList<TextRange> MarkdownIndex::codeBlocks() const
{
    QList<TextRange> blocks;
    // Fences pair up in order: with fences {2, 5, 9} the blocks are paragraphs 2 to 5 and 9 to the
    // end of the text.
    for (size_t i = 0; i < m_fences.size(); i += 2) {
        const qsizetype start = startOf(m_fences[i]);
        const qsizetype end = i + 1 < m_fences.size() ? enclosing(m_fences[i + 1]).end() : m_size;
        blocks.append({start, end - start});
    }
    return blocks;
}

std::optional<ParagraphSpan> MarkdownIndex::codeBlock(int paragraph) const
{
    // Fences before and at the paragraph: an odd number means a block is open.
    const size_t k = size_t(std::upper_bound(m_fences.begin(), m_fences.end(), paragraph) - m_fences.begin());
    if (k == 0)
        return std::nullopt;
    if (k % 2 == 0) {
        if (m_fences[k - 1] == paragraph)
            return ParagraphSpan{m_fences[k - 2], paragraph};
        return std::nullopt;
    }
    if (k < m_fences.size())
        return ParagraphSpan{m_fences[k - 1], m_fences[k]};
    // Open to the end of the text: an empty last paragraph starts after it.
    if (startOf(paragraph) >= m_size)
        return std::nullopt;
    // A block open to the end stops before that empty last paragraph.
    const int last = startOf(count() - 1) >= m_size ? count() - 2 : count() - 1;
    return ParagraphSpan{m_fences[k - 1], last};
}

std::optional<ParagraphSpan> MarkdownIndex::tableInRun(int first, int last) const
{
    // The header is the line before the first separator, and the table runs to the run's end; a
    // separator on the run's first line has no header.
    for (int j = first; j < last; ++j) {
        if (has(j + 1, Separator))
            return ParagraphSpan{j, last};
    }
    return std::nullopt;
}

std::optional<ParagraphSpan> MarkdownIndex::table(int paragraph) const
{
    auto isTableLine = [this](int p) { return has(p, Pipe) && !codeBlock(p); };
    if (!isTableLine(paragraph))
        return std::nullopt;
    int first = paragraph;
    while (first > 0 && isTableLine(first - 1))
        --first;
    int last = paragraph;
    while (last + 1 < count() && isTableLine(last + 1))
        ++last;
    const std::optional<ParagraphSpan> table = tableInRun(first, last);
    // Pipe lines above the header belong to the run but not to the table: in run 4 to 8 with the
    // separator at 6, the table is {5, 8} and paragraph 4 gets none.
    if (table && table->contains(paragraph))
        return table;
    return std::nullopt;
}

QList<ParagraphSpan> MarkdownIndex::tables(const std::function<bool(int)> &excluded) const
{
    QList<ParagraphSpan> result;
    int p = 0;
    while (p < count()) {
        // Each run of pipe lines that are not excluded is checked once, then the walk skips past
        // it.
        if (!has(p, Pipe) || excluded(p)) {
            ++p;
            continue;
        }
        int last = p;
        while (last + 1 < count() && has(last + 1, Pipe) && !excluded(last + 1))
            ++last;
        if (const std::optional<ParagraphSpan> table = tableInRun(p, last))
            result.append(*table);
        p = last + 1;
    }
    return result;
}

int MarkdownIndex::whitespaceWidth(QStringView run)
{
    int width = 0;
    for (QChar c : run)
        width += c == QLatin1Char('\t') ? 4 : 1;
    return width;
}

int MarkdownIndex::listIndentUnit() const
{
    // The map is ordered, so its first key is the smallest indentation width in use.
    return m_indents.empty() ? 2 : qMax(1, m_indents.begin()->first);
}
