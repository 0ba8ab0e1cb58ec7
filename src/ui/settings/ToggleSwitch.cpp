/*
 * Draws an on/off switch as a checkable QAbstractButton with a rounded track and a round knob. The
 * track sits 1 px from the right edge and is vertically centred. Any text is drawn to its left,
 * with an 8 px gap. sizeHint, trackRect and paintEvent share the constants above, so size and
 * drawing stay consistent.
 */
#include "ToggleSwitch.h"

#include "ui/style/WithAlpha.h"

#include <QPainter>

namespace {
constexpr QSizeF kTrack{36, 20};
constexpr qreal kKnobInset = 2;
constexpr int kTextGap = 8;
constexpr qreal kDisabledOpacity = 0.4;
}

ToggleSwitch::ToggleSwitch(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + kTextGap;
    // For example, a text 60 px wide gives 60 + 8 + 36 + 2 = 106 px of width. The height is the
    // larger of 22 and the font's height. With no text, the hint is 38 px wide.
    return {textWidth + int(kTrack.width()) + 2, qMax(int(kTrack.height()) + 2, fontMetrics().height())};
}

QRectF ToggleSwitch::trackRect() const
{
    return QRectF(QPointF(width() - kTrack.width() - 1, (height() - kTrack.height()) / 2), kTrack);
}

bool ToggleSwitch::hitButton(const QPoint &pos) const
{
    // The whole widget, text included, responds to clicks, not just the track.
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    const QColor ink = palette().color(QPalette::WindowText);
    if (!text().isEmpty()) {
        painter.setPen(ink);
        painter.drawText(QRectF(0, 0, trackRect().left() - kTextGap, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }
    const QRectF track = trackRect();
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    // The track is the ink at 0.8 alpha when on and 0.18 when off.
    painter.setBrush(withAlpha(ink, isChecked() ? 0.8 : 0.18));
    painter.drawRoundedRect(track, radius, radius);
    // The knob takes the colour the text stands on, so it reads on dark and light moods.
    const QColor knob = ink.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(30, 30, 34);
    const qreal side = track.height() - 2 * kKnobInset;
    // The knob is 20 − 2·2 = 16 px across. It sits 2 px inside the track's left end when off and 2
    // px inside its right end when on.
    const qreal x = isChecked() ? track.right() - kKnobInset - side : track.left() + kKnobInset;
    // An unchecked knob is always white, whatever the ink.
    painter.setBrush(isChecked() ? knob : QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + kKnobInset, side, side));
}
