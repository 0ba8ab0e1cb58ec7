/*
 * Draws Markdown decorations behind a QTextDocument's text and finds the checkbox under a point,
 * all from the document's current layout. lines() turns a block's laid-out lines into Line records
 * in document coordinates, and lineAt() and marker() map a character offset of the block onto one
 * of them. paint() walks the visible blocks. It draws each block-wide decoration (image, table,
 * code panel) once through paintBlock() and each span marker through paintSpan(). checkboxAt()
 * measures the same way and leaves the final choice to MarkdownDecoration::checkboxAt. The only
 * state is the document and the padding, so every call measures afresh.
 */
#include "MarkdownUnderlay.h"

#include "MarkdownBlockData.h"
#include "MarkdownDrawing.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>

MarkdownUnderlay::MarkdownUnderlay(const QTextDocument *document, qreal padding)
    : m_document(document)
    , m_padding(padding)
{
}

// The container is as wide as the document's page; paint() draws nothing while this is zero or
// less.
qreal MarkdownUnderlay::containerWidth() const
{
    return m_document->pageSize().width();
}

// The fragments tile the block without gaps. The first line starts at the block's top and so takes
// the spacing before it, each further line starts at its own y, and each ends where the next
// begins or, for the last, at the block's bottom. Example: a block from 100 to 160 with lines at y
// 4 and 24 gives fragments 100–124 and 124–160. `used` is the line's natural text rect and
// `baseline` its y plus ascent, both moved into document coordinates.
QList<MarkdownUnderlay::Line> MarkdownUnderlay::lines(const QTextBlock &block) const
{
    const QRectF bounds = m_document->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    const int count = layout->lineCount();
    QList<Line> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QTextLine line = layout->lineAt(i);
        const qreal top = i == 0 ? bounds.top() : bounds.top() + line.y();
        const qreal bottom = i + 1 < count ? bounds.top() + layout->lineAt(i + 1).y() : bounds.bottom();
        result.append({QRectF(0, top, containerWidth(), bottom - top),
                       line.naturalTextRect().translated(bounds.topLeft()), bounds.top() + line.y() + line.ascent(),
                       line});
    }
    return result;
}

// Returns the first line whose text ends after `offset`; an offset at or past the last line's end
// falls on the last line, so the list must not be empty.
const MarkdownUnderlay::Line &MarkdownUnderlay::lineAt(const QList<Line> &lines, int offset)
{
    for (const Line &l : lines) {
        if (offset < l.line.textStart() + l.line.textLength())
            return l;
    }
    return lines.last();
}

QPointF MarkdownUnderlay::marker(const QTextBlock &block, const QList<Line> &lines, int offset) const
{
    const Line &line = lineAt(lines, offset);
    return {m_document->documentLayout()->blockBoundingRect(block).left() + line.line.cursorToX(offset),
            line.baseline};
}

void MarkdownUnderlay::paint(QPainter &painter, const QTextBlock &first, const QTextBlock &last) const
{
    if (containerWidth() <= 0)
        return;
    // `drawn` remembers the block decoration just painted, so consecutive paragraphs sharing one
    // code block or table draw it only once.
    const MarkdownDecoration *drawn = nullptr;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (const MarkdownBlockData *data = MarkdownBlockData::of(block)) {
            if (data->block && data->block.get() != drawn) {
                drawn = data->block.get();
                paintBlock(painter, block, first, last, *data->block);
            }
            if (!data->spans.isEmpty()) {
                // Measured once per block and shared by all its spans.
                const QList<Line> measured = lines(block);
                for (const MarkdownDecorationSpan &span : data->spans)
                    paintSpan(painter, block, measured, *data, span);
            }
        }
        // Stops at `last`, or at the document's end if `last` is never reached.
        if (block == last)
            break;
    }
}

void MarkdownUnderlay::paintBlock(QPainter &painter, const QTextBlock &block, const QTextBlock &first,
                                  const QTextBlock &last, const MarkdownDecoration &decoration) const
{
    if (decoration.as<MarkdownDecoration::Image>()) {
        const QList<Line> image = lines(block);
        if (!image.isEmpty())
            MarkdownDrawing::image(painter, decoration, image.first().fragment, m_padding);
        return;
    }
    // Code blocks and tables: every paragraph that shares the decoration.
    auto shares = [&](const QTextBlock &b) {
        const MarkdownBlockData *data = MarkdownBlockData::of(b);
        // Paragraphs belong together when they point at the very same decoration object, not
        // merely an equal one.
        return b.isValid() && data && data->block.get() == &decoration;
    };
    if (decoration.as<MarkdownDecoration::Table>()) {
        // A table is drawn whole: walk back to its first row, then collect each row's first
        // fragment, or an empty rect for a row with no lines.
        QTextBlock start = block;
        while (shares(start.previous()))
            start = start.previous();
        QList<QRectF> rows;
        for (QTextBlock b = start; shares(b); b = b.next()) {
            const QList<Line> row = lines(b);
            rows.append(row.isEmpty() ? QRectF() : row.first().fragment);
        }
        MarkdownDrawing::table(painter, decoration, rows, m_padding);
        return;
    }
    // A code block (an unclosed fence runs to the end of the text) is
    // measured no further than two paragraphs beyond the visible ones: its
    // edges lie out of sight from there on.
    QTextBlock top = block;
    // Example: with `first` at block 10, `top` walks back no further than block 8.
    while (shares(top.previous()) && top.blockNumber() > first.blockNumber() - 2)
        top = top.previous();
    QTextBlock bottom = block;
    while (shares(bottom.next()) && bottom.blockNumber() < last.blockNumber() + 2)
        bottom = bottom.next();
    const QList<Line> upper = lines(top);
    const QList<Line> lower = lines(bottom);
    if (upper.isEmpty() || lower.isEmpty())
        return;
    // Hands over both the union of the two fragments and the top and bottom of the used text.
    MarkdownDrawing::codePanel(painter, decoration, upper.first().fragment.united(lower.last().fragment),
                               upper.first().used.top(), lower.last().used.bottom(), containerWidth());
}

void MarkdownUnderlay::paintSpan(QPainter &painter, const QTextBlock &block, const QList<Line> &all,
                                 const MarkdownBlockData &data, const MarkdownDecorationSpan &span) const
{
    if (!span.decoration || all.isEmpty())
        return;
    const MarkdownDecoration &decoration = *span.decoration;
    const QPointF at = marker(block, all, int(span.range.start));
    if (decoration.as<MarkdownDecoration::Bullet>()) {
        MarkdownDrawing::bullet(painter, decoration, at.x(), at.y());
    } else if (decoration.as<MarkdownDecoration::Checkbox>()) {
        MarkdownDrawing::checkbox(painter, decoration, at.x(), at.y());
    } else if (decoration.as<MarkdownDecoration::Quote>()) {
        // The bar runs from the top of the block's first line to the bottom of its last, together
        // with the block's quoteBefore and quoteAfter flags.
        const MarkdownDecoration::QuoteLines quote{all.first().fragment.top(), all.first().baseline,
                                                   all.last().fragment.bottom(), all.last().baseline,
                                                   data.quoteBefore, data.quoteAfter};
        MarkdownDrawing::quoteBar(painter, decoration, at.x(), quote);
    } else if (decoration.as<MarkdownDecoration::Rule>()) {
        MarkdownDrawing::rule(painter, decoration, lineAt(all, int(span.range.start)).fragment, m_padding,
                              containerWidth());
    }
}

std::optional<TextRange> MarkdownUnderlay::checkboxAt(const QPointF &point) const
{
    // A position below zero means the point hit no text.
    const int position = m_document->documentLayout()->hitTest(point, Qt::FuzzyHit);
    if (position < 0)
        return std::nullopt;
    const QTextBlock block = m_document->findBlock(position);
    const MarkdownBlockData *data = MarkdownBlockData::of(block);
    if (!data)
        return std::nullopt;
    const QList<Line> all = lines(block);
    // Only the line whose fragment holds the point's y (top inclusive, bottom exclusive) is
    // searched, and the answer for that line is final even when no checkbox is hit.
    for (const Line &l : all) {
        if (point.y() < l.fragment.top() || point.y() >= l.fragment.bottom())
            continue;
        QList<MarkdownDecoration::Placed> candidates;
        for (const MarkdownDecorationSpan &span : data->spans) {
            const int offset = int(span.range.start);
            // Only spans starting on this line count; their ranges become document positions by
            // adding the block's position.
            if (offset < l.line.textStart() || offset >= l.line.textStart() + l.line.textLength())
                continue;
            const QPointF at = marker(block, all, offset);
            candidates.append({{block.position() + span.range.start, span.range.length}, span.decoration, at.x(), at.y()});
        }
        return MarkdownDecoration::checkboxAt(point, candidates);
    }
    return std::nullopt;
}
