#pragma once

#include "core/text/TextRange.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QTextLayout>
#include <memory>
#include <optional>

// A pipe table laid out for drawing: its cells with their inline
// formatting applied (markers removed, not hidden), the column widths
// within the available width and the row heights.
class MarkdownTable
{
public:
    enum class Alignment { Left, Center, Right };

    // One cell's text as shown.
    struct Cell
    {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        QFont font;
        Alignment alignment = Alignment::Left;

        // Lays the text out in `layout`, wrapped at words to `width`, from
        // (0, 0); answers the height of its lines.
        qreal layOut(QTextLayout &layout, qreal width) const;
        // The width of the text on one line.
        qreal naturalWidth() const;
    };

    // Room around a cell's text on each side, and above and below.
    static constexpr qreal cellPaddingX = 10;
    static constexpr qreal cellPaddingY = 6;

    // Row 0 is the header; every row has one cell per column.
    const QList<QList<Cell>> &rows() const { return m_rows; }
    // Column widths and row heights, padding included.
    const QList<qreal> &columns() const { return m_columns; }
    const QList<qreal> &heights() const { return m_heights; }
    QColor color() const { return m_color; }
    qreal width() const;

    // The table ranges of a text, with lines inside `outside` never table lines.
    static QList<TextRange> blocks(const QString &text, const QList<TextRange> &outside);
    // A line's cells: "\" makes the next character literal, an unescaped
    // "|" separates cells, leading and trailing pipes open and close the row.
    static QStringList cells(QStringView line);
    static QList<Alignment> alignments(QStringView separator);
    // A cell's text with code, bold, italic, strikethrough and links shown
    // and their markers removed.
    static Cell styled(const QString &text, const QFont &font, const QColor &color, Alignment alignment);
    static std::shared_ptr<const MarkdownTable> layout(const QStringList &lines, qreal available, const QFont &font,
                                                       const QColor &color);
    // Column widths: the natural ones when they fit; otherwise the columns
    // narrower than an equal share keep theirs and the others share what is
    // left equally, never narrower than `minimum`.
    static QList<qreal> distribute(const QList<qreal> &natural, qreal available, qreal minimum);

    // The rectangle of the row shown on table line `line`, from the
    // rectangle of that line's first line fragment; none for the separator
    // line and lines beyond the rows.
    std::optional<QRectF> rowRect(int line, const QRectF &fragment, qreal padding) const;
    // Where cell `column` of a row draws its text.
    QRectF cellRect(const QRectF &row, int column) const;

private:
    MarkdownTable() = default;

    QList<QList<Cell>> m_rows;
    QList<qreal> m_columns;
    QList<qreal> m_heights;
    QColor m_color;
};
