#include "StylingScheduler.h"

#include "ui/markdown/MarkdownBlockData.h"

#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Where a range of the text lies once `removed` characters at `position`
// became `added` ones; a range the edit touches grows over it.
TextRange afterEdit(TextRange range, qsizetype position, qsizetype removed, qsizetype added)
{
    if (range.end() < position)
        return range;
    if (range.start > position + removed)
        return {range.start + added - removed, range.length};
    const qsizetype start = qMin(range.start, position);
    const qsizetype end = qMax(range.end() + added - removed, position + added);
    return {start, end - start};
}

// A paragraph's display formats once `removed` characters at `offset` became
// `added` ones. Inserted text takes the format of the character before it
// (after it, at the paragraph's start), so the paragraph keeps its shape
// until it is styled again.
QList<QTextLayout::FormatRange> afterEdit(const QList<QTextLayout::FormatRange> &formats, int offset, int removed,
                                          int added)
{
    const int delta = added - removed;
    const int anchor = offset > 0 ? offset - 1 : removed;
    auto start = [&](int p) { return p < offset ? p : p < offset + removed ? offset + added : p + delta; };
    auto end = [&](int p) { return p <= offset ? p : p < offset + removed ? offset : p + delta; };
    QList<QTextLayout::FormatRange> result;
    result.reserve(formats.size());
    for (QTextLayout::FormatRange range : formats) {
        const int from = range.start;
        const int to = range.start + range.length;
        if (anchor >= from && anchor < to) {
            range.start = offset > 0 ? start(from) : 0;
            range.length = qMax(to, offset + removed) + delta - range.start;
        } else {
            range.start = start(from);
            range.length = end(to) - range.start;
        }
        if (range.length > 0)
            result.append(range);
    }
    return result;
}

}

StylingScheduler::StylingScheduler(QTextDocument *document, qreal padding, Host host)
    : m_document(document)
    , m_host(std::move(host))
    , m_underlay(document, padding)
{
}

void StylingScheduler::setEnabled(bool on)
{
    m_enabled = on;
    if (on || m_styler)
        styler().setEnabled(on);
}

MarkdownStyler &StylingScheduler::styler()
{
    if (!m_styler) {
        m_styler = std::make_unique<MarkdownStyler>();
        m_styler->base = m_host.base;
        m_styler->accent = m_host.accent;
        m_styler->availableWidth = m_host.availableWidth;
        m_styler->image = m_host.image;
        m_styler->setText(m_host.text());
    }
    return *m_styler;
}

void StylingScheduler::setPaused(bool paused)
{
    if (m_styler)
        m_styler->setPaused(paused);
}

void StylingScheduler::textLoaded(const QString &text)
{
    m_styled = false;
    if (m_styler)
        m_styler->setText(text);
}

void StylingScheduler::keepShape(int position, int removed, int added, const QString &gone, const QString &inserted)
{
    // Setting formats emits nothing; it only widens the change being
    // reported to the whole paragraph.
    if (!m_styled || gone.contains(QLatin1Char('\n')) || inserted.contains(QLatin1Char('\n')))
        return;
    const QTextBlock block = m_document->findBlock(position);
    if (!block.layout()->formats().isEmpty())
        block.layout()->setFormats(afterEdit(block.layout()->formats(), position - block.position(), removed, added));
}

void StylingScheduler::edited(int position, int removed, int added, const QString &inserted)
{
    if (!m_styler)
        return;
    for (TextRange &range : m_pendingRanges)
        range = afterEdit(range, position, removed, added);
    schedule(m_styler->edit(position, removed, inserted));
}

void StylingScheduler::caretMoved(TextRange selection)
{
    if (m_enabled)
        schedule(styler().moveCaret(selection));
}

void StylingScheduler::restyleAround(TextRange selection)
{
    if (m_enabled)
        schedule(styler().restyleAround({selection}));
}

void StylingScheduler::widthChanged()
{
    if (m_enabled && m_host.availableWidth() != m_styledWidth) {
        m_styledWidth = m_host.availableWidth();
        schedule({styler().all()});
    }
}

void StylingScheduler::schedule(const QList<ParagraphSpan> &spans)
{
    if (spans.isEmpty())
        return;
    for (const ParagraphSpan &span : spans) {
        if (span == m_styler->all())
            m_pendingAll = true;
        else
            m_pendingRanges.append(m_styler->index().range(span));
    }
    queueFlush();
}

void StylingScheduler::queueFlush()
{
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_flushQueued = false;
            flush();
        },
        Qt::QueuedConnection);
}

void StylingScheduler::flush()
{
    if (!m_pendingAll && m_pendingRanges.isEmpty())
        return;
    QList<ParagraphSpan> spans;
    if (m_pendingAll) {
        // Everything is due: a new generation leaves every paragraph stale at once.
        ++m_generation;
        spans.append(m_styler->all());
    } else {
        const qsizetype size = m_styler->index().size();
        for (const TextRange &range : std::as_const(m_pendingRanges)) {
            const qsizetype start = qBound(qsizetype(0), range.start, size);
            const ParagraphSpan span = m_styler->index().paragraphs({start, qBound(qsizetype(0), range.end(), size) - start});
            QTextBlock block = m_document->findBlockByNumber(span.first);
            for (int p = span.first; p <= span.last && block.isValid(); ++p, block = block.next())
                block.setUserState(-1);
            spans.append(span);
        }
    }
    m_pendingRanges.clear();
    m_pendingAll = false;
    if (!m_enabled)
        return;
    const QList<ParagraphSpan> laidOut = laidOutOf(spans);
    if (!laidOut.isEmpty())
        applyPlans(m_styler->style(laidOut));
}

QList<ParagraphSpan> StylingScheduler::laidOutOf(const QList<ParagraphSpan> &spans) const
{
    QList<ParagraphSpan> result;
    for (const ParagraphSpan &span : spans) {
        for (int p = span.first; p <= span.last; ++p) {
            if (!m_host.isLaidOut(p))
                continue;
            if (!result.isEmpty() && result.last().last == p - 1)
                result.last().last = p;
            else
                result.append({p, p});
        }
    }
    return result;
}

void StylingScheduler::prepare(const QTextBlock &block)
{
    if (!m_enabled || block.userState() == m_generation)
        return;
    MarkdownStyler &markdown = styler();
    if (markdown.index().size() != m_document->characterCount() - 1) {
        // Asked in the middle of an edit the styler has not heard of yet:
        // styled once it has.
        m_pendingRanges.append({block.position(), block.length() - 1});
        queueFlush();
        return;
    }
    applyPlans(markdown.style({{block.blockNumber(), block.blockNumber()}}));
}

void StylingScheduler::restyleAll(TextRange selection)
{
    m_pendingRanges.clear();
    m_pendingAll = false;
    if (m_enabled) {
        MarkdownStyler &markdown = styler();
        markdown.setActiveRange(markdown.paragraphRange(selection));
        m_styledWidth = m_host.availableWidth();
        m_pendingAll = true;
        flush();
    } else if (m_styled) {
        applyPlainParagraphs();
    }
}

void StylingScheduler::applyPlans(const QList<MarkdownStylePlan> &plans)
{
    // Display formatting, not an edit: nobody listening to the document hears of it.
    const QSignalBlocker quiet(m_document);
    const MarkdownIndex &index = m_styler->index();
    const MarkdownStyler::Base base = m_host.base();
    for (qsizetype i = 0; i < plans.size();) {
        // A run of consecutive paragraphs.
        qsizetype j = i;
        while (j + 1 < plans.size() && plans[j + 1].paragraph == plans[j].paragraph + 1)
            ++j;
        // Setting a paragraph's formats marks it for layout; the edit block
        // lays out what changed once when it ends.
        QTextCursor batch(m_document);
        batch.beginEditBlock();
        QTextBlock block = m_document->findBlockByNumber(plans[i].paragraph);
        for (qsizetype k = i; k <= j && block.isValid(); ++k, block = block.next()) {
            const MarkdownStylePlan &plan = plans[k];
            Q_ASSERT(block.position() == plan.start && block.length() - 1 == plan.length);
            // Typing within a run mostly leaves the formats as they were
            // carried along: then the paragraph need not be laid out again.
            const QList<QTextLayout::FormatRange> formats = plan.formatRanges(base.font, base.color);
            if (block.layout()->formats() != formats)
                block.layout()->setFormats(formats);
            MarkdownBlockData::keep(block, plan, index);
            block.setUserState(m_generation);
            const QTextBlockFormat format = plan.paragraphFormat.blockFormat();
            if (block.blockFormat() != format)
                QTextCursor(block).setBlockFormat(format);
        }
        batch.endEditBlock();
        i = j + 1;
    }
    m_styled = true;
}

void StylingScheduler::applyPlainParagraphs()
{
    // Display formatting, not an edit: nobody listening to the document hears of it.
    const QSignalBlocker quiet(m_document);
    QTextCursor all(m_document);
    all.beginEditBlock();
    if (m_styled) {
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            block.layout()->setFormats({});
            block.setUserData(nullptr);
        }
        m_styled = false;
    }
    // New paragraphs take their format from the one they split from.
    all.select(QTextCursor::Document);
    all.setBlockFormat(m_host.base().paragraph.blockFormat());
    all.endEditBlock();
}

void StylingScheduler::paintUnderlay(QPainter &painter, const QTextBlock &first, const QTextBlock &last) const
{
    if (m_styled)
        m_underlay.paint(painter, first, last);
}

std::optional<TextRange> StylingScheduler::checkboxAt(const QPointF &point) const
{
    if (!m_styled)
        return std::nullopt;
    return m_underlay.checkboxAt(point);
}
