#pragma once

#include "core/overlay/OverlayHints.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QPropertyAnimation;
class QTimer;

// The quiet row of key hints at the bottom of the overlay. It fades away
// while the user types and comes back after a pause.
class ShortcutHints : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal idleOpacity = 0.55;

    explicit ShortcutHints(QWidget *parent = nullptr);

    void configure(const QList<OverlayHint> &hints, const QColor &color);
    void recolor(const QColor &color);
    QList<OverlayHint> hints() const { return m_hints; }

    void typingActivity();
    void reveal();
    void stop();

    // Where the row is heading (the target of a running fade).
    qreal targetOpacity() const;
    bool isWaitingToReturn() const;
    int returnRemainingMs() const;
    // How long after the last key the row comes back.
    int returnDelayMs() const;
    void setReturnDelayMs(int ms);
    bool isBusy() const;

private:
    void rebuild();
    void fadeTo(qreal opacity, int ms);

    QList<OverlayHint> m_hints;
    QColor m_color = Qt::black;
    QHBoxLayout *m_row;
    QGraphicsOpacityEffect *m_opacity;
    QPropertyAnimation *m_fade;
    QTimer *m_return;
};
