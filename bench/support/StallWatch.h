#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest the GUI thread goes without running a 1 ms timer while the
// watch lives: how long the window would have stood still.
class StallWatch
{
public:
    StallWatch()
    {
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_largestMs = std::max(m_largestMs, double(now - m_last) / 1e6);
            m_last = now;
        });
        m_tick.start(1);
    }

    double largestMs() const { return m_largestMs; }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    double m_largestMs = 0;
};
