/*
 * A fixed-size symbol button. It paints its quiet patch through a QuietButtonStyle and then its
 * symbol on top, both in the text colour; setActive keeps the patch filled and draws the symbol
 * brighter.
 */
#include "QuietButton.h"

#include "ui/docs/QuietButtonStyle.h"
#include "ui/docs/QuietIcon.h"

#include <QPainter>

QuietButton::QuietButton(const QString &symbol, const QString &help, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_style(new QuietButtonStyle(this))
{
    setToolTip(help);
    setAccessibleName(help);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(QuietIcon::kFrame);
}

void QuietButton::setActive(bool active)
{
    // Repeated calls with the same state neither refill nor repaint.
    if (m_active == active)
        return;
    m_active = active;
    m_style->setFilled(active);
    update();
}

void QuietButton::setTextColor(const QColor &color)
{
    m_text = color;
    update();
}

QSize QuietButton::sizeHint() const
{
    return QuietIcon::kFrame;
}

void QuietButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_style->paint(painter, rect(), m_text);
    QuietIcon::paint(painter, rect(), m_symbol, m_text, m_active);
}
