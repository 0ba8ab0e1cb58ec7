#pragma once

#include <QtGlobal>
#include <algorithm>
#include <optional>

// When a text that is being typed into is written out: once typing pauses
// for `pause`, and during a long burst no later than `longest` after the
// first change not yet written, so a crash loses at most that much typing.
// Times are milliseconds on any monotonic clock the owner chooses, so the
// rule can be checked without waiting.
class SaveSchedule
{
public:
    SaveSchedule(qint64 pause, qint64 longest)
        : m_pause(pause)
        , m_longest(longest)
    {
    }

    // An unsaved change at `now`.
    void changed(qint64 now)
    {
        if (!m_due)
            m_firstUnsaved = now;
        m_due = std::min(now + m_pause, m_firstUnsaved + m_longest);
    }
    // Written (or nothing left to write): nothing is due.
    void saved()
    {
        m_due.reset();
    }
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
    qint64 m_pause;
    qint64 m_longest;
    qint64 m_firstUnsaved = 0; // while a save is due
    std::optional<qint64> m_due;
};
