#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>

class QWidget;

// The one frame clock of a window: every scene in the window moves on its
// ticks, so several scenes (a cross-fade) cost one timer. It ticks at the
// screen's refresh rate while at least one scene of the window is shown and
// stops as soon as none is. Scenes move by the clock's time, never by
// counting ticks.
class FrameClock : public QObject
{
    Q_OBJECT
public:
    // The clock of `widget`'s window, made on first use.
    static FrameClock *of(QWidget *widget);

    // Seconds on a steady clock; tests put their own time here.
    double now() const { return m_now(); }
    void setNow(std::function<double()> now) { m_now = std::move(now); }

    // A scene shown in the window joins; hidden, it leaves.
    void join(QObject *scene);
    void leave(QObject *scene);
    bool isRunning() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }

    // Moves every scene to now(), as the timer does.
    void tick();

Q_SIGNALS:
    void ticked(double now);

private:
    explicit FrameClock(QWidget *window);
    void restart();

    QWidget *m_window;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    std::function<double()> m_now;
    QSet<QObject *> m_scenes;
};
