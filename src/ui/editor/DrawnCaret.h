#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QSequentialAnimationGroup;
class QTimer;
class QVariantAnimation;

// The writing view's caret: a small widget over the text, so moving and
// pulsing it repaints only its own old and new rectangles.
class DrawnCaret : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit DrawnCaret(QWidget *parent);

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

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place(const QRectF &rect);

    QRectF m_shown;
    QRectF m_target;
    QColor m_color = Qt::white;
    qreal m_radius = 1.5;
    qreal m_opacity = 1;
    bool m_glowing = false;
    QVariantAnimation *m_move;
    QTimer *m_blinkDelay;
    QSequentialAnimationGroup *m_pulse;
};
