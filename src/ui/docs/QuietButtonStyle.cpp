/*
 * Paints a button's hover patch and animates it. An event filter on the button turns enter and
 * leave events into a hover animation, and opacity() combines that animation with the pressed and
 * filled states whenever paint runs.
 */
#include "QuietButtonStyle.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

QuietButtonStyle::QuietButtonStyle(QAbstractButton *button)
    : QObject(button)
    , m_button(button)
{
    m_hover.setDuration(kHoverMs);
    m_hover.setEasingCurve(QEasingCurve::OutCubic);
    m_hover.setStartValue(0.0);
    // Both ends at zero keep the patch off until the pointer first enters.
    m_hover.setEndValue(0.0);
    connect(&m_hover, &QVariantAnimation::valueChanged, m_button, qOverload<>(&QWidget::update));
    // Without WA_Hover the widget gets no hover events; the filter handles those as well as plain
    // enter and leave events.
    button->setAttribute(Qt::WA_Hover);
    button->installEventFilter(this);
}

void QuietButtonStyle::setFilled(bool filled)
{
    if (m_filled == filled)
        return;
    m_filled = filled;
    m_button->update();
}

qreal QuietButtonStyle::opacity() const
{
    // Pressed wins over filled, and filled wins over hover. Halfway through a hover-in, the patch
    // is at 0.07 × 0.5 = 0.035.
    if (m_button->isDown())
        return kPressedOpacity;
    if (m_filled)
        return kHoverOpacity;
    return kHoverOpacity * m_hover.currentValue().toReal();
}

void QuietButtonStyle::paint(QPainter &painter, const QRectF &rect, const QColor &text) const
{
    const qreal alpha = opacity();
    if (alpha <= 0)
        return;
    QColor fill = text;
    // The opacity is multiplied into the text colour's own alpha, so a faint text colour gives a
    // fainter patch.
    fill.setAlphaF(text.alphaF() * alpha);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, kRadius, kRadius);
    painter.restore();
}

bool QuietButtonStyle::eventFilter(QObject *watched, QEvent *event)
{
    // A hide counts as leaving, so a button shown again does not come back with a stale patch.
    // Events are only watched here, never consumed.
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter)
        setHovering(true);
    else if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave || event->type() == QEvent::Hide)
        setHovering(false);
    return QObject::eventFilter(watched, event);
}

void QuietButtonStyle::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    // From wherever the last change left off, so a quick in-and-out never jumps.
    const QVariant from = m_hover.currentValue();
    m_hover.stop();
    m_hover.setStartValue(from.isValid() ? from.toReal() : 0.0);
    m_hover.setEndValue(hovering ? 1.0 : 0.0);
    m_hover.start();
}
