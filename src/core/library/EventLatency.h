#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

// Hands on a stream of events with a latency but no deferral: the first
// event after a quiet spell at once, and all that follow within `latency`
// of a delivery as one delivery at its end. A burst of changes thus costs
// at most two deliveries, the first without delay.
class EventLatency : public QObject
{
    Q_OBJECT
public:
    explicit EventLatency(std::chrono::milliseconds latency, QObject *parent = nullptr);

    void setLatency(std::chrono::milliseconds latency) { m_window.setInterval(latency); }
    void event();

Q_SIGNALS:
    void delivered();

private:
    void windowEnded();

    QTimer m_window;
    bool m_pending = false;
};
