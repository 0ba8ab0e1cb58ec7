#pragma once

#include "core/sound/SystemVolume.h"

#include <QCoreApplication>

#include <chrono>
#include <coroutine>
#include <map>
#include <vector>

// Time that moves only when the test says so. Sleeps taken through
// sleeper() end, in the order they are due, once advance() passes their
// time; each runs on at once, on the test's stack, so what a test sees
// after advance() does not depend on how busy the machine is.
class ManualClock
{
public:
    using Duration = std::chrono::nanoseconds;

    // Every sleep asked for, in order.
    std::vector<Duration> asked;

    SystemVolume::Sleep sleeper()
    {
        return [this](Duration duration) { return sleep(duration); };
    }

    Duration now() const { return m_now; }
    qint64 nowMs() const { return std::chrono::round<std::chrono::milliseconds>(m_now).count(); }
    bool sleeping() const { return !m_due.empty(); }

    // Moves time on by `duration`, waking every sleep due on the way. Calls
    // queued on the way (Qt's queued signals) are delivered as they come.
    void advance(Duration duration)
    {
        const Duration end = m_now + duration;
        for (;;) {
            QCoreApplication::sendPostedEvents();
            if (m_due.empty() || m_due.begin()->first > end)
                break;
            const auto [at, sleeper] = *m_due.begin();
            m_due.erase(m_due.begin());
            m_now = at;
            sleeper.resume();
        }
        m_now = end;
    }

private:
    struct Due
    {
        ManualClock &clock;
        Duration at;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> sleeper) { clock.m_due.emplace(at, sleeper); }
        void await_resume() const noexcept {}
    };

    QCoro::Task<> sleep(Duration duration)
    {
        asked.push_back(duration);
        co_await Due{*this, m_now + duration};
    }

    Duration m_now{0};
    // Equal times keep the order the sleeps were taken in.
    std::multimap<Duration, std::coroutine_handle<>> m_due;
};
