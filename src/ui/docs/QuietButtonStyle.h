#pragma once

#include <QObject>
#include <QVariantAnimation>

class QAbstractButton;
class QPainter;
class QRectF;

// The background of the docs window's quiet buttons: nothing at rest, a
// faint patch of the text colour under the pointer or while `filled`, a
// stronger one while pressed. Hovering eases in and out over 0.12 s. One
// style belongs to one button, whose hover it follows.
class QuietButtonStyle : public QObject
{
    Q_OBJECT
public:
    static constexpr qreal kPressedOpacity = 0.12;
    static constexpr qreal kHoverOpacity = 0.07;
    static constexpr qreal kRadius = 6;
    static constexpr int kHoverMs = 120;

    explicit QuietButtonStyle(QAbstractButton *button);

    void setFilled(bool filled);
    // The patch's opacity at this moment of the hover animation.
    qreal opacity() const;
    void paint(QPainter &painter, const QRectF &rect, const QColor &text) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHovering(bool hovering);

    QAbstractButton *m_button;
    bool m_filled = false;
    bool m_hovering = false;
    QVariantAnimation m_hover;
};
