/*
 * Lays out the document's paragraphs only when needed. Each paragraph first gets a height
 * estimated from the default font's average character width and line height, and gets real lines
 * only when it is drawn, hit-tested or asked for its bounds. The heights are kept in a Fenwick
 * tree, so finding a paragraph's top, or the paragraph at a given y, takes logarithmic time.
 * ensureLaidOut() calls the preparation callback before shaping a paragraph, then replaces its
 * estimate with the real height and reports the change. documentChanged() keeps the heights and
 * the laid-out flags in step with each edit, so they always have one entry per block.
 */
#include "WritingLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <climits>
#include <cmath>

namespace {

// Paragraphs longer than this many characters (counting the block separator) keep their layout
// cache between layouts.
constexpr int kLongParagraph = 2000;

// The vertical step after one line, following the block's line height type. For example,
// ProportionalHeight 150 with a natural height of 20 gives 30, and LineDistanceHeight 4 gives 24.
// Any other type uses the natural height.
qreal lineAdvance(const QTextLine &line, const QTextBlockFormat &format)
{
    const qreal natural = line.height();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        return natural * format.lineHeight() / 100.0;
    case QTextBlockFormat::FixedHeight:
        return format.lineHeight();
    case QTextBlockFormat::MinimumHeight:
        return qMax(natural, format.lineHeight());
    case QTextBlockFormat::LineDistanceHeight:
        return natural + format.lineHeight();
    default:
        return natural;
    }
}

}

// Estimates every paragraph at once, so the height and flag vectors match the block count before
// the first query.
WritingLayout::WritingLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
{
    estimateAll();
}

// The root frame's margins, with the view's vertical insets added to the top and bottom margins.
// blockTop() and documentSize() both build on this.
WritingLayout::Margins WritingLayout::frameMargins() const
{
    const QTextFrameFormat f = document()->rootFrame()->frameFormat();
    return {f.leftMargin(), f.topMargin() + m_insetTop, f.rightMargin(), f.bottomMargin() + m_insetBottom};
}

// Equal insets change nothing. New ones can move every paragraph, so the whole document is
// repainted.
void WritingLayout::setVerticalInsets(qreal top, qreal bottom)
{
    if (top == m_insetTop && bottom == m_insetBottom)
        return;
    m_insetTop = top;
    m_insetBottom = bottom;
    sizeMayHaveChanged();
    Q_EMIT update(QRectF(0, 0, qreal(INT_MAX), qreal(INT_MAX)));
}

// Without a page width (zero or less), lines are given a huge width so they do not wrap. Otherwise
// the width is at least 1: a page of 800 with margins of 40 on each side gives 720.
qreal WritingLayout::contentWidth() const
{
    const qreal width = document()->pageSize().width();
    const Margins m = frameMargins();
    return width > 0 ? qMax<qreal>(1, width - m.left - m.right) : qreal(INT_MAX / 4);
}

// Shapes the block's lines at positions relative to the block's top and returns its full height,
// including the block's top and bottom margins.
qreal WritingLayout::layoutBlock(const QTextBlock &block) const
{
    const QTextBlockFormat format = block.blockFormat();
    QTextLayout *layout = block.layout();
    // A long paragraph keeps its shaping, or every caret move and key
    // shapes it whole again; short ones are cheap to shape and many.
    layout->setCacheEnabled(block.length() > kLongParagraph);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(QStyle::visualAlignment(block.textDirection(), format.alignment()));
    option.setTextDirection(block.textDirection());
    layout->setTextOption(option);

    // The left indent is the block's indent level times the document's indent width, plus its left
    // margin. The same formula is used in estimateBasis(), so estimates and real layouts wrap at
    // the same width.
    const qreal indent = format.indent() * document()->indentWidth() + format.leftMargin();
    const qreal width = qMax<qreal>(1, contentWidth() - indent - format.rightMargin());
    // Lines start below the top margin; the bottom margin is added after the last line.
    qreal y = format.topMargin();
    layout->beginLayout();
    for (bool first = true;; first = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        // Only the first line is shifted and shortened by the text indent.
        const qreal firstIndent = first ? format.textIndent() : 0;
        line.setLineWidth(width - firstIndent);
        line.setPosition(QPointF(indent + firstIndent, y));
        y += lineAdvance(line, format);
    }
    layout->endLayout();
    return y + format.bottomMargin();
}

// Derives how many characters fit on a line and how far one line advances, without shaping any
// text. This mirrors lineAdvance(), with the metric line height in place of a shaped line's
// height. For example, a width of 720 and a character width of 8 give 90 characters per line.
WritingLayout::EstimateBasis WritingLayout::estimateBasis(const QTextBlockFormat &format, qreal contentWidth) const
{
    const qreal indent = format.indent() * document()->indentWidth() + format.leftMargin();
    const qreal width = qMax<qreal>(1, contentWidth - indent - format.rightMargin());
    qreal advance = m_lineHeight;
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        advance = m_lineHeight * format.lineHeight() / 100.0;
        break;
    case QTextBlockFormat::FixedHeight:
        advance = format.lineHeight();
        break;
    case QTextBlockFormat::MinimumHeight:
        advance = qMax(m_lineHeight, format.lineHeight());
        break;
    case QTextBlockFormat::LineDistanceHeight:
        advance = m_lineHeight + format.lineHeight();
        break;
    default:
        break;
    }
    return {qMax<qreal>(1, std::floor(width / m_charWidth)), advance, format.topMargin() + format.bottomMargin()};
}

// Uses at least one line, so an empty paragraph still has the height of one line. For example, 200
// characters at 90 per line take 3 lines, giving the margins plus 3 times the advance.
qreal WritingLayout::estimate(const EstimateBasis &basis, const QTextBlock &block)
{
    const int lines = qMax(1, int(std::ceil(qMax(0, block.length() - 1) / basis.perLine)));
    return basis.margins + lines * basis.advance;
}

qreal WritingLayout::estimate(const QTextBlock &block) const
{
    return estimate(estimateBasis(block.blockFormat(), contentWidth()), block);
}

// Clears every laid-out flag, so every paragraph is shaped again when next needed. A basis is
// computed once per block format index, because paragraphs that share a format share a basis.
void WritingLayout::estimateAll()
{
    const QFontMetricsF metrics(document()->defaultFont());
    m_charWidth = qMax<qreal>(1, metrics.averageCharWidth());
    m_lineHeight = qMax<qreal>(1, metrics.height());
    const size_t count = size_t(document()->blockCount());
    m_heights.assign(count, 0);
    m_laidOut.assign(count, 0);
    const qreal width = contentWidth();
    QHash<int, EstimateBasis> bases;
    size_t number = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && number < count; block = block.next()) {
        auto basis = bases.constFind(block.blockFormatIndex());
        if (basis == bases.constEnd())
            basis = bases.insert(block.blockFormatIndex(), estimateBasis(block.blockFormat(), width));
        m_heights[number++] = estimate(*basis, block);
    }
    rebuildSums();
}

bool WritingLayout::isLaidOut(const QTextBlock &block) const
{
    return block.isValid() && isLaidOut(block.blockNumber());
}

// Block numbers outside the vectors count as not laid out.
bool WritingLayout::isLaidOut(int blockNumber) const
{
    return blockNumber >= 0 && size_t(blockNumber) < m_laidOut.size() && m_laidOut[size_t(blockNumber)];
}

// Walks from the paragraph at `top` while paragraph tops stay within `bottom`. Each layout
// corrects the sums before the next top is read.
void WritingLayout::layOutBetween(qreal top, qreal bottom)
{
    for (QTextBlock block = document()->findBlockByNumber(blockAt(top)); block.isValid(); block = block.next()) {
        if (blockTop(block.blockNumber()) > bottom)
            break;
        ensureLaidOut(block);
    }
}

// Invalid blocks, blocks already laid out, and blocks beyond the vectors are ignored.
void WritingLayout::ensureLaidOut(const QTextBlock &block) const
{
    if (!block.isValid() || isLaidOut(block) || size_t(block.blockNumber()) >= m_heights.size())
        return;
    const size_t number = size_t(block.blockNumber());
    // m_preparing tells documentChanged() that the format changes arriving now come from readying
    // this paragraph.
    if (m_preparation) {
        m_preparing = int(number);
        m_preparation(block);
        m_preparing = -1;
    }
    const qreal height = layoutBlock(block);
    m_laidOut[number] = 1;
    // When the real height equals the estimate, the sums and the document size stay as they are
    // and no correction is reported.
    const qreal delta = height - m_heights[number];
    if (delta == 0)
        return;
    m_heights[number] = height;
    addToSum(int(number), delta);
    auto *self = const_cast<WritingLayout *>(this);
    sizeMayHaveChanged();
    // Reports the paragraph's top together with its old and new heights.
    Q_EMIT self->heightCorrected(blockTop(int(number)), height - delta, height);
}

// Emits the size only when it differs from the last one emitted. While drawing, the signal is
// queued.
void WritingLayout::sizeMayHaveChanged() const
{
    const QSizeF size = documentSize();
    if (size == m_lastSize)
        return;
    m_lastSize = size;
    auto *self = const_cast<WritingLayout *>(this);
    // The view adjusts its scroll bar to the size; not in the middle of a paint.
    if (m_drawing)
        QMetaObject::invokeMethod(self, [self] { Q_EMIT self->documentSizeChanged(self->documentSize()); },
                                  Qt::QueuedConnection);
    else
        Q_EMIT self->documentSizeChanged(size);
}

// Builds the tree in one pass. Slot i+1 holds paragraph i, slot 0 stays unused, and each slot
// passes its sum on to its parent at i plus its lowest set bit.
void WritingLayout::rebuildSums() const
{
    const size_t n = m_heights.size();
    m_tree.assign(n + 1, 0);
    m_total = 0;
    for (size_t i = 0; i < n; ++i) {
        m_total += m_heights[i];
        m_tree[i + 1] += m_heights[i];
        const size_t parent = (i + 1) + ((i + 1) & -(i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i + 1];
    }
}

// Changes the running total and every tree slot that covers the paragraph, climbing by the lowest
// set bit.
void WritingLayout::addToSum(int blockNumber, qreal delta) const
{
    m_total += delta;
    for (size_t i = size_t(blockNumber) + 1; i < m_tree.size(); i += i & -i)
        m_tree[i] += delta;
}

// The heights of paragraphs 0 to blockNumber−1. For blockNumber 6, slot 6 (paragraphs 4–5) is
// added to slot 4 (paragraphs 0–3).
qreal WritingLayout::sumBefore(int blockNumber) const
{
    qreal sum = 0;
    for (size_t i = size_t(blockNumber); i > 0; i -= i & -i)
        sum += m_tree[i];
    return sum;
}

qreal WritingLayout::blockTop(int blockNumber) const
{
    return frameMargins().top + sumBefore(blockNumber);
}

// Descends the tree one power of two at a time. For heights 20, 20, 20 and y 45 below the top
// margin, step 2 takes slot 2 (40 ≤ 45, so 5 remains) and step 1 rejects slot 3 (20 > 5). The
// result is paragraph 2, which spans 40–60. A y above the text gives 0; a y below it gives the
// last paragraph.
int WritingLayout::blockAt(qreal y) const
{
    const int n = int(m_heights.size());
    if (n == 0)
        return 0;
    qreal remaining = y - frameMargins().top;
    // The largest index whose prefix sum stays within y.
    size_t index = 0;
    size_t step = 1;
    while (step * 2 <= size_t(n))
        step *= 2;
    for (; step > 0; step /= 2) {
        if (index + step <= size_t(n) && m_tree[index + step] <= remaining) {
            index += step;
            remaining -= m_tree[index];
        }
    }
    return qBound(0, int(index), n - 1);
}

void WritingLayout::documentChanged(int position, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const int count = doc->blockCount();
    const QTextBlock first = doc->findBlock(position);
    // The paragraph where the inserted text ends. When there is none, the last paragraph is used.
    QTextBlock last = doc->findBlock(position + charsAdded);
    if (!last.isValid())
        last = doc->lastBlock();
    // Applies only while a paragraph is being prepared and the number of paragraphs is unchanged.
    if (m_preparing >= 0 && size_t(count) == m_laidOut.size()) {
        // Formats set while readying a paragraph: it is laid out next, and
        // others they touched (a code block styled whole) when needed again.
        bool shown = false;
        for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next()) {
            char &laidOut = m_laidOut[size_t(b.blockNumber())];
            if (b.blockNumber() != m_preparing && laidOut) {
                laidOut = 0;
                shown = true;
            }
        }
        if (shown)
            Q_EMIT update(QRectF(0, blockTop(first.blockNumber()), qreal(INT_MAX), qreal(INT_MAX)));
        return;
    }
    // A new text, font or width, or all of it marked dirty; not an edit of
    // a text that happens to be one paragraph long.
    const bool whole = position == 0 && charsAdded >= doc->characterCount() - 1;

    qreal repaintFrom = 0;
    bool shifted = true;
    // An empty vector or an unknown first block is handled as a whole new text.
    if (whole || !first.isValid() || m_heights.empty()) {
        estimateAll();
    } else if (size_t(count) != m_heights.size()) {
        // Paragraphs came or went: splice them in, then rebuild the sums.
        // They are laid out where the edit began in a laid-out paragraph
        // (the writer is there); a paste far away is only estimated.
        const int firstNumber = first.blockNumber();
        const int lastNumber = last.blockNumber();
        // The last affected paragraph before the edit: the new last paragraph minus the number of
        // paragraphs added. When Return splits paragraph 5, first is 5, last is 6 and the old last
        // is 5, so the old heights resume after paragraph 5.
        const int oldLastNumber = lastNumber - (count - int(m_heights.size()));
        const bool atWork = size_t(firstNumber) < m_laidOut.size() && m_laidOut[size_t(firstNumber)];
        std::vector<qreal> heights;
        std::vector<char> laidOut;
        heights.reserve(size_t(count));
        laidOut.reserve(size_t(count));
        heights.insert(heights.end(), m_heights.begin(), m_heights.begin() + firstNumber);
        laidOut.insert(laidOut.end(), m_laidOut.begin(), m_laidOut.begin() + firstNumber);
        for (QTextBlock b = first; b.isValid() && b.blockNumber() <= lastNumber; b = b.next()) {
            heights.push_back(atWork ? layoutBlock(b) : estimate(b));
            laidOut.push_back(atWork);
        }
        // Clamped, so a removal reaching past the old end copies nothing extra.
        const qsizetype rest = qMin<qsizetype>(oldLastNumber + 1, qsizetype(m_heights.size()));
        heights.insert(heights.end(), m_heights.begin() + rest, m_heights.end());
        laidOut.insert(laidOut.end(), m_laidOut.begin() + rest, m_laidOut.end());
        m_heights = std::move(heights);
        m_laidOut = std::move(laidOut);
        // If the splice does not come out to one entry per block, everything is estimated afresh.
        if (m_heights.size() != size_t(count))
            estimateAll();
        else
            rebuildSums();
        repaintFrom = blockTop(firstNumber);
    } else {
        // With the same number of paragraphs, only the touched ones are measured again. Nothing
        // below them moves unless a height changed.
        shifted = false;
        for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next()) {
            const size_t number = size_t(b.blockNumber());
            const qreal height = m_laidOut[number] ? layoutBlock(b) : estimate(b);
            const qreal delta = height - m_heights[number];
            if (delta != 0) {
                m_heights[number] = height;
                addToSum(b.blockNumber(), delta);
                shifted = true;
            }
        }
        repaintFrom = blockTop(first.blockNumber());
    }

    // If any height moved, repainting runs to the end; otherwise it covers only the touched
    // paragraphs.
    const qreal repaintTo = shifted ? qreal(INT_MAX) : blockTop(last.blockNumber()) + m_heights[size_t(last.blockNumber())];
    sizeMayHaveChanged();
    Q_EMIT update(QRectF(0, repaintFrom, qreal(INT_MAX), repaintTo - repaintFrom));
}

QSizeF WritingLayout::documentSize() const
{
    const Margins m = frameMargins();
    const qreal width = document()->pageSize().width();
    // The width is zero without a page width; the height is the margins plus the sum of all
    // paragraph heights.
    return QSizeF(width > 0 ? width : 0, m.top + m_total + m.bottom);
}

QRectF WritingLayout::frameBoundingRect(QTextFrame *frame) const
{
    // Only the root frame is laid out; any other frame gets an empty rectangle.
    if (frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF WritingLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || size_t(block.blockNumber()) >= m_heights.size())
        return {};
    // Whoever asks (the caret, scrolling to it, decorations) needs its lines.
    ensureLaidOut(block);
    const Margins m = frameMargins();
    // The block's rectangle starts at the left margin and spans the content width; its height is
    // the real one when the block has been laid out.
    return QRectF(m.left, blockTop(block.blockNumber()), contentWidth(), m_heights[size_t(block.blockNumber())]);
}

int WritingLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    QTextBlock block = document()->findBlockByNumber(blockAt(point.y()));
    if (!block.isValid())
        return -1;
    // Laying out the paragraph can change its height, so the paragraph under the point is looked
    // up again and laid out.
    ensureLaidOut(block);
    // Its real height may end above the point.
    block = document()->findBlockByNumber(blockAt(point.y()));
    ensureLaidOut(block);
    const QTextLayout *layout = block.layout();
    const QPointF local = point - blockBoundingRect(block).topLeft();
    if (layout->lineCount() == 0)
        return block.position();
    // The first line whose bottom lies below the point; a point below every line falls to the last
    // line.
    QTextLine line = layout->lineAt(layout->lineCount() - 1);
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine candidate = layout->lineAt(i);
        if (local.y() < candidate.y() + candidate.height()) {
            line = candidate;
            break;
        }
    }
    // With ExactHit, a point outside the chosen line's text gives -1.
    if (accuracy == Qt::ExactHit && !line.naturalTextRect().contains(local))
        return -1;
    return block.position() + line.xToCursor(local.x());
}

void WritingLayout::draw(QPainter *painter, const PaintContext &context)
{
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(0, 0, qreal(INT_MAX), qreal(INT_MAX));
    // While this flag is set, laying out paragraphs queues the size signal instead of emitting it
    // during the paint.
    m_drawing = true;
    // Laying out the first paragraph may show that the clip starts in the next one.
    QTextBlock first = document()->findBlockByNumber(blockAt(clip.top()));
    ensureLaidOut(first);
    first = document()->findBlockByNumber(blockAt(clip.top()));
    QTextBlock last = first;
    while (last.next().isValid() && blockBoundingRect(last.next()).top() <= clip.bottom())
        last = last.next();
    m_drawing = false;
    // Decorations are painted before the text, so they lie behind it.
    if (m_underlay && first.isValid())
        m_underlay(*painter, first, last);

    painter->setPen(context.palette.color(QPalette::Text));
    const int cursorWidth = property("cursorWidth").toInt();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QRectF bounds = blockBoundingRect(block);
        const int start = block.position();
        const int end = start + block.length();
        QList<QTextLayout::FormatRange> selections;
        // Each selection is clipped to this paragraph. An empty selection is kept only when it
        // asks for full-width highlighting.
        for (const Selection &selection : context.selections) {
            const int from = qMax(selection.cursor.selectionStart(), start);
            const int to = qMin(selection.cursor.selectionEnd(), end);
            if (from < to || (from == to && selection.format.boolProperty(QTextFormat::FullWidthSelection)))
                selections.append({from - start, to - from, selection.format});
        }
        block.layout()->draw(painter, bounds.topLeft(), selections, clip);
        // The document cursor is drawn only when the view's cursorWidth property is above zero and
        // the position lies in this paragraph.
        if (cursorWidth > 0 && context.cursorPosition >= start && context.cursorPosition < end)
            block.layout()->drawCursor(painter, bounds.topLeft(), context.cursorPosition - start, cursorWidth);
        if (block == last)
            break;
    }
}
