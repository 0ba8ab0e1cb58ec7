#include "EventLatency.h"

EventLatency::EventLatency(std::chrono::milliseconds latency, QObject *parent)
    : QObject(parent)
{
    m_window.setSingleShot(true);
    m_window.setInterval(latency);
    connect(&m_window, &QTimer::timeout, this, &EventLatency::windowEnded);
}

void EventLatency::event()
{
    if (m_window.isActive()) {
        m_pending = true;
        return;
    }
    m_window.start();
    Q_EMIT delivered();
}

void EventLatency::windowEnded()
{
    if (!m_pending)
        return;
    m_pending = false;
    // What was gathered counts as a delivery: the next event waits again.
    m_window.start();
    Q_EMIT delivered();
}
