#pragma once

#include "core/text/TextRange.h"

#include <QList>
#include <QRectF>
#include <QTextBlock>
#include <QTextLine>
#include <optional>

class MarkdownDecoration;
class MarkdownBlockData;
struct MarkdownDecorationSpan;
class QPainter;
class QTextDocument;

// Draws the decorations of styled paragraphs (kept as MarkdownBlockData)
// behind their text, measured from their laid-out lines, and finds the
// checkbox under a point. Positions are in document coordinates; the text
// container spans the document's width with `padding` inside either edge.
class MarkdownUnderlay
{
public:
    MarkdownUnderlay(const QTextDocument *document, qreal padding);

    // The decorations of paragraphs `first` … `last`; a code block or
    // table is drawn whole when any of its paragraphs is among them.
    void paint(QPainter &painter, const QTextBlock &first, const QTextBlock &last) const;
    // The characters of the checkbox whose box (enlarged by 8 on every
    // side) holds `point`, looked for on the line under it.
    std::optional<TextRange> checkboxAt(const QPointF &point) const;

private:
    // One laid-out line: its fragment spans the container and, on the
    // paragraph's first and last line, the spacing before and after.
    struct Line
    {
        QRectF fragment;
        QRectF used;
        qreal baseline = 0;
        QTextLine line;
    };

    QList<Line> lines(const QTextBlock &block) const;
    // The line holding the character at `offset`.
    static const Line &lineAt(const QList<Line> &lines, int offset);
    // Where the character at `offset` of `block` starts, and its line's baseline.
    QPointF marker(const QTextBlock &block, const QList<Line> &lines, int offset) const;
    void paintBlock(QPainter &painter, const QTextBlock &block, const QTextBlock &first, const QTextBlock &last,
                    const MarkdownDecoration &decoration) const;
    void paintSpan(QPainter &painter, const QTextBlock &block, const QList<Line> &lines, const MarkdownBlockData &data,
                   const MarkdownDecorationSpan &span) const;
    qreal containerWidth() const;

    const QTextDocument *m_document;
    qreal m_padding;
};
