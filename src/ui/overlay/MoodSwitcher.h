#pragma once

#include "core/moods/Mood.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QVariantAnimation;

// The small glass capsule at the top right of the overlay with one button
// per mood. It is dim until the pointer comes near and marks the current
// mood; choosing one only reports it, the owner switches.
class MoodSwitcher : public QWidget
{
    Q_OBJECT
public:
    static constexpr int hoverMargin = 24;

    explicit MoodSwitcher(QWidget *parent = nullptr);

    void configure(const Mood &mood, const Palette &palette, bool animated);
    int selectedIndex() const { return m_selectedIndex; }
    qreal dimming() const;
    // The button of mood i, in the switcher's coordinates.
    QRectF buttonRect(int index) const;

Q_SIGNALS:
    void moodChosen(const Mood &mood);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    int buttonAt(QPointF point) const;
    void fadeTo(qreal opacity);

    int m_selectedIndex = 0;
    QColor m_text = Qt::black;
    Appearance m_appearance = Appearance::Aqua;
    qreal m_selectionX = 4;
    QGraphicsOpacityEffect *m_opacity;
    QPropertyAnimation *m_fade;
    QVariantAnimation *m_slide;
};
