#pragma once

#include <QGraphicsOpacityEffect>
#include <QWidget>

// Shows a still widget (a caption, a header) at `opacity`, glyphs and
// pictures alike. Not for anything that moves: the effect paints the
// widget off screen on every update.
inline void dim(QWidget *widget, qreal opacity)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
}
