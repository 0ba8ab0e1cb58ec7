#pragma once

#include <QAbstractButton>

// An on/off switch painted in the window's text colour, so it sits on any
// mood. A row's title is its label; a text given here is drawn to its left.
// Only a click (or click()) changes it and emits clicked(bool); setChecked()
// from the owner stays quiet there, so a model update never writes back.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(const QString &text = QString(), QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRectF trackRect() const;
};
