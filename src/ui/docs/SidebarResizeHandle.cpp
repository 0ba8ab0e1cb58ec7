/*
 * Turns a left-button drag on a thin child of the sidebar into width signals. The press records
 * the pointer and the sidebar's width. Each move past the first pixel emits the width that
 * SidebarSettings::dragged computes from the start width and the total movement, and the release
 * emits the last such width once more.
 */
#include "SidebarResizeHandle.h"

#include "core/docs/SidebarSettings.h"

#include <QMouseEvent>
#include <QPainter>

SidebarResizeHandle::SidebarResizeHandle(QWidget *sidebar)
    : QWidget(sidebar)
    , m_sidebar(sidebar)
{
    setCursor(Qt::SplitHCursor);
    setFixedWidth(kGrabWidth);
}

void SidebarResizeHandle::setTextColor(const QColor &color)
{
    m_text = color;
    update();
}

void SidebarResizeHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor rule = m_text;
    rule.setAlphaF(m_text.alphaF() * 0.08);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), rule);
}

void SidebarResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Global coordinates are used because the handle moves with the sidebar while it resizes.
    m_pressX = event->globalPosition().x();
    m_width = m_sidebar->width();
}

void SidebarResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const qreal translation = event->globalPosition().x() - m_pressX;
    if (!m_startWidth) {
        // A click without movement never starts a drag, so its release emits nothing.
        if (std::abs(translation) < 1)
            return;
        m_startWidth = m_width;
    }
    m_width = SidebarSettings::dragged(*m_startWidth, translation);
    Q_EMIT widthDragged(m_width);
}

void SidebarResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_startWidth)
        return;
    m_startWidth.reset();
    Q_EMIT dragFinished(m_width);
}
