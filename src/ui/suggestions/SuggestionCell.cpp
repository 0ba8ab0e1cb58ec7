/*
 * Draws one round cell and turns a left click into clicked(). setRow and setHighlightColor repaint
 * only when something changed. The paint shows one thing: a symbol through SymbolPainter, else a
 * bold label, else an emoji glyph, each centred by its ink on an optional highlight disc.
 */
#include "SuggestionCell.h"

#include "core/symbols/SymbolPainter.h"
#include "core/text/WritingFonts.h"
#include "ui/style/WithAlpha.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kGlyphSize = 23;
constexpr int kLabelSize = 15;
constexpr qreal kSymbolSize = 16;
constexpr float kInkAlpha = 0.85f;

}

SuggestionCell::SuggestionCell(QWidget *parent)
    : QWidget(parent)
{
}

void SuggestionCell::setRow(const Suggestion &row, const QColor &color)
{
    if (row == m_row && color == m_color)
        return;
    m_row = row;
    m_color = color;
    update();
}

QFont SuggestionCell::glyphFont()
{
    QFont font = WritingFonts::emojiFirst(WritingFonts::system());
    font.setPixelSize(kGlyphSize);
    return font;
}

void SuggestionCell::setHighlightColor(std::optional<QColor> color)
{
    if (color == m_highlight)
        return;
    m_highlight = color;
    update();
}

void SuggestionCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_highlight) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_highlight);
        painter.drawEllipse(QRectF(rect()));
    }
    // Symbol comes before label and label before glyph; the glyph is drawn in the colour as given,
    // without kInkAlpha.
    if (m_row.symbol) {
        QRectF square(0, 0, kSymbolSize, kSymbolSize);
        square.moveCenter(QRectF(rect()).center());
        SymbolPainter::draw(painter, square, *m_row.symbol, withAlpha(m_color, kInkAlpha));
    } else if (m_row.label) {
        QFont font = WritingFonts::system();
        font.setPixelSize(kLabelSize);
        font.setWeight(QFont::DemiBold);
        paintText(painter, *m_row.label, font, withAlpha(m_color, kInkAlpha));
    } else if (m_row.glyph) {
        paintText(painter, *m_row.glyph, glyphFont(), m_color);
    }
}

void SuggestionCell::paintText(QPainter &painter, const QString &text, const QFont &font, const QColor &color)
{
    // Centred by its ink, not by the line it would sit on.
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    // Cell centre minus ink centre gives the baseline point: with the centre at (16,16) and ink
    // centred at (11,-6), the text is drawn from (5,22).
    const QPointF baseline = QRectF(rect()).center() - ink.center();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(baseline, text);
}

void SuggestionCell::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press sends the release to this cell and keeps the press from reaching the
    // bar.
    event->accept();
}

void SuggestionCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the cell, after dragging off it, does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
