#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Notes whether the widget it watches got a paint event.
class PaintWatch : public QObject
{
public:
    PaintWatch() = default;
    explicit PaintWatch(QWidget *watched) { watched->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

// The time from `input` (a key sent to the view) to the view repainted:
// the event loop handles what the key queued and paints what it changed.
// Only if the loop painted nothing is the whole view painted, so that every
// frame ends on a painted view: painting it whole after the loop's own
// paint would count a paint that never happens.
template<typename Input>
double frameMs(QWidget *viewport, PaintWatch &watch, Input input)
{
    watch.painted = false;
    QElapsedTimer timer;
    timer.start();
    input();
    QApplication::processEvents();
    if (!watch.painted)
        viewport->repaint();
    return timer.nsecsElapsed() / 1e6;
}
