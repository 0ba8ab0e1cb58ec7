/*
 * Decides how each paragraph of a Markdown text is shown while it is edited. The styler keeps a
 * MarkdownIndex of the text. edit, moveCaret and restyleAround report which paragraph spans need
 * restyling, widened to whole code blocks and tables and then merged. style turns those spans into
 * MarkdownStylePlans through one Pass, which reads the host's font, colours and width once and
 * shares one decoration among the paragraphs of each code block or table. Syntax near the caret
 * (the active range) is dimmed rather than hidden. While the styler is disabled or paused, those
 * three calls report nothing.
 */
#include "MarkdownStyler.h"

#include "MarkdownFont.h"
#include "MarkdownLine.h"
#include "MarkdownTable.h"
#include "core/text/Regex.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <algorithm>
#include <cmath>

using Font = MarkdownFormat::Font;
using Color = MarkdownFormat::Color;
using Weight = MarkdownFormat::Weight;

namespace {

// Gives a null QChar for an empty or all-space line, which matches none of the marker characters
// styleLine tests.
QChar firstVisible(QStringView line)
{
    for (QChar c : line) {
        if (!c.isSpace())
            return c;
    }
    return {};
}

// Used both for code block lines and for table lines shown as plain pipe lines.
void codeFont(MarkdownFormat &f)
{
    f.font = Font::Monospace;
    f.size = 0.78;
    f.weight = Weight::Own;
    f.italic = false;
}

// Sets every font field, not just italic, so quoted text is base-sized italic in the font's own
// weight.
void italicBase(MarkdownFormat &f)
{
    f.font = Font::Base;
    f.size = 1;
    f.weight = Weight::Own;
    f.italic = true;
}

}

// One styling pass: the derived values of the host's current font and
// colours, and the decorations of the blocks styled so far.
class MarkdownStyler::Pass
{
public:
    // Reads the host's base, accent and width callbacks once, so every paragraph styled in one
    // pass sees the same values.
    explicit Pass(const MarkdownStyler &styler)
        : m_styler(styler)
        , m_index(styler.m_index)
        , m_base(styler.base())
        , m_accent(styler.accent())
        , m_available(styler.availableWidth())
        , m_pt(MarkdownFont::size(m_base.font))
        , m_unit(m_index.listIndentUnit())
    {
    }

    // Each paragraph starts from the base paragraph format. styleLine then changes that format and
    // marks the line, and the line's runs, decorations and protected ranges become the plan.
    MarkdownStylePlan plan(int paragraph)
    {
        MarkdownStylePlan plan;
        plan.paragraph = paragraph;
        const TextRange content = m_index.content(paragraph);
        plan.start = content.start;
        plan.length = content.length;
        plan.paragraphFormat = m_base.paragraph;
        MarkdownLine line(m_index.line(paragraph), isActiveLine(m_index.enclosing(paragraph)));
        styleLine(paragraph, line, plan);
        plan.runs = line.runs();
        plan.decorations = line.decorations();
        plan.protectedRanges = line.protectedRanges();
        return plan;
    }

private:
    bool isActiveLine(const TextRange &enclosing) const
    {
        const std::optional<TextRange> &active = m_styler.m_activeRange;
        return active && (active->intersects(enclosing) || active->contains(enclosing.start));
    }

    // Unlike isActiveLine, this tests whether the block holds the active range's start, so a caret
    // anywhere inside a code block or table makes the whole block active.
    bool isActiveBlock(const TextRange &block) const
    {
        const std::optional<TextRange> &active = m_styler.m_activeRange;
        return active && (active->intersects(block) || block.contains(active->start));
    }

    // Each call makes a new object carrying the pass's base colour, accent and font. Only code
    // blocks and tables reuse theirs across paragraphs.
    std::shared_ptr<const MarkdownDecoration> decoration(MarkdownDecoration::Kind kind) const
    {
        return std::make_shared<const MarkdownDecoration>(std::move(kind), m_base.color, m_accent, m_base.font);
    }

    // Computed once per pass and kept in m_lineHeight: the base line height times the multiple (1
    // when unset), rounded up. For example, a multiple of 1.2 and a line height of 36.4 give
    // ceil(43.68) = 44.
    qreal minimumLineHeight()
    {
        if (m_lineHeight < 0) {
            const qreal multiple = m_base.paragraph.lineHeightMultiple > 0 ? m_base.paragraph.lineHeightMultiple : 1;
            m_lineHeight = std::ceil(multiple * MarkdownFont::lineHeight(m_base.font));
        }
        return m_lineHeight;
    }

    // Indentation width divided by the list indent unit, rounded: a width of 6 with a unit of 4
    // gives 1.5, which qRound makes 2.
    int level(QStringView indentation) const
    {
        return qRound(qreal(MarkdownIndex::whitespaceWidth(indentation)) / m_unit);
    }

    // Hanging indent of a list item or quote whose marker takes `marker`.
    void indent(MarkdownParagraphFormat &format, int level, qreal marker)
    {
        // With m_pt at 30, level 2 starts the first line at 78 and wraps later lines at 78 plus
        // the marker width.
        format.firstLineHeadIndent = m_pt * level * 1.3;
        format.headIndent = format.firstLineHeadIndent + marker;
    }

    // The order matters. Code, tables and images claim a whole line first, so nothing inside a
    // code block is read as Markdown; then come headings, rules and pipe lines. A dash line that
    // is no rule falls through to the list test, and quotes and list items get their markers
    // styled before the inline styling.
    void styleLine(int p, MarkdownLine &line, MarkdownStylePlan &plan)
    {
        if (styleCode(p, line, plan) || styleTable(p, line, plan) || styleImage(line, plan))
            return;
        MarkdownParagraphFormat &format = plan.paragraphFormat;
        if (line.size() == 0) {
            // An empty line away from the caret whose enclosing range is not empty is squeezed to
            // a fixed 0.7 of the point size, with no spacing after.
            if (!line.isActive() && m_index.enclosing(p).length > 0) {
                format.lineHeightMultiple = 1;
                format.spacingAfter = 0;
                format.minimumLineHeight = format.maximumLineHeight = 0.7 * m_pt;
            }
            return;
        }
        const QChar first = firstVisible(line.text());
        // A line starting with '#' that is no heading goes on to the other tests. Unlike the
        // outline, a tab after the marks also makes a heading here.
        if (line.text().startsWith(QLatin1Char('#')) && styleHeading(line, plan))
            return;
        if ((first == QLatin1Char('-') || first == QLatin1Char('*') || first == QLatin1Char('_')) && styleRule(line, plan))
            return;
        // Pipe lines get no inline styling.
        if (first == QLatin1Char('|')) {
            stylePipeLine(line);
            return;
        }
        if (first == QLatin1Char('>'))
            styleQuote(p, line, plan);
        else if (first == QLatin1Char('-') || first == QLatin1Char('*') || first == QLatin1Char('+') || first.isDigit())
            styleListItem(line, plan);
        line.styleInline();
    }

    bool styleCode(int p, MarkdownLine &line, MarkdownStylePlan &plan)
    {
        const std::optional<ParagraphSpan> block = m_index.codeBlock(p);
        if (!block)
            return false;
        const TextRange range = m_index.range(*block);
        // The cache is keyed by the block's first paragraph, so every paragraph of the block
        // styled in this pass gets the same decoration object.
        std::shared_ptr<const MarkdownDecoration> &shared = m_codeBlocks[block->first];
        if (!shared)
            shared = decoration(MarkdownDecoration::CodeBlock{});
        plan.blockDecoration = shared;
        MarkdownParagraphFormat &format = plan.paragraphFormat;
        format.lineHeightMultiple = 1.15;
        format.firstLineHeadIndent = format.headIndent = 0.5 * m_pt;
        const bool fence = m_index.isFence(p);
        // Space above goes only on a fence that opens the block.
        if (p == block->first && fence)
            format.spacingBefore = 1.15 * m_pt;
        // Space below goes on the paragraph whose enclosing range reaches the block's end.
        if (m_index.enclosing(p).end() >= range.end())
            format.spacingAfter = 1.15 * m_pt;
        // Away from the caret the fence lines vanish and only the code shows. With the caret in
        // the block, the fences stay visible but dimmed.
        if (fence && !isActiveBlock(range)) {
            line.hide(0, line.size());
        } else {
            line.apply(0, line.size(), codeFont);
            if (fence)
                line.dim(0, line.size());
        }
        return true;
    }

    bool styleTable(int p, MarkdownLine &line, MarkdownStylePlan &plan)
    {
        const std::optional<ParagraphSpan> table = m_index.table(p);
        // A table holding the caret is not laid out: those of its lines that start with '|' are
        // shown as pipe lines instead.
        if (!table || isActiveBlock(m_index.range(*table)))
            return false;
        std::shared_ptr<const MarkdownDecoration> &shared = m_tables[table->first];
        // Laid out once per table per pass, from all of its lines, at the host's available width.
        if (!shared) {
            QStringList lines;
            for (int j = table->first; j <= table->last; ++j)
                lines.append(m_index.line(j).toString());
            shared = decoration(MarkdownDecoration::Table{
                MarkdownTable::layout(lines, m_available, m_base.font, m_base.color)});
        }
        const MarkdownTable &layout = *shared->as<MarkdownDecoration::Table>()->table;
        const int i = p - table->first;
        line.hide(0, line.size());
        plan.blockDecoration = shared;
        MarkdownParagraphFormat &format = plan.paragraphFormat;
        format.lineHeightMultiple = 1;
        format.spacingAfter = 0;
        // i counts the table's lines. The header (0) takes the first layout height and the
        // separator (1) a near-zero 0.5. Each later line takes the height at i - 1, so the third
        // line, i = 2, takes heights()[1]. A missing height reads as 0.
        const qreal height = i == 1 ? 0.5 : layout.heights().value(i == 0 ? 0 : i - 1);
        // Equal minimum and maximum give a fixed line height in blockFormat, so the row takes
        // exactly its laid-out height.
        format.minimumLineHeight = format.maximumLineHeight = height;
        if (i == 0)
            format.spacingBefore = 0.4 * m_pt;
        if (p == table->last)
            format.spacingAfter = 0.6 * m_pt;
        return true;
    }

    bool styleImage(MarkdownLine &line, MarkdownStylePlan &plan)
    {
        // Only a line that holds nothing but one image link, away from the caret, qualifies, and
        // only when the host's image callback turns its target into an image with a width.
        if (line.isActive() || !m_styler.image || !line.text().contains(QLatin1String("![")))
            return false;
        static const QRegularExpression &pattern =
            Regex::cached(QStringLiteral("^\\s*!\\[[^\\]]*\\]\\(([^)]+)\\)\\s*$"));
        const QRegularExpressionMatch match = pattern.match(line.text());
        if (!match.hasMatch())
            return false;
        const QImage image = m_styler.image(match.captured(1));
        if (image.isNull() || image.width() <= 0)
            return false;
        const qreal w = image.width();
        const qreal h = image.height();
        // Width is capped at the available width without upscaling, and height at the larger of 22
        // points and 240. With m_pt 10, an available width of 600 and an 800 × 1200 image: a scale
        // of 0.75 gives a height of 900 > 240, so the scale becomes 0.2 and the image shows as 160
        // × 240.
        const qreal tallest = qMax(22 * m_pt, qreal(240));
        qreal scale = qMin(m_available / w, qreal(1));
        if (h * scale > tallest)
            scale = tallest / h;
        const QSizeF shown(std::round(w * scale), std::round(h * scale));
        line.hide(0, line.size());
        // Made per paragraph, not cached like code blocks and tables.
        plan.blockDecoration = decoration(MarkdownDecoration::Image{image, shown, 0.4 * m_pt});
        MarkdownParagraphFormat &format = plan.paragraphFormat;
        format.lineHeightMultiple = 1;
        format.minimumLineHeight = format.maximumLineHeight = shown.height();
        format.spacingBefore = 0.4 * m_pt;
        format.spacingAfter = 0.6 * m_pt;
        return true;
    }

    bool styleHeading(MarkdownLine &line, MarkdownStylePlan &plan)
    {
        static const QRegularExpression &pattern = Regex::cached(QStringLiteral("^(#{1,6})[ \\t]+"));
        const QRegularExpressionMatch match = pattern.match(line.text());
        if (!match.hasMatch())
            return false;
        // Level n reads the scale at index n - 1; a missing entry gives 1, the base size.
        const qreal scale = m_styler.m_headingScale.value(match.capturedLength(1) - 1, 1);
        line.apply(0, line.size(), [scale](MarkdownFormat &f) {
            f.size = scale;
            f.weight = Weight::Semibold;
        });
        plan.paragraphFormat.spacingBefore = 0.7 * m_pt;
        plan.paragraphFormat.spacingAfter = 0.45 * m_pt;
        // Only the leading marks and the blanks after them count as syntax; closing '#' marks get
        // the heading format like the title.
        line.syntax(0, match.capturedEnd());
        return true;
    }

    bool styleRule(MarkdownLine &line, MarkdownStylePlan &plan)
    {
        // Three or more of one character from -, * or _, with spaces allowed between: "- - -" and
        // "***" match, "-*-" does not.
        static const QRegularExpression &pattern = Regex::cached(QStringLiteral("^\\s*([-*_])(\\s*\\1){2,}\\s*$"));
        if (!pattern.match(line.text()).hasMatch())
            return false;
        if (line.isActive()) {
            line.dim(0, line.size());
        } else {
            // The characters are coloured clear rather than hidden while the rule decoration spans
            // the line.
            line.apply(0, line.size(), [](MarkdownFormat &f) { f.color = Color::Clear; });
            line.decorate(0, line.size(), decoration(MarkdownDecoration::Rule{}));
        }
        return true;
    }

    void stylePipeLine(MarkdownLine &line)
    {
        line.apply(0, line.size(), codeFont);
        // A separator line such as "|---|:--:|" is dimmed whole; in other lines only the bars are.
        static const QRegularExpression &separator = Regex::cached(QStringLiteral("^\\s*\\|?[\\s:|-]+\\|?\\s*$"));
        if (separator.match(line.text()).hasMatch()) {
            line.dim(0, line.size());
            return;
        }
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line.text().at(i) == QLatin1Char('|'))
                line.dim(i, i + 1);
        }
    }

    void styleQuote(int p, MarkdownLine &line, MarkdownStylePlan &plan)
    {
        static const QRegularExpression &pattern = Regex::cached(QStringLiteral("^\\s*>\\s?"));
        const QRegularExpressionMatch match = pattern.match(line.text());
        if (!match.hasMatch())
            return;
        // marker is the first '>'; end lies past the '>' and one optional blank.
        const qsizetype marker = line.text().indexOf(QLatin1Char('>'));
        const qsizetype end = match.capturedEnd();
        MarkdownParagraphFormat &format = plan.paragraphFormat;
        if (line.isActive()) {
            line.dim(marker, end);
        } else {
            line.hide(0, end);
            line.decorate(marker, end, decoration(MarkdownDecoration::Quote{}));
            // The last hidden character is kerned by the same 0.8 points the hanging indent adds,
            // so the first line's text starts where wrapped lines do. Bullets and checkboxes pair
            // their kern and indent the same way.
            line.apply(end - 1, end, [this](MarkdownFormat &f) { f.kern = 0.8 * m_pt; });
            indent(format, level(line.text().left(marker)), 0.8 * m_pt);
            format.minimumLineHeight = minimumLineHeight();
        }
        // Only the first of consecutive quote lines gets space above, and only the last gets space
        // below. The spacing below never shrinks a value already set.
        if (!m_index.isQuoteBefore(p))
            format.spacingBefore = 0.3 * m_pt;
        if (!m_index.isQuoteAfter(p))
            format.spacingAfter = qMax(format.spacingAfter, 0.3 * m_pt);
        // Quoted text is soft italic whether or not the caret is there.
        line.apply(end, line.size(), [](MarkdownFormat &f) {
            italicBase(f);
            f.color = Color::Soft;
        });
    }

    void styleListItem(MarkdownLine &line, MarkdownStylePlan &plan)
    {
        MarkdownParagraphFormat &format = plan.paragraphFormat;
        static const QRegularExpression &task =
            Regex::cached(QStringLiteral("^(\\s*)([-*+]|\\d+[.)])(\\s+)\\[([ xX])\\](\\s+)"));
        static const QRegularExpression &bullet = Regex::cached(QStringLiteral("^(\\s*)([-*+]\\s+)"));
        static const QRegularExpression &numbered = Regex::cached(QStringLiteral("^(\\s*)(\\d+[.)]\\s+)"));

        // The task pattern is tried before the bullet one, which would also match "- [x] " and
        // show it as a plain bullet.
        if (const QRegularExpressionMatch m = task.match(line.text()); m.hasMatch()) {
            // Either x or X ticks the box; a space leaves it open.
            const bool ticked = m.capturedView(4) != QLatin1String(" ");
            const qsizetype start = m.capturedStart(2);
            // The checkbox spans from the list marker through the blanks after "]".
            const qsizetype end = m.capturedEnd(5);
            if (line.isActive()) {
                line.dim(start, end);
            } else {
                line.hide(0, end);
                line.decorate(start, end, decoration(MarkdownDecoration::Checkbox{ticked}));
                line.apply(end - 1, end, [this](MarkdownFormat &f) { f.kern = 1.05 * m_pt; });
                indent(format, level(m.capturedView(1)), 1.05 * m_pt);
                format.minimumLineHeight = minimumLineHeight();
            }
            // A ticked item's text is struck through and softened even on the caret line.
            if (ticked) {
                line.apply(m.capturedEnd(), line.size(), [](MarkdownFormat &f) {
                    f.color = Color::Soft;
                    f.strike = true;
                    f.strikeColor = Color::Dim;
                });
            }
        } else if (const QRegularExpressionMatch m = bullet.match(line.text()); m.hasMatch()) {
            const qsizetype start = m.capturedStart(2);
            const qsizetype end = m.capturedEnd(2);
            if (line.isActive()) {
                line.dim(start, end);
            } else {
                const int depth = level(m.capturedView(1));
                line.hide(0, end);
                line.decorate(start, end, decoration(MarkdownDecoration::Bullet{depth}));
                line.apply(end - 1, end, [this](MarkdownFormat &f) { f.kern = 0.85 * m_pt; });
                indent(format, depth, 0.85 * m_pt);
                format.minimumLineHeight = minimumLineHeight();
            }
        } else if (const QRegularExpressionMatch m = numbered.match(line.text()); m.hasMatch()) {
            // Numbers stay visible, only dimmed, even away from the caret; only the leading
            // indentation is hidden. The hanging indent is the width of the number and its blanks
            // in the base font, so for "12. " wrapped lines start past the "12." and the space.
            line.dim(m.capturedStart(2), m.capturedEnd(2));
            if (!line.isActive()) {
                line.hide(0, m.capturedEnd(1));
                indent(format, level(m.capturedView(1)),
                       QFontMetricsF(m_base.font).horizontalAdvance(m.captured(2)));
            }
        }
    }

    const MarkdownStyler &m_styler;
    const MarkdownIndex &m_index;
    const Base m_base;
    const QColor m_accent;
    const qreal m_available;
    const qreal m_pt;
    const int m_unit;
    // Stays -1 until minimumLineHeight first computes it.
    qreal m_lineHeight = -1;
    // Decorations shared by the paragraphs of one code block or table, keyed by its first
    // paragraph. They live only as long as the pass, so each style call makes new ones.
    QHash<int, std::shared_ptr<const MarkdownDecoration>> m_codeBlocks;
    QHash<int, std::shared_ptr<const MarkdownDecoration>> m_tables;
};

// Defaults: the system font at 30 points with the palette's text colour, a width of 600, the
// palette's highlight as accent, and an image callback that returns a null image, so styleImage
// declines every image line.
MarkdownStyler::MarkdownStyler()
    : base([] {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSizeF(30);
        return Base{font, QGuiApplication::palette().color(QPalette::WindowText), {}};
    })
    , availableWidth([] { return qreal(600); })
    , accent([] { return QGuiApplication::palette().color(QPalette::Highlight); })
    , image([](const QString &) { return QImage(); })
{
}

// None for a selection that reaches outside the text; otherwise the range of the whole paragraphs
// it touches.
std::optional<TextRange> MarkdownStyler::paragraphRange(TextRange selection) const
{
    if (selection.start < 0 || selection.length < 0 || selection.end() > m_index.size())
        return std::nullopt;
    return m_index.range(m_index.paragraphs(selection));
}

void MarkdownStyler::setText(const QString &text)
{
    m_index.setText(text);
}

QList<ParagraphSpan> MarkdownStyler::edit(qsizetype position, qsizetype removed, const QString &inserted)
{
    position = qBound(qsizetype(0), position, m_index.size());
    // Clamped so that the replaced span lies inside the text: removing 10 characters at 95 of 100
    // removes 5.
    removed = qBound(qsizetype(0), removed, m_index.size() - position);
    // A format change reported as an edit leaves the characters as they were.
    if (m_index.slice({position, removed}) == inserted)
        return {};

    // The paragraphs and tables at the edited ends are looked up before the index changes, since
    // the edit may break a table apart.
    const ParagraphSpan touched = m_index.paragraphs({position, removed});
    const std::optional<ParagraphSpan> tableAtFirst = m_index.table(touched.first);
    const std::optional<ParagraphSpan> tableAtLast = m_index.table(touched.last);
    const MarkdownIndex::Change change = m_index.replace(position, removed, inserted);
    // The index is updated even while disabled or paused, so it stays in step with the text.
    if (!m_enabled || m_paused)
        return {};

    // From the edit's start to the end of the inserted text, counted in the new text.
    const ParagraphSpan edited{m_index.paragraphAt(position), m_index.paragraphAt(position + inserted.size())};
    // A fence added or removed, a code block count that differs from the one recorded at the last
    // style call, or a ``` in an edited line can change how any later line is read. In those cases
    // the span from all() is returned instead.
    bool fence = change.fencesRemoved != change.fencesAdded || m_index.codeBlockCount() != m_blockCount;
    for (int p = edited.first; p <= edited.last && !fence; ++p)
        fence = m_index.line(p).contains(QLatin1String("```"));
    if (fence)
        return {all()};

    QList<ParagraphSpan> spans{edited};
    // A table the edit took lines from or broke is restyled whole as well.
    auto mapped = [&](int p) {
        // Maps an old paragraph number to the new text. Numbers before the change stay, later ones
        // shift by added minus removed, and a removed paragraph lands on the last added one, or on
        // the paragraph before the change when none was added. For example, with first 5, removed
        // 3 and added 1: 4 stays 4, 9 becomes 7, and 6 and 7 become 5.
        if (p < change.first)
            return p;
        if (p >= change.first + change.removed)
            return p + change.added - change.removed;
        return qMin(p, change.first + change.added - 1);
    };
    for (const std::optional<ParagraphSpan> &table : {tableAtFirst, tableAtLast}) {
        if (table)
            spans.append({mapped(table->first), mapped(table->last)});
    }
    // Quote spacing depends on the neighbours.
    if (change.quotesRemoved != change.quotesAdded)
        spans.append({edited.first - 1, edited.last + 1});
    // merged clips the spans to the text, so the neighbours added above may run past either end;
    // it also widens them to whole code blocks and tables.
    return merged(spans);
}

// Both the paragraphs that held the caret and those that hold it now are restyled, since their
// syntax switches between hidden and dimmed. Nothing happens while the caret stays within the same
// paragraph range. While the styler is disabled or paused, the active range is not updated either.
QList<ParagraphSpan> MarkdownStyler::moveCaret(TextRange selection)
{
    if (!m_enabled || m_paused)
        return {};
    const std::optional<TextRange> range = paragraphRange(selection);
    if (range == m_activeRange)
        return {};
    const std::optional<TextRange> previous = m_activeRange;
    m_activeRange = range;
    QList<TextRange> around;
    if (previous)
        around.append(*previous);
    if (range)
        around.append(*range);
    return restyleAround(around);
}

QList<ParagraphSpan> MarkdownStyler::restyleAround(const QList<TextRange> &ranges) const
{
    if (!m_enabled || m_paused)
        return {};
    QList<ParagraphSpan> spans;
    for (const TextRange &range : ranges) {
        // Ranges starting outside the text are skipped, and lengths are cut at its end.
        if (range.start < 0 || range.start > m_index.size())
            continue;
        spans.append(m_index.paragraphs({range.start, qMin(range.length, m_index.size() - range.start)}));
    }
    return merged(spans);
}

// Stretches each end of a span out to the whole code block or table it lies in. For a block at
// paragraphs 10 to 20, a span starting at 13 starts at 10 instead. A code block wins over a table
// at the same end.
ParagraphSpan MarkdownStyler::widened(ParagraphSpan span) const
{
    if (const std::optional<ParagraphSpan> block = m_index.codeBlock(span.first))
        span.first = block->first;
    else if (const std::optional<ParagraphSpan> table = m_index.table(span.first))
        span.first = table->first;
    if (const std::optional<ParagraphSpan> block = m_index.codeBlock(span.last))
        span.last = block->last;
    else if (const std::optional<ParagraphSpan> table = m_index.table(span.last))
        span.last = table->last;
    return span;
}

// Spans are clipped to the paragraphs, and any left empty are dropped. The rest are widened,
// sorted by start and joined when they overlap or touch: {2,4} and {5,7} become {2,7}.
QList<ParagraphSpan> MarkdownStyler::merged(QList<ParagraphSpan> spans) const
{
    QList<ParagraphSpan> clean;
    for (ParagraphSpan span : spans) {
        span.first = qMax(span.first, 0);
        span.last = qMin(span.last, m_index.count() - 1);
        if (!span.isEmpty())
            clean.append(widened(span));
    }
    std::sort(clean.begin(), clean.end(), [](const ParagraphSpan &a, const ParagraphSpan &b) { return a.first < b.first; });
    QList<ParagraphSpan> result;
    for (const ParagraphSpan &span : std::as_const(clean)) {
        if (!result.isEmpty() && span.first <= result.last().last + 1)
            result.last().last = qMax(result.last().last, span.last);
        else
            result.append(span);
    }
    return result;
}

QList<MarkdownStylePlan> MarkdownStyler::style(const QList<ParagraphSpan> &spans)
{
    // The code block count is recorded so the next edit can tell whether blocks came or went. One
    // pass then styles every paragraph of the merged spans, so the paragraphs of one block share
    // decorations.
    m_blockCount = m_index.codeBlockCount();
    Pass pass(*this);
    QList<MarkdownStylePlan> plans;
    for (const ParagraphSpan &span : merged(spans)) {
        for (int p = span.first; p <= span.last; ++p)
            plans.append(pass.plan(p));
    }
    return plans;
}

// The paragraph with no Markdown styling: one base-format run when it has text, the base paragraph
// format, and no decorations.
MarkdownStylePlan MarkdownStyler::plain(int paragraph) const
{
    MarkdownStylePlan plan;
    plan.paragraph = paragraph;
    const TextRange content = m_index.content(paragraph);
    plan.start = content.start;
    plan.length = content.length;
    if (content.length > 0)
        plan.runs.append({0, content.length, MarkdownFormat()});
    plan.paragraphFormat = base().paragraph;
    return plan;
}

// Builds a separate index for the given text; the styler's own index is untouched.
QList<TextRange> MarkdownStyler::codeBlocks(const QString &text)
{
    return MarkdownIndex(text).codeBlocks();
}

int MarkdownStyler::listIndentUnit(const QString &text)
{
    return MarkdownIndex(text).listIndentUnit();
}

QFont MarkdownStyler::font(const QFont &base, qreal size, QFont::Weight weight)
{
    return MarkdownFont::font(base, size, weight);
}
