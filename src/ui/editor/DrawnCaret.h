#pragma once

#include "core/editor/CaretPulse.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>
#include <memory>

class QTimer;
class QVariantAnimation;
class X11Frames;

// The writing view's caret: a small widget over the text, so moving it
// repaints only its own old and new rectangles.
//
// Its pulse never repaints what lies beneath it (the text, its fade, the
// backdrop): as the pulse starts the caret takes a picture of that and
// draws each step over it. On X11 the steps are pictures kept in the X
// server, one copy request each; elsewhere the caret repaints itself alone,
// standing opaque over the picture. Whatever changes what lies beneath
// while the caret rests must move it (any move returns it to solid) or
// hold it.
class DrawnCaret : public QWidget
{
    Q_OBJECT
public:
    explicit DrawnCaret(QWidget *parent);
    ~DrawnCaret() override;

    // Moves to `rect` (parent coordinates) over 0.07 s and shows solid again.
    void moveTo(const QRectF &rect);
    QRectF targetRect() const { return m_target; }

    void setColor(const QColor &color);
    void setRadius(qreal radius);
    void setGlowing(bool glowing);
    // Solid now; pulsing starts 0.6 s after the last move.
    void restartBlink();
    void stopBlink();
    bool isPulsing() const;
    // Held, the caret stays solid: what lies beneath it is changing.
    void setHeld(bool held);

    // The opacity of the step shown.
    qreal opacity() const;
    // Takes the next step of the pulse now, as its timer does.
    void stepPulse();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void place(const QRectF &rect);
    void startPulse();
    QImage beneath() const;
    void paintCaret(QPainter &painter, qreal opacity) const;

    QRectF m_shown;
    QRectF m_target;
    QColor m_color = Qt::white;
    qreal m_radius = 1.5;
    bool m_glowing = false;
    bool m_held = false;
    QVariantAnimation *m_move;
    QTimer *m_blinkDelay;
    CaretPulse m_pulse;
    int m_step = 0;
    QTimer *m_pulseStep;
    // Set while pulsing: what lies beneath, and on X11 the steps drawn over it.
    QImage m_beneath;
    std::unique_ptr<X11Frames> m_frames;
};
