/*
 * A text button sized once from its text and padding. It paints the quiet patch and the centred
 * text in a single colour, and can start out filled.
 */
#include "QuietTextButton.h"

#include "ui/docs/QuietButtonStyle.h"

#include <QEvent>
#include <QPainter>

QuietTextButton::QuietTextButton(const QString &text, int horizontalPadding, int height, bool filled, QWidget *parent)
    : QAbstractButton(parent)
    , m_padding(horizontalPadding)
    , m_height(height)
    , m_style(new QuietButtonStyle(this))
{
    QFont label = font();
    label.setPixelSize(13);
    setFont(label);
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    m_style->setFilled(filled);
    // The size is fixed to the hint. For example, text 60 px wide with a padding of 10 and a
    // height of 24 gives 80 × 24.
    setFixedSize(sizeHint());
}

void QuietTextButton::setTextColor(const QColor &color)
{
    m_text = color;
    update();
}

QSize QuietTextButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 2 * m_padding, m_height};
}

void QuietTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The reduced opacity covers the patch and the text alike.
    if (!isEnabled())
        painter.setOpacity(0.4);
    // Without its own colour the button follows the palette at each paint, so palette changes show
    // up without a call.
    const QColor ink = m_text.value_or(palette().color(QPalette::WindowText));
    m_style->paint(painter, rect(), ink);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void QuietTextButton::changeEvent(QEvent *event)
{
    // A new text or font changes the size the button asks for.
    if (event->type() == QEvent::FontChange)
        setFixedSize(sizeHint());
    QAbstractButton::changeEvent(event);
}
