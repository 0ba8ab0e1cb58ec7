#pragma once

#include "MarkdownIndex.h"
#include "MarkdownParagraphFormat.h"
#include "MarkdownStylePlan.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <functional>
#include <optional>

// Live Markdown styling as decisions: which paragraphs need styling after
// an edit or a caret move, and the style plan of each. The syntax stays in
// the text; on the active paragraph (the caret's) it is dimmed, everywhere
// else hidden, and what replaces it is drawn from the plan's decorations.
//
// The styler keeps its own copy of the text with an index of its
// paragraphs and fences, updated edit by edit, so that a keystroke costs
// the styling of the edited paragraph and no pass over the whole text.
//
// A view reports every change of characters (`edit`) and every caret move
// (`moveCaret`), and hands what these answer to `style`; `all()` asks for
// everything (after loading a text, on font, colour or width changes, when
// dictation ends or a picture arrived). It applies each plan to the
// paragraph of that index without touching characters or undo: the runs
// as formats of the paragraph's layout, the paragraph format as its block
// format; it keeps the decorations to draw behind the text. Paragraphs of
// one code block or table share one decoration object.
class MarkdownStyler
{
public:
    // What every pass derives from: the host's font, colour and paragraph format.
    struct Base
    {
        QFont font;
        QColor color;
        MarkdownParagraphFormat paragraph;
    };

    MarkdownStyler();

    // Asked at every pass, so the styler always sees the host's current values.
    std::function<Base()> base;
    std::function<qreal()> availableWidth;
    std::function<QColor()> accent;
    // The picture an image line refers to (its target as written), or a
    // null image while none is available; the line is styled as text until
    // the host restyles with a picture.
    std::function<QImage(const QString &target)> image;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // While dictation writes into the text, nothing is restyled.
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }

    // Size factors of heading levels 1 to 6.
    QList<qreal> headingScale() const { return m_headingScale; }
    void setHeadingScale(const QList<qreal> &scale) { m_headingScale = scale; }

    // The paragraphs the caret is in, whose syntax shows dimmed.
    std::optional<TextRange> activeRange() const { return m_activeRange; }
    void setActiveRange(std::optional<TextRange> range) { m_activeRange = range; }
    // The paragraphs a selection touches, as characters; none beyond the text.
    std::optional<TextRange> paragraphRange(TextRange selection) const;

    // Code blocks the last pass found; an edit that changes their number
    // restyles the whole text.
    int blockCount() const { return m_blockCount; }

    const MarkdownIndex &index() const { return m_index; }
    // A copy of the whole text.
    QString text() const { return m_index.text(); }

    // Replaces the whole text; the host then styles all of it.
    void setText(const QString &text);
    // Takes over an edit and answers the paragraphs to restyle: the edited
    // ones (with a table they touched before), their neighbours when they
    // became or stopped being quotes, and everything when a fence is
    // involved or the number of code blocks changed. Nothing while
    // disabled or paused.
    QList<ParagraphSpan> edit(qsizetype position, qsizetype removed, const QString &inserted);
    // The caret (or selection) moved: when its paragraphs differ from the
    // active ones, they become active and the previous and the new ones
    // are answered.
    QList<ParagraphSpan> moveCaret(TextRange selection);
    // The paragraphs of each range that starts within the text.
    QList<ParagraphSpan> restyleAround(const QList<TextRange> &ranges) const;
    // The whole text.
    ParagraphSpan all() const { return {0, m_index.count() - 1}; }

    // One styling pass over the paragraphs of `spans`, widened so that
    // code blocks and tables are styled whole; every block's decoration
    // (and a table's layout) is made once per pass and shared by its lines.
    QList<MarkdownStylePlan> style(const QList<ParagraphSpan> &spans);
    // A paragraph with the base format only: styling switched off.
    MarkdownStylePlan plain(int paragraph) const;

    // Fenced code blocks and the list indentation unit of any text.
    static QList<TextRange> codeBlocks(const QString &text);
    static int listIndentUnit(const QString &text);
    // The base font's face with `weight` at `size`.
    static QFont font(const QFont &base, qreal size, QFont::Weight weight);

private:
    class Pass;

    ParagraphSpan widened(ParagraphSpan span) const;
    QList<ParagraphSpan> merged(QList<ParagraphSpan> spans) const;

    MarkdownIndex m_index;
    bool m_enabled = false;
    bool m_paused = false;
    std::optional<TextRange> m_activeRange;
    int m_blockCount = 0;
    QList<qreal> m_headingScale{1.3, 1.15, 1.05, 1.0, 1.0, 1.0};
};
