/*
 * Paints a Typewriter's headline and sentence from two QTextLayouts that always hold the full
 * words. The untyped rest is drawn transparent, so lines never rewrap while typing. The
 * typewriter's shownChanged runs wordsChanged, which lays the layouts out again only when the full
 * words differ from m_laidOut and otherwise just repaints; a resize also lays them out again.
 * lay() puts the sentence directly under the headline, and heightForWidth repeats that on scratch
 * layouts, so the reported height matches the painted lines.
 */
#include "TypewriterView.h"

#include "core/text/WritingFonts.h"
#include "core/tour/Typewriter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLine>

namespace {

// The caret: a rounded bar 3 wide at x 2 of a 7-wide box standing on the
// baseline, as tall as the headline's or the sentence's line wants.
constexpr qreal kCaretBox = 7;
constexpr qreal kCaretInset = 2;
constexpr qreal kCaretWidth = 3;
constexpr qreal kCaretRadius = 1.5;
constexpr qreal kCaretHeadlineHeight = 35.7;
constexpr qreal kCaretTextHeight = 21;
// The words' width at the least.
constexpr int kNarrowest = 560;

// Key glyphs such as "↩" stand as text, not as colour emoji.
QFont serif(int pixelSize)
{
    QFont font = WritingFonts::serif();
    font.setPixelSize(pixelSize);
    return WritingFonts::withoutEmoji(font);
}

}

// The caret starts in the palette's text colour until setCaretColor sets another.
TypewriterView::TypewriterView(Typewriter &typewriter, QWidget *parent)
    : QWidget(parent)
    , m_typewriter(typewriter)
    , m_caretColor(palette().color(QPalette::WindowText))
{
    setObjectName(QStringLiteral("typewriter"));
    setCursor(Qt::PointingHandCursor);
    m_headline.setFont(serif(headlineSize));
    m_text.setFont(serif(textSize));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&typewriter, &Typewriter::shownChanged, this, &TypewriterView::wordsChanged);
    // A blink repaints only the caret's rect, widened by a pixel on each side because the
    // antialiased rounded edges can spill past the aligned rectangle.
    connect(&typewriter, &Typewriter::caretVisibleChanged, this,
            [this] { update(caretRect().toAlignedRect().adjusted(-1, -1, 1, 1)); });
    // Lays out and paints whatever the typewriter already holds, since no shownChanged has arrived
    // yet.
    wordsChanged();
}

void TypewriterView::setCaretColor(const QColor &color)
{
    m_caretColor = color;
    update();
}

QRectF TypewriterView::caretRect() const
{
    const bool onHeadline = m_typewriter.caretOnHeadline();
    const QTextLayout &layout = onHeadline ? m_headline : m_text;
    // The caret stands after the last shown character, so the shown length is its text position: 5
    // shown characters put it at position 5.
    const int position = int(onHeadline ? m_typewriter.shownHeadline().size() : m_typewriter.shownText().size());
    const QTextLine line = layout.lineForTextPosition(position);
    // When no line holds that position, such as before any layout, the rect is empty.
    if (!line.isValid())
        return {};
    // The layout's top plus the line's offset inside it plus its ascent is the baseline; the bar
    // rises its height above that, 35.7 on the headline and 21 in the sentence.
    const qreal baseline = layout.position().y() + line.y() + line.ascent();
    const qreal height = onHeadline ? kCaretHeadlineHeight : kCaretTextHeight;
    const qreal x = layout.position().x() + line.cursorToX(position);
    return QRectF(x + kCaretInset, baseline - height, kCaretWidth, height);
}

int TypewriterView::heightForWidth(int width) const
{
    // Scratch layouts with the full words and the members' fonts, so the answer does not depend on
    // how far typing has got and the painted layouts stay untouched.
    QTextLayout headline(m_typewriter.headline(), m_headline.font());
    QTextLayout text(m_typewriter.text(), m_text.font());
    // Stacked as in relayout: the headline from 0, then the sentence from the headline's bottom,
    // both 7 narrower for the caret. The sum is rounded up so a fractional line height is not cut
    // off.
    return int(std::ceil(lay(text, width - kCaretBox, lay(headline, width - kCaretBox, 0))));
}

QSize TypewriterView::sizeHint() const
{
    // The height is the one the words need at the narrowest width.
    return {kNarrowest, heightForWidth(kNarrowest)};
}

QSize TypewriterView::minimumSizeHint() const
{
    // Narrower, the words would need more lines than a laptop screen has
    // room for, and the window would grow past it.
    return sizeHint();
}

void TypewriterView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::WindowText));
    // What is not typed yet is there, unseen, holding the lines in place.
    const auto draw = [&](const QTextLayout &layout, qsizetype shown) {
        QTextLayout::FormatRange hidden;
        // The range runs from the first unshown character to the end; with everything shown its
        // length is 0 and the whole text paints.
        hidden.start = int(shown);
        hidden.length = int(layout.text().size() - shown);
        hidden.format.setForeground(Qt::transparent);
        // Drawn at the origin because lay() already set each layout's position.
        layout.draw(&painter, QPointF(), {hidden});
    };
    draw(m_headline, m_typewriter.shownHeadline().size());
    draw(m_text, m_typewriter.shownText().size());
    if (m_typewriter.caretVisible()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_caretColor);
        painter.drawRoundedRect(caretRect(), kCaretRadius, kCaretRadius);
    }
}

void TypewriterView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button skips; the event still goes on to QWidget.
    if (event->button() == Qt::LeftButton)
        m_typewriter.skip();
    QWidget::mousePressEvent(event);
}

void TypewriterView::resizeEvent(QResizeEvent *event)
{
    // The layouts wrap at width(), so every resize lays them out again.
    relayout();
    QWidget::resizeEvent(event);
}

void TypewriterView::wordsChanged()
{
    const QString words = m_typewriter.headline() + QLatin1Char('\n') + m_typewriter.text();
    // Typing progress alone leaves the full words unchanged, so those calls skip the layout and
    // only repaint.
    if (words != m_laidOut) {
        m_laidOut = words;
        m_headline.setText(m_typewriter.headline());
        m_text.setText(m_typewriter.text());
        relayout();
        // New words can need a different height at the same width.
        updateGeometry();
    }
    update();
}

void TypewriterView::relayout()
{
    // The caret may stand after the last character of a full line.
    lay(m_text, width() - kCaretBox, lay(m_headline, width() - kCaretBox, 0));
}

qreal TypewriterView::lay(QTextLayout &layout, qreal width, qreal top)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least 1 wide, so a layout still works before the widget has a size, when width()
        // minus 7 is negative.
        line.setLineWidth(std::max<qreal>(width, 1));
        // Lines get a y local to the layout, and the whole layout is moved to top afterwards.
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    layout.setPosition(QPointF(0, top));
    // For example, a headline of two 40-high lines laid from 0 returns 80, where the sentence then
    // starts.
    return top + y;
}
