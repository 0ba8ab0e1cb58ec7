/*
 * Filters one header widget's mouse events and turns a left-button press followed by a move past
 * the platform's drag distance into a window-manager move of the header's window. The press is
 * remembered in global coordinates. A release clears it, and so does the start of a move, so one
 * press starts at most one move.
 */
#include "WindowMover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowMover::WindowMover(QWidget *header)
    : QObject(header)
    , m_header(header)
{
    header->installEventFilter(this);
}

bool WindowMover::eventFilter(QObject *watched, QEvent *event)
{
    // Only the header it was built for is handled; every other object's events pass.
    if (watched != m_header)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_pressedAt = mouse->globalPosition().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // No press the header received, or the left button is no longer down: this is not a drag.
        if (!m_pressedAt || !(mouse->buttons() & Qt::LeftButton))
            break;
        // Measured as the sum of x and y distance: with a drag distance of 10, a move of 4 across
        // and 5 down (9) is still a click.
        if ((mouse->globalPosition().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            break;
        m_pressedAt.reset();
        if (QWindow *window = m_header->window()->windowHandle())
            window->startSystemMove();
        // Consumed, so the header does not act on the move itself.
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressedAt.reset();
        break;
    default:
        break;
    }
    return false;
}
