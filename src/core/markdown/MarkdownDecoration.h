#pragma once

#include "core/text/TextRange.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <memory>
#include <optional>
#include <variant>

class MarkdownTable;

// Something drawn behind the text where Markdown syntax was hidden: list
// bullets, task checkboxes, quote bars, rules, code panels, tables and
// images. The geometry here is pure: a view measures its laid-out lines
// (all coordinates in one system, the view's own) and asks where to draw.
class MarkdownDecoration
{
public:
    struct Checkbox
    {
        bool ticked = false;
        friend bool operator==(const Checkbox &, const Checkbox &) = default;
    };
    struct Bullet
    {
        int level = 0;
        friend bool operator==(const Bullet &, const Bullet &) = default;
    };
    struct Table
    {
        std::shared_ptr<const MarkdownTable> table;
        friend bool operator==(const Table &, const Table &) = default;
    };
    struct Image
    {
        QImage image;
        QSizeF size;    // as shown
        qreal spacing;  // above the picture
        friend bool operator==(const Image &a, const Image &b)
        {
            return a.image.cacheKey() == b.image.cacheKey() && a.size == b.size && a.spacing == b.spacing;
        }
    };
    struct Quote
    {
        friend bool operator==(const Quote &, const Quote &) = default;
    };
    struct Rule
    {
        friend bool operator==(const Rule &, const Rule &) = default;
    };
    struct CodeBlock
    {
        friend bool operator==(const CodeBlock &, const CodeBlock &) = default;
    };
    using Kind = std::variant<Checkbox, Bullet, Table, Image, Quote, Rule, CodeBlock>;

    // `color` is the base text colour of the styling pass, `accent` fills
    // ticked boxes, `font` is the base font that sizes derive from.
    MarkdownDecoration(Kind kind, const QColor &color, const QColor &accent, const QFont &font);

    const Kind &kind() const { return m_kind; }
    template<typename T> const T *as() const { return std::get_if<T>(&m_kind); }
    QColor color() const { return m_color; }
    QColor accent() const { return m_accent; }
    QFont font() const { return m_font; }
    // The base font's size, which every measure below is a factor of.
    qreal size() const;

    // Bullets and checkboxes stand at the hidden marker: `markerX` is the
    // left edge of its first character, `baseline` that of its line.
    QRectF bulletRect(qreal markerX, qreal baseline) const;
    QRectF checkboxRect(qreal markerX, qreal baseline) const;
    qreal checkboxRadius() const;
    // The tick inside a ticked box and its line width.
    static QPolygonF tick(const QRectF &box);
    static qreal tickWidth(const QRectF &box);

    // A quote paragraph's lines, from its first and its last line.
    struct QuoteLines
    {
        qreal firstTop = 0;
        qreal firstBaseline = 0;
        qreal lastBottom = 0;
        qreal lastBaseline = 0;
        bool quoteBefore = false;
        bool quoteAfter = false;
    };
    // The bar reaches the neighbour paragraph's line where that is a quote
    // too, so consecutive quotes show one bar; otherwise it ends a little
    // beyond the text.
    QRectF quoteBar(qreal markerX, const QuoteLines &lines) const;

    // A one-point line across the text's width through the middle of the line.
    static QRectF ruleRect(const QRectF &line, qreal padding, qreal containerWidth);

    // The panel behind a code block: `lines` is the union of its line
    // rectangles, `textTop` and `textBottom` the extent of its text.
    QRectF codePanel(const QRectF &lines, qreal textTop, qreal textBottom, qreal containerWidth) const;
    static constexpr qreal codePanelRadius = 14;

    // Where an image line's picture goes, from the line's rectangle.
    QRectF imageRect(const QRectF &line, qreal padding) const;
    static constexpr qreal imageRadius = 8;

    // A checkbox found on the line under a click, with where it stands.
    struct Placed
    {
        TextRange range;
        std::shared_ptr<const MarkdownDecoration> decoration;
        qreal markerX = 0;
        qreal baseline = 0;
    };
    // The range of the first checkbox whose box, enlarged by 8 on every
    // side, contains `point`.
    static std::optional<TextRange> checkboxAt(const QPointF &point, const QList<Placed> &candidates);

private:
    Kind m_kind;
    QColor m_color;
    QColor m_accent;
    QFont m_font;
};
