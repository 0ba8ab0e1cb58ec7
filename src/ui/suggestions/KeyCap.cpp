/*
 * Paints a key as a small rounded cap with its symbol centred on it, all from one colour at three
 * strengths: a faint fill, a stronger rim and mid-strength text. The cap ignores the mouse, so
 * presses reach the widget beneath it.
 */
#include "KeyCap.h"

#include "core/text/WritingFonts.h"

#include <QPainter>

KeyCap::KeyCap(const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KeyCap::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void KeyCap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(0.06f);
    QColor rim = m_color;
    rim.setAlphaF(0.35f);
    painter.setPen(QPen(rim, 1));
    painter.setBrush(fill);
    // The half-pixel inset puts the one-pixel rim on whole pixels, so it stays sharp instead of
    // spreading over two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);

    QFont font = WritingFonts::withoutEmoji(WritingFonts::system());
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    QColor ink = m_color;
    ink.setAlphaF(0.6f);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, m_symbol);
}
