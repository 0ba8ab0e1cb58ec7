#pragma once

#include <QtGlobal>
#include <algorithm>
#include <optional>

// When a text that is being typed into is written out: once typing pauses
// for `delay`. Times are milliseconds on any monotonic clock the owner
// chooses, so the rule can be checked without waiting.
class SaveSchedule
{
public:
    explicit SaveSchedule(qint64 delay)
        : m_delay(delay)
    {
    }

    qint64 delay() const { return m_delay; }
    // An unsaved change at `now`.
    void changed(qint64 now) { m_due = now + m_delay; }
    // Written (or nothing left to write): nothing is due.
    void saved() { m_due.reset(); }
    bool isPending() const { return m_due.has_value(); }
    std::optional<qint64> dueAt() const { return m_due; }
    // How long from `now` until the save is due; none while nothing is pending.
    std::optional<qint64> waitFrom(qint64 now) const
    {
        if (!m_due)
            return std::nullopt;
        return std::max<qint64>(0, *m_due - now);
    }

private:
    qint64 m_delay;
    std::optional<qint64> m_due;
};
