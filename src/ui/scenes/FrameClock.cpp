/*
 * Keeps one precise timer per window for all its scenes. of() finds or creates the clock as a
 * direct child of the window, join and leave track the shown scenes, and each timeout emits ticked
 * with now().
 */
#include "ui/scenes/FrameClock.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

FrameClock *FrameClock::of(QWidget *widget)
{
    QWidget *window = widget->window();
    if (auto *clock = window->findChild<FrameClock *>(QString(), Qt::FindDirectChildrenOnly))
        return clock;
    return new FrameClock(window);
}

FrameClock::FrameClock(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_elapsed.start();
    m_now = [this] { return m_elapsed.nsecsElapsed() / 1e9; };
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::tick);
}

void FrameClock::join(QObject *scene)
{
    m_scenes.insert(scene);
    restart();
}

void FrameClock::leave(QObject *scene)
{
    m_scenes.remove(scene);
    if (m_scenes.isEmpty())
        m_timer.stop();
}

void FrameClock::restart()
{
    if (m_scenes.isEmpty() || m_timer.isActive())
        return;
    // The window's screen may have changed since the last run.
    const qreal rate = m_window->screen() ? m_window->screen()->refreshRate() : 60;
    // At 60 Hz, 1000/60 rounds to 17 ms. A zero or negative rate falls back to 60, and the
    // interval never drops below 1 ms.
    m_timer.start(std::max(1, int(std::lround(1000 / (rate > 0 ? rate : 60)))));
}

void FrameClock::tick()
{
    Q_EMIT ticked(now());
}
