/*
 * Turns the lines of a pipe table into a drawable MarkdownTable. Each line is split into cells at
 * unescaped pipes, and the second line gives only the column alignments. Each cell's inline
 * markers are stripped, and their effect is kept as one style per character, which is then merged
 * into format ranges. layout measures each cell on one line plus padding, fits the columns to the
 * available width with distribute, and then wraps every cell at its column's width to find the row
 * heights. rowRect and cellRect map a document line fragment onto those widths and heights for
 * drawing.
 */
#include "MarkdownTable.h"

#include "MarkdownFont.h"
#include "MarkdownIndex.h"
#include "core/text/Regex.h"

#include <QTextOption>
#include <cmath>
#include <functional>
#include <numeric>

namespace {

// Equality lets styled merge neighbouring characters of equal style into one format range.
struct CellStyle
{
    QFont font;
    bool underline = false;
    bool strike = false;
    friend bool operator==(const CellStyle &, const CellStyle &) = default;
};

// A cell's text with one style per character, edited marker by marker.
struct CellText
{
    QString text;
    // Holds one entry per character of text; remove and unwrap change both lists alike, so their
    // lengths stay equal.
    QList<CellStyle> styles;

    // Every match of `pattern`, last first, so earlier positions stay valid.
    void eachMatchBackwards(const QString &pattern, const std::function<void(const QRegularExpressionMatch &)> &apply)
    {
        QList<QRegularExpressionMatch> matches;
        auto it = Regex::cached(pattern).globalMatch(text);
        while (it.hasNext())
            matches.append(it.next());
        for (auto m = matches.crbegin(); m != matches.crend(); ++m)
            apply(*m);
    }

    void remove(qsizetype start, qsizetype length)
    {
        text.remove(start, length);
        styles.remove(start, length);
    }

    // The text between `marker` characters at both ends of the match gets
    // `change`; the markers go.
    void unwrap(const QRegularExpressionMatch &match, qsizetype marker, const std::function<void(CellStyle &)> &change)
    {
        const qsizetype start = match.capturedStart();
        const qsizetype end = match.capturedEnd();
        // Only the characters strictly between the markers change: for "**ab**" at 0 with marker
        // 2, styles 2 and 3 do.
        for (qsizetype i = start + marker; i < end - marker; ++i)
            change(styles[i]);
        // The closing marker goes first, so the start of the opening one stays valid; "**ab**"
        // becomes "**ab" and then "ab".
        remove(end - marker, marker);
        remove(start, marker);
    }
};

QTextOption cellOption(MarkdownTable::Alignment alignment, QTextOption::WrapMode wrap)
{
    // Alignment::Left gives the default left flag.
    Qt::Alignment flag = Qt::AlignLeft;
    if (alignment == MarkdownTable::Alignment::Center)
        flag = Qt::AlignHCenter;
    else if (alignment == MarkdownTable::Alignment::Right)
        flag = Qt::AlignRight;
    QTextOption option(flag);
    option.setWrapMode(wrap);
    return option;
}

}

qreal MarkdownTable::Cell::layOut(QTextLayout &layout, qreal width) const
{
    layout.setText(text);
    layout.setFont(font);
    layout.setFormats(formats);
    // Breaks inside a word only when the word alone is wider than the line.
    layout.setTextOption(cellOption(alignment, QTextOption::WrapAtWordBoundaryOrAnywhere));
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

qreal MarkdownTable::Cell::naturalWidth() const
{
    QTextLayout layout(text, font);
    layout.setFormats(formats);
    layout.setTextOption(cellOption(alignment, QTextOption::NoWrap));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        // An effectively unbounded line keeps the unwrapped text on one line, and naturalTextWidth
        // measures the text itself, whatever its alignment.
        line.setLineWidth(1e7);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

qreal MarkdownTable::width() const
{
    // Padding is included, since every column width carries it.
    return std::accumulate(m_columns.begin(), m_columns.end(), qreal(0));
}

QList<TextRange> MarkdownTable::blocks(const QString &text, const QList<TextRange> &outside)
{
    const MarkdownIndex index(text);
    // A paragraph counts as excluded when the range that enclosing gives for it overlaps or starts
    // inside an `outside` range, so pipes there never form a table.
    auto excluded = [&](int p) {
        const TextRange line = index.enclosing(p);
        for (const TextRange &range : outside) {
            if (range.intersects(line) || range.contains(line.start))
                return true;
        }
        return false;
    };
    QList<TextRange> result;
    for (const ParagraphSpan &table : index.tables(excluded))
        result.append(index.range(table));
    return result;
}

QStringList MarkdownTable::cells(QStringView line)
{
    QStringList cells;
    QString current;
    bool escaped = false;
    // An escaped character joins the cell without its backslash, so "\|" gives a literal pipe; a
    // backslash at the very end is dropped.
    for (QChar c : line.trimmed()) {
        if (escaped) {
            current += c;
            escaped = false;
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        } else if (c == QLatin1Char('|')) {
            cells.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The text after the last pipe always forms a cell, so "a|b" gives two cells.
    cells.append(current);
    // Only one empty edge cell is removed on each side: "| a | b |" gives "a" and "b", "|| a"
    // gives "" and "a", and a lone "|" gives none.
    if (!cells.isEmpty() && cells.first().trimmed().isEmpty())
        cells.removeFirst();
    if (!cells.isEmpty() && cells.last().trimmed().isEmpty())
        cells.removeLast();
    for (QString &cell : cells)
        cell = cell.trimmed();
    return cells;
}

QList<MarkdownTable::Alignment> MarkdownTable::alignments(QStringView separator)
{
    QList<Alignment> result;
    for (const QString &cell : cells(separator)) {
        // A colon at the end means right and colons at both ends mean center; anything else,
        // ":---" included, reads as left.
        const bool right = cell.endsWith(QLatin1Char(':'));
        if (right && cell.startsWith(QLatin1Char(':')))
            result.append(Alignment::Center);
        else
            result.append(right ? Alignment::Right : Alignment::Left);
    }
    return result;
}

MarkdownTable::Cell MarkdownTable::styled(const QString &text, const QFont &font, const QColor &color,
                                          Alignment alignment)
{
    CellText cell{text, QList<CellStyle>(text.size(), CellStyle{font})};
    // Code spans get a monospaced face at 92% of the base size.
    const QFont code = MarkdownFont::monospaced(font, 0.92 * MarkdownFont::size(font));

    // Each pass works on what the previous ones left. "**`x`**" thus loses its backticks first,
    // and bold then takes x's code font, giving bold monospace.
    cell.eachMatchBackwards(QStringLiteral("`[^`]+`"), [&](const QRegularExpressionMatch &m) {
        cell.unwrap(m, 1, [&](CellStyle &style) { style.font = code; });
    });
    cell.eachMatchBackwards(QStringLiteral("\\*\\*(?=\\S)(.+?)(?<=\\S)\\*\\*"), [&](const QRegularExpressionMatch &m) {
        // The bold font comes from the first inner character and replaces the font of every inner
        // character.
        QFont bold = cell.styles[m.capturedStart() + 2].font;
        bold.setWeight(QFont::Bold);
        cell.unwrap(m, 2, [&](CellStyle &style) { style.font = bold; });
    });
    // The lookarounds keep a single asterisk beside another asterisk or inside a word from
    // counting, so "a*b*c" stays literal.
    cell.eachMatchBackwards(QStringLiteral("(?<![*\\w])\\*(?=\\S)([^*]+?)(?<=\\S)\\*(?![*\\w])"),
                            [&](const QRegularExpressionMatch &m) {
                                QFont italic = cell.styles[m.capturedStart() + 1].font;
                                italic.setItalic(true);
                                cell.unwrap(m, 1, [&](CellStyle &style) { style.font = italic; });
                            });
    cell.eachMatchBackwards(QStringLiteral("~~(?=\\S)(.+?)(?<=\\S)~~"), [&](const QRegularExpressionMatch &m) {
        // Only a flag changes, so the fonts from earlier passes stay.
        cell.unwrap(m, 2, [](CellStyle &style) { style.strike = true; });
    });
    // A link keeps only its label, underlined in the style of the label's first character; the
    // target is dropped.
    cell.eachMatchBackwards(QStringLiteral("\\[([^\\]]+)\\]\\(([^)]+)\\)"), [&](const QRegularExpressionMatch &m) {
        CellStyle style = cell.styles[m.capturedStart(1)];
        style.underline = true;
        const QString label = m.captured(1);
        // Text and styles are replaced over the same span, so they keep equal lengths.
        cell.text.replace(m.capturedStart(), m.capturedLength(), label);
        cell.styles.remove(m.capturedStart(), m.capturedLength());
        cell.styles.insert(m.capturedStart(), label.size(), style);
    });

    Cell result{cell.text, {}, font, alignment};
    qsizetype start = 0;
    // i runs one past the end, so the last run is always written out. Styles A A B give the ranges
    // (0,2,A) and (2,1,B), and an empty text gives none.
    for (qsizetype i = 1; i <= cell.text.size(); ++i) {
        if (i < cell.text.size() && cell.styles[i] == cell.styles[start])
            continue;
        QTextCharFormat format;
        format.setFont(cell.styles[start].font);
        format.setForeground(color);
        format.setFontUnderline(cell.styles[start].underline);
        format.setFontStrikeOut(cell.styles[start].strike);
        result.formats.append({int(start), int(i - start), format});
        start = i;
    }
    return result;
}

QList<qreal> MarkdownTable::distribute(const QList<qreal> &natural, qreal available, qreal minimum)
{
    // The loop fixes, round by round, each column whose natural width fits within an equal share
    // of what is left. With natural 50, 200 and 300, available 400 and minimum 60: the share 133.3
    // fixes 50; the share 175 fixes neither of the others, so both get 175. A minimum above the
    // share can make the sum exceed `available`.
    if (std::accumulate(natural.begin(), natural.end(), qreal(0)) <= available)
        return natural;
    QList<qreal> widths = natural;
    QList<bool> assigned(natural.size(), false);
    qreal remaining = available;
    for (;;) {
        const qsizetype open = assigned.count(false);
        if (open == 0)
            break;
        const qreal share = remaining / open;
        bool any = false;
        for (qsizetype j = 0; j < natural.size(); ++j) {
            if (!assigned[j] && natural[j] <= share) {
                assigned[j] = true;
                remaining -= natural[j];
                any = true;
            }
        }
        if (!any) {
            for (qsizetype j = 0; j < natural.size(); ++j) {
                if (!assigned[j])
                    widths[j] = qMax(minimum, share);
            }
            break;
        }
    }
    return widths;
}

std::shared_ptr<const MarkdownTable> MarkdownTable::layout(const QStringList &lines, qreal available,
                                                           const QFont &font, const QColor &color)
{
    QList<QStringList> texts;
    texts.append(lines.isEmpty() ? QStringList() : cells(lines.first()));
    const QList<Alignment> aligned = lines.size() > 1 ? alignments(lines.at(1)) : QList<Alignment>();
    for (qsizetype k = 2; k < lines.size(); ++k)
        texts.append(cells(lines.at(k)));
    // There is at least one column; rows shorter than the widest get empty cells through value(j).
    qsizetype columns = 1;
    for (const QStringList &row : texts)
        columns = qMax(columns, row.size());

    // The body cells use the system face at 80% of the base size, rounded; the header uses the
    // same face at DemiBold.
    const QFont cellFont = MarkdownFont::system(font, std::round(0.8 * MarkdownFont::size(font)));
    QFont headerFont = cellFont;
    headerFont.setWeight(QFont::DemiBold);

    // Uses plain new because the constructor is private.
    std::shared_ptr<MarkdownTable> table(new MarkdownTable);
    table->m_color = color;
    QList<qreal> natural(columns, 0);
    for (qsizetype r = 0; r < texts.size(); ++r) {
        QList<Cell> row;
        for (qsizetype j = 0; j < columns; ++j) {
            const Cell cell = styled(texts[r].value(j), r == 0 ? headerFont : cellFont, color,
                                     aligned.value(j, Alignment::Left));
            // A column's natural width is that of its widest cell, rounded up, plus padding on
            // both sides.
            natural[j] = qMax(natural[j], std::ceil(cell.naturalWidth()) + 2 * cellPaddingX);
            row.append(cell);
        }
        table->m_rows.append(row);
    }
    // No column is squeezed below four times the cell font's size, and never below 60.
    table->m_columns = distribute(natural, available, qMax(4 * MarkdownFont::size(cellFont), qreal(60)));
    // One layout, used only for measuring, serves every cell; the text width is the column minus
    // its padding, at least 1.
    QTextLayout measuring;
    for (const QList<Cell> &row : std::as_const(table->m_rows)) {
        qreal height = 0;
        for (qsizetype j = 0; j < columns; ++j)
            height = qMax(height, row[j].layOut(measuring, qMax(table->m_columns[j] - 2 * cellPaddingX, qreal(1))));
        table->m_heights.append(std::ceil(height) + 2 * cellPaddingY);
    }
    return table;
}

std::optional<QRectF> MarkdownTable::rowRect(int line, const QRectF &fragment, qreal padding) const
{
    if (line == 1 || line < 0)
        return std::nullopt;
    const int row = line == 0 ? 0 : line - 1;
    if (row >= m_heights.size())
        return std::nullopt;
    const qreal height = m_heights[row];
    // The first line also carries the spacing above the table.
    const qreal top = line == 0 ? fragment.bottom() - height : fragment.top();
    // The rectangle spans the full table width, shifted right by `padding`.
    return QRectF(fragment.left() + padding, top, width(), height);
}

QRectF MarkdownTable::cellRect(const QRectF &row, int column) const
{
    // Starts at the row's left edge plus the widths of the columns before `column`.
    const qreal left = std::accumulate(m_columns.begin(), m_columns.begin() + column, row.left());
    return {left + cellPaddingX, row.top() + cellPaddingY, m_columns.value(column) - 2 * cellPaddingX,
            row.height() - 2 * cellPaddingY};
}
